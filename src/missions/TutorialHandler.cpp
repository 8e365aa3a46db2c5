/*
 * Leads the player through the tutorial as a chain of short routines joined by calls that report
 * progress. Start fades and shows the first text; JoyStickTutorialEnd goes through a second fade
 * into TouchPadTutorial, which offers the fly button. The first press runs PointerToFlyHandler,
 * FinalPointReached brings the button back, and the next press runs CompleteLevel. `isFlying`
 * tells the two presses apart, and the steps share one text field, one panel and one fade colour.
 */
#include "missions/TutorialHandler.h"

#include "missions/MissionSteps.h"
#include "missions/ScreenFade.h"
#include "platform/core/Registry.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Joystick.h"
#include "session/MyPlayerPrefs.h"

using MissionSteps::Show;

namespace {
void ShowAll(const std::vector<Ref<GameObject>>& list, bool on) {
    for (auto& obj : list) Show(obj, on);
}
}

void TutorialHandler::Start() {
    if (auto* s = MissionSteps::Sound()) s->SetGp(true);
    StartRoutine(StartTutorial());
}

// An index past the end clears the field instead of failing: with five texts, SetText(5) shows an
// empty string.
void TutorialHandler::SetText(size_t index) {
    if (Text* field = tutorialTextField.get()) field->SetText(index < tutorialTexts.size() ? tutorialTexts[index] : "");
}

void TutorialHandler::JoyStickTutorial(bool check) { Show(tutorialHeading, check); }

void TutorialHandler::ResetPosition() {
    Transform* player = myPlayer.get();
    Transform* start = StartPosition.get();
    if (!player || !start) return;
    player->SetPosition(start->position());
    player->SetRotation(start->rotation());
    // The rigid body gets the same pose as the transform and loses its speed; otherwise leftover
    // motion could carry the robot away from the start again.
    if (auto* body = player->gameObject()->GetComponent<Rigidbody>()) {
        body->SetPosition(start->position());
        body->SetRotation(start->rotation());
        body->SetVelocity({0, 0, 0});
    }
}

Routine TutorialHandler::FadeAndReset() {
    co_await ScreenFade::ToBlack(blackImage, &temp, fadeAmount, fadeDelay);
    co_await Wait(0.5);
    // The jump sits between two half-second waits with the image dark, so the player does not see
    // it.
    ResetPosition();
    co_await Wait(0.5);
    co_await ScreenFade::FromBlack(blackImage, &temp, fadeAmount, fadeDelay);
}

Routine TutorialHandler::StartTutorial() {
    co_await FadeAndReset();
    SetText(0);
    JoyStickTutorial(true);
}

Routine TutorialHandler::FadeInOut() {
    co_await FadeAndReset();
    // Started rather than awaited: this routine ends here while the touch-pad step runs on by
    // itself.
    StartRoutine(TouchPadTutorial());
}

// The on-screen stick is let go first, then listeners are told to stop the robot. The event is
// raised even when no joystick is found.
void TutorialHandler::StopRobot() {
    if (GameObject* stick = joyStickButton.get())
        if (auto* joystick = stick->GetComponentInChildren<Joystick>(true)) joystick->Release();
    DisableJoyStick.Raise();
}

// Called when the walking target is reached. The robot is stopped before the fade begins, so it
// does not walk on while the screen darkens.
void TutorialHandler::JoyStickTutorialEnd() {
    Show(playerPoint, false);
    JoyStickTutorial(false);
    StopRobot();
    StartRoutine(FadeInOut());
}

Routine TutorialHandler::TouchPadTutorial() {
    Show(tutorialHeading, true);
    SetText(1);
    ShowAll(touchDetails, true);
    co_await Wait(6);
    ShowAll(touchDetails, false);
    SetText(2);
    Show(FlyButton, true);
}

void TutorialHandler::FlyButtonClicked() {
    // Hidden on both presses. After the first one, FinalPointReached is what shows it again, so
    // the press that completes the level comes after the flight.
    Show(FlyButton, false);
    if (!isFlying) {
        isFlying = true;
        SetText(3);
        if (!touchDetails.empty()) Show(touchDetails[0], true);
        Show(pointerToFly, true);
        StartRoutine(PointerToFlyHandler());
        return;
    }
    Show(tutorialHeading, false);
    StartRoutine(CompleteLevel());
}

// Counted from the first press of the fly button, the pointer gives way to the joystick at 6 s,
// and the map marker and second target point appear at 12 s.
Routine TutorialHandler::PointerToFlyHandler() {
    co_await Wait(6);
    SetText(4);
    Show(pointerToFly, false);
    Show(joyStickButton, true);
    co_await Wait(6);
    SetText(5);
    Show(mapData, true);
    Show(secondPosition, true);
}

void TutorialHandler::FinalPointReached() {
    Show(mapData, false);
    Show(secondPosition, false);
    JoyStickTutorial(false);
    StopRobot();
    // JoyStickTutorial hid this same panel just above, so it must be shown again for the last text
    // to be seen.
    Show(tutorialHeading, true);
    SetText(6);
    Show(FlyButton, true);
}

Routine TutorialHandler::CompleteLevel() {
    co_await Wait(4);
    // The player has been through every step: the tutorial's helpers stay away from now on.
    PlayerPrefs::SetInt(MyPlayerPrefs::Tutorial_Done, 1);
    // Raised after the flag is set, so a listener that reads it already finds the tutorial done.
    LevelCompleteHandler.Raise();
    co_await Wait(1);
    // Comes last, one second after the event, because this object is the one running the routine.
    gameObject()->SetActive(false);
}

void TutorialHandler::Register(TypeRegistry& r) {
    using T = TutorialHandler;
    // `isFlying` is entered as State, not Field: its value comes from the first press in
    // FlyButtonClicked.
    r.Type<T>("TutorialHandler")
        .Field("tutorialTexts", &T::tutorialTexts)
        .Field("joyStickButton", &T::joyStickButton)
        .Field("FlyButton", &T::FlyButton)
        .Field("touchDetails", &T::touchDetails)
        .Field("tutorialTextField", &T::tutorialTextField)
        .Field("tutorialHeading", &T::tutorialHeading)
        .Field("StartPosition", &T::StartPosition)
        .Field("blackImage", &T::blackImage)
        .Field("temp", &T::temp)
        .Field("fadeDelay", &T::fadeDelay)
        .Field("fadeAmount", &T::fadeAmount)
        .Field("myPlayer", &T::myPlayer)
        .Field("pointerToFly", &T::pointerToFly)
        .Field("playerPoint", &T::playerPoint)
        .Field("mapData", &T::mapData)
        .Field("secondPosition", &T::secondPosition)
        .State("isFlying", &T::isFlying)
        .Op("JoyStickTutorial", &T::JoyStickTutorial)
        .Op("ResetPosition", &T::ResetPosition)
        .Op("JoyStickTutorialEnd", &T::JoyStickTutorialEnd)
        .Op("FlyButtonClicked", &T::FlyButtonClicked)
        .Op("FinalPointReached", &T::FinalPointReached)
        .Op("StartTutorial", &T::StartTutorial)
        .Op("FadeInOut", &T::FadeInOut)
        .Op("TouchPadTutorial", &T::TouchPadTutorial)
        .Op("PointerToFlyHandler", &T::PointerToFlyHandler)
        .Op("CompleteLevel", &T::CompleteLevel)
        .Op("FadeAndReset", &T::FadeAndReset);
}
