#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "combat/CombatRegistration.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneData.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/PhysicsRegistration.h"
#include "platform/render/RenderRegistration.h"
#include "platform/tween/TweenModule.h"
#include "support/EngineTest.h"

/// An engine with physics and tweens, the weapons registered, and helpers for targets and
/// templates built in code.
class WeaponsTest : public EngineTest {
protected:
    PhysicsModule physics;
    TweenModule tween;

    void SetUp() override {
        EngineTest::SetUp();
        engine.AddModule(&physics);
        engine.AddModule(&tween);
        RegisterPhysicsTypes();
        RegisterRenderTypes();
        RegisterCombatTypes();
    }

    /// Frames of 1/50 s: one physics step each.
    void Frames(int n, double dt = 0.02) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }

    /// A static box, tagged as asked.
    GameObject* Box(const std::string& name, const Vector3& at, const Vector3& size, const std::string& tag) {
        GameObject* go = GameObject::Create(name);
        go->tag = tag;
        go->transform()->localPosition = at;
        go->AddComponent<BoxCollider>()->size = size;
        return go;
    }

    /// A template made in code: a root with these components (type name and fields).
    static Prefab Template(const std::string& name, std::vector<ComponentDesc> components,
                           const std::string& tag = "Untagged", int layer = 0) {
        auto data = std::make_shared<PrefabData>();
        data->name = name;
        data->root.name = name;
        data->root.tag = tag;
        data->root.layer = layer;
        data->root.components = std::move(components);
        return Prefab(data);
    }

    static int CountNamed(const std::string& name) {
        int n = 0;
        Engine::Get().ForEachObject([&](GameObject* go) { n += go->name == name; });
        return n;
    }
};
