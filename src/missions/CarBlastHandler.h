#pragma once
#include <vector>

#include "platform/core/Object.h"

/// A chain of three car explosions: each car bursts, then its burnt shell replaces it. Each wait
/// counts from the end of the stage before, so stages are at least 1 s apart.
class CarBlastHandler : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    std::vector<Ref<GameObject>> cars;
    std::vector<Ref<GameObject>> burnedCars;
    std::vector<Ref<GameObject>> explosion;
    float explosion1Time = 2, explosion2Time = 2, explosion3Time = 2;

    void Start() override;
    Routine explodeCars();
};
