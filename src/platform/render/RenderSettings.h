#pragma once
#include "platform/core/Object.h"

enum class FogMode { Linear, Exponential, ExponentialSquared };

/// The scene's ambient light, fog and sky, as a component on a scene object. The first enabled
/// one is used; without one the renderer uses these defaults.
class RenderSettings : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    Color ambientLight{0.42f, 0.45f, 0.52f, 1};
    bool fog = true;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.70f, 0.78f, 0.86f, 1};
    /// For the exponential modes.
    float fogDensity = 0.01f;
    /// For the linear mode, in metres from the camera.
    float fogStartDistance = 60;
    float fogEndDistance = 400;
    Color skyTop{0.25f, 0.47f, 0.80f, 1};
    Color skyHorizon{0.72f, 0.82f, 0.92f, 1};
    Color skyBottom{0.45f, 0.47f, 0.50f, 1};

    /// How much of a colour is left at `distance` metres (1 near, 0 fully fogged).
    float FogFactor(float distance) const;
    /// The settings in use: the first enabled component, else the defaults.
    static const RenderSettings& Current();

    void OnEnable() override;
    void OnDisable() override;
};
