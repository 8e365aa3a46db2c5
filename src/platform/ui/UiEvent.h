#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Registry.h"

/// One entry of a UI notification in scene data:
/// `{"target": "/Path/To/Object:TypeName", "operation": "Name", "argument": <optional value>}`.
/// The target "/Path:GameObject" with the operation "SetActive" shows or hides that object.
struct UiBinding {
    std::string target;
    std::string operation;
    Value argument;
    bool hasArgument = false;

    /// Resolved when the scene is built (or, for a binding made in code, when first invoked).
    mutable Ref<Component> component;
    mutable Ref<GameObject> object;
    /// The registered type of the target ("GameObject" for an object).
    mutable std::string typeName;

    /// Whether this entry calls TYPE.OPERATION (with that argument, when one is given). A string
    /// argument also matches the text of a number or boolean argument.
    bool Calls(const std::string& type, const std::string& op, const Value* arg = nullptr) const;
    /// Calls the operation; `value` is passed when the entry has no argument of its own.
    void Invoke(const Value* value) const;
};

/// A UI notification (click, pointer down/up, value changed, end of edit): the bindings from
/// scene data, then the listeners added by code.
class UiEvent {
public:
    std::vector<UiBinding> bindings;

    /// Adds a listener owned by `owner`; it is dropped once the owner is destroyed.
    void AddListener(const Object* owner, std::function<void(const Value*)> fn);
    void AddListener(const Object* owner, std::function<void()> fn);
    /// Calls every binding, then every live listener.
    void Invoke(const Value* value = nullptr) const;
    bool Calls(const std::string& type, const std::string& op, const Value* arg = nullptr) const;
    bool empty() const { return bindings.empty() && listeners_.empty(); }

private:
    struct Listener {
        std::weak_ptr<Object*> owner;
        const Object* ownerPtr = nullptr;
        std::function<void(const Value*)> fn;
    };
    std::vector<Listener> listeners_;
};

template <>
struct FieldTraits<UiBinding> {
    static void Read(const Value& v, UiBinding& out, LoadContext& ctx);
    static Value Write(const UiBinding& b);
};

/// Written as a list of bindings.
template <>
struct FieldTraits<UiEvent> {
    static void Read(const Value& v, UiEvent& out, LoadContext& ctx) {
        FieldTraits<std::vector<UiBinding>>::Read(v, out.bindings, ctx);
    }
    static Value Write(const UiEvent& e) { return FieldTraits<std::vector<UiBinding>>::Write(e.bindings); }
};
