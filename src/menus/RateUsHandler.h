#pragma once
#include "platform/core/Object.h"

/// The rating prompt: rate now, not now (asked again three appearances later), never.
class RateUsHandler : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    void RateUsClicked();
    void NotNowClicked();
    void NeverClicked();
};
