/*
 * Checks how GameManager, once activated, turns the static flags in GameConstants into a set of
 * active scene objects, and how it passes on reward and video events while enabled. The fixture
 * builds the scene from inactive objects, wires them to the router and activates the router last,
 * so routing flags must be set before that point. VideoScreen replaces the real screens and counts
 * the calls it gets. The flags outlive any one fixture, which is why they are reset both before
 * and after each test.
 */
#include <gtest/gtest.h>

#include <map>

#include "menus/MenusRegistration.h"
#include "platform/ads/AdService.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "session/DailyRewardManager.h"
#include "session/GameConstants.h"
#include "session/GameManager.h"
#include "session/SessionRegistration.h"

namespace {
/// Stands in for a screen that takes a rewarded video.
class VideoScreen : public Behaviour {
public:
    int completions = 0;
    int watchVideoLevels = 0;
    // The flag drops whichever screen takes the call, so unlockNextLevel is false after a
    // completion at either LevelEnd or RobotSelection.
    void RewardedVideoComplete() {
        ++completions;
        GameConstants::unlockNextLevel = false;
    }
    void startWatchVideoLevel() { ++watchVideoLevels; }
};

class GameManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterSessionTypes();
        RegisterMenusTypes();
        TypeRegistry::Get()
            .Type<VideoScreen>("VideoScreen")
            .Op("RewardedVideoComplete", &VideoScreen::RewardedVideoComplete)
            .Op("startWatchVideoLevel", &VideoScreen::startWatchVideoLevel);
        GameConstants::ResetForNewRun();
    }
    void TearDown() override { GameConstants::ResetForNewRun(); }

    // Objects start inactive so that a later activation can be put down to the router. A second
    // object of the same name replaces the first one's entry in the map.
    GameObject* Hidden(const std::string& name) {
        GameObject* go = GameObject::Create(name);
        go->SetActive(false);
        objects[name] = go;
        return go;
    }

    /// Builds a scene with every object the router activates, inactive, and starts the router.
    GameManager* StartRouter() {
        GameObject* routerObject = Hidden("GameManager");
        auto* gm = routerObject->AddComponent<GameManager>();
        gm->mainMenu = Hidden("MainMenu");
        gm->ssDetails = {Hidden("LevelSelection"), Hidden("SelectionCamera")};
        gm->levelHandler = Hidden("LevelHandler");
        gm->gpManager = Hidden("GamePlayManager");
        gm->gpUiManager = Hidden("Hud");
        gm->Environment = Hidden("City");
        gm->character = Hidden("Robot");
        gm->npcManager = Hidden("NPC Manager");
        gm->mainCam = Hidden("MainCamera");
        gm->dailyAwardDialogue = Hidden("DailyAward");
        for (const char* n : {"LevelEnd", "RobotSelection", "LevelSelectionScreen"}) {
            screens[n] = Hidden(n)->AddComponent<VideoScreen>();
        }
        gm->levelEndHandler = screens["LevelEnd"];
        gm->robotSelectionHandler = screens["RobotSelection"];
        gm->levelSelectionScript = screens["LevelSelectionScreen"];
        // Comes after all the wiring because the router acts on its fields at once: callers
        // compare the active objects right after this returns, with no frame run in between.
        routerObject->SetActive(true);
        return gm;
    }

    // Walks a fixed list of names, so the text does not depend on activation order: with only City
    // and Robot active it is "City Robot". Each name must already be in the map, since a missing
    // one would be inserted as null and then dereferenced.
    std::string ActiveSet() {
        std::string out;
        for (const char* n : {"MainMenu", "LevelSelection", "SelectionCamera", "City", "LevelHandler", "MainCamera",
                              "NPC Manager", "Hud", "GamePlayManager", "Robot"}) {
            if (objects[n]->activeSelf()) out += std::string(out.empty() ? "" : " ") + n;
        }
        return out;
    }

    Engine engine;
    // Neither map owns what it points to. The objects go with UnloadScene, so entries must be
    // cleared or overwritten before they are used again.
    std::map<std::string, GameObject*> objects;
    std::map<std::string, VideoScreen*> screens;
};

TEST_F(GameManagerTest, RoutesEachFlagCombinationToOneScreenAndClearsItsFlags) {
    struct Case {
        bool takeToSs, playLevel, takeToMm;
        const char* active;
    };
    // Covers all eight combinations. TakeToSs decides first, then takeToMm, then PlayLevel, and
    // the main menu opens when none is set. {false, true, true} is the one row that leaves
    // PlayLevel true, because the menu opens without using it up.
    const Case cases[] = {
        {false, false, false, "MainMenu"},
        {false, false, true, "MainMenu"},
        {false, true, true, "MainMenu"},  // the main menu wins over PlayLevel
        {false, true, false, "City LevelHandler MainCamera NPC Manager Hud GamePlayManager Robot"},
        {true, true, false, "LevelSelection SelectionCamera"},  // the selection screens win
        {true, false, false, "LevelSelection SelectionCamera"},
        {true, true, true, "LevelSelection SelectionCamera"},
        {true, false, true, "LevelSelection SelectionCamera"},
    };
    for (const Case& c : cases) {
        engine.UnloadScene();
        objects.clear();
        GameConstants::TakeToSs = c.takeToSs;
        GameConstants::PlayLevel = c.playLevel;
        GameConstants::takeToMm = c.takeToMm;
        StartRouter();
        SCOPED_TRACE(testing::Message() << c.takeToSs << c.playLevel << c.takeToMm);
        EXPECT_EQ(ActiveSet(), c.active);
        EXPECT_FALSE(GameConstants::TakeToSs);
        EXPECT_FALSE(GameConstants::takeToMm);
        // PlayLevel is cleared whenever play or the selection screens are entered.
        EXPECT_EQ(GameConstants::PlayLevel, c.playLevel && c.takeToMm && !c.takeToSs);
    }
}

TEST_F(GameManagerTest, EntersPlayActivatingInTheRoutersOrder) {
    std::vector<std::string> order;
    struct Witness : Behaviour {
        // A local struct cannot use the test's own variables, so each witness is handed a pointer
        // to the list; until then it is null and enabling records nothing.
        std::vector<std::string>* order = nullptr;
        void OnEnable() override {
            if (order) order->push_back(name());
        }
    };
    GameConstants::PlayLevel = true;
    // Attach witnesses before the router starts, to the objects it will create.
    GameObject* routerObject = Hidden("GameManager");
    auto* gm = routerObject->AddComponent<GameManager>();
    auto witness = [&](const char* n) {
        GameObject* go = Hidden(n);
        go->AddComponent<Witness>()->order = &order;
        return go;
    };
    // The wiring order differs from the expected one, with Robot first here and last there, so the
    // result cannot come from the order of creation or assignment.
    gm->character = witness("Robot");
    gm->gpManager = witness("GamePlayManager");
    gm->gpUiManager = witness("Hud");
    gm->npcManager = witness("NPC Manager");
    gm->mainCam = witness("MainCamera");
    gm->levelHandler = witness("LevelHandler");
    gm->Environment = witness("City");
    routerObject->SetActive(true);
    EXPECT_EQ(order, (std::vector<std::string>{"City", "LevelHandler", "MainCamera", "NPC Manager", "Hud",
                                               "GamePlayManager", "Robot"}));
}

TEST_F(GameManagerTest, HandsEachCompletedVideoToExactlyOneScreen) {
    struct Case {
        bool unlockNextLevel, addCoins;
        const char* screen;
        bool addCoinsAfter;
    };
    const Case cases[] = {
        {true, false, "LevelEnd", false},
        {false, true, "RobotSelection", false},
        {true, true, "LevelEnd", true},  // the level-end offer wins and addCoins stays set
        {false, false, "LevelSelectionScreen", false},
    };
    for (const Case& c : cases) {
        engine.UnloadScene();
        objects.clear();
        screens.clear();
        StartRouter();
        // Both flags are written in each row, so the addCoins left true by {true, true} does not
        // reach the next one.
        GameConstants::unlockNextLevel = c.unlockNextLevel;
        GameConstants::addCoins = c.addCoins;
        AdService::OnRewardedVideoCompleted.Raise();
        SCOPED_TRACE(c.screen);
        for (auto& [name, screen] : screens) {
            // Summing both counters catches a call to the wrong operation too, and the
            // watchVideoLevels check below tells them apart. For {false, false},
            // LevelSelectionScreen has 0 completions and 1 watchVideoLevels, a total of 1.
            int calls = screen->completions + screen->watchVideoLevels;
            EXPECT_EQ(calls, name == c.screen ? 1 : 0) << name;
        }
        EXPECT_EQ(screens["LevelSelectionScreen"]->watchVideoLevels, std::string(c.screen) == "LevelSelectionScreen");
        EXPECT_EQ(GameConstants::addCoins, c.addCoinsAfter);
    }
}

TEST_F(GameManagerTest, ACoinVideoClosedEarlyLeavesTheNextVideoToItsOwnOffer) {
    StartRouter();
    GameConstants::addCoins = true;
    // If closing left addCoins set, the next completed video would go to RobotSelection, as it
    // does for {false, true} in the test above.
    AdService::OnRewardedVideoClosed.Raise();
    EXPECT_FALSE(GameConstants::addCoins);
    // Then a locked level's video, watched to the end: the level opens, no coins are paid.
    AdService::OnRewardedVideoCompleted.Raise();
    EXPECT_EQ(screens["RobotSelection"]->completions, 0);
    EXPECT_EQ(screens["LevelSelectionScreen"]->watchVideoLevels, 1);
}

TEST_F(GameManagerTest, ListensOnlyWhileEnabled) {
    GameManager* gm = StartRouter();
    DailyRewardManager::OnClaimReward.Raise();
    EXPECT_TRUE(objects["DailyAward"]->activeSelf());
    // Hidden again by hand so that a second opening would show in the last checks.
    objects["DailyAward"]->SetActive(false);
    gm->gameObject()->SetActive(false);
    DailyRewardManager::OnClaimReward.Raise();
    AdService::OnRewardedVideoCompleted.Raise();
    EXPECT_FALSE(objects["DailyAward"]->activeSelf());
    EXPECT_EQ(screens["LevelSelectionScreen"]->watchVideoLevels, 0);
}
}
