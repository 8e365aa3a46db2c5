#pragma once
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

/// The tutorial level: walk to a marked point, look around, take off, fly to a point shown on
/// the map and land with the fly button. Shows one instruction per step and fades through
/// black when it puts the robot back at its start.
class TutorialHandler : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    using JoyStickManager = Event<>;
    using LevelComplete = Event<>;
    /// The robot should stop: its stick inputs are zeroed.
    static inline JoyStickManager DisableJoyStick;
    static inline LevelComplete LevelCompleteHandler;

    /// Instruction texts; entries 1 to 6 are shown by the steps (0 is the walking one).
    std::vector<std::string> tutorialTexts;
    /// The on-screen joystick.
    Ref<GameObject> joyStickButton;
    /// The tutorial's fly button; its press calls FlyButtonClicked.
    Ref<GameObject> FlyButton;
    /// Touch-pad hint graphics.
    std::vector<Ref<GameObject>> touchDetails;
    Ref<Text> tutorialTextField;
    /// The instruction panel.
    Ref<GameObject> tutorialHeading;
    Ref<Transform> StartPosition;
    Ref<Image> blackImage;
    /// Working colour of the fades; its RGB is the fade colour.
    Color temp{0, 0, 0, 0};
    float fadeDelay = 0.05f;
    float fadeAmount = 0.1f;
    Ref<Transform> myPlayer;
    /// Arrow at the fly control.
    Ref<GameObject> pointerToFly;
    /// The first target point.
    Ref<GameObject> playerPoint;
    /// The second point's marker on the map.
    Ref<GameObject> mapData;
    /// The second target point.
    Ref<GameObject> secondPosition;
    /// The fly button has been pressed once.
    bool isFlying = false;

    /// Gameplay sound on and the opening fade.
    void Start() override;
    /// Shows or hides the instruction panel.
    void JoyStickTutorial(bool check);
    /// Puts the robot at its start pose.
    void ResetPosition();
    /// The first point is reached: the walking step ends.
    void JoyStickTutorialEnd();
    void FlyButtonClicked();
    /// The second point is reached: the flying step ends.
    void FinalPointReached();

    Routine StartTutorial();
    Routine FadeInOut();
    Routine TouchPadTutorial();
    Routine PointerToFlyHandler();
    Routine CompleteLevel();

private:
    void SetText(size_t index);
    void StopRobot();
    Routine FadeAndReset();
};
