/*
 * Builds a complete HUD in code for the gameplay tests, without loading a scene, and counts the
 * events it raises. SetUp attaches the listeners to a Counter object; Make then creates the
 * widgets on a hidden root, sets the rates and enables the root last, and Play closes the
 * objective so that the rules start to run. A test that needs a second HUD unloads the scene, sets
 * counterObject to null and calls Make again.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/GpUiManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "session/GameConstants.h"
#include "support/GameTest.h"

/// A HUD built in code with every reference the rules use, and counters of its events.
class HudFixture : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        GpUiManager::StopRobotFlying.Add(&counter(), [this] { ++stopFlying; });
        GpUiManager::ShowWarning.Add(&counter(), [this] { ++warnings; });
        GpUiManager::CancelWarning.Add(&counter(), [this] { ++cancels; });
        GpUiManager::OnRobotDied.Add(&counter(), [this] { ++deaths; });
        GpUiManager::DisableJoyStick.Add(&counter(), [this] { ++joystickOff; });
        GpUiManager::OnPickUpPressed.Add(&counter(), [this] { ++pickUps; });
    }
    /// Owner of the fixture's event listeners; lives as long as the engine's scene.
    GameObject& counter() {
        // Created on first use and again after a test has cleared the pointer. The listeners added
        // in SetUp are not moved to the new object, so a test that needs an event after unloading
        // adds its own.
        if (!counterObject) counterObject = GameObject::Create("Counter");
        return *counterObject;
    }

    // Returns the object inactive, so components and references can be added before it is first
    // enabled. Without a parent it becomes a root object.
    GameObject* Hidden(const std::string& name, GameObject* parent = nullptr) {
        GameObject* go = engine.CreateObject(name, parent ? parent->transform() : nullptr);
        go->AddComponent<RectTransform>();
        go->SetActive(false);
        return go;
    }
    // Unlike Hidden, this leaves the object active and needs a parent.
    Image* Bar(const std::string& name, GameObject* parent) {
        GameObject* go = engine.CreateObject(name, parent->transform());
        go->AddComponent<RectTransform>();
        return go->AddComponent<Image>();
    }

    /// Builds the HUD for `level` and enables it, as the router does.
    GpUiManager* Make(int level) {
        // Set before the HUD exists, because its rules depend on the level being played.
        GameConstants::currentLevel = level;
        GameObject* root = Hidden("Hud");
        hud = root->AddComponent<GpUiManager>();
        // These start switched off themselves, so enabling the root does not reveal them; whatever
        // a test finds shown was switched on by the HUD.
        for (int i = 0; i < 6; ++i) hud->commonControls.push_back(Hidden("Common" + std::to_string(i), root));
        for (int i = 0; i < 5; ++i) hud->shootingControls.push_back(Hidden("Shooting" + std::to_string(i), root));
        for (int i = 0; i < 2; ++i) hud->rescueControls.push_back(Hidden("Rescue" + std::to_string(i), root));
        GameObject* bars = engine.CreateObject("Bars", root->transform());
        hud->healthBarFiller = Bar("Health", bars);
        hud->timerFiller = Bar("Timer", bars);
        hud->staminaFiller = Bar("Stamina", bars);
        GameObject* counterText = engine.CreateObject("Counter", root->transform());
        counterText->AddComponent<RectTransform>();
        hud->criminalCount = counterText->AddComponent<Text>();
        hud->map = Hidden("Map", root);
        hud->GlowImage = Hidden("Glow", root);
        hud->objectiveDialogue = Hidden("Objective", root);
        hud->realLoading = Hidden("RealLoading", root);
        hud->dummyLoading = Hidden("DummyLoading", root);
        hud->levelCompleteDialogue = Hidden("Complete", root);
        hud->tutorialEndDialogue = Hidden("TutorialEnd", root);
        hud->levelFailDialogue = Hidden("Failed", root);
        hud->watchVideoToUnlock = Hidden("WatchVideo", root);
        // In the order of GameConstants::reasonOfFailure: 0 for time running out, 1 for the robot
        // destroyed.
        hud->reasonsOfLevelFail = {Hidden("TimeUp", root), Hidden("Destroyed", root)};
        hud->pauseDialogue = Hidden("Pause", root);
        hud->coinField = Hidden("CoinField", root);
        hud->coinField2 = Hidden("CoinField2", root);
        GameObject* coins = engine.CreateObject("Coins", root->transform());
        coins->AddComponent<RectTransform>();
        hud->coinText = coins->AddComponent<Text>();
        hud->coinText2 = coins->AddComponent<Text>();
        // The expected values in the tests derive from these three rates. The HUD halves the two
        // decreases, or quarters the timer's from level 14, and uses the increase as it is.
        hud->timeDecreaseAmount = 0.1f;
        hud->staminaDecreaseAmount = 0.2f;
        hud->staminaIncreaseAmount = 0.05f;
        // Last, so the HUD is enabled with its references and rates already set.
        root->SetActive(true);
        return hud;
    }
    /// Closes a dialog the way the objective's OK button does, through the HUD.
    void Play() { hud->ShowControls(hud->objectiveDialogue); }
    // Looks at the object's own switch, not its parents'. An empty reference counts as not shown.
    static bool Shown(const Ref<GameObject>& obj) { return obj && obj->activeSelf(); }

    GameObject* counterObject = nullptr;
    // The HUD of the latest Make; stale once the scene is unloaded.
    GpUiManager* hud = nullptr;
    // These add up over a whole test; Make does not reset them.
    int stopFlying = 0, warnings = 0, cancels = 0, deaths = 0, joystickOff = 0, pickUps = 0;
};
