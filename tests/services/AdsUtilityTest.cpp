/*
 * Tests the rewarded video offer and the store link. The first tests use the recording fake and
 * compare its placements and the log exactly. The last fixture runs the consent dialog against the
 * local ad service with short, fixed delays, so that loading, closing and watching play out in
 * simulated time.
 */
#include "ServicesFixture.h"
#include "platform/ads/AdVideoPanel.h"
#include "platform/ads/LocalAdService.h"
#include "platform/core/Prefab.h"
#include "platform/ui/Button.h"
#include "services/AdsUtility.h"
#include "services/ConsentScript.h"

namespace {

using AdsUtilityTest = GameServicesTest;

// Compared with whole log lines, so the wording must match the logged text exactly.
const std::string Toast = "Toast: No video is available. Please try again later.";

TEST_F(AdsUtilityTest, AReadyVideoIsShownAndTheNextOneLoaded) {
    ads.available = true;
    AdsUtility::showRewardedVideo();
    EXPECT_EQ(ads.shows, std::vector<int>{4});
    EXPECT_EQ(ads.loads, std::vector<int>{4});
    EXPECT_EQ(lines, (std::vector<std::string>{"Rewarded Button Clicked... showRewardedVideo",
                                               "Rewarded Button Clicked... IsRewardedVideoAvailable 4"}));
}

// The fake has no video by default, so two offers must give two loads and two toasts, with nothing
// shown.
TEST_F(AdsUtilityTest, EachOfferWithoutAVideoAsksForOneAndShowsTheToast) {
    AdsUtility::showRewardedVideo();
    AdsUtility::showRewardedVideo();
    EXPECT_TRUE(ads.shows.empty());
    EXPECT_EQ(ads.loads, (std::vector<int>{4, 4}));
    EXPECT_EQ(Count("Rewarded Button Clicked... NotRewardedVideoAvailable 4"), 2);
    EXPECT_EQ(Count(Toast), 2);
    EXPECT_EQ(lines[0], "Rewarded Button Clicked... showRewardedVideo");
    EXPECT_EQ(lines[1], "Rewarded Button Clicked... NotRewardedVideoAvailable 4");
    EXPECT_EQ(lines[2], Toast);
}

TEST_F(AdsUtilityTest, TheRateLinkIsTheStoreDetailsPageOfTheBundle) {
    // The host is used with its port, as the expected address shows.
    Settings::Set("store.host", "store.test:8443");
    AdsUtility::openRateApp();
    EXPECT_EQ(Application::lastOpenedURL, "https://store.test:8443/store/apps/details?id=" + Application::identifier());
}

/// The whole road over the local service: consent, first load, offers, close and watch.
class RewardedRoadTest : public GameServicesTest {
protected:
    void SetUp() override {
        GameServicesTest::SetUp();
        Settings::SetNumber("ads.load_delay_s", 2.0);
        Settings::SetNumber("ads.video_s", 5.0);
        local = std::make_unique<LocalAdService>();
        engine.AddModule(local.get());
        GameObject* go = Instantiate(Prefab(SceneFiles::LoadPrefab("ConsentDialog")));
        AdService::OnRewardedVideoCompleted.Add(go, [this] { ++rewards; });
        Run(0.1);
        // Answering yes starts the service. The 3 s that follow outlast the 2 s load delay, so a
        // video is ready when the test body begins.
        go->GetComponent<ConsentScript>()->Yes();
        Run(3.0);
    }
    // The engine holds a raw pointer to the service, so the module is removed before the object is
    // destroyed.
    void TearDown() override {
        engine.RemoveModule(local.get());
        local.reset();
        GameServicesTest::TearDown();
    }
    std::unique_ptr<LocalAdService> local;
    int rewards = 0;
};

TEST_F(RewardedRoadTest, ClosingEarlyGrantsNothingAndWatchingGrantsOnce) {
    AdsUtility::showRewardedVideo();
    ASSERT_NE(local->panel(), nullptr);
    Run(1.0);
    ASSERT_EQ(Click("AdVideoPanel", "Close"), "");
    // Covers the 2 s load of the next video, and also passes the moment when the closed 5 s video
    // would have ended, so a late reward would show up here.
    Run(6.0);
    EXPECT_EQ(rewards, 0);

    AdsUtility::showRewardedVideo();
    ASSERT_NE(local->panel(), nullptr) << "the offer asked for the next video";
    // Just longer than the 5 s video, so it plays to its end.
    Run(5.1);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(Count(Toast), 0);
}

}
