#pragma once
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/AssetName.h"
#include "platform/core/DataReader.h"
#include "platform/core/Mathf.h"
#include "platform/core/Object.h"
#include "platform/core/Prefab.h"
#include "platform/core/TimeSpan.h"
#include "platform/core/Value.h"

/// What a field reader needs from whoever is building objects: finding objects by path and
/// running reference lookups once the whole scene (or prefab copy) exists.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    /// "/A/B" from the scene root, "./A/B" from the root of the file being built, "." that root.
    virtual GameObject* FindObject(const std::string& path) = 0;
    virtual Prefab FindPrefab(const std::string& name) = 0;
    /// Runs `fn` after every object of the file exists, with the context to look things up in
    /// (do not keep a reference to this one); a FieldError it throws names the field that asked.
    virtual void Defer(std::function<void(LoadContext&)> fn) = 0;
};

/// Asset kinds (clips, textures, materials...) that fields can name specialise this with
/// `static std::shared_ptr<T> Load(const std::string& name)` (null when unknown) and
/// `static std::string Name(const T&)`.
template <class T>
struct AssetLoader;

/// Names of an enumeration's members, in numbering order, for scene data and scenarios.
template <class E>
struct EnumNames {
    static inline std::vector<std::string> names;
};

/// Members of a flag enumeration with their bits (combinations with names of their own among them),
/// for scene data and scenarios. An enumeration registered this way takes any combination of its
/// members and refuses bits that none of them has.
template <class E>
struct FlagNames {
    static inline std::vector<std::pair<std::string, int>> members;
};

/// How a field type is read from and written to a Value.
template <class T, class Enable = void>
struct FieldTraits;

namespace detail {
inline void Expect(const Value& v, Value::Kind k) {
    if (v.kind() != k) throw FieldError(std::string("expected ") + Value::KindName(k) + ", found " + v.KindName());
}
std::string ObjectPath(const Object* o);
Component* ResolveComponent(GameObject* go, const std::string& typeName);
std::pair<std::string, std::string> SplitReference(const std::string& ref);
}

template <>
struct FieldTraits<bool> {
    static void Read(const Value& v, bool& out, LoadContext&) {
        detail::Expect(v, Value::Kind::Bool);
        out = v.AsBool();
    }
    static Value Write(const bool& v) { return Value(v); }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const Value& v, T& out, LoadContext&) {
        if constexpr (std::is_integral_v<T>)
            out = DataValues::Whole<T>(v);
        else
            out = static_cast<T>(DataValues::Number(v));
    }
    static Value Write(const T& v) { return Value(static_cast<double>(v)); }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(const Value& v, E& out, LoadContext&) {
        if (!FlagNames<E>::members.empty()) {
            out = static_cast<E>(DataValues::Flags(v, FlagNames<E>::members));
            return;
        }
        const auto& names = EnumNames<E>::names;
        if (v.IsNumber()) {
            const double n = v.AsNumber();
            // Enumerations with registered names are numbered 0, 1, ...: any other number is a typo.
            if (std::floor(n) != n || (!names.empty() && (n < 0 || n >= static_cast<double>(names.size())))) {
                std::string members;
                for (size_t i = 0; i < names.size(); ++i) members += (i ? ", " : "") + names[i];
                throw FieldError(
                    "no member numbered " + v.ToString() +
                    (names.empty() ? "" : " (0 to " + std::to_string(names.size() - 1) + ": " + members + ")"));
            }
            // An enumeration without names takes any number its type holds.
            out = static_cast<E>(DataValues::Whole<std::underlying_type_t<E>>(v));
            return;
        }
        if (v.IsString()) {
            for (size_t i = 0; i < names.size(); ++i)
                if (names[i] == v.AsString()) {
                    out = static_cast<E>(static_cast<int>(i));
                    return;
                }
            throw FieldError("no member named \"" + v.AsString() + "\"");
        }
        throw FieldError(std::string("expected a member name or number, found ") + v.KindName());
    }
    static Value Write(const E& v) { return Value(static_cast<int>(v)); }
};

template <>
struct FieldTraits<std::string> {
    static void Read(const Value& v, std::string& out, LoadContext&) {
        detail::Expect(v, Value::Kind::String);
        out = v.AsString();
    }
    static Value Write(const std::string& v) { return Value(v); }
};

/// A time span in its text form ("1.02:03:04.5000000").
template <>
struct FieldTraits<TimeSpan> {
    static void Read(const Value& v, TimeSpan& out, LoadContext&) {
        detail::Expect(v, Value::Kind::String);
        auto span = TimeSpan::Parse(v.AsString());
        if (!span) throw FieldError("\"" + v.AsString() + "\" is not a time span ([-][d.]hh:mm:ss[.fffffff])");
        out = *span;
    }
    static Value Write(const TimeSpan& v) { return Value(v.ToString()); }
};

template <>
struct FieldTraits<AssetFileName> {
    static void Read(const Value& v, AssetFileName& out, LoadContext&) {
        detail::Expect(v, Value::Kind::String);
        if (!v.AsString().empty() && !IsAssetName(v.AsString()))
            throw FieldError("\"" + v.AsString() + "\" is not an asset name (a path inside the assets folder)");
        out.name = v.AsString();
    }
    static Value Write(const AssetFileName& v) { return Value(v.name); }
};

template <>
struct FieldTraits<Vector2> {
    static void Read(const Value& v, Vector2& out, LoadContext&) { out = DataValues::Vec2(v); }
    static Value Write(const Vector2& v) { return Value::List({Value(v.x), Value(v.y)}); }
};

template <>
struct FieldTraits<Vector3> {
    static void Read(const Value& v, Vector3& out, LoadContext&) { out = DataValues::Vec3(v); }
    static Value Write(const Vector3& v) { return Value::List({Value(v.x), Value(v.y), Value(v.z)}); }
};

/// Rotations are written as Euler angles in degrees.
template <>
struct FieldTraits<Quaternion> {
    static void Read(const Value& v, Quaternion& out, LoadContext& ctx) {
        Vector3 e;
        FieldTraits<Vector3>::Read(v, e, ctx);
        out = Quat::Euler(e);
    }
    static Value Write(const Quaternion& q) { return FieldTraits<Vector3>::Write(Quat::EulerAngles(q)); }
};

/// Colours are [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldTraits<Color> {
    static void Read(const Value& v, Color& out, LoadContext&) { out = DataValues::Colour(v); }
    static Value Write(const Color& c) { return Value::List({Value(c.r), Value(c.g), Value(c.b), Value(c.a)}); }
};

template <>
struct FieldTraits<Prefab> {
    static void Read(const Value& v, Prefab& out, LoadContext& ctx);
    static Value Write(const Prefab& p) { return p ? Value("prefab:" + p.name()) : Value(); }
};

/// A reference: "/A/B" (an object), "/A/B:Type" (a component of it), "./A" (inside the file
/// being built), or null.
template <class T>
struct FieldTraits<Ref<T>> {
    static void Read(const Value& v, Ref<T>& out, LoadContext& ctx) {
        if (v.IsNull()) {
            out = nullptr;
            return;
        }
        detail::Expect(v, Value::Kind::String);
        std::string ref = v.AsString();
        ctx.Defer([&out, ref](LoadContext& ctx) {
            auto [path, type] = detail::SplitReference(ref);
            GameObject* go = ctx.FindObject(path);
            if (!go) throw FieldError("reference \"" + ref + "\" resolves to nothing");
            if constexpr (std::is_same_v<T, GameObject>) {
                if (!type.empty())
                    throw FieldError("reference \"" + ref + "\" names a component, an object is expected");
                out = go;
            } else if constexpr (std::is_same_v<T, Transform>) {
                out = go->transform();
            } else {
                T* c = nullptr;
                if (!type.empty()) {
                    c = dynamic_cast<T*>(detail::ResolveComponent(go, type));
                } else {
                    c = go->GetComponent<T>();
                }
                if (!c) throw FieldError("reference \"" + ref + "\" has no component of the field's type");
                out = c;
            }
        });
    }
    static Value Write(const Ref<T>& r) {
        T* p = r.get();
        if (!p) return Value();
        return Value(detail::ObjectPath(p));
    }
};

template <class T>
struct FieldTraits<std::shared_ptr<T>> {
    static void Read(const Value& v, std::shared_ptr<T>& out, LoadContext&) {
        if (v.IsNull()) {
            out = nullptr;
            return;
        }
        detail::Expect(v, Value::Kind::String);
        out = AssetLoader<T>::Load(v.AsString());
        if (!out) throw FieldError("no asset named \"" + v.AsString() + "\"");
    }
    static Value Write(const std::shared_ptr<T>& p) { return p ? Value(AssetLoader<T>::Name(*p)) : Value(); }
};

namespace detail {
/// Passes everything through, naming the list entry in errors of deferred lookups.
class EntryContext : public LoadContext {
public:
    EntryContext(LoadContext& inner, size_t index) : inner_(inner), index_(index) {}
    GameObject* FindObject(const std::string& path) override { return inner_.FindObject(path); }
    Prefab FindPrefab(const std::string& name) override { return inner_.FindPrefab(name); }
    void Defer(std::function<void(LoadContext&)> fn) override {
        inner_.Defer([fn = std::move(fn), i = index_](LoadContext& c) {
            try {
                fn(c);
            } catch (const FieldError& e) {
                throw FieldError("entry " + std::to_string(i) + ": " + e.what());
            }
        });
    }

private:
    LoadContext& inner_;
    size_t index_;
};
}

template <class T>
struct FieldTraits<std::vector<T>> {
    static void Read(const Value& v, std::vector<T>& out, LoadContext& ctx) {
        detail::Expect(v, Value::Kind::List);
        // Deferred readers hold the address of their element: size the list once, up front.
        out.clear();
        out.resize(v.AsList().size());
        for (size_t i = 0; i < out.size(); ++i) {
            try {
                detail::EntryContext entry(ctx, i);
                FieldTraits<T>::Read(v.AsList()[i], out[i], entry);
            } catch (const FieldError& e) {
                throw FieldError("entry " + std::to_string(i) + ": " + e.what());
            }
        }
    }
    static Value Write(const std::vector<T>& v) {
        std::vector<Value> items;
        for (auto& x : v) items.push_back(FieldTraits<T>::Write(x));
        return Value::List(std::move(items));
    }
};

/// One registered field: read from scene data or a scenario, written out for checks.
struct FieldInfo {
    std::string name;
    /// A state field (set by the game's rules, not by scene data): readable and writable by
    /// scenarios, rejected in scene files.
    bool state = false;
    std::function<void(Component&, const Value&, LoadContext&)> read;
    std::function<Value(const Component&)> write;
    /// For list fields: reads one entry (scenario `set FIELD[i]`).
    std::function<void(Component&, size_t, const Value&, LoadContext&)> readEntry;
    /// Member names for enumeration fields (and lists of them), else null.
    const std::vector<std::string>* enumNames = nullptr;
};

/// A named operation: buttons, animation events, tween ends and scenarios call it.
struct OperationInfo {
    std::string name;
    bool takesArgument = false;
    std::function<void(Component&, const Value*)> call;
};

class TypeInfo {
public:
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    const FieldInfo* FindField(const std::string& n) const;
    const OperationInfo* FindOperation(const std::string& n) const;
};

/// Static fields of a class with no instances (session state), by name.
struct StaticFieldInfo {
    std::string name;
    std::function<void(const Value&)> read;
    std::function<Value()> write;
    const std::vector<std::string>* enumNames = nullptr;
};

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
    using Element = T;
};

template <class F>
const std::vector<std::string>* EnumNamesOf() {
    if constexpr (std::is_enum_v<F>) {
        return &EnumNames<F>::names;
    } else if constexpr (IsVector<F>::value) {
        return EnumNamesOf<typename IsVector<F>::Element>();
    } else {
        return nullptr;
    }
}

/// A context for values typed at run time: references resolve at once, from the scene root.
class ImmediateContext : public LoadContext {
public:
    GameObject* FindObject(const std::string& path) override;
    Prefab FindPrefab(const std::string& name) override;
    void Defer(std::function<void(LoadContext&)> fn) override { fn(*this); }
};

/// An operation's argument; a pointer to an object or component is read as a reference.
template <class A>
std::decay_t<A> Argument(const Value* v) {
    using D = std::decay_t<A>;
    if (!v) throw FieldError("the operation needs an argument");
    ImmediateContext ctx;
    if constexpr (std::is_pointer_v<D>) {
        using P = std::remove_pointer_t<D>;
        Ref<P> ref;
        // An object is wanted: a component passed for it stands for its object.
        if (std::is_same_v<P, GameObject> && v->IsString() && v->AsString().starts_with("/")) {
            FieldTraits<Ref<P>>::Read(Value(SplitReference(v->AsString()).first), ref, ctx);
        } else {
            FieldTraits<Ref<P>>::Read(*v, ref, ctx);
        }
        return ref.get();
    } else if constexpr (std::is_same_v<D, Ref<GameObject>>) {
        // The same for a reference to an object: a component's path stands for its object.
        D out{};
        FieldTraits<D>::Read(
            v->IsString() && v->AsString().starts_with("/") ? Value(SplitReference(v->AsString()).first) : *v, out,
            ctx);
        return out;
    } else {
        D out{};
        FieldTraits<D>::Read(*v, out, ctx);
        return out;
    }
}
}

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    /// An editor-set field. Its default is the member's initialiser.
    template <class F>
    TypeBuilder& Field(const std::string& name, F T::*member) {
        return Add(name, member, false, nullptr);
    }
    /// A field with a change hook: scene data, scenarios and UI bindings write the member, then
    /// call `changed` (code that writes the member itself calls it too, or uses a setter).
    template <class F>
    TypeBuilder& Field(const std::string& name, F T::*member, void (T::*changed)()) {
        return Add(name, member, false, changed);
    }
    /// A field read through a getter and written only through its setter, as code writes it.
    template <class R, class A>
    TypeBuilder& Field(const std::string& name, R (T::*getter)() const, void (T::*setter)(A)) {
        return AddAccessors(name, getter, setter, false);
    }
    /// A state field that the game's rules name.
    template <class F>
    TypeBuilder& State(const std::string& name, F T::*member) {
        return Add(name, member, true, nullptr);
    }
    template <class F>
    TypeBuilder& State(const std::string& name, F T::*member, void (T::*changed)()) {
        return Add(name, member, true, changed);
    }
    template <class R, class A>
    TypeBuilder& State(const std::string& name, R (T::*getter)() const, void (T::*setter)(A)) {
        return AddAccessors(name, getter, setter, true);
    }
    /// A read-only value computed by a getter (scenarios read it like a field).
    template <class R>
    TypeBuilder& Property(const std::string& name, R (T::*getter)() const) {
        using F = std::decay_t<R>;
        FieldInfo f;
        f.name = name;
        f.state = true;
        f.read = [name](Component&, const Value&, LoadContext&) { throw FieldError(name + " is read-only"); };
        f.write = [getter](const Component& c) { return FieldTraits<F>::Write((static_cast<const T&>(c).*getter)()); };
        f.enumNames = detail::EnumNamesOf<F>();
        info_.fields.push_back(std::move(f));
        return *this;
    }
    TypeBuilder& Op(const std::string& name, void (T::*fn)()) {
        info_.operations.push_back({name, false, [fn](Component& c, const Value*) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    /// A timed routine started by name: it runs on the behaviour as if the behaviour had started it.
    TypeBuilder& Op(const std::string& name, Routine (T::*fn)()) {
        info_.operations.push_back({name, false, [fn](Component& c, const Value*) {
                                        T& self = static_cast<T&>(c);
                                        self.StartRoutine((self.*fn)());
                                    }});
        return *this;
    }
    template <class A>
    TypeBuilder& Op(const std::string& name, void (T::*fn)(A)) {
        info_.operations.push_back(
            {name, true, [fn](Component& c, const Value* v) { (static_cast<T&>(c).*fn)(detail::Argument<A>(v)); }});
        return *this;
    }
    /// Two arguments, given as a list of two values (`[5, 60]`, `["/Enemy", "/Rocket"]`).
    template <class A, class B>
    TypeBuilder& Op(const std::string& name, void (T::*fn)(A, B)) {
        info_.operations.push_back({name, true, [fn](Component& c, const Value* v) {
                                        if (!v || !v->IsList() || v->AsList().size() != 2)
                                            throw FieldError("the operation needs a list of two arguments");
                                        (static_cast<T&>(c).*fn)(detail::Argument<A>(&v->AsList()[0]),
                                                                 detail::Argument<B>(&v->AsList()[1]));
                                    }});
        return *this;
    }
    /// Takes over the fields and operations of a registered base type.
    template <class B>
    TypeBuilder& Base();

private:
    template <class F>
    TypeBuilder& Add(const std::string& name, F T::*member, bool state, void (T::*changed)()) {
        FieldInfo f;
        f.name = name;
        f.state = state;
        f.read = [member, changed](Component& c, const Value& v, LoadContext& ctx) {
            T& self = static_cast<T&>(c);
            FieldTraits<F>::Read(v, self.*member, ctx);
            if (changed) (self.*changed)();
        };
        f.write = [member](const Component& c) { return FieldTraits<F>::Write(static_cast<const T&>(c).*member); };
        if constexpr (detail::IsVector<F>::value) {
            using E = typename detail::IsVector<F>::Element;
            f.readEntry = [member, changed](Component& c, size_t i, const Value& v, LoadContext& ctx) {
                T& self = static_cast<T&>(c);
                auto& list = self.*member;
                if (i >= list.size()) throw FieldError("entry " + std::to_string(i) + " is past the end of the list");
                E tmp = list[i];
                FieldTraits<E>::Read(v, tmp, ctx);
                list[i] = tmp;
                if (changed) (self.*changed)();
            };
        }
        f.enumNames = detail::EnumNamesOf<F>();
        info_.fields.push_back(std::move(f));
        return *this;
    }
    template <class R, class A>
    TypeBuilder& AddAccessors(const std::string& name, R (T::*getter)() const, void (T::*setter)(A), bool state) {
        using F = std::decay_t<R>;
        static_assert(std::is_same_v<F, std::decay_t<A>>, "the getter and the setter take the same type");
        // Deferred reference lookups would outlive a temporary: accessors are for plain values.
        static_assert(!detail::IsVector<F>::value, "list fields are registered by member");
        FieldInfo f;
        f.name = name;
        f.state = state;
        f.read = [getter, setter](Component& c, const Value& v, LoadContext& ctx) {
            T& self = static_cast<T&>(c);
            F value = (self.*getter)();
            FieldTraits<F>::Read(v, value, ctx);
            (self.*setter)(value);
        };
        f.write = [getter](const Component& c) { return FieldTraits<F>::Write((static_cast<const T&>(c).*getter)()); };
        f.enumNames = detail::EnumNamesOf<F>();
        info_.fields.push_back(std::move(f));
        return *this;
    }
    TypeInfo& info_;
};

class StaticBuilder {
public:
    explicit StaticBuilder(std::vector<StaticFieldInfo>& fields) : fields_(fields) {}
    template <class F>
    StaticBuilder& Field(const std::string& name, F* var) {
        StaticFieldInfo f;
        f.name = name;
        f.read = [var](const Value& v) {
            detail::ImmediateContext ctx;
            FieldTraits<F>::Read(v, *var, ctx);
        };
        f.write = [var] { return FieldTraits<F>::Write(*var); };
        f.enumNames = detail::EnumNamesOf<F>();
        fields_.push_back(std::move(f));
        return *this;
    }

private:
    std::vector<StaticFieldInfo>& fields_;
};

/// Every registered component type, by name and by C++ type.
class TypeRegistry {
public:
    static TypeRegistry& Get();

    /// Registers (or extends) a component type under its class name.
    template <class T>
    TypeBuilder<T> Type(const std::string& name) {
        TypeInfo& info = Slot(name, typeid(T));
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        }
        return TypeBuilder<T>(info);
    }
    /// Registers the member names of an enumeration, in numbering order.
    template <class E>
    void Enum(std::vector<std::string> names) {
        EnumNames<E>::names = std::move(names);
    }
    /// Registers the members of a flag enumeration with their bits.
    template <class E>
    void Flags(std::vector<std::pair<std::string, int>> members) {
        FlagNames<E>::members = std::move(members);
    }
    /// Registers the static fields of a class without instances.
    StaticBuilder Statics(const std::string& className) { return StaticBuilder(statics_[className]); }

    const TypeInfo* Find(const std::string& name) const;
    const TypeInfo* Find(std::type_index type) const;
    /// Every registered type, by name.
    std::vector<const TypeInfo*> Types() const;
    const std::vector<StaticFieldInfo>* FindStatics(const std::string& className) const;
    const StaticFieldInfo* FindStatic(const std::string& className, const std::string& field) const;
    /// The registered type of a component, walking up to the nearest registered base.
    const TypeInfo* TypeOf(const Component& c) const;

private:
    TypeInfo& Slot(const std::string& name, std::type_index type);
    std::map<std::string, std::unique_ptr<TypeInfo>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
    std::map<std::string, std::vector<StaticFieldInfo>> statics_;
};

template <class T>
template <class B>
TypeBuilder<T>& TypeBuilder<T>::Base() {
    static_assert(std::is_base_of_v<B, T>);
    const TypeInfo* base = TypeRegistry::Get().Find(typeid(B));
    if (!base) throw std::logic_error("register the base type before " + info_.name);
    for (auto& f : base->fields) info_.fields.push_back(f);
    for (auto& o : base->operations) info_.operations.push_back(o);
    return *this;
}

/// Calls a registered operation by name on a component; false if it has none of that name.
bool CallOperation(Component& c, const std::string& operation, const Value* argument = nullptr);
