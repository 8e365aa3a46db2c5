#pragma once
#include <string>

#include "platform/core/Object.h"

class Text;

/// A short on-screen message: shows its text for `duration` seconds of real time, then goes
/// away.
class Toast : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    Ref<Text> message;
    double duration = 2.5;
    /// Real seconds left before it goes.
    double remaining = 2.5;

    /// Shows this text and starts the time again.
    void Show(const std::string& text, double seconds);
    void Update() override;
};
