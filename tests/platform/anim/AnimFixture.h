#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimRegistration.h"
#include "platform/anim/AnimationModule.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"

/// Receives animation events: records each call with the play time it came at.
class EventProbe : public Behaviour {
public:
    std::vector<double> steps;
    std::vector<float> notes;
    void Footstep() { steps.push_back(Time::time()); }
    void Note(float v) { notes.push_back(v); }
};

/// A frame loop with the animation module and a log catcher.
class AnimTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAnimTypes();
        TypeRegistry::Get()
            .Type<EventProbe>("EventProbe")
            .Op("Footstep", &EventProbe::Footstep)
            .Op("Note", &EventProbe::Note);
        engine.AddModule(&module);
        Debug::SetEcho(false);
        listener = Debug::AddListener([this](const std::string& line) { log.push_back(line); });
    }
    void TearDown() override {
        Debug::RemoveListener(listener);
        Debug::SetEcho(true);
        AnimationClip::ClearCache();
        AnimatorController::ClearCache();
        Avatar::ClearCache();
    }
    void Run(int frames, double dt = 1.0 / 60) {
        for (int i = 0; i < frames; ++i) engine.Frame(dt);
    }
    bool Logged(const std::string& part) const {
        for (auto& l : log)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    /// An object with a chain of children "Hips/Leg/Foot" (each 1 m below its parent).
    GameObject* Character(const std::string& name = "Hero") {
        GameObject* root = GameObject::Create(name);
        Transform* parent = root->transform();
        for (const char* part : {"Hips", "Leg", "Foot"}) {
            GameObject* g = engine.CreateObject(part, parent);
            g->transform()->localPosition = {0, part == std::string("Hips") ? 2.0f : -1.0f, 0};
            parent = g->transform();
        }
        return root;
    }

    AnimationModule module;  // outlives the engine, which calls it while unloading
    Engine engine;
    std::vector<std::string> log;
    int listener = 0;
};

/// A clip that turns one node about x from 0 to `degrees` over `length` seconds.
inline std::shared_ptr<AnimationClip> TurnClip(const std::string& name, const std::string& path, float degrees,
                                               float length = 1, WrapMode wrap = WrapMode::Loop) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->wrapMode = wrap;
    NodeTrack t;
    t.path = path;
    t.euler = {{0, {0, 0, 0}}, {length, {degrees, 0, 0}}};
    c->tracks.push_back(t);
    c->length = length;
    c->Prepare();
    return c;
}

/// A clip that holds one node at a fixed angle about x.
inline std::shared_ptr<AnimationClip> PoseClip(const std::string& name, const std::string& path, float degrees,
                                               float length = 1) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->wrapMode = WrapMode::Loop;
    NodeTrack t;
    t.path = path;
    t.euler = {{0, {degrees, 0, 0}}};
    c->tracks.push_back(t);
    c->length = length;
    c->Prepare();
    return c;
}

inline float AngleX(const Transform* t) {
    Vector3 e = t->localEulerAngles();
    return e.x > 180 ? e.x - 360 : e.x;
}
