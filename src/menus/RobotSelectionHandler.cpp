/*
 * Runs the robot shop around one index, which selects the preview, the stats, the price and the
 * buttons on show. A change of robot hides the previews, shows the new details, switches the buy
 * and select buttons and then sets the arrows. A purchase goes from the buy button through the
 * confirmation to a success or shortage dialog, closed by OK. During the tutorial the same path
 * runs without taking coins or storing ownership. Coins and ownership live in the stored
 * preferences, and the members only mirror them for display.
 */
#include "menus/RobotSelectionHandler.h"

#include "menus/MenuCommon.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/store/PlayerPrefs.h"
#include "services/AdsUtility.h"
#include "session/GameConstants.h"
#include "session/MyPlayerPrefs.h"
#include "session/SoundManager.h"

namespace {
// The index must be 1 to 4: robot 0 has no key and its slot is null, and there is no range check
// here, so callers test first.
const std::string& OwnershipKey(int index) {
    static const std::string* keys[] = {nullptr, &MyPlayerPrefs::robot1, &MyPlayerPrefs::robot2, &MyPlayerPrefs::robot3,
                                        &MyPlayerPrefs::robot4};
    return *keys[index];
}

// An index outside the list gives 0 or an empty string, so a table shorter than the robot list
// shows an empty bar or a price of 0.
template <class T>
T Entry(const std::vector<T>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : T{};
}

void Fill(const Ref<Image>& bar, float amount) {
    if (bar) bar->fillAmount = amount;
}

void ShowButton(const Ref<Button>& b, bool on) {
    if (b) b->gameObject()->SetActive(on);
}

// Unlike ShowButton, this leaves the button on screen and only changes whether it responds.
void Interactable(const Ref<Button>& b, bool on) {
    if (b) b->SetInteractable(on);
}
}

bool RobotSelectionHandler::IsOwned(int index) {
    if (index == 0) return true;
    // This test also keeps the index within OwnershipKey's table.
    if (index < 1 || index > 4) return false;
    return PlayerPrefs::GetInt(OwnershipKey(index), 0) == 1;
}

void RobotSelectionHandler::OnEnable() {
    currentRobot = 0;
    HideAllRobots();
    SetTotalCoins();
    ShowDetailsofGun(0);
    SwitchButtons(0);
    ManageArrowButtons();
    if (PlayerPrefs::GetInt(MyPlayerPrefs::RobotSelectionFirstTime, 0) == 0) {
        // Stored when the tutorial starts, not when it ends, so a later showing does not begin it
        // again.
        PlayerPrefs::SetInt(MyPlayerPrefs::RobotSelectionFirstTime, 1);
        isShowingTutorial = true;
        SetButtonInteractAbles(false);
        if (selectedImage) selectedImage->gameObject()->SetActive(false);
        // Robot 0 is owned, so SwitchButtons has just shown the select button; the tutorial
        // reverses that and must therefore come after it.
        ShowButton(selectButton, false);
        ShowButton(buyButton, true);
        StartPulse(buyButton);
    }
}

void RobotSelectionHandler::HideAllRobots() {
    for (auto& r : robotSprites) Menus::Show(r, false);
}

void RobotSelectionHandler::SetTotalCoins() {
    // The stored balance is the real one; totalCoins is a copy taken for the label.
    totalCoins = PlayerPrefs::GetInt(MyPlayerPrefs::coins, 0);
    if (totalCoinsText) totalCoinsText->text = std::to_string(totalCoins);
}

// Shows the new preview without hiding the old one, so HideAllRobots has to run first.
void RobotSelectionHandler::ShowDetailsofGun(int index) {
    if (index >= 0 && index < static_cast<int>(robotSprites.size())) Menus::Show(robotSprites[index], true);
    Fill(stamina, Entry(staminaDetails, index));
    Fill(health, Entry(healthDetails, index));
    Fill(energy, Entry(energyDetails, index));
    Fill(power, Entry(powerDetails, index));
    if (cost) cost->text = std::to_string(Entry(costDetails, index));
    if (robotName) robotName->text = Entry(robotNames, index);
}

// The select button and the selected mark appear together for an owned robot; the buy button is
// their opposite.
void RobotSelectionHandler::SwitchButtons(int index) {
    bool owned = IsOwned(index);
    ShowButton(selectButton, owned);
    if (selectedImage) selectedImage->gameObject()->SetActive(owned);
    ShowButton(buyButton, !owned);
}

void RobotSelectionHandler::ManageArrowButtons() {
    // Both arrows go off, then come back where a neighbour exists: robot 0 gets only the right
    // one, robot 4 only the left, robots 1 to 3 both.
    ShowButton(rightArrow, false);
    ShowButton(leftArrow, false);
    if (currentRobot >= 0 && currentRobot <= 3) ShowButton(rightArrow, true);
    if (currentRobot >= 1 && currentRobot <= 4) ShowButton(leftArrow, true);
}

void RobotSelectionHandler::ArrowClicked(bool isLeft) {
    Menus::Click();
    // There is no bounds check here; the arrows hidden at each end keep the index within 0 to 4.
    currentRobot += isLeft ? -1 : 1;
    HideAllRobots();
    ShowDetailsofGun(currentRobot);
    SwitchButtons(currentRobot);
    ManageArrowButtons();
}

void RobotSelectionHandler::StartPulse(const Ref<Button>& b) {
    if (!b) return;
    if (auto* a = b->gameObject()->GetComponent<Animation>()) a->Play();
}

void RobotSelectionHandler::StopPulse(const Ref<Button>& b) {
    if (!b) return;
    if (auto* a = b->gameObject()->GetComponent<Animation>()) a->Stop();
    // The scale is set by hand so that the button does not keep a size reached in the middle of
    // the animation.
    b->transform()->localScale = Vector3(0.8f, 0.8f, 0.8f);
}

void RobotSelectionHandler::BuyClicked() {
    Menus::Click();
    const int price = Entry(costDetails, currentRobot);
    const int coins = PlayerPrefs::GetInt(MyPlayerPrefs::coins, 0);
    // The guided first purchase is free, whatever the balance says.
    const bool short_ = !isShowingTutorial && coins < price;
    if (Text* t = confirmDetails.get()) {
        std::string line = "Price " + std::to_string(price) + "   Balance " + std::to_string(coins);
        // With a price of 500 and a balance of 320 this asks for 180 more coins.
        if (short_) line += "\nYou need " + std::to_string(price - coins) + " more coins.";
        t->SetText(line);
    }
    Menus::Show(confirmVideoButton, short_);
    Menus::Show(confirmationDialogue, true);
    // The pulse marks the next button to press: first buy, then yes, then OK.
    if (isShowingTutorial) {
        StopPulse(buyButton);
        StartPulse(yesButton);
    }
}

void RobotSelectionHandler::YesClicked() {
    Menus::Click();
    Menus::Show(confirmationDialogue, false);
    if (!isShowingTutorial) {
        int price = Entry(costDetails, currentRobot);
        // Read again instead of reusing what BuyClicked saw, since the balance may have changed
        // while the dialog was open.
        int coins = PlayerPrefs::GetInt(MyPlayerPrefs::coins, 0);
        if (coins < price) {
            // Nothing has been stored yet at this point, so a shortage leaves coins and ownership
            // as they were.
            Menus::Show(notEnoughCoinsDialogue, true);
            return;
        }
        {
            // The robot and its price in one transaction: a crash between them must not give a free robot.
            PlayerPrefs::Batch together;
            if (currentRobot >= 1 && currentRobot <= 4) PlayerPrefs::SetInt(OwnershipKey(currentRobot), 1);
            PlayerPrefs::SetInt(MyPlayerPrefs::coins, coins - price);
        }
        // The batch has gone out of scope, so the label and the ownership test below read the
        // values after the purchase.
        SetTotalCoins();
        SwitchButtons(currentRobot);
        Menus::Show(purchaseSuccessfulDialogue, true);
        return;
    }
    // The tutorial ends up here with no coins taken and no key written. The arrows are disabled,
    // so the robot is still number 0, and SwitchButtons brings its select button back.
    SetTotalCoins();
    SwitchButtons(currentRobot);
    Menus::Show(purchaseSuccessfulDialogue, true);
    StopPulse(yesButton);
    StartPulse(okButton);
}

void RobotSelectionHandler::NoClicked() {
    Menus::Click();
    Menus::Show(confirmationDialogue, false);
}

// Serves both result dialogs; the argument tells which one to close. Outside the tutorial that is
// all it does.
void RobotSelectionHandler::OkButtonClicked(bool isNotEnoughCoinsDialogue) {
    Menus::Click();
    Menus::Show(isNotEnoughCoinsDialogue ? notEnoughCoinsDialogue : purchaseSuccessfulDialogue, false);
    if (!isShowingTutorial) return;
    SetButtonInteractAbles(true);
    isShowingTutorial = false;
    StopPulse(okButton);
    // The full redraw puts the ordinary state back in place of the buttons the tutorial had
    // forced.
    HideAllRobots();
    SetTotalCoins();
    ShowDetailsofGun(currentRobot);
    SwitchButtons(currentRobot);
    ManageArrowButtons();
}

void RobotSelectionHandler::SetButtonInteractAbles(bool val) {
    // The buy, yes and OK buttons are left out on purpose: they are the steps of the tutorial and
    // must keep working while the rest is locked.
    for (auto* b : {&selectButton, &backButton, &rightArrow, &leftArrow, &noButton, &watchVideoButton})
        Interactable(*b, val);
}

void RobotSelectionHandler::SelectClicked() {
    Menus::Click();
    if (SoundManager::instance) SoundManager::instance->SetSelectionScreenMusic(false);
    // Both globals are set before the reload, because they carry the choice over to the newly
    // loaded scene.
    GameConstants::currentRobot = currentRobot;
    GameConstants::PlayLevel = true;
    Menus::ReloadGamePlay();
}

void RobotSelectionHandler::BackClicked() {
    Menus::Click();
    GameConstants::isWatchVideoLevel = false;
    // Cleared so that a level start requested earlier does not remain set after going back.
    GameConstants::PlayLevel = false;
    Menus::Show(levelSelection, true);
    Menus::Show(levelSelectionCam, true);
    gameObject()->SetActive(false);
}

void RobotSelectionHandler::watchVideoToGetCoins() {
    Menus::Click();
    // Set before the request, so the mark already stands if the video finishes during the call.
    GameConstants::addCoins = true;
    // With no video to show the offer is over: a later video (a locked level's) must not pay
    // coins for it.
    if (!AdsUtility::showRewardedVideo()) GameConstants::addCoins = false;
}

void RobotSelectionHandler::RewardedVideoComplete() {
    Debug::Log("Adding Coins");
    Menus::AwardCoins(100);
    // Rereads the balance, since the award does not touch the copy held in totalCoins by itself.
    SetTotalCoins();
}

void RobotSelectionHandler::Register(TypeRegistry& r) {
    using R = RobotSelectionHandler;
    // The three values that change while the screen runs are registered as State; references and
    // tables from the scene are registered as Field.
    r.Type<R>("RobotSelectionHandler")
        .State("currentRobot", &R::currentRobot)
        .State("totalCoins", &R::totalCoins)
        .Field("stamina", &R::stamina)
        .Field("health", &R::health)
        .Field("energy", &R::energy)
        .Field("power", &R::power)
        .Field("cost", &R::cost)
        .Field("staminaDetails", &R::staminaDetails)
        .Field("healthDetails", &R::healthDetails)
        .Field("energyDetails", &R::energyDetails)
        .Field("powerDetails", &R::powerDetails)
        .Field("costDetails", &R::costDetails)
        .Field("totalCoinsText", &R::totalCoinsText)
        .Field("selectButton", &R::selectButton)
        .Field("buyButton", &R::buyButton)
        .Field("rightArrow", &R::rightArrow)
        .Field("leftArrow", &R::leftArrow)
        .Field("backButton", &R::backButton)
        .Field("yesButton", &R::yesButton)
        .Field("noButton", &R::noButton)
        .Field("okButton", &R::okButton)
        .Field("watchVideoButton", &R::watchVideoButton)
        .Field("robotSprites", &R::robotSprites)
        .Field("confirmationDialogue", &R::confirmationDialogue)
        .Field("confirmDetails", &R::confirmDetails)
        .Field("confirmVideoButton", &R::confirmVideoButton)
        .Field("purchaseSuccessfulDialogue", &R::purchaseSuccessfulDialogue)
        .Field("notEnoughCoinsDialogue", &R::notEnoughCoinsDialogue)
        .Field("levelSelection", &R::levelSelection)
        .Field("levelSelectionCam", &R::levelSelectionCam)
        .State("isShowingTutorial", &R::isShowingTutorial)
        .Field("selectedImage", &R::selectedImage)
        .Field("robotName", &R::robotName)
        .Field("robotNames", &R::robotNames)
        .Op("ArrowClicked", &R::ArrowClicked)
        .Op("BuyClicked", &R::BuyClicked)
        .Op("YesClicked", &R::YesClicked)
        .Op("NoClicked", &R::NoClicked)
        .Op("OkButtonClicked", &R::OkButtonClicked)
        .Op("SelectClicked", &R::SelectClicked)
        .Op("BackClicked", &R::BackClicked)
        .Op("watchVideoToGetCoins", &R::watchVideoToGetCoins)
        .Op("RewardedVideoComplete", &R::RewardedVideoComplete)
        .Op("HideAllRobots", &R::HideAllRobots)
        .Op("SetTotalCoins", &R::SetTotalCoins)
        .Op("ShowDetailsofGun", &R::ShowDetailsofGun)
        .Op("SwitchButtons", &R::SwitchButtons)
        .Op("ManageArrowButtons", &R::ManageArrowButtons)
        .Op("SetButtonInteractAbles", &R::SetButtonInteractAbles);
}
