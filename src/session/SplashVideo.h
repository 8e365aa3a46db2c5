#pragma once
#include <string>

#include "platform/core/Object.h"

/// The first boot step: shows the splash and asks for the next scene.
class SplashVideo : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    std::string sceneToLoad;
    void Start() override;
};
