#pragma once
#include <vector>

#include "platform/core/Object.h"

enum class LightType { Directional, Point };
/// Whether the light casts shadows; both kinds filter the shadow's edge over 2x2 texels.
enum class LightShadows { None, Hard, Soft };

/// A light. The first enabled directional light lights the world (and casts the shadows);
/// point lights add a short-range glow (muzzle flashes, fires), a few at a time.
class Light : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    LightType type = LightType::Directional;
    Color color{1, 0.96f, 0.9f, 1};
    float intensity = 1;
    LightShadows shadows = LightShadows::Soft;
    /// How dark the shadow is, 0..1.
    float shadowStrength = 0.75f;
    /// Reach of a point light in metres.
    float range = 10;

    /// The direction the light shines in (its forward).
    Vector3 direction() const { return transform()->forward(); }
    /// The directional light that lights the world, or null.
    static Light* Sun();
    /// Every enabled light on an active object, in the order they were enabled.
    static const std::vector<Light*>& All();

    void OnEnable() override;
    void OnDisable() override;
};
