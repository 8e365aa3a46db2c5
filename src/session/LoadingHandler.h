#pragma once
#include "platform/core/Object.h"

class Image;

/// Fades the loading overlay out in steps when the behaviour starts (once: every scene load
/// brings a new one).
class LoadingHandler : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    Ref<Image> LoadingLayer;
    /// Opacity removed at each step of 0.05 s of game time.
    float alphaDecreaseAmount = 0.05f;

    void Start() override;

private:
    Routine LoadIt();
};
