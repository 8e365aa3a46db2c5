/*
 * Keeps a list of enabled lights in enabling order; Sun takes the first directional one, so
 * re-enabling a light moves it last.
 */
#include "platform/render/Light.h"

#include <algorithm>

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

void Light::OnEnable() { Live().push_back(this); }

void Light::OnDisable() { std::erase(Live(), this); }
