#pragma once
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

/// The robot-selection screen: five robots, one shown at a time with four stat bars and a
/// price; robots 1 to 4 are bought once with coins; a rewarded video earns 100 coins; the first
/// showing ever walks the player through a free mock purchase. Select starts the chosen level.
class RobotSelectionHandler : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    int currentRobot = 0;
    int totalCoins = 0;
    Ref<Image> stamina, health, energy, power;
    Ref<Text> cost;
    std::vector<float> staminaDetails, healthDetails, energyDetails, powerDetails;
    std::vector<int> costDetails;
    Ref<Text> totalCoinsText;
    Ref<Button> selectButton, buyButton, rightArrow, leftArrow, backButton, yesButton, noButton, okButton,
        watchVideoButton;
    /// The preview objects, one per robot; exactly one is shown.
    std::vector<Ref<GameObject>> robotSprites;
    Ref<GameObject> confirmationDialogue;
    /// On the confirmation dialog: the price, the balance and what is missing; the coin video
    /// offered only when the balance falls short, and the button that buys, which waits until
    /// it does not (both may be left out).
    Ref<Text> confirmDetails;
    Ref<GameObject> confirmVideoButton;
    Ref<GameObject> purchaseSuccessfulDialogue;
    Ref<GameObject> notEnoughCoinsDialogue;
    Ref<GameObject> levelSelection;
    Ref<GameObject> levelSelectionCam;
    bool isShowingTutorial = false;
    Ref<Image> selectedImage;
    /// The name of the robot shown (scene data gives the names).
    Ref<Text> robotName;
    std::vector<std::string> robotNames;

    /// Every showing starts at robot 0; the first showing ever starts the guided purchase.
    void OnEnable() override;

    void ArrowClicked(bool isLeft);
    void BuyClicked();
    void YesClicked();
    void NoClicked();
    void OkButtonClicked(bool isNotEnoughCoinsDialogue);
    void SelectClicked();
    void BackClicked();
    void watchVideoToGetCoins();
    /// A coin video has completed (the router calls it): 100 coins.
    void RewardedVideoComplete();

    void HideAllRobots();
    void SetTotalCoins();
    void ShowDetailsofGun(int index);
    void SwitchButtons(int index);
    void ManageArrowButtons();
    void SetButtonInteractAbles(bool val);
    /// Whether robot `index` is owned: robot 0 always, 1 to 4 by their stored key.
    static bool IsOwned(int index);

private:
    static void StartPulse(const Ref<Button>& b);
    static void StopPulse(const Ref<Button>& b);
};
