#pragma once
#include "platform/core/Object.h"

/// The level-selection screen: the mode panel, the simple-level cards (locked beyond the stored
/// "LevelsUnlocked", with a watch-video offer) and the contract cards. Choosing a level hands
/// over to robot selection.
class LevelSelectionScript : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    /// Its children are the simple-level cards in level order; each card's first two children
    /// (lock overlay, watch-video offer) are shown only while the level is locked.
    Ref<GameObject> levelCards;
    /// The level chosen last.
    int levelNo = 0;
    Ref<GameObject> levelSelectionCam;
    Ref<GameObject> robotSelection;
    Ref<GameObject> ModeSelection;
    Ref<GameObject> simpleLevels;
    Ref<GameObject> contractLevels;
    Ref<GameObject> tickImage;

    /// The first activation after a scene load applies the locks and shows the mode panel.
    void OnEnable() override;

    void unlockLevels();
    void Mode_Selection();
    void ContractsButtonDown();
    void ContractsButtonUp();
    void BackToSimpleLevelsPressed();
    void backButtonPressedSimplelevels();
    void backButtonPressedContracts();
    void backButtonPressed();
    void LockClicked();
    void LevelCardClicked(int levelNumber);
    void watchVideoToPlay(int value);
    /// A rewarded video asked for by a locked card has completed (the router calls it).
    void startWatchVideoLevel();

private:
    void ToRobotSelection();
    bool shown_ = false;
};
