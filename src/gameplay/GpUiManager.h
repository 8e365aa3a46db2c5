#pragma once
#include <string>
#include <vector>

#include "gameplay/HudDeviceLayout.h"
#include "gameplay/HudLook.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

class Button;
class Image;
class Text;
class RectTransform;

/// The in-play screen: controls, health, timer and stamina bars, the enemy counter, the
/// objective dialog, the loading panels and the result panels. It owns the timer, stamina and
/// health rules and ends the level once, whichever result comes first.
class GpUiManager : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    using FlyPressed = Event<>;
    using FirePressed = Event<bool>;
    using EquipWeaponPressed = Event<>;
    using RocketFirePressed = Event<>;
    using PickUpPressed = Event<>;
    using JoyStickManager = Event<>;
    using StopFlying = Event<>;
    using LowHealthWarning = Event<>;
    using HealthMaintained = Event<>;
    using RobotDied = Event<>;
    static inline FlyPressed OnFlyPressed;
    /// True when the fire button goes down, false when it comes up.
    static inline FirePressed OnFirePressed;
    static inline EquipWeaponPressed OnEquipWeaponPressed;
    static inline RocketFirePressed OnRocketFirePressed;
    static inline PickUpPressed OnPickUpPressed;
    /// The robot's joystick inputs should rest (pick-up point, level end, death).
    static inline JoyStickManager DisableJoyStick;
    static inline StopFlying StopRobotFlying;
    /// A health value at or below 0.4 arrived.
    static inline LowHealthWarning ShowWarning;
    /// A health value above 0.4 arrived.
    static inline HealthMaintained CancelWarning;
    static inline RobotDied OnRobotDied;

    /// The live HUD, used by the pause dialog and the coordinator.
    static inline Ref<GpUiManager> instance;

    /// [0] the joystick; [1], [2] hidden at a pick-up point; [4] hidden on contract levels.
    std::vector<Ref<GameObject>> commonControls;
    /// [0], [1] stay hidden when the controls are shown; [2] hidden on contract levels.
    std::vector<Ref<GameObject>> shootingControls;
    /// [0] the pick-up button.
    std::vector<Ref<GameObject>> rescueControls;
    Ref<Button> rocketLauncherButton;
    Ref<GameObject> map;
    Ref<Image> healthBarFiller;
    Ref<Image> timerFiller;
    Ref<Image> staminaFiller;
    Ref<Text> criminalCount;
    Ref<GameObject> GlowImage;
    Ref<GameObject> objectiveDialogue;
    Ref<GameObject> realLoading;
    Ref<GameObject> dummyLoading;
    Ref<RectTransform> joystickBase;
    Ref<RectTransform> joyStickPosition;
    /// Level-timer drain per second, before the level rules.
    float timeDecreaseAmount = 0.01f;
    float staminaIncreaseAmount = 0.1f;
    /// Stamina drain per second in flight, before it is halved.
    float staminaDecreaseAmount = 0.1f;

    Ref<GameObject> levelCompleteDialogue;
    Ref<GameObject> tutorialEndDialogue;
    Ref<GameObject> levelFailDialogue;
    Ref<GameObject> watchVideoToUnlock;
    /// One stamp per fail reason: [0] time ran out, [1] robot destroyed.
    std::vector<Ref<GameObject>> reasonsOfLevelFail;
    Ref<GameObject> pauseDialogue;
    Ref<GameObject> coinField;
    Ref<Text> coinText;
    Ref<GameObject> coinField2;
    Ref<Text> coinText2;
    /// Counters where the coin pills come: shown with the panel at once, counting the reward
    /// up until the pill itself appears (both may be left out).
    Ref<GameObject> coinCounter;
    Ref<Text> coinCounterText;
    Ref<GameObject> coinCounter2;
    Ref<Text> coinCounterText2;
    /// The level timer's seconds left, beside its bar (may be left out).
    Ref<Text> timerText;
    /// Contract levels: the HUD's wave and score line, and the level-failed panel's score and
    /// best score (both may be left out).
    Ref<GameObject> contractPanel;
    Ref<Text> contractStatus;
    Ref<Text> contractResult;

    bool isGamePaused = true;
    bool isFlying = false;
    bool isShootingLevel = false;
    bool isRescueLevel = false;
    bool isDualLevel = false;
    bool inPickingPosition = false;
    int levelNumber = 0;
    /// The HUD's face: "touch" (joystick and round buttons) or, for the keyboard and mouse or a
    /// pad, "keys" or "pad" (compact chips naming their keys); it follows the last input at once.
    std::string hudLayout = "touch";
    /// Contract levels: enemies killed, waves cleared and seconds survived in play, and the score
    /// they make (10 a kill, 100 a wave, 1 a second). The best score of each contract level is
    /// stored under "contractBest" and the level number.
    int contractKills = 0;
    int wavesCleared = 0;
    double secondsSurvived = 0;
    int contractScore() const;

    /// Registers the instance, applies the timer and stamina rules for the level, clears the
    /// session's result and covers the first 7 s with the loading panel.
    void OnEnable() override;
    /// Level timer, then stamina, on scaled frame time.
    void Update() override;

    void flyButtonPressed();
    void fireButtonPressed(bool check);
    void equipWeaponButtonPressed();
    void rocketFireButtonPressed();
    void pickUpButtonPressed();

    void SetLevelType(int type);
    void SetFlying(bool check);
    void SetGamePaused(bool check);
    void setRocketLauncherButton(bool check);
    /// Health rules: the robot dies at 0 while playing, warns at or below 0.4.
    void UpdateHealthBar(float healthLeft);
    void UpdateEnemyBar(std::string text);
    void ShowObjectiveDialogue(std::string text);
    /// Closes a dialog and starts play with the controls of the level kind.
    void ShowControls(Ref<GameObject> dialogueReference);
    /// Stops play and hides the controls.
    void HideControls();
    /// The robot stands at a pick-up point: movement controls away, pick-up button shown.
    void ManagePickUp();
    void HasPickedUp();
    /// Loading overlay on while the scene reloads.
    void ShowLoading();
    /// Contract levels: an enemy was killed; the wave was cleared.
    void ContractKill();
    void ContractWaveCleared();
    /// The stored best score of a contract level (0 before any).
    static int BestContractScore(int level);

    void ShowLevelCompleteDialogue();
    void TutuorialEnd();
    void ShowLevelFailDialogue();
    void ShowPauseDialogue();
    /// The window lost focus or the app was suspended: play pauses as with the pause button.
    void OnApplicationFocus(bool hasFocus) override;

private:
    void ShowContractStatus();
    /// Follows the device the player used last.
    void ApplyDeviceLayout();
    HudDeviceLayout layout_;
    HudLook look_;
    bool layoutBound_ = false;
    /// With the toggle-fire option: whether a press started the gun and the next should stop it.
    bool fireLatched_ = false;
    void HealthLost();
    /// True when the level already has its result.
    static bool ResultTaken();
    /// The new "coins" balance after adding `amount` to it and to "totalCoinsEarned".
    static int AwardCoins(int amount);
    Routine ShowRealLoading();
    Routine ShowReason();
    Routine ShowCoins(bool val);
    Routine CountCoinsUp(Ref<GameObject> counter, Ref<Text> amountText, int amount);
};
