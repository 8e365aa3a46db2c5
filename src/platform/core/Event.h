#pragma once
#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Object.h"

/// Every event registers itself here so that the engine can drop the subscriptions of
/// destroyed objects in one pass.
class EventBase {
public:
    EventBase();
    virtual ~EventBase();
    EventBase(const EventBase&) = delete;
    EventBase& operator=(const EventBase&) = delete;
    /// Drops the listeners whose owner has been destroyed.
    virtual void Compact() = 0;
    virtual size_t ListenerCount() const = 0;
    static void CompactAll();
};

/// A static multicast event: listeners are called synchronously, in the order they were added,
/// from a snapshot taken when it is raised. Raising it with no listener does nothing.
template <class... Args>
class Event final : public EventBase {
public:
    /// Adds a member handler; `owner` is the object that subscribes (usually `this`).
    template <class C, class... P>
    void Add(C* owner, void (C::*handler)(P...)) {
        auto l = std::make_shared<Listener>();
        l->owner = owner->Handle();
        l->ownerPtr = owner;
        l->key = KeyOf(handler);
        l->fn = [owner, handler](Args... args) { (owner->*handler)(args...); };
        Compact();
        listeners_.push_back(std::move(l));
    }
    /// Removes the last matching subscription, as a delegate's -= does.
    template <class C, class... P>
    void Remove(C* owner, void (C::*handler)(P...)) {
        auto key = KeyOf(handler);
        for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it) {
            if ((*it)->ownerPtr == owner && (*it)->key == key) {
                listeners_.erase(std::next(it).base());
                return;
            }
        }
    }
    /// Adds a function owned by `owner`; RemoveAll(owner) takes it away.
    void Add(const Object* owner, std::function<void(Args...)> fn) {
        auto l = std::make_shared<Listener>();
        l->owner = owner->Handle();
        l->ownerPtr = owner;
        l->fn = std::move(fn);
        Compact();
        listeners_.push_back(std::move(l));
    }
    void RemoveAll(const Object* owner) {
        std::erase_if(listeners_, [&](const std::shared_ptr<Listener>& l) { return l->ownerPtr == owner; });
    }
    void Raise(Args... args) const {
        if (listeners_.empty()) return;
        // The snapshot buffers are kept, one per nesting depth (a handler may raise the event
        // again), so that an event raised every frame allocates nothing once warm.
        if (depth_ == snapshots_.size()) snapshots_.emplace_back();
        auto& snapshot = snapshots_[depth_];
        snapshot.assign(listeners_.begin(), listeners_.end());
        ++depth_;
        struct Leave {
            size_t& depth;
            std::vector<std::shared_ptr<Listener>>& snapshot;
            ~Leave() {
                snapshot.clear();
                --depth;
            }
        } leave{depth_, snapshot};
        for (auto& l : snapshot) {
            if (!l->owner.expired()) l->fn(args...);
        }
    }
    void Clear() { listeners_.clear(); }
    void Compact() override {
        std::erase_if(listeners_, [](const std::shared_ptr<Listener>& l) { return l->owner.expired(); });
    }
    size_t ListenerCount() const override { return listeners_.size(); }

private:
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;
    template <class F>
    static Key KeyOf(F f) {
        static_assert(sizeof(F) <= sizeof(Key));
        Key k{};
        std::memcpy(k.data(), &f, sizeof(F));
        return k;
    }
    struct Listener {
        std::weak_ptr<Object*> owner;
        const void* ownerPtr = nullptr;
        Key key{};
        std::function<void(Args...)> fn;
    };
    std::vector<std::shared_ptr<Listener>> listeners_;
    mutable std::deque<std::vector<std::shared_ptr<Listener>>> snapshots_;
    mutable size_t depth_ = 0;
};
