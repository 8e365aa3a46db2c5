/*
 * Keeps a list of the enabled lights, which the enable and disable hooks maintain and Sun searches
 * for its directional light, and describes a light's fields to the type registry.
 */
#include "platform/render/Light.h"

#include <algorithm>
#include "platform/core/Registry.h"

namespace {
std::vector<Light*>& Live() {
    static std::vector<Light*> live;
    return live;
}
}

const std::vector<Light*>& Light::All() { return Live(); }

Light* Light::Sun() {
    for (Light* l : Live())
        if (l->type == LightType::Directional) return l;
    return nullptr;
}

// Appending keeps enable order, so a light switched off and on again goes behind the others and
// may lose its place as the sun.
void Light::OnEnable() { Live().push_back(this); }

void Light::OnDisable() { std::erase(Live(), this); }

void Light::Register(TypeRegistry& r) {
    r.Enum<LightType>({"Directional", "Point"});
    r.Enum<LightShadows>({"None", "Hard", "Soft"});
    r.Type<Light>("Light")
        .Field("type", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("shadows", &Light::shadows)
        .Field("shadowStrength", &Light::shadowStrength)
        .Field("range", &Light::range);
}
