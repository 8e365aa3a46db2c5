/*
 * Runs the UI in two phases per frame. The input phase refreshes layout and controls, flattens the
 * active canvases into a list of nodes in draw order, and sends pointer events, shortcuts, focus
 * and text edits to the controls found through that list. The render phase refreshes and flattens
 * again, now with pressed controls shrunk, and paints the nodes back to front. The list is marked
 * stale after presses, releases, clicks and painting, and the next query rebuilds it. A finger
 * stays tied to what it went down on until it lifts.
 */
#include "platform/ui/UiModule.h"

#include <algorithm>
#include <cctype>

#include "platform/render/DrawList2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/TouchPad.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiStyle.h"

namespace {
// The module constructed last, or null once that one is destroyed.
UiModule* current = nullptr;
// Expects key in lower case and ignores the case of the alternatives: "Return|Pad A" names "pad
// a". Spaces next to a bar are not trimmed.
bool NamesKey(const std::string& alternatives, const std::string& key) {
    size_t start = 0;
    while (start <= alternatives.size()) {
        size_t bar = alternatives.find('|', start);
        std::string one = alternatives.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        std::string lower;
        // The cast matters because tolower is undefined for negative char values.
        for (char c : one) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == key) return true;
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return false;
}

// A component that is not a Behaviour has no enabled switch and counts as enabled.
bool Enabled(const Component* c) {
    auto* b = dynamic_cast<const Behaviour*>(c);
    return !b || b->enabled();
}

bool Live(const Component* c) {
    if (!c || !c->gameObject()->activeInHierarchy()) return false;
    return Enabled(c);
}

/// Sibling indices from the scene root: canvases with equal sorting orders draw in this order.
std::vector<int> HierarchyKey(const GameObject* go) {
    // Collected from the object upwards and then reversed, so that comparing two keys starts at
    // the outermost level: {0, 2} sorts before {1}, and a parent's {0} before its child's {0, 2}.
    std::vector<int> key;
    const Transform* t = go->transform();
    for (; t->parent(); t = t->parent()) key.push_back(t->GetSiblingIndex());
    const auto& roots = Engine::Get().roots();
    auto it = std::find(roots.begin(), roots.end(), t);
    key.push_back(static_cast<int>(it - roots.begin()));
    std::reverse(key.begin(), key.end());
    return key;
}

// Clips are x, y, width and height in window pixels. Without overlap the size becomes zero, not
// negative: 0 to 100 against 150 to 200 gives x 150 and width 0.
Vector4 Intersect(const Vector4& a, const UiRect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.z, b.xMax()), y1 = std::min(a.y + a.w, b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool InClip(const Vector4& c, Vector2 p) { return p.x >= c.x && p.y >= c.y && p.x <= c.x + c.z && p.y <= c.y + c.w; }
}

UiModule::UiModule() {
    current = this;
    ::Input::Reset();
}

UiModule::~UiModule() {
    // A newer module may have taken over, and it must stay current.
    if (current == this) current = nullptr;
    if (Engine::Exists()) Engine::Get().RemoveModule(this);
}

UiModule* UiModule::Get() { return current; }

void UiModule::Build(bool forPaint) {
    layers_.clear();
    std::vector<Canvas*> roots;
    for (Canvas* c : Canvas::Live())
        if (c->isRootCanvas() && c->gameObject()->activeInHierarchy()) roots.push_back(c);
    std::vector<std::pair<int, std::vector<int>>> keys;
    std::vector<size_t> order(roots.size());
    for (size_t i = 0; i < roots.size(); ++i) {
        order[i] = i;
        keys.emplace_back(roots[i]->sortingOrder, HierarchyKey(roots[i]->gameObject()));
    }
    // Compares sorting orders first and falls back to the position in the hierarchy.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    haveCanvas_ = !roots.empty();
    // The first canvas in draw order supplies the scale that Input hands on.
    if (haveCanvas_) mainScale_ = roots[order[0]]->scaleFactor();
    for (size_t i : order) {
        layers_.push_back({roots[i]->sortingOrder, {}});
        Walk(roots[i]->gameObject(), UiLayout::CanvasFrame(*roots[i]), WalkState{}, layers_.size() - 1, forPaint);
    }
    // Nested canvases add layers during the walk, so the layers need sorting again. Roots of order
    // 0 and 5 with a nested canvas of order 10 in the first arrive as 0, 10, 5 and leave as 0, 5,
    // 10. The stable sort keeps equal orders in walk order.
    std::stable_sort(layers_.begin(), layers_.end(), [](const Layer& a, const Layer& b) { return a.order < b.order; });
    nodes_.clear();
    index_.clear();
    for (auto& l : layers_)
        for (auto& n : l.nodes) {
            index_[n.go] = nodes_.size();
            nodes_.push_back(n);
        }
    layers_.clear();
    // A paint build holds shrunken frames, so it is left marked as stale and the next hit test or
    // frame query works with full sizes.
    dirty_ = forPaint;
}

// Adds the object before its children, so that children draw above it. The state is passed by
// value: what this object changes reaches its descendants but not its siblings.
void UiModule::Walk(GameObject* go, const UiFrame& frame, WalkState st, size_t layer, bool forPaint) {
    Node node;
    node.go = go;
    node.frame = frame;
    Selectable* selectable = nullptr;
    bool mask = false, hasGraphic = false, hasHandler = false;
    for (auto& c : go->components()) {
        Component* comp = c.get();
        if (auto* g = dynamic_cast<CanvasGroup*>(comp)) {
            if (!g->enabled()) continue;
            // Replaces the inherited state instead of combining with it: under a parent alpha of
            // 0.5, a group of 0.5 gives 0.25, or 0.5 when it ignores its parents.
            if (g->ignoreParentGroups) {
                st.alpha = g->alpha;
                st.interactable = g->interactable;
                st.blocks = g->blocksRaycasts;
            } else {
                st.alpha *= g->alpha;
                st.interactable = st.interactable && g->interactable;
                st.blocks = st.blocks && g->blocksRaycasts;
            }
        } else if (auto* cv = dynamic_cast<Canvas*>(comp)) {
            // A disabled canvas hides what is below it.
            if (!cv->enabled()) return;
            if (cv->overrideSorting && !cv->isRootCanvas()) {
                // The nested canvas and what lies below it go to a layer of their own but keep the
                // inherited clip and group state. Layers are addressed by index because this push
                // may move them in memory.
                layers_.push_back({cv->sortingOrder, {}});
                layer = layers_.size() - 1;
            }
        } else if (auto* s = dynamic_cast<Selectable*>(comp)) {
            if (s->enabled() && !selectable) selectable = s;
        } else if (auto* m = dynamic_cast<RectMask2D*>(comp)) {
            mask = mask || m->enabled();
        }
        if (auto* g = dynamic_cast<Graphic*>(comp)) {
            // Text is left out so that a control whose sole graphic is a label still takes presses
            // on its whole rectangle.
            if (!dynamic_cast<Text*>(g)) hasGraphic = true;
            if (g->enabled() && g->raycastTarget) node.hittable = true;
        }
        if (dynamic_cast<PointerTarget*>(comp) && Enabled(comp)) hasHandler = true;
    }
    // Controls that draw themselves take presses on their rectangle; with an image, its
    // raycastTarget decides.
    if (hasHandler && !hasGraphic) node.hittable = true;
    if (selectable) {
        // Passed on before the control is asked whether it is interactable. The greyed state then
        // carries down to the control's children, such as its label.
        selectable->SetGroupInteractable(st.interactable);
        if (!selectable->IsInteractable()) st.greyed = true;
        if (forPaint && selectable->isPressed()) {
            float k = UiStyle::Get().pressedScale;
            Vector2 c = frame.rect.center();
            // Scales about the rectangle's centre: with k 0.9 and a centre at x 50, the offset is
            // 5, so 50 maps to 45 + 5 and stays put.
            glm::mat3 m(1.0f);
            m[0][0] = m[1][1] = k;
            m[2][0] = c.x * (1 - k);
            m[2][1] = c.y * (1 - k);
            node.frame.toWindow = frame.toWindow * m;
        }
    }
    node.clip = st.clip;
    node.alpha = st.alpha;
    node.blocks = st.blocks;
    node.greyed = st.greyed;
    layers_[layer].nodes.push_back(node);
    // Applied after the node is stored, so a mask clips its descendants and not itself. It uses
    // the window bounds, so a rotated mask clips to its bounding box.
    if (mask) st.clip = Intersect(st.clip, node.frame.WindowBounds());
    UiFrame parent = node.frame;
    for (Transform* child : go->transform()->children()) {
        GameObject* cg = child->gameObject();
        // Inactive subtrees get no nodes, so hit tests pass over them and FrameOf returns false.
        if (!cg->activeSelf()) continue;
        Walk(cg, UiLayout::ChildFrame(parent, *cg), st, layer, forPaint);
    }
}

void UiModule::EnsureBuilt() {
    if (dirty_) Build(false);
}

void UiModule::Rebuild() { Build(false); }

bool UiModule::FrameOf(const GameObject* go, UiFrame& out) {
    EnsureBuilt();
    auto it = index_.find(go);
    if (it == index_.end()) return false;
    out = nodes_[it->second].frame;
    return true;
}

bool UiModule::GroupState(const GameObject* go, float& alpha, bool& blocksRaycasts) {
    EnsureBuilt();
    auto it = index_.find(go);
    if (it == index_.end()) return false;
    alpha = nodes_[it->second].alpha;
    blocksRaycasts = nodes_[it->second].blocks;
    return true;
}

// Climbs from the object that was hit to the nearest enabled handler, so a press on a button's
// label reaches the button.
Component* UiModule::HandlerOf(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        for (auto& c : t->gameObject()->components())
            if (dynamic_cast<PointerTarget*>(c.get()) && Enabled(c.get())) return c.get();
        // Presses do not leave the canvas they land on.
        if (auto* cv = t->gameObject()->GetComponent<Canvas>(); cv && cv->enabled() && cv->isRootCanvas()) break;
    }
    return nullptr;
}

// Open dropdown lists are asked before the nodes because they are painted on top. While one is
// open, a point beside it returns the list with item -1 and nothing underneath.
UiHit UiModule::HitTest(Vector2 p) {
    EnsureBuilt();
    Dropdown* open = nullptr;
    for (Selectable* s : Selectable::Live()) {
        auto* d = dynamic_cast<Dropdown*>(s);
        if (!d || !d->expanded()) continue;
        auto it = index_.find(d->gameObject());
        if (it == index_.end()) continue;
        int item = d->ItemAt(nodes_[it->second].frame, p);
        if (item != -1) return {d->gameObject(), d, d, item};
        open = d;
    }
    if (open) return {nullptr, nullptr, open, -1};
    // Runs from the topmost node down; the test before the decrement keeps the unsigned index from
    // wrapping.
    for (size_t i = nodes_.size(); i-- > 0;) {
        const Node& n = nodes_[i];
        if (!n.hittable || !n.blocks || !InClip(n.clip, p)) continue;
        // Tested in local space, so a rotated element is hit on its true shape and not on its
        // bounds.
        if (!n.frame.rect.Contains(n.frame.ToLocal(p))) continue;
        // The first match ends the search even when nothing handles it, so a plain image shields
        // what is behind it.
        return {n.go, HandlerOf(n.go), nullptr, -1};
    }
    return {};
}

PointerData UiModule::DataFor(Component* handler, const PointerEvent& e, Vector2 delta) {
    PointerData d;
    d.pointerId = e.pointerId;
    d.position = e.position;
    d.delta = delta;
    if (handler) {
        // A handler without a node gets its frame from its chain of parents; if there is no
        // enabled canvas above it, the frame keeps its defaults.
        if (!FrameOf(handler->gameObject(), d.frame)) UiLayout::Compute(*handler->gameObject(), d.frame);
    }
    return d;
}

// A Down event picks the control and records a capture under the pointer's id. Moves and the final
// Up follow that capture wherever the pointer is by then; without one they are ignored.
void UiModule::Route(const PointerEvent& e) {
    if (e.type == PointerEventType::Down) {
        UiHit h = HitTest(e.position);
        ::Input::SetPointerCaptured(e.pointerId, h.element || h.list);
        Capture cap;
        cap.last = e.position;
        if (h.list) {
            // A press beside an open list closes it and does nothing else: the capture gets
            // neither a target nor a list, so the rest of the gesture has no effect.
            if (h.item == -1) {
                h.list->Hide();
                dirty_ = true;
            } else {
                cap.list = h.list;
                cap.item = h.item;
            }
            captures_[e.pointerId] = cap;
            return;
        }
        // An edit ends when a press lands outside its field, empty space included, and before the
        // new control receives its press.
        if (InputField* f = InputField::Focused(); f && h.handler != f) f->DeactivateInputField();
        if (h.handler) {
            auto* pt = dynamic_cast<PointerTarget*>(h.handler);
            // A control that refuses the press is not captured, so it gets no drag, release or
            // click even if it would accept them before the finger lifts.
            if (pt->AcceptsPointer()) {
                cap.target = h.handler;
                pt->OnPointerDown(DataFor(h.handler, e, {0, 0}));
                dirty_ = true;
            }
        }
        captures_[e.pointerId] = cap;
        return;
    }
    auto it = captures_.find(e.pointerId);
    if (it == captures_.end()) return;
    Capture& cap = it->second;
    Vector2 delta = e.position - cap.last;
    cap.last = e.position;
    Component* target = cap.target.get();
    if (e.type == PointerEventType::Move) {
        if (Live(target)) dynamic_cast<PointerTarget*>(target)->OnDrag(DataFor(target, e, delta));
        return;
    }
    // Copied and erased before handlers run, so that no reference into captures_ is in use if they
    // change it.
    Capture done = cap;
    captures_.erase(it);
    if (auto* d = dynamic_cast<Dropdown*>(done.list.get())) {
        UiHit h = HitTest(e.position);
        // The finger has to lift on the item it pressed. Sliding from item 2 to item 3 chooses
        // nothing and leaves the list open.
        if (h.list == d && h.item == done.item && done.item >= 0 && d->expanded()) {
            d->Hide();
            d->SetValue(done.item);
        }
        dirty_ = true;
        return;
    }
    if (!Live(target)) return;
    auto* pt = dynamic_cast<PointerTarget*>(target);
    PointerData data = DataFor(target, e, delta);
    pt->OnPointerUp(data);
    dirty_ = true;
    // The release handler may have hidden or disabled the control, in which case no click follows.
    if (!Live(target)) return;
    // The nodes were just marked stale, so this test sees the layout as the release handler left
    // it. Lifting anywhere but over the same control ends the gesture without a click.
    UiHit h = HitTest(e.position);
    if (h.handler == target && pt->AcceptsPointer()) {
        pt->OnClick(data);
        dirty_ = true;
    }
}

// Tests the centre as a finger would, so a button that is covered or clipped there does not react
// to its shortcut.
bool UiModule::Reachable(Button* b) {
    UiFrame f;
    if (!FrameOf(b->gameObject(), f)) return false;
    return HitTest(f.ToWindow(f.rect.center())).handler == b;
}

// Gives a key the same sequence as a finger: a press when it goes down, then a release and a click
// when it goes up. Held buttons are settled before new presses start.
void UiModule::Shortcuts() {
    std::vector<Ref<Button>> pressed;
    for (auto& ref : heldShortcuts_) {
        Button* b = ref.get();
        if (!b) continue;
        // A key that went up this frame releases its button even if it is already down again. A
        // button that is no longer live is dropped without a release.
        if (!::Input::GetKeyUp(b->shortcut) && ::Input::GetKey(b->shortcut) && Live(b)) {
            pressed.push_back(ref);
            continue;
        }
        if (!Live(b)) continue;
        PointerData data = DataFor(b, PointerEvent{PointerEventType::Up, -1, {}}, {0, 0});
        data.position = data.frame.ToWindow(data.frame.rect.center());
        b->OnPointerUp(data);
        if (Live(b) && b->IsInteractable()) b->OnClick(data);
        dirty_ = true;
    }
    // Done before the focus check, so typing in a field blocks new shortcut presses but still lets
    // held ones finish.
    heldShortcuts_ = std::move(pressed);
    if (InputField::Focused()) return;
    // Collected first and pressed afterwards, because a press handler may change the list of live
    // controls.
    std::vector<Ref<Button>> candidates;
    // While a control has the keyboard focus, Return and the pad's A press that control.
    bool focusTakesConfirm = focus_.focused() != nullptr;
    for (Selectable* s : Selectable::Live()) {
        auto* b = dynamic_cast<Button*>(s);
        if (!b || b->shortcut.empty() || !::Input::GetKeyDown(b->shortcut)) continue;
        if (focusTakesConfirm && ((::Input::GetKeyDown("return") && NamesKey(b->shortcut, "return")) ||
                                  (::Input::GetKeyDown("pad a") && NamesKey(b->shortcut, "pad a"))))
            continue;
        candidates.emplace_back(b);
    }
    for (auto& ref : candidates) {
        Button* b = ref.get();
        // Checked just before each press, since an earlier candidate's handler may have disabled
        // or covered this button.
        if (!b || !b->IsInteractable() || !Reachable(b)) continue;
        PointerData data = DataFor(b, PointerEvent{PointerEventType::Down, -1, {}}, {0, 0});
        data.position = data.frame.ToWindow(data.frame.rect.center());
        b->OnPointerDown(data);
        heldShortcuts_.push_back(ref);
        dirty_ = true;
    }
}

void UiModule::Hover() {
    if (!::Input::mousePresent()) return;
    UiHit h = HitTest(::Input::mousePosition());
    // Lists that are not under the mouse get -1, which clears an earlier highlight.
    for (Selectable* s : Selectable::Live())
        if (auto* d = dynamic_cast<Dropdown*>(s); d && d->expanded()) d->SetHoverItem(h.list == d ? h.item : -1);
    Component* target = h.handler;
    // A control that refuses the pointer counts as nothing hovered, so the previous one still gets
    // its exit call.
    if (target && !dynamic_cast<PointerTarget*>(target)->AcceptsPointer()) target = nullptr;
    Component* old = hover_.get();
    if (target == old) return;
    if (Live(old)) dynamic_cast<PointerTarget*>(old)->OnPointerExit();
    if (target) dynamic_cast<PointerTarget*>(target)->OnPointerEnter();
    hover_ = target;
}

// The order matters: layout and nodes have to be current before events are routed, and text edits
// come last so that they go to the field focused by this frame's presses.
void UiModule::Input() {
    Vector2 window = Canvas::WindowSize();
    ::Input::SetWindowSize(static_cast<int>(window.x), static_cast<int>(window.y));
    ::Input::Update();
    Refresh();
    Build(false);
    if (haveCanvas_) ::Input::SetCanvasScale(mainScale_);
    // Loops over a copy, so handlers cannot disturb the iteration.
    for (const PointerEvent& e : std::vector<PointerEvent>(::Input::pointerEvents())) Route(e);
    Shortcuts();
    bool pointerPressed = false;
    for (const PointerEvent& e : ::Input::pointerEvents())
        if (e.type == PointerEventType::Down) pointerPressed = true;
    focus_.Input(*this, pointerPressed);
    Hover();
    if (InputField* f = InputField::Focused()) {
        if (Live(f)) {
            f->HandleEdits(::Input::textEditEvents());
        } else {
            // A focused field that has been hidden or disabled ends its edit instead of taking the
            // typed text.
            f->DeactivateInputField();
        }
    }
    // Comes after routing, so the frame's drags have reached the pads by now.
    for (TouchPad* t : std::vector<TouchPad*>(TouchPad::Live())) t->EndFrame();
}

void UiModule::Refresh() {
    // Outer groups first: they size the groups inside them.
    std::vector<std::pair<int, LayoutGroup*>> groups;
    for (LayoutGroup* g : LayoutGroup::Live()) {
        int depth = 0;
        for (Transform* t = g->transform(); t; t = t->parent()) ++depth;
        groups.emplace_back(depth, g);
    }
    // Groups at equal depth keep their order in the live list.
    std::stable_sort(groups.begin(), groups.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [depth, g] : groups) g->Apply();
    for (Selectable* s : std::vector<Selectable*>(Selectable::Live())) s->Refresh();
    for (Joystick* j : Joystick::Live()) j->Refresh();
}

void UiModule::Paint() {
    Refresh();
    Build(true);
    // A control may tint a graphic on another object, so the tints are gathered before painting
    // starts. If two controls share a graphic, the later one in the live list wins.
    std::unordered_map<const Graphic*, Color> tints;
    for (Selectable* s : Selectable::Live())
        if (Graphic* g = s->TargetGraphic()) tints[g] = s->StateTint();

    DrawList2D& list = DrawList2D::Main();
    list.Clear();
    UiPainter painter(list);
    for (const Node& n : nodes_) {
        // Affects painting alone: hit tests do not look at alpha, so an invisible element can
        // still take presses while its group blocks raycasts.
        if (n.alpha <= 0) continue;
        for (auto& c : n.go->components()) {
            auto* paintable = dynamic_cast<UiPaintable*>(c.get());
            if (!paintable || !Enabled(c.get())) continue;
            painter.Begin(n.frame, n.clip, n.alpha, n.greyed);
            if (auto* g = dynamic_cast<Graphic*>(c.get())) {
                auto it = tints.find(g);
                if (it != tints.end()) painter.SetTint(it->second);
            }
            paintable->Paint(painter);
        }
    }
    for (Selectable* s : Selectable::Live()) {
        auto* d = dynamic_cast<Dropdown*>(s);
        if (!d || !d->expanded()) continue;
        auto it = index_.find(d->gameObject());
        if (it == index_.end()) continue;
        const Node& n = nodes_[it->second];
        // Open lists are painted after the nodes with a practically unlimited clip, so no mask
        // cuts them off; this matches HitTest, which asks them first.
        painter.Begin(n.frame, {0, 0, 1e9f, 1e9f}, n.alpha, false);
        d->PaintList(painter);
    }
    focus_.Paint(*this, painter);
}

// Describes a press at the control's centre for input that has no pointer position; the id -1 is
// shared with the shortcut presses.
PointerData UiModule::ControlData(Component* control) {
    PointerData data = DataFor(control, PointerEvent{PointerEventType::Down, -1, {}}, {0, 0});
    data.position = data.frame.ToWindow(data.frame.rect.center());
    return data;
}

bool UiModule::ShortcutHolds(const std::string& key) const {
    for (auto& ref : heldShortcuts_)
        if (Button* b = ref.get(); b && NamesKey(b->shortcut, key)) return true;
    return false;
}

// True while one of these keys is down and a held button lists that same key among its
// alternatives; a button held through another key does not count.
bool UiModule::BackKeyTaken() {
    UiModule* ui = Get();
    if (!ui) return false;
    for (const char* key : {"escape", "pad b", "pad back"})
        if (::Input::GetKey(key) && ui->ShortcutHolds(key)) return true;
    return false;
}

void UiModule::Render() { Paint(); }

// Drops the references to controls without sending release, exit or click calls. A finger that is
// still down has no capture afterwards, so Route ignores it until its next press.
void UiModule::SceneUnloading() {
    captures_.clear();
    heldShortcuts_.clear();
    hover_ = nullptr;
    focus_.Clear();
    if (InputField* f = InputField::Focused()) f->DeactivateInputField();
}
