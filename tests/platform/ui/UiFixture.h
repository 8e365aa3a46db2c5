/*
 * Gives the UI tests a running engine and the tools to build elements, touch them and step time. A
 * test creates elements under the canvas, queues input with Tap() or InjectTouch(), calls Frame()
 * and reads the outcome. Screen size and draw list are shared beyond a single test, so TearDown()
 * resets both.
 */
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiModule.h"
#include "platform/ui/UiRegistration.h"
#include "platform/ui/UiStyle.h"

/// Records the operations UI bindings call on it.
class Recorder : public Behaviour {
public:
    // Gets one name per operation, in the order they were called.
    std::vector<std::string> calls;
    // Holds arguments only. Hit() adds none, so after a Hit() the indexes no longer match those of
    // calls.
    std::vector<Value> values;
    void Hit() { calls.push_back("Hit"); }
    void Count(int n) {
        calls.push_back("Count");
        values.emplace_back(n);
    }
    void Amount(float v) {
        calls.push_back("Amount");
        values.emplace_back(v);
    }
    void Flag(bool b) {
        calls.push_back("Flag");
        values.emplace_back(b);
    }
    void Words(const std::string& s) {
        calls.push_back("Words");
        values.emplace_back(s);
    }
    static void Register() {
        TypeRegistry::Get()
            .Type<Recorder>("Recorder")
            .Op("Hit", &Recorder::Hit)
            .Op("Count", &Recorder::Count)
            .Op("Amount", &Recorder::Amount)
            .Op("Flag", &Recorder::Flag)
            .Op("Words", &Recorder::Words);
    }
};

/// An engine with the UI module, a 1280x720 window and a root canvas, plus helpers that build
/// elements in code.
class UiTest : public ::testing::Test {
protected:
    // Types are registered before the module is added and the first canvas is created.
    void SetUp() override {
        Debug::SetEcho(false);
        Screen::SetSize(1280, 720);
        RegisterUiTypes();
        Recorder::Register();
        engine.AddModule(&ui);
        canvas = MakeCanvas("Canvas");
    }
    // Undoes the set-up in reverse: held presses are released while their elements still exist,
    // and the scene is unloaded while the UI module is still attached.
    void TearDown() override {
        UiDriver::ReleaseAll();
        engine.UnloadScene();
        engine.RemoveModule(&ui);
        DrawList2D::Main().Clear();
        Screen::SetSize(1280, 720);
    }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0 / 60);
    }

    GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
        return go;
    }
    /// An element under `parent` anchored at `anchor` (a point) with its pivot in the middle.
    GameObject* Element(const std::string& name, GameObject* parent, Vector2 position, Vector2 size,
                        Vector2 anchor = {0.5f, 0.5f}) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(parent->transform(), false);
        auto* rt = go->AddComponent<RectTransform>();
        // Both anchors are one point, so sizeDelta is the element's real size and doesn't depend
        // on the parent's.
        rt->anchorMin = rt->anchorMax = anchor;
        rt->anchoredPosition = position;
        rt->sizeDelta = size;
        return go;
    }
    /// Window-pixel centre of an element.
    Vector2 Center(GameObject* go) { return go->GetComponent<RectTransform>()->WindowRect().center(); }
    // Queues press and release together; the caller has to run Frame() before looking at the
    // result.
    void Tap(Vector2 p, int finger = 1) {
        Input::InjectTouch(finger, PointerEventType::Down, p);
        Input::InjectTouch(finger, PointerEventType::Up, p);
    }

    // Declared before the engine, so it is destroyed after it: members go in reverse order, and
    // the engine is handed a pointer to this module.
    UiModule ui;
    Engine engine;
    GameObject* canvas = nullptr;
};
