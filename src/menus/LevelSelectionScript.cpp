/*
 * Drives the level screen by switching panels on and off and by recording the chosen level in
 * GameConstants before robot selection opens. An unlocked card goes straight through
 * LevelCardClicked. A locked card's offer takes two steps: watchVideoToPlay remembers the level
 * and starts the advert, and startWatchVideoLevel later picks that level up from levelNo. Both
 * routes end in ToRobotSelection, and isWatchVideoLevel tells them apart afterwards.
 */
#include "menus/LevelSelectionScript.h"

#include "menus/MenuCommon.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Selectable.h"

#include <algorithm>
#include "services/AdsUtility.h"
#include "session/GameConstants.h"
#include "session/MyPlayerPrefs.h"

void LevelSelectionScript::OnEnable() {
    // Later activations return here, so they neither recompute the locks nor bring the mode panel
    // back; unlockLevels is also registered as an operation and can be run on its own.
    if (shown_) return;
    shown_ = true;
    unlockLevels();
    Menus::Show(ModeSelection, true);
}

void LevelSelectionScript::unlockLevels() {
    if (!levelCards) return;
    Transform* cards = levelCards->transform();
    for (int i = 0; i < cards->childCount(); ++i) {
        // The stored value is a count of playable cards and defaults to 1, so a new player has
        // just the first card open.
        int n = PlayerPrefs::GetInt(MyPlayerPrefs::LevelsUnlocked, 1);
        Transform* card = cards->GetChild(i);
        // Cards count from 0 while n counts from 1: with n = 3, cards 0, 1 and 2 are open and card
        // 3 is the first locked one.
        bool locked = i >= n;
        // The bound on childCount lets a card with fewer than two children pass without reading
        // past its end.
        for (int k = 0; k < 2 && k < card->childCount(); ++k) card->GetChild(k)->gameObject()->SetActive(locked);
        // The keyboard's and pad's first stop is the newest level the player can play, never a
        // locked card's video offer.
        if (auto* button = card->gameObject()->GetComponent<Selectable>())
            button->firstFocus = i == std::min(n, cards->childCount()) - 1;
    }
}

void LevelSelectionScript::Mode_Selection() {
    Menus::Click();
    Menus::Show(simpleLevels, true);
    Menus::Show(ModeSelection, false);
}

// The tick shows while the button is held down; ContractsButtonUp hides it again and does the
// actual switch of panels.
void LevelSelectionScript::ContractsButtonDown() { Menus::Show(tickImage, true); }

void LevelSelectionScript::ContractsButtonUp() {
    Menus::Click();
    Menus::Show(simpleLevels, false);
    Menus::Show(contractLevels, true);
    Menus::Show(tickImage, false);
}

void LevelSelectionScript::BackToSimpleLevelsPressed() {
    Menus::Click();
    Menus::Show(simpleLevels, true);
    Menus::Show(contractLevels, false);
}

void LevelSelectionScript::backButtonPressedSimplelevels() {
    Menus::Click();
    Menus::Show(simpleLevels, false);
    Menus::Show(ModeSelection, true);
}

void LevelSelectionScript::backButtonPressedContracts() {
    Menus::Click();
    Menus::Show(contractLevels, false);
    Menus::Show(ModeSelection, true);
}

void LevelSelectionScript::backButtonPressed() {
    Menus::Click();
    Menus::ReloadGamePlay();
}

void LevelSelectionScript::LockClicked() { Menus::Click(); }

void LevelSelectionScript::LevelCardClicked(int levelNumber) {
    levelNo = levelNumber;
    Menus::Click();
    // Cleared explicitly because the flag lives in GameConstants, outside this screen, and an
    // earlier video level may have left it set.
    GameConstants::isWatchVideoLevel = false;
    GameConstants::currentLevel = levelNo;
    ToRobotSelection();
}

void LevelSelectionScript::watchVideoToPlay(int value) {
    Menus::Click();
    // Only levelNo changes here. GameConstants stays untouched until startWatchVideoLevel runs, so
    // an advert that never completes selects no level.
    levelNo = value;
    AdsUtility::showRewardedVideo();
}

void LevelSelectionScript::startWatchVideoLevel() {
    // Only a card's offer sets levelNo; a video nobody on this screen asked for opens nothing.
    if (levelNo <= 0) {
        Debug::Log("LevelSelectionScript: a rewarded video completed with no level offered");
        return;
    }
    GameConstants::isWatchVideoLevel = true;
    GameConstants::currentLevel = levelNo;
    ToRobotSelection();
}

void LevelSelectionScript::ToRobotSelection() {
    // The next screen is switched on before this object turns itself off, which comes last.
    Menus::Show(robotSelection, true);
    Menus::Show(levelSelectionCam, false);
    gameObject()->SetActive(false);
}

void LevelSelectionScript::Register(TypeRegistry& r) {
    r.Type<LevelSelectionScript>("LevelSelectionScript")
        .Field("levelCards", &LevelSelectionScript::levelCards)
        .State("levelNo", &LevelSelectionScript::levelNo)
        .Field("levelSelectionCam", &LevelSelectionScript::levelSelectionCam)
        .Field("robotSelection", &LevelSelectionScript::robotSelection)
        .Field("ModeSelection", &LevelSelectionScript::ModeSelection)
        .Field("simpleLevels", &LevelSelectionScript::simpleLevels)
        .Field("contractLevels", &LevelSelectionScript::contractLevels)
        .Field("tickImage", &LevelSelectionScript::tickImage)
        .Op("unlockLevels", &LevelSelectionScript::unlockLevels)
        .Op("Mode_Selection", &LevelSelectionScript::Mode_Selection)
        .Op("ContractsButtonDown", &LevelSelectionScript::ContractsButtonDown)
        .Op("ContractsButtonUp", &LevelSelectionScript::ContractsButtonUp)
        .Op("BackToSimpleLevelsPressed", &LevelSelectionScript::BackToSimpleLevelsPressed)
        .Op("backButtonPressedSimplelevels", &LevelSelectionScript::backButtonPressedSimplelevels)
        .Op("backButtonPressedContracts", &LevelSelectionScript::backButtonPressedContracts)
        .Op("backButtonPressed", &LevelSelectionScript::backButtonPressed)
        .Op("LockClicked", &LevelSelectionScript::LockClicked)
        .Op("LevelCardClicked", &LevelSelectionScript::LevelCardClicked)
        .Op("watchVideoToPlay", &LevelSelectionScript::watchVideoToPlay)
        .Op("startWatchVideoLevel", &LevelSelectionScript::startWatchVideoLevel);
}
