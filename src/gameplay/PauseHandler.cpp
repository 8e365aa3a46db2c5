/*
 * Handles the pause panel's buttons: each sets the time scale back to 1 before raising its event,
 * so listeners run with time moving again. Resume closes the panel, while restart and home share
 * one event.
 */
#include "gameplay/PauseHandler.h"

#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "session/GameConstants.h"
#include "session/SoundManager.h"

namespace {
void Click() {
    if (SoundManager::instance) SoundManager::instance->PlayButtonClickSound();
}
}

void PauseHandler::ResumeClicked() {
    Time::SetTimeScale(1);
    Click();
    GameObject* panel = gameObject();
    // Hidden before the event, so listeners already find the panel inactive.
    panel->SetActive(false);
    ShowGameControls.Raise(panel);
}

void PauseHandler::RestartClicked() {
    GameConstants::PlayLevel = true;
    Time::SetTimeScale(1);
    Click();
    OnRestartPressed.Raise();
}

// Unlike RestartClicked, this leaves PlayLevel untouched.
void PauseHandler::HomeClicked() {
    Time::SetTimeScale(1);
    Click();
    OnRestartPressed.Raise();
}

void PauseHandler::Register(TypeRegistry& r) {
    r.Type<PauseHandler>("PauseHandler")
        .Op("ResumeClicked", &PauseHandler::ResumeClicked)
        .Op("RestartClicked", &PauseHandler::RestartClicked)
        .Op("HomeClicked", &PauseHandler::HomeClicked);
}
