#pragma once
#include "platform/core/Object.h"

class Image;

/// Fades the loading overlay out once, each time its object starts.
class LoadingHandler : public Behaviour {
public:
    Ref<Image> LoadingLayer;
    /// Opacity removed at each step of 0.05 s of game time.
    float alphaDecreaseAmount = 0.05f;

    void Start() override;

private:
    Routine LoadIt();
};
