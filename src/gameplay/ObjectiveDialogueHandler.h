#pragma once
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Object.h"

class Text;

/// The objective dialog: shows the level's objective, and its OK button starts play.
class ObjectiveDialogueHandler : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    using ShowGamePlayControls = Event<GameObject*>;
    /// The dialog (its own object) is closed: the HUD should show the controls.
    static inline ShowGamePlayControls ShowControls;

    std::string objectiveText;
    Ref<Text> objectiveTextField;

    /// Plays the dialog sound the first time the dialog shows in a scene load.
    void Start() override;
    void SetObjectiveText(std::string text);
    void OkButtonClicked();
};
