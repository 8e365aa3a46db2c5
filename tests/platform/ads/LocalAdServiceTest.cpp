/*
 * Drives the local ad service through the static AdService calls and watches its events, panel and
 * log. A rewarded video is loaded, becomes available after a wait, is shown, and ends in a
 * completion or an early close. The shared fixture sets 2 s for a load and 5 s for a video, and
 * the lengths of the runs are chosen around those.
 */
#include "platform/ServicesFixture.h"
#include "platform/ads/AdService.h"
#include "platform/ads/AdVideoPanel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

using LocalAdServiceTest = LocalAdsTest;

// The first request is 1.9 s old at one check and 2.1 s at the next, either side of the 2 s delay.
// Game time is nearly stopped, so a delay counted in it would not run out.
TEST_F(LocalAdServiceTest, ALoadBecomesAvailableAfterItsDelayOfRealTimeOnlyWithFill) {
    for (bool fill : {true, false}) {
        SCOPED_TRACE(fill ? "fill" : "no fill");
        LocalAdService fresh;
        engine.AddModule(&fresh);
        Settings::SetBool("ads.fill", fill);
        Time::SetTimeScale(0.00001f);
        EXPECT_FALSE(AdService::IsRewardedVideoAvailable(4));
        AdService::LoadRewardedVideo(4);
        Run(1.5);
        // A second request while loading does not restart the delay.
        AdService::LoadRewardedVideo(4);
        Run(0.4);
        EXPECT_FALSE(AdService::IsRewardedVideoAvailable(4));
        Run(0.2);
        EXPECT_EQ(AdService::IsRewardedVideoAvailable(4), fill);
        EXPECT_FALSE(AdService::IsRewardedVideoAvailable(3)) << "placements are loaded apart";
        engine.RemoveModule(&fresh);
    }
}

// Nothing is raised inside Initialize itself; the 0.5 s delay runs out within the 1 s given.
TEST_F(LocalAdServiceTest, InitialisationSucceedsLaterAndOnce) {
    int raised = 0;
    AdService::OnInitializationSucceeded.Add(listener, [&] { ++raised; });
    AdService::Initialize(false);
    EXPECT_EQ(raised, 0);
    EXPECT_FALSE(ads.initialized());
    Run(1.0);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(ads.initialized());
    EXPECT_FALSE(ads.consent());
}

// Each test starts with a video just shown. Its panel is gone once it ends, so the video pointer
// must not be used after that.
class VideoTest : public LocalAdsTest {
protected:
    void SetUp() override {
        LocalAdsTest::SetUp();
        AdService::OnRewardedVideoCompleted.Add(listener, [this] { ++completed; });
        AdService::LoadRewardedVideo(4);
        Run(2.1);
        ASSERT_TRUE(AdService::IsRewardedVideoAvailable(4));
        AdService::ShowRewardedVideo(4);
        ASSERT_NE(ads.panel(), nullptr);
        video = ads.panel()->GetComponent<AdVideoPanel>();
    }
    int completed = 0;
    AdVideoPanel* video = nullptr;
};

TEST_F(VideoTest, WatchedToTheEndInRealTimeRaisesOneCompletion) {
    EXPECT_FALSE(AdService::IsRewardedVideoAvailable(4)) << "a shown video is used up";
    Time::SetTimeScale(0.00001f);
    Run(2.0);
    // 2 of 5 seconds fill 0.4 of the bar and leave 3 on the countdown.
    EXPECT_NEAR(video->progressBar->fillAmount, 0.4f, 0.01f);
    EXPECT_EQ(video->countdown->text, "Reward in 3");
    EXPECT_EQ(completed, 0);
    Run(3.1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(ads.panel(), nullptr);
    Run(5.0);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Count("Ad service: rewarded video completed"), 1);
}

TEST_F(VideoTest, ClosedEarlyThroughItsButtonRaisesNothing) {
    Run(1.0);
    ASSERT_EQ(UiDriver::Click(video->closeButton->gameObject()), "");
    Run(0.1);
    EXPECT_EQ(ads.panel(), nullptr);
    // Together with the first second this outlasts the 5 s video, so a completion still pending
    // would be counted.
    Run(6.0);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(Count("Ad service: rewarded video closed early"), 1);
}

TEST_F(VideoTest, ItCoversEverythingAndASecondShowWaitsForItsEnd) {
    UiHit hit = ui.HitTest({100, 600});
    ASSERT_NE(hit.element, nullptr);
    EXPECT_EQ(hit.element->Path(), "/AdVideoPanel/Screen");
    AdService::LoadRewardedVideo(4);
    Run(2.1);
    // The first video is about 2 s into its 5, so its panel is still up and must remain the single
    // one.
    AdService::ShowRewardedVideo(4);
    EXPECT_EQ(engine.FindObjectsOfType<AdVideoPanel>().size(), 1u);
}

TEST_F(LocalAdServiceTest, ShowingWithNothingLoadedShowsNothing) {
    AdService::ShowRewardedVideo(4);
    Run(0.1);
    EXPECT_EQ(ads.panel(), nullptr);
    EXPECT_TRUE(engine.FindObjectsOfType<AdVideoPanel>(true).empty());
}

}
