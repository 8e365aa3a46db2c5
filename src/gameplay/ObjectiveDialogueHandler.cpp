/*
 * Holds the objective dialog's text and reports its closing. SetObjectiveText may be called at any
 * time, and OkButtonClicked restores the time scale before it raises ShowControls.
 */
#include "gameplay/ObjectiveDialogueHandler.h"

#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "session/SoundManager.h"

void ObjectiveDialogueHandler::Start() {
    if (SoundManager::instance) SoundManager::instance->PlayDialogueBoxSound();
}

void ObjectiveDialogueHandler::SetObjectiveText(std::string text) {
    objectiveText = std::move(text);
    // The text is kept in objectiveText even when there is no field to show it.
    if (objectiveTextField) objectiveTextField->SetText(objectiveText);
}

void ObjectiveDialogueHandler::OkButtonClicked() {
    if (SoundManager::instance) SoundManager::instance->PlayButtonClickSound();
    Time::SetTimeScale(1);
    // The dialog does not hide itself here; it passes its own object along so that the listener
    // can.
    ShowControls.Raise(gameObject());
}

void ObjectiveDialogueHandler::Register(TypeRegistry& r) {
    r.Type<ObjectiveDialogueHandler>("ObjectiveDialogueHandler")
        .Field("objectiveTextField", &ObjectiveDialogueHandler::objectiveTextField)
        .State("objectiveText", &ObjectiveDialogueHandler::objectiveText)
        .Op("SetObjectiveText", &ObjectiveDialogueHandler::SetObjectiveText)
        .Op("OkButtonClicked", &ObjectiveDialogueHandler::OkButtonClicked);
}
