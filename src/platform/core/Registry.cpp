/*
 * Holds the tables that lead from a type name or C++ type to a component's fields and operations,
 * and from a class name to its static fields. CallOperation goes from the component to its
 * TypeInfo and runs the callable stored there. Field readers reach objects and prefabs through a
 * LoadContext; the immediate one here asks the running engine at once.
 */
#include "platform/core/Registry.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <set>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneData.h"

const std::string& Prefab::name() const {
    static const std::string none;
    return data_ ? data_->name : none;
}

// The first match wins: if a type's own field and one copied by Base() share a name, the one
// registered earlier is found.
const FieldInfo* TypeInfo::FindField(const std::string& n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(const std::string& n) const {
    for (auto& o : operations)
        if (o.name == n) return &o;
    return nullptr;
}

TypeRegistry& TypeRegistry::Get() {
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::Slot(const std::string& name, std::type_index type) {
    // A new name gets a null entry here, which marks a first registration. A repeat reuses the
    // same TypeInfo, so pointers to it stay valid, but pointers to its fields and operations do
    // not survive the clearing.
    auto& slot = byName_[name];
    if (!slot) {
        slot = std::make_unique<TypeInfo>();
        slot->name = name;
        slot->type = type;
    } else {
        // Registering twice (a second registration pass) starts the type afresh.
        slot->fields.clear();
        slot->operations.clear();
    }
    byType_[type] = slot.get();
    return *slot;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::Types() const {
    std::vector<const TypeInfo*> out;
    for (auto& [name, info] : byName_) out.push_back(info.get());
    return out;
}

const TypeInfo* TypeRegistry::TypeOf(const Component& c) const { return Find(std::type_index(typeid(c))); }

const std::vector<StaticFieldInfo>* TypeRegistry::FindStatics(const std::string& className) const {
    auto it = statics_.find(className);
    return it == statics_.end() ? nullptr : &it->second;
}

const StaticFieldInfo* TypeRegistry::FindStatic(const std::string& className, const std::string& field) const {
    auto* list = FindStatics(className);
    if (!list) return nullptr;
    for (auto& f : *list)
        if (f.name == field) return &f;
    return nullptr;
}

namespace {
/// A name that data got wrong is called again every frame or every click: say it once per object.
void LogMissingOperation(const Component& c, const std::string& operation) {
    // Ordering by owner keeps a key's place after its object is destroyed, and a later object at
    // the same address still counts as new.
    static std::map<std::weak_ptr<Object*>, std::set<std::string>, std::owner_less<std::weak_ptr<Object*>>> told;
    if (!told[c.Handle()].insert(operation).second) return;
    const TypeInfo* t = c.Type();
    Debug::Log("Call by name: " + detail::ObjectPath(&c) + (t ? "" : " (an unregistered type)") + " has no operation " +
               operation);
}
}

bool CallOperation(Component& c, const std::string& operation, const Value* argument) {
    const TypeInfo* t = c.Type();
    const OperationInfo* op = t ? t->FindOperation(operation) : nullptr;
    if (!op) {
        LogMissingOperation(c, operation);
        return false;
    }
    // A missing or unreadable argument leaves here as a FieldError; true means the operation was
    // found and ran.
    op->call(c, argument);
    return true;
}

namespace detail {
std::string ObjectPath(const Object* o) {
    if (auto* go = dynamic_cast<const GameObject*>(o)) return go->Path();
    // Must come before the Component test, which a transform would also pass: a transform is
    // written as its object's path, without a ":Type" suffix.
    if (auto* t = dynamic_cast<const Transform*>(o)) return t->gameObject()->Path();
    if (auto* c = dynamic_cast<const Component*>(o)) {
        const TypeInfo* info = c->Type();
        return c->gameObject()->Path() + (info ? ":" + info->name : std::string());
    }
    return {};
}

Component* ResolveComponent(GameObject* go, const std::string& typeName) { return go->GetComponent(typeName); }

std::pair<std::string, std::string> SplitReference(const std::string& ref) {
    // Splits at the last colon: "/A:B:Door" gives "/A:B" and "Door", but "/A:B" gives "/A" and
    // "B".
    auto colon = ref.rfind(':');
    if (colon == std::string::npos) return {ref, ""};
    return {ref.substr(0, colon), ref.substr(colon + 1)};
}

GameObject* ImmediateContext::FindObject(const std::string& path) { return Engine::Get().FindByPath(path); }

Prefab ImmediateContext::FindPrefab(const std::string& name) {
    try {
        return Prefab(SceneFiles::LoadPrefab(name));
    } catch (const SceneLoadError& e) {
        // Rethrown as FieldError, the type that list readers catch to add the entry number.
        throw FieldError(e.what());
    }
}
}

void FieldTraits<Prefab>::Read(const Value& v, Prefab& out, LoadContext& ctx) {
    if (v.IsNull()) {
        out = Prefab();
        return;
    }
    detail::Expect(v, Value::Kind::String);
    const std::string& s = v.AsString();
    if (!s.starts_with("prefab:")) throw FieldError("expected \"prefab:NAME\", found \"" + s + "\"");
    // Skips the seven characters of the prefix: "prefab:Rocket" looks up "Rocket".
    out = ctx.FindPrefab(s.substr(7));
}
