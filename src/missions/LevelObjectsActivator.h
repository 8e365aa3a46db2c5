#pragma once
#include <vector>

#include "platform/core/Object.h"

/// Brings objects that several levels share (a wave mission, its arena) to life with the level
/// description it sits under, and puts them away again when that description is switched off.
class LevelObjectsActivator : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    std::vector<Ref<GameObject>> objects;
    void OnEnable() override;
    void OnDisable() override;
};
