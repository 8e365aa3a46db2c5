#pragma once
#include <vector>

#include "platform/core/Object.h"

/// Thins the city's traffic and people for the level being played, once per scene load.
class TrafficHandler : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    std::vector<Ref<GameObject>> trafficCars;
    std::vector<Ref<GameObject>> civilians;

    /// Starts HandleTrafficCars for the session's current level.
    void Start() override;
    /// Level 10 clears the streets of people at once; 5 s later the level's cars go.
    Routine HandleTrafficCars(int level);

    /// The entries of `trafficCars` that a level hides, for a list of `count` cars.
    static std::vector<int> HiddenCars(int level, int count);
};
