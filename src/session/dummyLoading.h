#pragma once
#include "platform/core/Object.h"

/// The second boot step: loads "GamePlay".
class dummyLoading : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    void Start() override;
};
