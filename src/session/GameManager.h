#pragma once
#include <vector>

#include "platform/core/Object.h"

/// The scene router: at every load of "GamePlay" it reads the session flags and activates the
/// part of the scene they ask for; it also hands each completed rewarded video to the one
/// screen that asked for it.
class GameManager : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    Ref<GameObject> mainMenu;
    std::vector<Ref<GameObject>> ssDetails;
    Ref<GameObject> levelHandler;
    Ref<GameObject> gpManager;
    Ref<GameObject> gpUiManager;
    Ref<GameObject> Environment;
    Ref<GameObject> character;
    Ref<GameObject> npcManager;
    Ref<GameObject> mainCam;
    Ref<GameObject> dailyAwardDialogue;
    /// The screens a rewarded video is handed to; each is called by its operation
    /// "RewardedVideoComplete" (level selection: "startWatchVideoLevel").
    Ref<Behaviour> levelSelectionScript;
    Ref<Behaviour> robotSelectionHandler;
    Ref<Behaviour> levelEndHandler;

    /// Routing happens once, when the router object is created.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void SetLevelSelection();
    void SetGame();
    void SetMm();
    void OnClaimReward();
    void RewardedVideoComplete();
    /// A video closed before its end ends the coin offer unpaid, so the next video is not
    /// taken for one.
    void RewardedVideoClosed();

private:
    void HandTo(const Ref<Behaviour>& screen, const char* operation, const char* fieldName);
};
