#pragma once
#include "platform/core/Object.h"

/// A test button: its click only plays the click sound.
class Testing : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    void ButtonClicked();
};
