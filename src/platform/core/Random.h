#pragma once
#include <cstdint>
#include <random>

#include "platform/core/Mathf.h"

/// Random numbers from one seedable generator.
class Random {
public:
    /// The seed a run starts with until InitState is called.
    static constexpr uint64_t StartSeed = 20261223;
    static void InitState(uint64_t seed);
    /// An integer in [min, max): the upper bound is excluded (min when max <= min).
    static int Range(int min, int max);
    /// A float in [min, max]: both bounds included.
    static float Range(float min, float max);
    /// A float in [0, 1].
    static float value();
    /// A point inside the sphere of radius 1.
    static Vector3 insideUnitSphere();
    static Vector2 insideUnitCircle();
    static Vector3 onUnitSphere();

private:
    static std::mt19937_64& Engine();
};
