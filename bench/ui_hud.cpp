// UI cost per frame on a busy in-play screen: bars, a dozen labelled buttons, the joystick and
// the touch pad under two moving fingers, a counter and a timer whose texts change every frame,
// and a result panel with twenty labels; no renderer. Prints the time of the UI module's input
// and render phases and the size of the draw list.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TouchPad.h"
#include "platform/ui/UiModule.h"
#include "platform/ui/UiRegistration.h"

namespace {
using Clock = std::chrono::steady_clock;

// Makes a child element placed relative to a single anchor point of its parent: both anchors get
// the same value, and size goes into sizeDelta. SetParent is given false, the UI's usual way to
// attach a child without preserving its world placement.
GameObject* Element(GameObject* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    GameObject* go = GameObject::Create("E");
    go->transform()->SetParent(parent->transform(), false);
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return go;
}

// The zero size is only a start: Stretch then fits the element to its parent, so a label takes its
// extent from the element it is put on. The returned pointer lets the frame loop change the text
// later.
Text* Label(GameObject* parent, const std::string& s) {
    GameObject* go = Element(parent, {0.5f, 0.5f}, {0, 0}, {0, 0});
    go->GetComponent<RectTransform>()->Stretch();
    auto* t = go->AddComponent<Text>();
    t->text = s;
    t->fontSize = 24;
    return t;
}

/// Times one module phase.
class Timed : public EngineModule {
public:
    // Holds only a reference, so the UiModule must outlive this object; main declares it first for
    // that order.
    explicit Timed(UiModule& ui) : ui_(ui) {}
    std::vector<FrameStep> Steps() override {
        // The engine is given this module and not the UiModule, so the UI phases run only through
        // these two steps. The lambdas capture this, which ties them to the object's address.
        return {{FramePhase::Input, 10, "timed ui pointer", [this] { Input(); }},
                {FramePhase::Draw, 0, "timed ui draw list", [this] { Render(); }}};
    }
    void Input() {
        auto t0 = Clock::now();
        ui_.Input();
        inputMs += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    void Render() {
        auto t0 = Clock::now();
        ui_.Render();
        renderMs += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    // Running totals in milliseconds, divided by the frame count only when printed.
    double inputMs = 0, renderMs = 0;

private:
    UiModule& ui_;
};
}

int main() {
    Debug::SetEcho(false);
    Screen::SetSize(1280, 720);
    RegisterUiTypes();
    UiModule ui;
    Timed timed(ui);
    Engine engine;
    engine.AddModule(&timed);

    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* pad = Element(canvas, {0.5f, 0.5f}, {0, 0}, {0, 0});
    pad->GetComponent<RectTransform>()->Stretch();
    pad->AddComponent<TouchPad>();
    for (int i = 0; i < 3; ++i) {
        // Bars hang from the top left at y -40, -70 and -100, filled to 0.3, 0.5 and 0.7.
        GameObject* back = Element(canvas, {0, 1}, {190, -40.0f - 30 * i}, {300, 20});
        back->AddComponent<Image>()->sprite = Sprite::Get("pill");
        GameObject* fill = Element(back, {0.5f, 0.5f}, {0, 0}, {0, 0});
        fill->GetComponent<RectTransform>()->Stretch();
        auto* img = fill->AddComponent<Image>();
        img->sprite = Sprite::Get("pill");
        img->fillAmount = 0.3f + 0.2f * i;
    }
    for (int i = 0; i < 12; ++i) {
        // Four columns by three rows from the bottom right corner: i = 5 gives column 1, row 1, so
        // (-190, 190).
        GameObject* b = Element(canvas, {1, 0}, {-80.0f - 110 * (i % 4), 80.0f + 110 * (i / 4)}, {96, 96});
        auto* img = b->AddComponent<Image>();
        img->sprite = Sprite::Get("button");
        img->shadow = true;
        b->AddComponent<Button>();
        Label(b, "B" + std::to_string(i));
    }
    GameObject* joy = Element(canvas, {0, 0}, {150, 150}, {200, 200});
    joy->AddComponent<Joystick>();
    Text* counter = Label(Element(canvas, {0.5f, 1}, {0, -40}, {200, 40}), "0/10");
    Text* timer = Label(Element(canvas, {0.5f, 1}, {0, -80}, {200, 40}), "00:60");
    GameObject* panel = Element(canvas, {0.5f, 0.5f}, {0, 0}, {500, 500});
    auto* panelImage = panel->AddComponent<Image>();
    panelImage->sprite = Sprite::Get("panel");
    panelImage->shadow = true;
    for (int i = 0; i < 20; ++i)
        Label(Element(panel, {0.5f, 1}, {0, -30.0f - 22 * i}, {460, 22}), "Reward line " + std::to_string(i));

    const int frames = 600;
    // Touch y runs down from the top: the joystick, 150 above the bottom of a 720-high screen, is
    // at 570.
    Input::InjectTouch(1, PointerEventType::Down, {150, 570});
    Input::InjectTouch(2, PointerEventType::Down, {640, 150});
    // One frame takes in both presses and first-use work before the totals are cleared.
    engine.Frame(1.0 / 60);
    timed.inputMs = timed.renderMs = 0;
    size_t batches = 0, vertices = 0;
    for (int f = 0; f < frames; ++f) {
        float a = f * 0.05f;
        // The finger circles the joystick's centre at radius 80, one turn in about 126 frames.
        Input::InjectTouch(1, PointerEventType::Move, {150 + 80 * std::cos(a), 570 + 80 * std::sin(a)});
        Input::InjectTouch(2, PointerEventType::Move, {640 + 200 * std::sin(a), 150});
        counter->text = std::to_string(f % 11) + "/10";
        // Integer division holds each value for ten frames: f = 0 to 9 give 00:60, f = 590 to 599
        // give 00:01.
        timer->text = "00:" + std::to_string(60 - f / 10);
        engine.Frame(1.0 / 60);
        batches = DrawList2D::Main().batches().size();
        // Restarted each frame, so the printed batches and vertices describe the last frame, not a
        // sum or average.
        vertices = 0;
        for (auto& b : DrawList2D::Main().batches()) vertices += b.vertices.size();
    }
    std::printf(
        "ui_hud: %d frames, %zu elements: input %.3f ms/frame, render %.3f ms/frame, %zu batches, %zu vertices\n",
        frames, engine.ObjectCount(), timed.inputMs / frames, timed.renderMs / frames, batches, vertices);
    std::printf("UI_SUMMARY frames=%d input_ms=%.3f render_ms=%.3f batches=%zu vertices=%zu\n", frames,
                timed.inputMs / frames, timed.renderMs / frames, batches, vertices);
    // Detached while both objects are alive; on return the engine is destroyed before timed, and
    // timed before ui.
    engine.RemoveModule(&timed);
    return 0;
}
