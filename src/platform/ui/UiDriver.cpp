/*
 * Drives UI controls by queueing synthetic touches, keys and text, after checking that a press
 * would land on the wanted element. CheckReachable lays the UI out afresh and runs its tests in
 * turn; the actions pass its reason back on failure, and otherwise inject input without waiting
 * for the effect. Press, Release and ReleaseAll share a static list of held fingers. FindButton
 * and FindBound instead search the live controls by what their bindings call.
 */
#include "platform/ui/UiDriver.h"

#include <algorithm>
#include <map>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiModule.h"

namespace {

// A finger that Press put down and nothing has lifted yet. The position is kept so that the lift
// happens where the press did, even if the element has moved since.
struct Held {
    Ref<GameObject> element;
    int finger = 0;
    Vector2 position{0, 0};
};

std::vector<Held>& HeldFingers() {
    static std::vector<Held> held;
    return held;
}

// Each call gives a new id, the first being 9001, so a second tap queued in the same frame is not
// mistaken for the finger of the first.
int NextFinger() {
    static int next = 9000;
    return ++next;
}

std::string Name(const GameObject* go) { return go ? go->Path() : std::string("(null)"); }

void Tap(Vector2 p) {
    int f = NextFinger();
    Input::InjectTouch(f, PointerEventType::Down, p);
    Input::InjectTouch(f, PointerEventType::Up, p);
}

// Collects sibling indices from the object upwards, then the root's index, and reverses them:
// child 1 of child 2 of root 0 becomes {0, 2, 1}. Vectors compare element by element, so a parent
// sorts before its children, and an earlier sibling's whole subtree before a later sibling.
std::vector<int> SceneOrder(const GameObject* go) {
    std::vector<int> key;
    const Transform* t = go->transform();
    for (; t->parent(); t = t->parent()) key.push_back(t->GetSiblingIndex());
    const auto& roots = Engine::Get().roots();
    key.push_back(static_cast<int>(std::find(roots.begin(), roots.end(), t) - roots.begin()));
    std::reverse(key.begin(), key.end());
    return key;
}

template <class T>
void SortBySceneOrder(std::vector<T*>& list) {
    std::sort(list.begin(), list.end(),
              [](T* a, T* b) { return SceneOrder(a->gameObject()) < SceneOrder(b->gameObject()); });
}

template <class T>
std::string Require(GameObject* element, T*& out, const char* what) {
    out = element ? element->GetComponent<T>() : nullptr;
    if (!out) return Name(element) + " has no " + what;
    return {};
}
}

std::string UiDriver::CheckReachable(GameObject* element, Vector2* where, const Vector2* point) {
    if (!element) return "no element";
    UiModule* ui = UiModule::Get();
    if (!ui) return "the UI is not running";
    const std::string name = Name(element);
    if (!element->activeInHierarchy()) return name + " is hidden (inactive)";
    // Commands run between frames, after whatever the scenario changed.
    ui->Rebuild();
    UiFrame frame;
    if (!ui->FrameOf(element, frame)) return name + " is hidden (not on an enabled canvas)";
    float alpha = 1;
    bool blocks = true;
    ui->GroupState(element, alpha, blocks);
    if (alpha <= 0) return name + " is hidden (its canvas group is transparent)";
    Component* handler = UiModule::HandlerOf(element);
    if (!handler) return name + " does not take the pointer";
    if (auto* s = dynamic_cast<Selectable*>(handler); s && !s->IsInteractable()) return name + " is not interactable";
    if (!blocks) return name + " does not take the pointer (a canvas group lets it through)";
    Vector2 p = point ? *point : frame.ToWindow(frame.rect.center());
    Vector2 window = Canvas::WindowSize();
    if (p.x < 0 || p.y < 0 || p.x > window.x || p.y > window.y) return name + " is outside the window";
    UiHit hit = ui->HitTest(p);
    if (hit.list && hit.list != handler)
        return name + " is covered by the open list of " + Name(hit.list->gameObject());
    // Handlers are compared, not elements, so a label on top of a button passes when its press
    // goes up to that button.
    if (hit.handler != handler) {
        if (hit.element) return name + " is covered by " + Name(hit.element);
        return name + " does not take the pointer";
    }
    if (where) *where = p;
    return {};
}

std::string UiDriver::Click(GameObject* element) {
    Vector2 p;
    std::string why = CheckReachable(element, &p);
    if (!why.empty()) return why;
    Tap(p);
    return {};
}

std::string UiDriver::Press(GameObject* element) {
    Vector2 p;
    std::string why = CheckReachable(element, &p);
    if (!why.empty()) return why;
    for (auto& h : HeldFingers())
        if (h.element.get() == element) return Name(element) + " is already pressed";
    Held h{element, NextFinger(), p};
    Input::InjectTouch(h.finger, PointerEventType::Down, p);
    HeldFingers().push_back(h);
    return {};
}

std::string UiDriver::Release(GameObject* element) {
    auto& held = HeldFingers();
    for (auto it = held.begin(); it != held.end(); ++it) {
        if (it->element.get() != element) continue;
        Input::InjectTouch(it->finger, PointerEventType::Up, it->position);
        held.erase(it);
        return {};
    }
    return Name(element) + " is not pressed";
}

std::string UiDriver::Type(GameObject* element, const std::string& text) {
    InputField* field = nullptr;
    std::string why = Require(element, field, "input field");
    if (!why.empty()) return why;
    Vector2 p;
    why = CheckReachable(element, &p);
    if (!why.empty()) return why;
    Tap(p);
    Input::TapKey("End");
    // Counts decoded characters rather than bytes, so "é" as a single code point takes one
    // Backspace, not two. The count comes from the text as it is now, before the queued keys run.
    for (size_t i = DecodeUtf8(field->text).size(); i > 0; --i) Input::TapKey("Backspace");
    Input::InjectText(text);
    Input::TapKey("Return");
    return {};
}

std::string UiDriver::Choose(GameObject* element, int option) {
    Dropdown* dd = nullptr;
    std::string why = Require(element, dd, "dropdown");
    if (!why.empty()) return why;
    if (option < 0 || option >= static_cast<int>(dd->options.size()))
        return Name(element) + " has no option " + std::to_string(option) + " (it has " +
               std::to_string(dd->options.size()) + ")";
    Vector2 p;
    // An open list skips the reachability test and the opening tap, which leaves only the
    // interactable check. A closed one gets two taps, the second aimed at where the item will be
    // once the first has opened the list.
    if (!dd->expanded()) {
        why = CheckReachable(element, &p);
        if (!why.empty()) return why;
        Tap(p);
    } else if (!dd->IsInteractable()) {
        return Name(element) + " is not interactable";
    }
    UiFrame frame;
    UiModule::Get()->FrameOf(element, frame);
    Tap(frame.ToWindow(dd->ItemRect(frame, option).center()));
    return {};
}

std::string UiDriver::Slide(GameObject* element, float value) {
    Slider* slider = nullptr;
    std::string why = Require(element, slider, "slider");
    if (!why.empty()) return why;
    // The first check tests the slider's centre and refreshes the layout before the value's point
    // is computed. The second tests the point to be pressed, which may be covered by something
    // that leaves the centre free.
    why = CheckReachable(element);
    if (!why.empty()) return why;
    Vector2 p;
    if (!slider->WindowPointFor(value, p)) return Name(element) + " is hidden (not on an enabled canvas)";
    why = CheckReachable(element, nullptr, &p);
    if (!why.empty()) return why;
    Tap(p);
    return {};
}

std::string UiDriver::Flip(GameObject* element) {
    Toggle* toggle = nullptr;
    std::string why = Require(element, toggle, "toggle");
    if (!why.empty()) return why;
    return Click(element);
}

Button* UiDriver::FindButton(const std::string& type, const std::string& op, const Value* arg, std::string* why) {
    std::vector<Button*> buttons;
    for (Selectable* s : Selectable::Live())
        if (auto* b = dynamic_cast<Button*>(s)) buttons.push_back(b);
    SortBySceneOrder(buttons);
    std::string found;
    // The event is the outer loop, so a click binding on the last button wins over a pointer-down
    // binding on the first. A match that is not interactable is only remembered for the message
    // while the search goes on.
    for (const UiEvent Button::*event : {&Button::onClick, &Button::onPointerDown, &Button::onPointerUp}) {
        for (Button* b : buttons) {
            if (!(b->*event).Calls(type, op, arg)) continue;
            if (b->IsInteractable()) return b;
            if (found.empty()) found = b->gameObject()->Path();
        }
    }
    if (why) {
        std::string call =
            type + "." + op + (arg ? "(" + (arg->IsString() ? arg->AsString() : arg->ToString()) + ")" : "");
        *why = found.empty() ? "no active button calls " + call
                             : "the button that calls " + call + " (" + found + ") is not interactable";
    }
    return nullptr;
}

Selectable* UiDriver::FindBound(const std::string& type, const std::string& op, const Value* arg) {
    std::vector<Selectable*> all(Selectable::Live().begin(), Selectable::Live().end());
    SortBySceneOrder(all);
    // Unlike FindButton, this also returns a control that is not interactable.
    for (Selectable* s : all)
        if (s->Calls(type, op, arg)) return s;
    return nullptr;
}

void UiDriver::ReleaseAll() {
    for (auto& h : HeldFingers()) Input::InjectTouch(h.finger, PointerEventType::Up, h.position);
    HeldFingers().clear();
}
