/*
 * Connects UI notifications to operations on scene objects and to listeners in code. Reading a
 * binding checks its keys and defers the lookup; Resolve later turns the target text into an
 * object or component stored in the binding, and Invoke calls the operation through those
 * references. An event runs its bindings first, then its listeners. Resolve and Read report
 * problems by throwing FieldError, while a binding's Invoke catches that error and logs it, so the
 * remaining handlers still run.
 */
#include "platform/ui/UiEvent.h"

#include <cmath>

#include "platform/core/Log.h"

namespace {
/// Finds the object and component a binding names; throws FieldError with the reason.
void Resolve(const UiBinding& b, LoadContext& ctx) {
    auto [path, type] = detail::SplitReference(b.target);
    GameObject* go = ctx.FindObject(path);
    if (!go) throw FieldError("UI binding target \"" + b.target + "\" resolves to nothing");
    b.object = go;
    if (type == "GameObject") {
        if (b.operation != "SetActive")
            throw FieldError("UI binding \"" + b.target + "\": an object only has the operation SetActive");
        b.typeName = type;
        return;
    }
    if (!type.empty()) {
        const TypeInfo* info = TypeRegistry::Get().Find(type);
        if (!info) throw FieldError("UI binding \"" + b.target + "\": unknown type \"" + type + "\"");
        Component* c = go->GetComponent(type);
        if (!c) throw FieldError("UI binding target \"" + b.target + "\": the object has no " + type);
        if (!info->FindOperation(b.operation))
            throw FieldError("UI binding \"" + b.target + "\": " + type + " has no operation " + b.operation);
        b.component = c;
        b.typeName = type;
        return;
    }
    // Without a type in the target, the first component in the object's order that has the
    // operation is taken and its type recorded. Putting another component with the same operation
    // name before it would therefore change the target.
    for (auto& c : go->components()) {
        const TypeInfo* info = c->Type();
        if (info && info->FindOperation(b.operation)) {
            b.component = c.get();
            b.typeName = info->name;
            return;
        }
    }
    throw FieldError("UI binding target \"" + b.target + "\": no component there has an operation " + b.operation);
}

std::string ArgumentText(const Value& v) { return v.IsString() ? v.AsString() : v.ToString(); }
}

bool UiBinding::Calls(const std::string& type, const std::string& op, const Value* arg) const {
    // Before resolution the type can come only from the target text, so a target without
    // ":TypeName" matches no named type until then.
    std::string t = typeName.empty() ? detail::SplitReference(target).second : typeName;
    if (t != type || operation != op) return false;
    if (!arg) return true;
    // An entry without its own argument does not match a requested one, even though Invoke would
    // hand it the event's value.
    if (!hasArgument) return false;
    if (argument == *arg) return true;
    if (argument.IsNumber() && arg->IsNumber()) return std::fabs(argument.AsNumber() - arg->AsNumber()) < 1e-9;
    if (arg->IsString()) return ArgumentText(argument) == arg->AsString();
    if (argument.IsString()) return argument.AsString() == ArgumentText(*arg);
    return false;
}

void UiBinding::Invoke(const Value* value) const {
    // The entry's own argument wins: if it is 5, an event value of 0.7 is ignored and 5 is passed.
    const Value* arg = hasArgument ? &argument : value;
    // If only the component is gone, the object reference still stands, so no new lookup is made
    // and the call ends in the log below.
    if (!object.get() && !component.get()) {
        // A binding added by code after loading: resolve it against the scene as it is now.
        try {
            detail::ImmediateContext ctx;
            Resolve(*this, ctx);
        } catch (const FieldError& e) {
            Debug::Log(e.what());
            return;
        }
    }
    if (typeName == "GameObject") {
        GameObject* go = object.get();
        if (!go) {
            Debug::Log("UI binding " + target + ".SetActive: the object no longer exists");
            return;
        }
        if (!arg || !arg->IsBool()) {
            Debug::Log("UI binding " + target + ".SetActive: the argument must be true or false");
            return;
        }
        go->SetActive(arg->AsBool());
        return;
    }
    Component* c = component.get();
    if (!c) {
        Debug::Log("UI binding " + target + "." + operation + ": the target no longer exists");
        return;
    }
    try {
        if (!CallOperation(*c, operation, arg))
            Debug::Log("UI binding " + target + ": " + typeName + " has no operation " + operation);
    } catch (const FieldError& e) {
        Debug::Log("UI binding " + target + "." + operation + ": " + e.what());
    }
}

void UiEvent::AddListener(const Object* owner, std::function<void(const Value*)> fn) {
    // Expired listeners are removed only here; Invoke is const and just skips them.
    std::erase_if(listeners_, [](const Listener& l) { return l.owner.expired(); });
    listeners_.push_back({owner->Handle(), owner, std::move(fn)});
}

void UiEvent::AddListener(const Object* owner, std::function<void()> fn) {
    AddListener(owner, [fn = std::move(fn)](const Value*) { fn(); });
}

void UiEvent::Invoke(const Value* value) const {
    // Destroys are deferred to the end of the frame, so this event outlives its handlers; a
    // handler may still add listeners, hence the index loop and the copy.
    for (size_t i = 0; i < bindings.size(); ++i) bindings[i].Invoke(value);
    // The copy is taken after the bindings ran, so a listener added by a binding is called this
    // time, but one added by another listener only at the next Invoke.
    auto listenersCopy = listeners_;
    for (auto& l : listenersCopy)
        if (!l.owner.expired()) l.fn(value);
}

bool UiEvent::Calls(const std::string& type, const std::string& op, const Value* arg) const {
    for (auto& b : bindings)
        if (b.Calls(type, op, arg)) return true;
    return false;
}

void FieldTraits<UiBinding>::Read(const Value& v, UiBinding& out, LoadContext& ctx) {
    detail::Expect(v, Value::Kind::Map);
    out = UiBinding{};
    for (auto& [key, value] : v.AsMap()) {
        if (key == "target") {
            detail::Expect(value, Value::Kind::String);
            out.target = value.AsString();
        } else if (key == "operation") {
            detail::Expect(value, Value::Kind::String);
            out.operation = value.AsString();
        } else if (key == "argument") {
            out.argument = value;
            // An explicit null counts as no argument, so the event's value is passed instead.
            out.hasArgument = !value.IsNull();
        } else {
            throw FieldError("unknown key \"" + key + "\" in a UI binding (target, operation, argument)");
        }
    }
    if (out.target.empty()) throw FieldError("a UI binding needs a \"target\"");
    if (out.operation.empty()) throw FieldError("a UI binding needs an \"operation\"");
    out.typeName = detail::SplitReference(out.target).second;
    // The path lookup waits until the context runs its deferred calls. `out` is captured by
    // reference, so it must stay at the same address until then.
    ctx.Defer([&out](LoadContext& c) { Resolve(out, c); });
}

Value FieldTraits<UiBinding>::Write(const UiBinding& b) {
    Value m = Value::Map();
    m.Set("target", b.target);
    m.Set("operation", b.operation);
    if (b.hasArgument) m.Set("argument", b.argument);
    return m;
}
