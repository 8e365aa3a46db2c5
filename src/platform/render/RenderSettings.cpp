/*
 * Picks the render settings in use and works out fog from them. Components join a shared list when
 * enabled and leave it when disabled; Current reads its front, or a static set of defaults when it
 * is empty.
 */
#include "platform/render/RenderSettings.h"

#include <algorithm>
#include <vector>
#include "platform/core/Registry.h"

namespace {
std::vector<RenderSettings*>& Live() {
    static std::vector<RenderSettings*> live;
    return live;
}
}

float RenderSettings::FogFactor(float distance) const {
    if (!fog) return 1;
    switch (fogMode) {
        case FogMode::Linear:
            // An empty or reversed range would divide by zero or turn the fade round, so it
            // becomes a hard step at fogStartDistance.
            if (fogEndDistance <= fogStartDistance) return distance < fogStartDistance ? 1.0f : 0.0f;
            // With the default range of 60 to 400, a distance of 230 gives 170 / 340 = 0.5.
            return Mathf::Clamp01((fogEndDistance - distance) / (fogEndDistance - fogStartDistance));
        case FogMode::Exponential:
            return Mathf::Clamp01(std::exp(-fogDensity * distance));
        case FogMode::ExponentialSquared:
            // At density 0.01 both exponential modes give about 0.37 at 100 metres; at 200 this
            // one gives 0.02, the plain one 0.14.
            return Mathf::Clamp01(std::exp(-(fogDensity * distance) * (fogDensity * distance)));
    }
    return 1;
}

const RenderSettings& RenderSettings::Current() {
    static RenderSettings defaults;
    return Live().empty() ? defaults : *Live().front();
}

void RenderSettings::OnEnable() { Live().push_back(this); }

// Erasing keeps the order of the rest, so the one enabled next takes over.
void RenderSettings::OnDisable() { std::erase(Live(), this); }

void RenderSettings::Register(TypeRegistry& r) {
    r.Enum<FogMode>({"Linear", "Exponential", "ExponentialSquared"});
    r.Type<RenderSettings>("RenderSettings")
        .Field("ambientLight", &RenderSettings::ambientLight)
        .Field("fog", &RenderSettings::fog)
        .Field("fogMode", &RenderSettings::fogMode)
        .Field("fogColor", &RenderSettings::fogColor)
        .Field("fogDensity", &RenderSettings::fogDensity)
        .Field("fogStartDistance", &RenderSettings::fogStartDistance)
        .Field("fogEndDistance", &RenderSettings::fogEndDistance)
        .Field("skyTop", &RenderSettings::skyTop)
        .Field("skyHorizon", &RenderSettings::skyHorizon)
        .Field("skyBottom", &RenderSettings::skyBottom);
}
