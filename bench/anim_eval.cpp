// Animation evaluation cost: 50 characters of 15 bones, each playing a 2D blend tree of five
// walking clips on the base layer and an aiming clip on a masked upper layer, with root motion.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/anim/AnimRegistration.h"
#include "platform/anim/AnimationModule.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace {
// Each row is a bone's name and its parent's path from the character root. Parents must stand
// before their children, because main creates bones in this order and looks each parent up with
// Find. The indices matter as well: 0 is the hips, and 1 to 8 are the spine, head and arms that
// the aiming clip moves.
const char* kBones[][2] = {
    {"Hips", ""},
    {"Spine", "Hips"},
    {"Chest", "Hips/Spine"},
    {"Neck", "Hips/Spine/Chest"},
    {"Head", "Hips/Spine/Chest/Neck"},
    {"LeftArm", "Hips/Spine/Chest"},
    {"LeftForeArm", "Hips/Spine/Chest/LeftArm"},
    {"RightArm", "Hips/Spine/Chest"},
    {"RightForeArm", "Hips/Spine/Chest/RightArm"},
    {"LeftUpLeg", "Hips"},
    {"LeftLeg", "Hips/LeftUpLeg"},
    {"LeftFoot", "Hips/LeftUpLeg/LeftLeg"},
    {"RightUpLeg", "Hips"},
    {"RightLeg", "Hips/RightUpLeg"},
    {"RightFoot", "Hips/RightUpLeg/RightLeg"},
};
// Must match the number of rows in kBones, since the loops index the table up to this count.
constexpr int kBoneCount = 15;

// Index 2 gives "Hips/Spine/Chest"; index 0 has an empty parent and gives plain "Hips", with no
// leading slash.
std::string PathOf(int i) {
    std::string parent = kBones[i][1];
    return parent.empty() ? kBones[i][0] : parent + "/" + kBones[i][0];
}

std::shared_ptr<AnimationClip> Cycle(const std::string& name, float swing, Vector3 step, float length,
                                     const std::vector<int>& bones) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->length = length;
    c->wrapMode = WrapMode::Loop;
    for (int b : bones) {
        NodeTrack t;
        t.path = PathOf(b);
        t.interpolation = Interpolation::Smooth;
        for (int k = 0; k <= 4; ++k) {
            float u = k / 4.0f;
            // The bone index is added as a phase in radians, so the bones do not swing in unison.
            // Keys 0 and 4 lie a full turn apart and so hold the same angle, which lets the loop
            // close without a jump.
            float a = swing * std::sin(u * 2 * Mathf::PI + b);
            t.euler.push_back({u * length, {a, a * 0.3f, 0}});
        }
        // The hips alone get a position track: a 3 cm bob that starts and ends at height 1, again
        // so that the loop closes.
        if (b == 0) t.position = {{0, {0, 1, 0}}, {length / 2, {0, 1.03f, 0}}, {length, {0, 1, 0}}};
        c->tracks.push_back(std::move(t));
    }
    // One cycle carries the root by step, so the speed is step / length: 1.4 units in 1 s for
    // "fwd", nothing for "idle".
    c->rootMotion.position = {{0, {0, 0, 0}}, {length, step}};
    c->events.push_back({length / 2, "Footstep", Value()});
    c->Prepare();
    return c;
}

class Feet : public Behaviour {
public:
    int steps = 0;
    void Footstep() { ++steps; }
};

// Stands in the engine in place of the AnimationModule it holds: the engine gets a single step
// from here, and that step runs inner.Animate() between two clock readings. Each call adds one
// entry to micros, which main relies on when it drops the warm-up frames by count.
class Timed : public EngineModule {
public:
    AnimationModule inner;
    std::vector<double> micros;
    std::vector<FrameStep> Steps() override {
        return {{FramePhase::Animation, 0, "timed animators", [this] { Animate(); }}};
    }
    void Animate() {
        auto t0 = std::chrono::steady_clock::now();
        inner.Animate();
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
};
}

int main() {
    Timed timed;  // outlives the engine, which calls it while unloading
    Engine engine;
    RegisterAnimTypes();
    // Clip events carry just the name "Footstep"; this ties that name to the method on Feet.
    TypeRegistry::Get().Type<Feet>("Feet").Op("Footstep", &Feet::Footstep);
    engine.AddModule(&timed);

    std::vector<int> all(kBoneCount), upper = {1, 2, 3, 4, 5, 6, 7, 8};
    for (int i = 0; i < kBoneCount; ++i) all[i] = i;
    auto controller = std::make_shared<AnimatorController>();
    controller->name = "bench";
    for (const char* p : {"AxisX", "AxisY"}) {
        AnimatorControllerParameter param;
        param.name = p;
        controller->parameters.push_back(param);
    }
    AnimatorControllerLayer base;
    base.name = "Base";
    AnimatorState move;
    move.name = "Move";
    move.blendTree.parameterX = "AxisX";
    move.blendTree.parameterY = "AxisY";
    struct Child {
        const char* name;
        Vector2 at;
        float swing;
    };
    for (Child ch : {Child{"idle", {0, 0}, 3}, Child{"fwd", {0, 1}, 30}, Child{"back", {0, -1}, 25},
                     Child{"left", {-1, 0}, 20}, Child{"right", {1, 0}, 20}}) {
        BlendTreeChild c;
        // The place in the blend tree doubles as the direction of travel: "fwd" at (0, 1) steps
        // (0, 0, 1.4). Idle sits at the origin, so its step is zero, and it gets a 2 s cycle
        // instead of 1 s.
        c.clip = Cycle(ch.name, ch.swing, Vector3(ch.at.x, 0, ch.at.y) * 1.4f, ch.at == Vector2(0) ? 2.0f : 1.0f, all);
        c.position = ch.at;
        move.blendTree.children.push_back(c);
    }
    base.states.push_back(move);
    AnimatorControllerLayer aim;
    aim.name = "Aim";
    aim.defaultWeight = 0.7f;
    aim.mask = {"Hips/Spine"};
    AnimatorState hold;
    hold.name = "Hold";
    hold.clip = Cycle("aim", 8, {0, 0, 0}, 1.5f, upper);
    aim.states.push_back(hold);
    // The layers are copied in here, so their states have to be complete before this line, and
    // Prepare() has to follow it.
    controller->layers = {base, aim};
    controller->Prepare();

    const int characters = 50;
    std::vector<Animator*> animators;
    for (int n = 0; n < characters; ++n) {
        GameObject* root = GameObject::Create("Character" + std::to_string(n));
        root->transform()->localPosition = {static_cast<float>(n % 10) * 3, 0, static_cast<float>(n / 10) * 3};
        for (int i = 0; i < kBoneCount; ++i) {
            // A bone with an empty parent path hangs from the character root. For the others Find
            // succeeds because the table has already created the parent.
            Transform* parent = kBones[i][1][0] ? root->transform()->Find(kBones[i][1]) : root->transform();
            engine.CreateObject(kBones[i][0], parent)->transform()->localPosition = {0, i == 0 ? 1.0f : 0.3f, 0};
        }
        root->AddComponent<Feet>();
        auto* a = root->AddComponent<Animator>();
        a->runtimeAnimatorController = controller;
        animators.push_back(a);
    }

    // The first 60 frames run but are left out of the figures; the 1200 measured ones are 20 s of
    // simulated time.
    const int warm = 60, frames = 1200;
    for (int f = 0; f < warm + frames; ++f) {
        double t = f / 60.0;
        for (int n = 0; n < characters; ++n) {
            // Adding n gives each character its own point in the blend tree, and the unequal rates
            // 0.7 and 0.5 keep that point wandering over both axes.
            animators[n]->SetFloat("AxisX", static_cast<float>(std::sin(t * 0.7 + n)), 0.15f, 1.0f / 60);
            animators[n]->SetFloat("AxisY", static_cast<float>(std::cos(t * 0.5 + n)), 0.15f, 1.0f / 60);
        }
        engine.Frame(1.0 / 60);
    }
    // The warm-up has to be cut off before sorting, while entries are still in frame order.
    std::vector<double> m(timed.micros.begin() + warm, timed.micros.end());
    std::sort(m.begin(), m.end());
    double mean = 0;
    for (double x : m) mean += x;
    mean /= static_cast<double>(m.size());
    const double frame = 1e6 / 60;
    std::printf("anim_eval: %d characters x %d bones, 2D blend tree of 5 clips + masked override layer, root motion\n",
                characters, kBoneCount);
    // With 1200 sorted samples the median is entry 600 and the 95th percentile entry 1140. A mean
    // of 500 us would print as 3.00% of the 16667 us frame.
    std::printf("anim_eval: per frame mean %.1f us, median %.1f us, p95 %.1f us = %.2f%% (mean) of a 60 Hz frame\n",
                mean, m[m.size() / 2], m[m.size() * 95 / 100], 100.0 * mean / frame);
    std::printf("anim_eval: per character mean %.2f us\n", mean / characters);
    std::printf("ANIM_SUMMARY characters=%d bones=%d frame_us_mean=%.1f frame_us_med=%.1f frame_us_p95=%.1f\n",
                characters, kBoneCount, mean, m[m.size() / 2], m[m.size() * 95 / 100]);
    return 0;
}
