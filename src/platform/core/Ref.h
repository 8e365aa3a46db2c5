/*
 * Pairs a raw pointer with a weak handle taken from its target. Reads go through get(), which
 * checks the handle first, so a Ref neither owns its target nor keeps it alive.
 */
#pragma once
#include <memory>

class Object;

/// A weak handle to a scene object or component: reads as null once its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    template <class U>
    Ref(const Ref<U>& other) {
        Reset(other.get());
    }
    Ref& operator=(T* p) {
        Reset(p);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        Reset(nullptr);
        return *this;
    }

    T* get() const { return handle_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    // Two Refs whose different targets are both destroyed compare equal, because each reads as
    // null.
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    void Reset(T* p) {
        ptr_ = p;
        if (p) {
            handle_ = p->Handle();
        } else {
            handle_.reset();
        }
    }
    // Keeps its old value after the target is destroyed, so read it only through get().
    T* ptr_ = nullptr;
    std::weak_ptr<Object*> handle_;
};
