/*
 * Animates position, rotation, scale or a plain number over time from one process-wide list of
 * records. The starting calls only append a record through Add; Step, meant to run once per frame,
 * advances the records, writes the eased values and gathers those that finished. Stopping or
 * replacing a tween just marks its record dead, and Step erases dead records after its loop, so
 * the list keeps its order and indices while it is being walked. Completion operations are called
 * last, once the list is settled.
 */
#include "platform/tween/Tween.h"

#include <cstdint>
// tweeny's headers use the fixed-width integer types without including their header.
#include <tweeny/tweeny.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"

namespace {
enum class Kind { Move, Rotate, Scale, Number };

// One tween from its start until Step erases it. Records are held by unique_ptr, so a reference to
// one stays valid when the list grows.
struct Record {
    int id = 0;
    Kind kind = Kind::Move;
    Ref<GameObject> obj;
    // Tells a tween whose object has since gone (obj empty, the tween ends) from a ValueTo that
    // never had an owner and keeps running.
    bool hasObject = false;
    float seconds = 0;
    // Negative while the delay is still running down.
    double elapsed = 0;
    int64_t createdFrame = 0;
    bool started = false;
    bool dead = false;
    // For MoveBy: `to` holds the offset until the first running step turns it into a target.
    bool relative = false;
    Vector3 from{0}, to{0};
    Quaternion fromRotation{1, 0, 0, 0}, toRotation{1, 0, 0, 0};
    float fromValue = 0, toValue = 0;
    std::function<void(float)> onUpdate;
    TweenOptions options;
    Ref<GameObject> completeTarget;
};

// Holds its own copies of what the call needs, because the record is erased before the call is
// made.
struct Completion {
    Ref<GameObject> target;
    std::string operation;
    Value argument;
};

std::vector<std::unique_ptr<Record>>& Records() {
    static std::vector<std::unique_ptr<Record>> list;
    return list;
}
int nextId = 1;

Record& Add(Kind kind, GameObject* obj, float seconds, const TweenOptions& options) {
    // A new tween replaces a live one of the same kind on the same object, so two never fight over
    // one property; the replaced one ends without its completion. Number tweens are exempt, so one
    // owner can run several at once.
    if (obj && kind != Kind::Number) {
        for (auto& r : Records())
            if (r->kind == kind && r->obj.get() == obj) r->dead = true;
    }
    auto r = std::make_unique<Record>();
    r->id = nextId++;
    r->kind = kind;
    r->obj = obj;
    r->hasObject = obj != nullptr;
    r->seconds = seconds;
    // The delay is a head start below zero. With a delay of 0.5 and steps of 0.2, elapsed goes
    // -0.3, -0.1, 0.1: the tween begins on the third step and the 0.1 left over counts towards its
    // duration. A negative delay counts as none.
    r->elapsed = -std::max(0.0f, options.delay);
    // Counting starts with the next frame, so that a tween of s seconds ends s seconds after the
    // frame that started it.
    r->createdFrame = Time::frameCount();
    r->options = options;
    // Without an explicit target the completion goes to the tweened object. From here on only this
    // Ref is used, so the pointer in the options copy is cleared.
    r->completeTarget = options.onCompleteTarget ? options.onCompleteTarget : obj;
    r->options.onCompleteTarget = nullptr;
    Records().push_back(std::move(r));
    return *Records().back();
}

Vector3 PositionOf(const Transform& t, bool local) { return local ? t.localPosition : t.position(); }

void Call(const Completion& c) {
    GameObject* go = c.target.get();
    if (!go) return;
    // Receivers are collected before any is called, since an operation may add or remove
    // components; each Ref is checked again just before its turn.
    std::vector<Ref<Component>> receivers;
    for (auto& comp : go->components()) {
        const TypeInfo* t = comp->Type();
        if (t && t->FindOperation(c.operation)) receivers.emplace_back(comp.get());
    }
    if (receivers.empty()) {
        Debug::Log("Tween: no behaviour on " + go->Path() + " has the operation " + c.operation);
        return;
    }
    for (auto& r : receivers) {
        Component* comp = r.get();
        if (!comp) continue;
        // Caught per receiver, so that one rejecting the argument does not keep the others from
        // being called.
        try {
            CallOperation(*comp, c.operation, c.argument.IsNull() ? nullptr : &c.argument);
        } catch (const FieldError& e) {
            Debug::Log("Tween: " + c.operation + " on " + go->Path() + ": " + e.what());
        }
    }
}
}

// Runs each curve from 0 to 1, so the result is a blend factor that fits vectors, rotations and
// numbers alike: InQuad at 0.5 gives 0.25. The Back and Elastic curves leave the 0..1 range on the
// way, so a tween using them overshoots its ends.
float Tween::Ease(Easing easing, float t) {
    using E = tweeny::easing;
    switch (easing) {
        case Easing::Linear:
            return E::linear.run(t, 0.0f, 1.0f);
        case Easing::InQuad:
            return E::quadraticIn.run(t, 0.0f, 1.0f);
        case Easing::OutQuad:
            return E::quadraticOut.run(t, 0.0f, 1.0f);
        case Easing::InOutQuad:
            return E::quadraticInOut.run(t, 0.0f, 1.0f);
        case Easing::InCubic:
            return E::cubicIn.run(t, 0.0f, 1.0f);
        case Easing::OutCubic:
            return E::cubicOut.run(t, 0.0f, 1.0f);
        case Easing::InOutCubic:
            return E::cubicInOut.run(t, 0.0f, 1.0f);
        case Easing::InQuart:
            return E::quarticIn.run(t, 0.0f, 1.0f);
        case Easing::OutQuart:
            return E::quarticOut.run(t, 0.0f, 1.0f);
        case Easing::InOutQuart:
            return E::quarticInOut.run(t, 0.0f, 1.0f);
        case Easing::InQuint:
            return E::quinticIn.run(t, 0.0f, 1.0f);
        case Easing::OutQuint:
            return E::quinticOut.run(t, 0.0f, 1.0f);
        case Easing::InOutQuint:
            return E::quinticInOut.run(t, 0.0f, 1.0f);
        case Easing::InSine:
            return E::sinusoidalIn.run(t, 0.0f, 1.0f);
        case Easing::OutSine:
            return E::sinusoidalOut.run(t, 0.0f, 1.0f);
        case Easing::InOutSine:
            return E::sinusoidalInOut.run(t, 0.0f, 1.0f);
        case Easing::InExpo:
            return E::exponentialIn.run(t, 0.0f, 1.0f);
        case Easing::OutExpo:
            return E::exponentialOut.run(t, 0.0f, 1.0f);
        case Easing::InOutExpo:
            return E::exponentialInOut.run(t, 0.0f, 1.0f);
        case Easing::InCirc:
            return E::circularIn.run(t, 0.0f, 1.0f);
        case Easing::OutCirc:
            return E::circularOut.run(t, 0.0f, 1.0f);
        case Easing::InOutCirc:
            return E::circularInOut.run(t, 0.0f, 1.0f);
        case Easing::InBounce:
            return E::bounceIn.run(t, 0.0f, 1.0f);
        case Easing::OutBounce:
            return E::bounceOut.run(t, 0.0f, 1.0f);
        case Easing::InOutBounce:
            return E::bounceInOut.run(t, 0.0f, 1.0f);
        case Easing::InElastic:
            return E::elasticIn.run(t, 0.0f, 1.0f);
        case Easing::OutElastic:
            return E::elasticOut.run(t, 0.0f, 1.0f);
        case Easing::InOutElastic:
            return E::elasticInOut.run(t, 0.0f, 1.0f);
        case Easing::InBack:
            return E::backIn.run(t, 0.0f, 1.0f);
        case Easing::OutBack:
            return E::backOut.run(t, 0.0f, 1.0f);
        case Easing::InOutBack:
            return E::backInOut.run(t, 0.0f, 1.0f);
    }
    // Reached only by a value outside the enumerators, which then acts as Linear.
    return t;
}

int Tween::MoveTo(GameObject* obj, const Vector3& target, float seconds, Easing easing,
                  const std::string& onCompleteOperation, GameObject* onCompleteTarget) {
    TweenOptions o;
    o.easing = easing;
    o.onComplete = onCompleteOperation;
    o.onCompleteTarget = onCompleteTarget;
    return MoveTo(obj, target, seconds, o);
}

int Tween::MoveTo(GameObject* obj, const Vector3& target, float seconds, const TweenOptions& options) {
    // Ids start at 1, so the 0 returned for a null object matches no tween when passed to Stop.
    if (!obj) return 0;
    Record& r = Add(Kind::Move, obj, seconds, options);
    r.to = target;
    return r.id;
}

int Tween::MoveBy(GameObject* obj, const Vector3& offset, float seconds, const TweenOptions& options) {
    if (!obj) return 0;
    Record& r = Add(Kind::Move, obj, seconds, options);
    r.to = offset;
    r.relative = true;
    return r.id;
}

int Tween::RotateTo(GameObject* obj, const Quaternion& target, float seconds, const TweenOptions& options) {
    if (!obj) return 0;
    Record& r = Add(Kind::Rotate, obj, seconds, options);
    r.toRotation = target;
    return r.id;
}

int Tween::ScaleTo(GameObject* obj, const Vector3& target, float seconds, const TweenOptions& options) {
    if (!obj) return 0;
    Record& r = Add(Kind::Scale, obj, seconds, options);
    r.to = target;
    return r.id;
}

// Unlike the other starters this accepts a null owner. With an owner, the tween pauses while that
// object is inactive and ends when it is gone.
int Tween::ValueTo(GameObject* owner, float from, float to, float seconds, std::function<void(float)> onUpdate,
                   const TweenOptions& options) {
    Record& r = Add(Kind::Number, owner, seconds, options);
    r.fromValue = from;
    r.toValue = to;
    r.onUpdate = std::move(onUpdate);
    return r.id;
}

// Ends the object's tweens of every kind where they stand, without completion calls. The hasObject
// test keeps a null argument from matching ownerless number tweens.
void Tween::Stop(GameObject* obj) {
    for (auto& r : Records())
        if (r->hasObject && r->obj.get() == obj) r->dead = true;
}

void Tween::Stop(int id) {
    for (auto& r : Records())
        if (r->id == id) r->dead = true;
}

bool Tween::IsTweening(GameObject* obj) {
    return std::any_of(Records().begin(), Records().end(),
                       [&](auto& r) { return !r->dead && r->hasObject && r->obj.get() == obj; });
}

size_t Tween::Count() {
    return static_cast<size_t>(std::count_if(Records().begin(), Records().end(), [](auto& r) { return !r->dead; }));
}

// Drops the records at once rather than marking them. nextId is not reset, so an id kept from
// before cannot hit a newer tween.
void Tween::Clear() { Records().clear(); }

void Tween::Step(float scaledDt, float unscaledDt) {
    auto& list = Records();
    std::vector<Completion> done;
    // Taken up front: tweens that an onUpdate starts during the loop land beyond `n` and wait for
    // a later step.
    const size_t n = list.size();
    const int64_t frame = Time::frameCount();
    for (size_t i = 0; i < n; ++i) {
        Record& r = *list[i];
        if (r.dead || r.createdFrame == frame) continue;
        GameObject* go = r.obj.get();
        if (r.hasObject && !go) {
            r.dead = true;
            continue;
        }
        // Tested before time is added, so an inactive object freezes its tween, delay included,
        // and it resumes where it left off.
        if (go && !go->activeInHierarchy()) continue;
        r.elapsed += r.options.ignoreTimeScale ? unscaledDt : scaledDt;
        if (r.elapsed < 0) continue;
        Transform* t = go ? go->transform() : nullptr;
        // Start values are read here and not when the tween was requested, so a delayed tween
        // leaves from wherever the object is by then. A MoveBy of 3 from x = 2 gets its target, 5,
        // at this point.
        if (!r.started) {
            r.started = true;
            switch (r.kind) {
                case Kind::Move:
                    r.from = PositionOf(*t, r.options.local);
                    if (r.relative) r.to = r.from + r.to;
                    break;
                case Kind::Rotate:
                    r.fromRotation = r.options.local ? t->localRotation : t->rotation();
                    break;
                case Kind::Scale:
                    r.from = t->localScale;
                    break;
                case Kind::Number:
                    break;
            }
        }
        // 0.5 s into a 2 s tween gives 0.25. A duration of zero or less goes straight to 1, which
        // also avoids dividing by zero.
        float u = r.seconds > 0 ? static_cast<float>(std::min(r.elapsed / r.seconds, 1.0)) : 1.0f;
        // Some curves stop a hair short of 1: the end is the target exactly.
        float e = u >= 1 ? 1.0f : Ease(r.options.easing, u);
        switch (r.kind) {
            case Kind::Move: {
                Vector3 p = r.from + (r.to - r.from) * e;
                if (r.options.local)
                    t->localPosition = p;
                else
                    t->SetPosition(p);
                break;
            }
            case Kind::Rotate: {
                Quaternion q = glm::normalize(glm::slerp(r.fromRotation, r.toRotation, e));
                if (r.options.local)
                    t->localRotation = q;
                else
                    t->SetRotation(q);
                break;
            }
            case Kind::Scale:
                t->localScale = r.from + (r.to - r.from) * e;
                break;
            case Kind::Number:
                if (r.onUpdate) r.onUpdate(r.fromValue + (r.toValue - r.fromValue) * e);
                break;
        }
        // onUpdate may have stopped this very tween on its last step; the second test then
        // withholds the completion.
        if (u >= 1 && !list[i]->dead) {
            list[i]->dead = true;
            if (!list[i]->options.onComplete.empty())
                done.push_back(
                    {list[i]->completeTarget, list[i]->options.onComplete, list[i]->options.onCompleteArgument});
        }
    }
    // Erasing comes before the calls, so a completion operation can start, stop or clear tweens
    // without disturbing a walk over the list.
    std::erase_if(list, [](auto& r) { return r->dead; });
    for (auto& c : done) Call(c);
}
