#pragma once
#include "platform/core/Object.h"

/// The rating prompt: rate now, not now (asked again three appearances later), never.
class RateUsHandler : public Behaviour {
public:
    void RateUsClicked();
    void NotNowClicked();
    void NeverClicked();
};
