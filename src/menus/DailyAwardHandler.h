#pragma once
#include "platform/core/Object.h"

/// The daily reward dialog: its claim button pays 1000 coins; its unrolling animation calls
/// playScrollSound and playStampSound at its key frames.
class DailyAwardHandler : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    void ClaimAwardClicked();
    void playStampSound();
    void playScrollSound();
};
