#pragma once
#include <string>

#include "platform/core/Object.h"

class Text;

/// Captions for what the player would otherwise only hear: sound cues in play (alarms, an
/// explosion off-screen, someone crying out) and the sounds of opening scenes. Shown along the
/// bottom of the screen while the player's captions option is on, one line at a time, the
/// newest replacing the last; each is also written to the log as "Caption: TEXT".
class Captions : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    Ref<Text> line;
    /// Real seconds left before the line goes.
    double remaining = 0;

    /// Shows a caption for a while, when the player asked for captions.
    static void Say(const std::string& text, double seconds = 3.0);
    void Update() override;
};
