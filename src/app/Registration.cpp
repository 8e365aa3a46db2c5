/*
 * Registers the types of every module once and can print the default values of their fields as
 * JSON text. RegisteredDefaults first makes sure the registry is filled, then creates one fresh
 * component per type and reads its fields through the registered accessors. The defaults therefore
 * come from the constructed objects themselves, with no separate table to maintain.
 */
#include "app/Registration.h"

#include "platform/core/Registry.h"
#include "platform/core/SceneData.h"

#include "city/CityRegistration.h"
#include "combat/CombatRegistration.h"
#include "gameplay/GameplayRegistration.h"
#include "menus/MenusRegistration.h"
#include "missions/MissionsRegistration.h"
#include "platform/ads/AdsRegistration.h"
#include "platform/anim/AnimRegistration.h"
#include "platform/audio/AudioRegistration.h"
#include "platform/native/NativeRegistration.h"
#include "platform/nav/NavRegistration.h"
#include "platform/path/PathRegistration.h"
#include "platform/physics/PhysicsRegistration.h"
#include "platform/render/RenderRegistration.h"
#include "platform/tween/TweenRegistration.h"
#include "platform/ui/UiRegistration.h"
#include "robot/RobotRegistration.h"
#include "services/ServicesRegistration.h"
#include "session/SessionRegistration.h"

// Repeated calls return at once, so any code that needs the registry may call this first. A new
// module's registration function must be added to this list for its types to appear.
void RegisterAllTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterAudioTypes();
    RegisterRenderTypes();
    RegisterPhysicsTypes();
    RegisterNavTypes();
    RegisterAnimTypes();
    RegisterTweenTypes();
    RegisterPathTypes();
    RegisterUiTypes();
    RegisterAdsTypes();
    RegisterNativeTypes();
    RegisterSessionTypes();
    RegisterMenusTypes();
    RegisterCityTypes();
    RegisterMissionsTypes();
    RegisterRobotTypes();
    RegisterCombatTypes();
    RegisterServicesTypes();
    RegisterGameplayTypes();
}

namespace {
// Enumerations are written in scene data by member name.
Value Named(const Value& v, const std::vector<std::string>* names) {
    if (!names || names->empty()) return v;
    if (v.IsList()) {
        std::vector<Value> items;
        // Lists are converted item by item, so a list of enumeration values becomes a list of
        // names.
        for (auto& e : v.AsList()) items.push_back(Named(e, names));
        return Value::List(std::move(items));
    }
    // With two names, 1 becomes the second name, while 2 or -1 stays a number because it has no
    // entry.
    if (v.IsNumber() && v.AsNumber() >= 0 && v.AsNumber() < static_cast<double>(names->size()))
        return Value((*names)[static_cast<size_t>(v.AsNumber())]);
    return v;
}

Value Vec(const Vector3& v) { return Value::List({Value(v.x), Value(v.y), Value(v.z)}); }
}

std::string RegisteredDefaults() {
    RegisterAllTypes();
    // A default-constructed description supplies the object's defaults.
    const ObjectDesc object;
    Value transform =
        Value::Map({{"position", Vec(object.position)}, {"rotation", Vec(object.euler)}, {"scale", Vec(object.scale)}});
    Value keys = Value::Map({{"tag", Value(object.tag)},
                             {"layer", Value(object.layer)},
                             {"active", Value(object.active)},
                             {"transform", transform}});
    std::string out = "{\n \"comment\": \"Defaults of what scene data sets, from skyguard --dump-defaults.\",\n";
    out += " \"object\": " + keys.ToString() + ",\n \"types\": {";
    bool first = true;
    for (const TypeInfo* type : TypeRegistry::Get().Types()) {
        // A type without a factory cannot be instantiated here, so it is left out of the output.
        if (!type->create) continue;
        std::unique_ptr<Component> fresh = type->create();
        Value fields = Value::Map();
        for (const FieldInfo& f : type->fields)
            if (!f.state) fields.Set(f.name, Named(f.write(*fresh), f.enumNames));
        out += std::string(first ? "" : ",") + "\n  " + Value(type->name).ToString() + ": " + fields.ToString();
        first = false;
    }
    return out + "\n }\n}\n";
}
