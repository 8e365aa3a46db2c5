#pragma once
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/PointerTarget.h"
#include "platform/ui/UiLayout.h"

class Button;
class Dropdown;

/// What a pointer at a window position reaches.
struct UiHit {
    /// The topmost element under the point that stops pointers (null: nothing of the UI).
    GameObject* element = nullptr;
    /// The component that takes the press: the element's own handler or its nearest parent's
    /// (null when the element only blocks).
    Component* handler = nullptr;
    /// An open dropdown list takes every press: the item under the point, -1 outside the list
    /// (the press closes it), -2 on its margin.
    Dropdown* list = nullptr;
    int item = -1;
};

/// The UI in the frame. In the input phase it routes this frame's pointer events to the
/// topmost element under each pointer (later siblings and canvases with higher sorting orders
/// are on top), runs the controls (drags, clicks, keyboard shortcuts, the focused input field,
/// touch pads); in the Draw phase, before the renderer, it lays out every canvas and fills
/// DrawList2D::Main().
class UiModule : public EngineModule {
public:
    UiModule();
    /// Leaves the engine if it is still running.
    ~UiModule() override;
    /// The live module, if any.
    static UiModule* Get();

    /// The pointer early in the frame, the draw list before the renderer draws it.
    std::vector<FrameStep> Steps() override {
        return {{FramePhase::Input, 10, "ui pointer", [this] { Input(); }},
                {FramePhase::Draw, 0, "ui draw list", [this] { Render(); }}};
    }
    void Input();
    void Render();
    void SceneUnloading() override;

    /// Hit test against the layout of this frame's input phase, or of the last Rebuild (call it
    /// first after changing the scene between frames).
    UiHit HitTest(Vector2 window);
    /// The handler a press on this object reaches: its own, or its nearest parent's below the
    /// canvas.
    static Component* HandlerOf(GameObject* go);
    /// Lays every canvas out now.
    void Rebuild();
    /// Where an element is, as last laid out; false when it is not on a shown canvas.
    bool FrameOf(const GameObject* go, UiFrame& out);
    /// The alpha of the canvas groups above an element (0 when it cannot be seen) and whether
    /// they let pointers through to it; false when it is not on a shown canvas.
    bool GroupState(const GameObject* go, float& alpha, bool& blocksRaycasts);
    /// Clears DrawList2D::Main() and draws every canvas into it (Render calls it).
    void Paint();
    /// The pointer data of a press at a control's centre, as a key press delivers it.
    PointerData ControlData(Component* control);
    /// Whether a shortcut button is held down by this key (one of its alternatives).
    bool ShortcutHolds(const std::string& key) const;
    /// Whether a shown button took the back key (Escape, pad B, pad Back) that is held now: a
    /// screen's own back-key handling leaves such a press to that button.
    static bool BackKeyTaken();
    /// Keyboard and gamepad focus.
    FocusNavigator& focus() { return focus_; }

private:
    struct Node {
        GameObject* go = nullptr;
        UiFrame frame;
        Vector4 clip{0, 0, 1e9f, 1e9f};
        float alpha = 1;
        bool blocks = true;
        bool greyed = false;
        bool hittable = false;
    };
    struct WalkState {
        Vector4 clip{0, 0, 1e9f, 1e9f};
        float alpha = 1;
        bool interactable = true;
        bool blocks = true;
        bool greyed = false;
    };
    struct Layer {
        int order = 0;
        std::vector<Node> nodes;
    };
    struct Capture {
        Ref<Component> target;
        Ref<Component> list;
        int item = -1;
        Vector2 last{0, 0};
    };

    /// Places what follows values: layout groups' children, sliders' parts, knobs, captions.
    void Refresh();
    void Build(bool forPaint);
    void Walk(GameObject* go, const UiFrame& frame, WalkState st, size_t layer, bool forPaint);
    void EnsureBuilt();
    void Route(const PointerEvent& e);
    void Shortcuts();
    void Hover();
    PointerData DataFor(Component* handler, const PointerEvent& e, Vector2 delta);
    bool Reachable(Button* b);

    std::vector<Layer> layers_;
    std::vector<Node> nodes_;
    std::unordered_map<const GameObject*, size_t> index_;
    bool dirty_ = true;
    float mainScale_ = 1;
    bool haveCanvas_ = false;
    std::map<int, Capture> captures_;
    std::vector<Ref<Button>> heldShortcuts_;
    Ref<Component> hover_;
    FocusNavigator focus_;
};
