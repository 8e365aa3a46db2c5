#include "city/CityRegistration.h"

#include "city/CityBuilder.h"
#include "city/FlyCam.h"
#include "platform/anim/AnimationClip.h"
#include "platform/core/Registry.h"

namespace {
/// A pedestrian's gait over the civilians' nodes: legs and arms swinging once a `period`, the body
/// bobbing twice, set forward by `lean` metres and tipped `tilt` degrees.
struct Gait {
    const char* name;
    float period, legs, arms, height, bob, lean, tilt;
};

void RegisterGait(const Gait& g) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = clip->assetName = g.name;
    clip->wrapMode = WrapMode::Loop;
    const float p = g.period;
    auto swing = [p](const std::string& path, float amount) {
        NodeTrack t;
        t.path = path;
        t.interpolation = Interpolation::Smooth;
        t.euler = {{0, {amount, 0, 0}}, {p / 2, {-amount, 0, 0}}, {p, {amount, 0, 0}}};
        return t;
    };
    clip->tracks = {swing("LegL", g.legs), swing("LegR", -g.legs), swing("ArmL", -g.arms), swing("ArmR", g.arms)};
    NodeTrack body;
    body.path = "Body";
    const Vector3 low{0, g.height, g.lean}, high{0, g.height + g.bob, g.lean};
    body.position = {{0, low}, {p / 4, high}, {p / 2, low}, {p * 3 / 4, high}, {p, low}};
    if (g.tilt != 0) body.euler = {{0, {g.tilt, 0, 0}}, {p, {g.tilt, 0, 0}}};
    clip->tracks.push_back(body);
    clip->Prepare();
    AnimationClip::Register(clip);
}

void RegisterClips() {
    auto wheel = std::make_shared<AnimationClip>();
    wheel->name = wheel->assetName = "CityWheelSpin";
    wheel->wrapMode = WrapMode::Loop;
    NodeTrack spin;
    spin.path = "";
    spin.euler = {{0, {0, 0, 0}}, {0.5f, {360, 0, 0}}};
    wheel->tracks.push_back(spin);
    wheel->Prepare();
    AnimationClip::Register(wheel);

    RegisterGait({"CityWalk", 0.9f, 28, 22, 1.05f, 0.04f, 0, 0});
    // Running for it: longer strides, arms pumping, the body low and leaning into the run.
    RegisterGait({"CityRun", 0.55f, 50, 55, 1.0f, 0.06f, 0.06f, 14});
}
}

void RegisterCityTypes() {
    TypeRegistry& r = TypeRegistry::Get();
    CityBuilder::Register(r);
    FlyCam::Register(r);
    RegisterClips();
}
