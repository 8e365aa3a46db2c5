/*
 * Drives the menu screens without a real interface: the tests build small object trees by hand,
 * call the click handlers directly and read back PlayerPrefs, active flags and log lines.
 * MenusTest holds the engine, the captured log and a count of daily rewards; the star dialog and
 * robot screen fixtures add their own widgets to it. Wall-clock time is moved through
 * DateTime::clockOffsetTicks, while Run advances frames, so a day can pass without running one.
 * PlayerPrefs, GameConstants, Settings and the clock offset are global, so they are reset before
 * and after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "menus/DailyAwardHandler.h"
#include "menus/LevelSelectionScript.h"
#include "menus/MainMenuHandler.h"
#include "menus/RobotSelectionHandler.h"
#include "menus/handleRateUs.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "session/DailyRewardManager.h"
#include "session/GameConstants.h"

namespace {

// In ticks, the unit of TimeSpan and of the clock offset, so minutes can be multiplied straight
// into either.
constexpr int64_t Minute = TimeSpan::TicksPerSecond * 60;

class MenusTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetEcho(false);
        PlayerPrefs::DeleteAll();
        GameConstants::ResetForNewRun();
        Settings::Clear();
        Settings::Set("store.host", "store.test");
        Application::lastOpenedURL.clear();
        DateTime::clockOffsetTicks = 0;
        // This callback and the reward callback below capture the fixture, so TearDown has to
        // remove both before the fixture is destroyed. The id and the token are the handles for
        // doing so.
        logId = Debug::AddListener([this](const std::string& l) { lines.push_back(l); });
        DailyRewardManager::OnClaimReward.Add(&token, std::function<void()>([this] { ++rewards; }));
    }
    void TearDown() override {
        DailyRewardManager::OnClaimReward.RemoveAll(&token);
        Debug::RemoveListener(logId);
        engine.UnloadScene();
        PlayerPrefs::DeleteAll();
        GameConstants::ResetForNewRun();
        DateTime::clockOffsetTicks = 0;
        Settings::Clear();
    }
    void Run(double seconds) {
        // Adding 0.5 rounds to the nearest frame, so 0.9 s is 54 frames and Run(1.0 / 60) is
        // exactly one.
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) engine.Frame(1.0 / 60);
    }
    // The parent is set before the active flag, so an object made with active false is already in
    // its place in the tree when a test switches it on.
    GameObject* Make(const std::string& name, GameObject* parent = nullptr, bool active = true) {
        GameObject* go = GameObject::Create(name);
        if (parent) go->transform()->SetParent(parent->transform());
        go->SetActive(active);
        return go;
    }
    Button* MakeButton(const std::string& name, GameObject* parent) {
        return Make(name, parent)->AddComponent<Button>();
    }
    int Count(const std::string& line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }
    /// A new run of the process after `minutes` of wall-clock time.
    void RestartAfter(int64_t minutes) {
        // Scene objects and run-wide state go, PlayerPrefs stay, which is what a restart of the
        // process leaves behind. Pointers to components from before the call are dead afterwards,
        // so callers fetch a new clock from StartClock. The offset adds up over several calls, and
        // negative minutes turn the clock back.
        engine.UnloadScene();
        GameConstants::ResetForNewRun();
        DateTime::clockOffsetTicks += minutes * Minute;
    }
    DailyRewardManager* StartClock() {
        // Created inactive so that the component starts up on SetActive, after it has been
        // attached.
        GameObject* go = Make("Clock", nullptr, false);
        auto* m = go->AddComponent<DailyRewardManager>();
        go->SetActive(true);
        return m;
    }

    Engine engine;
    int logId = 0;
    std::vector<std::string> lines;
    int rewards = 0;
    struct Token : Object {
    } token;
};

TEST_F(MenusTest, AFreshInstallGetsOneRewardASecondAfterStart) {
    StartClock();
    EXPECT_EQ(Count("Difference of Days: 0"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("playingForTheFirstTime"), 1);
    // The two runs bracket the one second delay: nothing after 54 frames, one reward after 66. Two
    // more seconds then show that it does not repeat.
    Run(0.9);
    EXPECT_EQ(rewards, 0);
    Run(0.2);
    EXPECT_EQ(rewards, 1);
    Run(2);
    EXPECT_EQ(rewards, 1);
}

TEST_F(MenusTest, ARewardFallsDueAtTwentyFourHoursOfCountedTime) {
    DailyRewardManager* clock = StartClock();
    Run(1.5);
    ASSERT_EQ(rewards, 1);
    // Ten minutes of play, then quit.
    DateTime::clockOffsetTicks += 10 * Minute;
    // Stands for the save at quit. It stores the time counted so far, and the next start adds the
    // time spent away: 10 min plus 23 h 49 min makes 23 h 59 min, one minute short of a day.
    clock->SetDetails();
    auto counted = TimeSpan::Parse(PlayerPrefs::GetString("differnce"));
    ASSERT_TRUE(counted.has_value());
    EXPECT_NEAR(static_cast<double>(counted->ticks), 10.0 * Minute, TimeSpan::TicksPerSecond);
    // Back 23 h 49 min later: 23:59 counted, no reward.
    RestartAfter(23 * 60 + 49);
    clock = StartClock();
    // One such line from each of the two starts; the line written at a save has different wording
    // and is not counted.
    EXPECT_EQ(Count("Difference of Days: 0"), 2);
    Run(1.5);
    EXPECT_EQ(rewards, 1);
    // Quit at once, back a minute later: a whole day.
    clock->SetDetails();
    RestartAfter(1);
    // Drops the lines of the earlier starts, so the count below belongs to this start alone.
    lines.clear();
    StartClock();
    EXPECT_EQ(Count("Difference of Days: 1"), 1);
    Run(1.5);
    EXPECT_EQ(rewards, 2);
    // The count starts again from zero and was saved with the reward.
    auto saved = TimeSpan::Parse(PlayerPrefs::GetString("differnce"));
    ASSERT_TRUE(saved.has_value());
    // Less than a minute rather than zero, since real time goes on passing while the test runs.
    EXPECT_LT(saved->ticks, Minute);
}

TEST_F(MenusTest, TheClockIsStoredAtTheFirstCheckAndSavedAtQuitFromAnyScreen) {
    DailyRewardManager* clock = StartClock();
    // A first run killed before any save still counts from its start next time.
    ASSERT_TRUE(PlayerPrefs::HasKey("sysString"));
    ASSERT_TRUE(PlayerPrefs::HasKey("differnce"));
    // The main menu, and the clock with it, is gone in play; the player quits from there.
    clock->gameObject()->SetActive(false);
    // The quit has to reach the clock although its object is inactive, or the 30 minutes would be
    // lost. With them the next start counts 30 min plus 23 h 40 min, that is 24 h 10 min, one
    // whole day.
    DateTime::clockOffsetTicks += 30 * Minute;
    engine.BroadcastQuit();
    auto counted = TimeSpan::Parse(PlayerPrefs::GetString("differnce"));
    ASSERT_TRUE(counted.has_value());
    EXPECT_NEAR(static_cast<double>(counted->ticks), 30.0 * Minute, TimeSpan::TicksPerSecond);
    EXPECT_EQ(Count("Difference of Days at save: 0"), 1);
    // Back a day less twenty minutes later: the half hour of play makes up the day.
    RestartAfter(24 * 60 - 20);
    StartClock();
    EXPECT_EQ(Count("Difference of Days: 1"), 1);
}

TEST_F(MenusTest, AClockMovedBackDelaysTheNextReward) {
    DailyRewardManager* clock = StartClock();
    clock->SetDetails();
    RestartAfter(-120);
    StartClock();
    auto span = GameConstants::difference;
    // A negative span is kept as it is, not raised to zero, so the two hours must be made up
    // before a day is full. As whole days, minus two hours still reads as 0.
    EXPECT_NEAR(static_cast<double>(span.ticks), -120.0 * Minute, 1.0 * Minute);
    EXPECT_EQ(Count("Difference of Days: 0"), 2);
}

TEST_F(MenusTest, StoredClockTextThatDoesNotParseReadsAsItsDefault) {
    // Marks the install as not new, so the first-start reward cannot hide what the bad text does.
    // With both values at their defaults the span is about zero, and no reward follows.
    PlayerPrefs::SetInt("playingForTheFirstTime", 1);
    PlayerPrefs::SetString("sysString", "yesterday");
    PlayerPrefs::SetString("differnce", "a long time");
    StartClock();
    EXPECT_EQ(Count("DailyRewardManager: stored sysString \"yesterday\" is not a date; counting from now"), 1);
    EXPECT_EQ(Count("DailyRewardManager: stored differnce \"a long time\" is not a time span; using 00:00:00"), 1);
    EXPECT_EQ(Count("Difference of Days: 0"), 1);
    Run(1.5);
    EXPECT_EQ(rewards, 0);
}

TEST_F(MenusTest, ClaimingPaysExactlyOneThousandAndClosesTheDialog) {
    // The purse and the lifetime total start at different values, so adding to the wrong key or
    // writing one over the other would show.
    PlayerPrefs::SetInt("coins", 7);
    PlayerPrefs::SetInt("totalCoinsEarned", 70);
    GameObject* dialog = Make("DailyAward");
    dialog->AddComponent<DailyAwardHandler>()->ClaimAwardClicked();
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 1007);
    EXPECT_EQ(PlayerPrefs::GetInt("totalCoinsEarned"), 1070);
    EXPECT_FALSE(dialog->activeSelf());
}

TEST_F(MenusTest, TheRatingPromptComesEveryThirdAppearanceUntilRatedOrDeclined) {
    std::vector<int> shownAt;
    for (int appearance = 1; appearance <= 9; ++appearance) {
        // Set after the prompts at 3 and 6, this suppresses the one that would fall due at 9.
        if (appearance == 7) PlayerPrefs::SetInt("RateUs", 1);
        // A new menu for each appearance, so the counting can be carried from one to the next by
        // PlayerPrefs alone.
        GameObject* menu = Make("MainMenu", nullptr, false);
        GameObject* prompt = Make("RateUs", menu, false);
        auto* h = menu->AddComponent<MainMenuHandler>();
        h->rateUsDialogue = prompt;
        h->welcomeBonus = Make("WelcomeBonus", menu, false);
        menu->SetActive(true);
        Run(1.0 / 60);
        if (prompt->activeSelf()) shownAt.push_back(appearance);
        EXPECT_EQ(h->welcomeBonus->activeSelf(), appearance == 1);
        engine.UnloadScene();
    }
    EXPECT_EQ(shownAt, (std::vector<int>{3, 6}));
    // The counter starts from a default of 1 and rises once per appearance, also after the prompt
    // is turned off: 1 plus 9 is 10.
    EXPECT_EQ(PlayerPrefs::GetInt("RateIt", 1), 10);
    EXPECT_EQ(PlayerPrefs::GetInt("FIRST_TIME"), 1);
}

class StarDialogTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        // The dialog stays inactive until its sprites, stars and boxes are assigned, because its
        // start-up already needs them to show five empty stars.
        GameObject* dialog = Make("StarRating", nullptr, false);
        rate = dialog->AddComponent<handleRateUs>();
        rate->ClickedStar = Sprite::Get("icon_star");
        rate->UnclickedStar = Sprite::Get("icon_lock");
        rate->Stars = Make("Stars", dialog);
        for (int i = 0; i < 5; ++i) stars.push_back(Make("Star", rate->Stars.get())->AddComponent<Image>());
        rate->RateUsBox = Make("RateUsBox", dialog);
        rate->ThanksBox = Make("ThanksBox", dialog, false);
        rate->SubmitButton = Make("Submit", dialog, false);
        dialog->SetActive(true);
    }
    int Filled() const {
        int n = 0;
        for (Image* s : stars) n += s->sprite == rate->ClickedStar;
        return n;
    }
    handleRateUs* rate = nullptr;
    std::vector<Image*> stars;
};

TEST_F(StarDialogTest, StarsFillFromTheLeftAndSubmitAppearsWithTheFirst) {
    EXPECT_EQ(Filled(), 0);
    EXPECT_FALSE(rate->SubmitButton->activeSelf());
    // The argument is the number of stars to fill, not a zero-based index. Going from 5 to 1 shows
    // that stars are emptied again, and zero or less fills none.
    const std::pair<int, int> cases[] = {{3, 3}, {5, 5}, {1, 1}, {0, 0}, {-2, 0}};
    for (auto [index, filled] : cases) {
        rate->starCliked(index);
        EXPECT_EQ(Filled(), filled) << index;
        EXPECT_EQ(lines.back(), "SRRR:" + std::to_string(index));
    }
    // Checked after the calls with 0 and -2, so Submit has to be up even though no star is filled
    // any more.
    EXPECT_TRUE(rate->SubmitButton->activeSelf());
}

TEST_F(StarDialogTest, OnlyFourOrFiveStarsOpenTheStorePage) {
    for (int stars = 1; stars <= 5; ++stars) {
        // Without clearing the link and the key, a round could pass on what the round before it
        // left. The loop's stars is a plain number and hides the fixture's list of the same name.
        Application::lastOpenedURL.clear();
        PlayerPrefs::DeleteKey("RateUs");
        rate->starCliked(stars);
        rate->RateUsSubmit();
        EXPECT_EQ(PlayerPrefs::GetInt("RateUs"), 1);
        EXPECT_TRUE(rate->ThanksBox->activeSelf());
        EXPECT_FALSE(rate->RateUsBox->activeSelf());
        // The star dialog's link carries no language.
        EXPECT_EQ(Application::lastOpenedURL,
                  stars > 3 ? "https://store.test/store/apps/details?id=" + Application::identifier() : "")
            << stars;
    }
}

class RobotScreenTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        // Skips the guided purchase, which would lock other controls; the test for it deletes this
        // key again. The screen is left inactive so that a test can set its own coins first.
        PlayerPrefs::SetInt("RobotSelectionFirstTime", 1);
        screen = Make("RobotSelection", nullptr, false);
        r = screen->AddComponent<RobotSelectionHandler>();
        // Prices, stamina values and sprites are matched by index: robot 1 costs 2000 and fills
        // 0.2 of the bar.
        r->costDetails = {0, 2000, 5000, 9000, 15000};
        r->staminaDetails = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
        for (int i = 0; i < 5; ++i) r->robotSprites.push_back(Make("Robot" + std::to_string(i), screen));
        r->selectButton = MakeButton("Select", screen);
        r->buyButton = MakeButton("Buy", screen);
        r->leftArrow = MakeButton("Left", screen);
        r->rightArrow = MakeButton("Right", screen);
        r->stamina = Make("Stamina", screen)->AddComponent<Image>();
        r->cost = Make("Cost", screen)->AddComponent<Text>();
        r->totalCoinsText = Make("Coins", screen)->AddComponent<Text>();
        r->confirmationDialogue = Make("Confirm", screen, false);
        r->purchaseSuccessfulDialogue = Make("Done", screen, false);
        r->notEnoughCoinsDialogue = Make("Poor", screen, false);
    }
    // Returns the index of the visible robot, or -1 when none or more than one is visible, so a
    // sprite left on by mistake fails the comparison.
    int Shown() const {
        int shown = -1, count = 0;
        for (size_t i = 0; i < r->robotSprites.size(); ++i)
            if (r->robotSprites[i]->activeSelf()) shown = static_cast<int>(i), ++count;
        return count == 1 ? shown : -1;
    }
    GameObject* screen = nullptr;
    RobotSelectionHandler* r = nullptr;
};

TEST_F(RobotScreenTest, ACoinOfferWithNoVideoToShowEndsAtOnce) {
    // No ad service is installed: nothing is ever available.
    screen->SetActive(true);
    r->watchVideoToGetCoins();
    EXPECT_FALSE(GameConstants::addCoins);
    EXPECT_EQ(Count("Rewarded Button Clicked... NotRewardedVideoAvailable 4"), 1);
}

TEST_F(RobotScreenTest, ArrowsStopAtTheFirstAndTheLastRobot) {
    screen->SetActive(true);
    EXPECT_EQ(Shown(), 0);
    EXPECT_FALSE(r->leftArrow->gameObject()->activeSelf());
    EXPECT_TRUE(r->rightArrow->gameObject()->activeSelf());
    // False steps to the right. Four steps from robot 0 reach robot 4, the last, where the right
    // arrow goes away; Buy is offered because that robot is not owned.
    for (int i = 0; i < 4; ++i) r->ArrowClicked(false);
    EXPECT_EQ(r->currentRobot, 4);
    EXPECT_EQ(Shown(), 4);
    EXPECT_TRUE(r->leftArrow->gameObject()->activeSelf());
    EXPECT_FALSE(r->rightArrow->gameObject()->activeSelf());
    EXPECT_EQ(r->cost->text, "15000");
    EXPECT_FLOAT_EQ(r->stamina->fillAmount, 0.5f);
    EXPECT_TRUE(r->buyButton->gameObject()->activeSelf());
    EXPECT_FALSE(r->selectButton->gameObject()->activeSelf());
}

TEST_F(RobotScreenTest, APurchaseNeedsTheWholePriceAndTakesNoMore) {
    struct Case {
        int coins;
        bool bought;
    };
    // One coin below the price of robot 1 and exactly the price: 1999 is refused and left
    // untouched, 2000 is accepted and leaves 0.
    for (Case c : {Case{1999, false}, Case{2000, true}}) {
        PlayerPrefs::SetInt("coins", c.coins);
        PlayerPrefs::SetInt("totalCoinsEarned", 5000);
        PlayerPrefs::DeleteKey("robot1");
        screen->SetActive(true);
        // One step has to land on robot 1 in both rounds, so activating the screen must begin at
        // robot 0 again; a step from robot 1 would offer robot 2 at 5000.
        r->ArrowClicked(false);
        r->BuyClicked();
        EXPECT_TRUE(r->confirmationDialogue->activeSelf());
        r->YesClicked();
        EXPECT_FALSE(r->confirmationDialogue->activeSelf());
        EXPECT_EQ(r->purchaseSuccessfulDialogue->activeSelf(), c.bought) << c.coins;
        EXPECT_EQ(r->notEnoughCoinsDialogue->activeSelf(), !c.bought) << c.coins;
        EXPECT_EQ(PlayerPrefs::GetInt("coins"), c.bought ? 0 : c.coins);
        EXPECT_EQ(PlayerPrefs::GetInt("robot1"), c.bought ? 1 : 0);
        // Spending lowers the purse but not the lifetime total.
        EXPECT_EQ(PlayerPrefs::GetInt("totalCoinsEarned"), 5000);
        EXPECT_EQ(r->selectButton->gameObject()->activeSelf(), c.bought);
        EXPECT_EQ(r->totalCoinsText->text, c.bought ? "0" : std::to_string(c.coins));
        // The argument is true after a refusal and false after a purchase.
        r->OkButtonClicked(!c.bought);
        screen->SetActive(false);
    }
}

TEST_F(RobotScreenTest, TheGuidedPurchaseIsFreeAndLocksTheOtherControls) {
    PlayerPrefs::DeleteKey("RobotSelectionFirstTime");
    // Assigned before activation, since the guide starts there and disables the back button at
    // once.
    r->backButton = MakeButton("Back", screen);
    r->yesButton = MakeButton("Yes", r->confirmationDialogue.get());
    r->okButton = MakeButton("Ok", r->purchaseSuccessfulDialogue.get());
    screen->SetActive(true);
    EXPECT_TRUE(r->isShowingTutorial);
    EXPECT_EQ(PlayerPrefs::GetInt("RobotSelectionFirstTime"), 1);
    EXPECT_FALSE(r->backButton->interactable);
    EXPECT_FALSE(r->selectButton->gameObject()->activeSelf());
    EXPECT_TRUE(r->buyButton->gameObject()->activeSelf());
    r->BuyClicked();
    EXPECT_FLOAT_EQ(r->buyButton->transform()->localScale.x, 0.8f);
    // The purse is empty, so success here means the price was not checked.
    r->YesClicked();
    EXPECT_TRUE(r->purchaseSuccessfulDialogue->activeSelf());
    r->OkButtonClicked(false);
    EXPECT_FALSE(r->isShowingTutorial);
    EXPECT_TRUE(r->backButton->interactable);
    EXPECT_TRUE(r->selectButton->gameObject()->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 0);
    // The guide leaves no ownership record for robot 1, so its purchase can still be made for
    // coins.
    EXPECT_FALSE(PlayerPrefs::HasKey("robot1"));
}

TEST_F(MenusTest, LockOverlaysFollowTheUnlockedCount) {
    GameObject* screen = Make("LevelSelection", nullptr, false);
    auto* ls = screen->AddComponent<LevelSelectionScript>();
    ls->levelCards = Make("Cards", screen);
    std::vector<GameObject*> cards;
    for (int i = 0; i < 16; ++i) {
        // The order in which the children are made matters: they are reached by index, with Lock
        // at 0, WatchVideo at 1 and Number at 2.
        GameObject* card = Make("Level" + std::to_string(i + 1), ls->levelCards.get());
        Make("Lock", card, false);
        Make("WatchVideo", card, false);
        Make("Number", card);
        cards.push_back(card);
    }
    // Lists the locked cards by level number, counted from 1. On the way it checks that Lock and
    // WatchVideo agree and that Number stays visible.
    auto locked = [&] {
        std::vector<int> out;
        for (int i = 0; i < 16; ++i) {
            Transform* t = cards[i]->transform();
            bool lock = t->GetChild(0)->gameObject()->activeSelf();
            EXPECT_EQ(lock, t->GetChild(1)->gameObject()->activeSelf());
            EXPECT_TRUE(t->GetChild(2)->gameObject()->activeSelf());
            if (lock) out.push_back(i + 1);
        }
        return out;
    };
    screen->SetActive(true);  // a fresh install: LevelsUnlocked absent
    EXPECT_EQ(locked().size(), 15u);
    EXPECT_EQ(locked().front(), 2);
    // 16 is the number of cards and 40 goes beyond it; a stored count that is too large must
    // unlock them all without reaching past the last card.
    for (int n : {16, 40}) {
        PlayerPrefs::SetInt("LevelsUnlocked", n);
        ls->unlockLevels();
        EXPECT_TRUE(locked().empty()) << n;
    }
}

}
