#include "city/CityRegistration.h"

#include "city/CityBuilder.h"
#include "city/FlyCam.h"
#include "platform/anim/AnimationClip.h"
#include "platform/core/Registry.h"

namespace {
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

    auto walk = std::make_shared<AnimationClip>();
    walk->name = walk->assetName = "CityWalk";
    walk->wrapMode = WrapMode::Loop;
    auto swing = [](const std::string& path, float amount) {
        NodeTrack t;
        t.path = path;
        t.interpolation = Interpolation::Smooth;
        t.euler = {{0, {amount, 0, 0}}, {0.45f, {-amount, 0, 0}}, {0.9f, {amount, 0, 0}}};
        return t;
    };
    walk->tracks = {swing("LegL", 28), swing("LegR", -28), swing("ArmL", -22), swing("ArmR", 22)};
    NodeTrack bob;
    bob.path = "Body";
    bob.position = {{0, {0, 1.05f, 0}},
                    {0.225f, {0, 1.09f, 0}},
                    {0.45f, {0, 1.05f, 0}},
                    {0.675f, {0, 1.09f, 0}},
                    {0.9f, {0, 1.05f, 0}}};
    walk->tracks.push_back(bob);
    walk->Prepare();
    AnimationClip::Register(walk);
}
}

void RegisterCityTypes() {
    TypeRegistry& r = TypeRegistry::Get();
    CityBuilder::Register(r);
    FlyCam::Register(r);
    RegisterClips();
}
