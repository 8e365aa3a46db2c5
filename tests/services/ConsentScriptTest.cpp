/*
 * Tests how the consent dialog asks, stores the answer and starts the ad service. Each simulated
 * start replaces the scene while the stored preferences survive, which is how a later start finds
 * an earlier answer. The fake provider records each initialisation and load, and the tests raise
 * the success event by hand because the fake never does.
 */
#include "ServicesFixture.h"
#include "platform/core/Prefab.h"
#include "services/AdsUtility.h"
#include "services/ConsentScript.h"

namespace {

class ConsentScriptTest : public GameServicesTest {
protected:
    /// A start of the game: a fresh scene with the consent dialog prefab in it.
    ConsentScript* StartGame() {
        // Removes the dialog of the previous start, so pointers returned by earlier calls must not
        // be used afterwards.
        engine.UnloadScene();
        GameObject* go = Instantiate(Prefab(SceneFiles::LoadPrefab("ConsentDialog")));
        Run(2.0 / 60);
        return go->GetComponent<ConsentScript>();
    }
};

TEST_F(ConsentScriptTest, TheFirstStartAsksAndStartsNothingUntilAnswered) {
    ConsentScript* consent = StartGame();
    ASSERT_TRUE(consent->dilog);
    EXPECT_TRUE(consent->dilog->activeSelf());
    Run(1.0);
    EXPECT_TRUE(ads.initialised.empty());
    EXPECT_TRUE(ads.loads.empty());
    EXPECT_FALSE(PlayerPrefs::HasKey("ConsentAccepted"));
}

TEST_F(ConsentScriptTest, EachAnswerStartsTheServiceWithItNowAndAtEveryLaterStart) {
    for (const char* answer : {"Yes", "No"}) {
        SCOPED_TRACE(answer);
        PlayerPrefs::DeleteAll();
        // Assigns into the existing object, so the provider pointer set by the fixture stays
        // valid.
        ads = FakeAds{};
        const bool yes = std::string(answer) == "Yes";
        ConsentScript* consent = StartGame();
        // Through the dialog's own button, as the player answers.
        ASSERT_EQ(Click("ConsentScript", answer), "");
        Run(2.0 / 60);
        EXPECT_EQ(ads.initialised, std::vector<bool>{yes});
        EXPECT_FALSE(consent->dilog->activeSelf());
        // Stored as 1 for "No" as well: the key says that the question was answered, not what the
        // answer was.
        EXPECT_EQ(PlayerPrefs::GetInt("ConsentAccepted"), 1);
        EXPECT_TRUE(ads.loads.empty()) << "the first load waits for the initialisation";
        AdService::OnInitializationSucceeded.Raise();
        EXPECT_EQ(ads.loads, std::vector<int>{4});

        for (int start = 0; start < 2; ++start) {
            consent = StartGame();
            EXPECT_FALSE(consent->dilog->activeSelf());
        }
        EXPECT_EQ(ads.initialised, (std::vector<bool>{yes, yes, yes}));
        AdService::OnInitializationSucceeded.Raise();
        // Three dialogs have existed by now, yet the second event adds one load, from {4} to {4,
        // 4}. Unloaded dialogs that still listened would add more.
        EXPECT_EQ(ads.loads, (std::vector<int>{4, 4})) << "only the live dialog listens";
    }
}

// Only the marker that an answer was given is stored, without the answer, and the service must
// then start without consent.
TEST_F(ConsentScriptTest, AnAnswerGivenWithoutItsValueCountsAsNo) {
    PlayerPrefs::SetInt("ConsentAccepted", 1);
    StartGame();
    EXPECT_EQ(ads.initialised, std::vector<bool>{false});
}

// The terms address once came from the prefab's field, so scene data could open any https page.
TEST_F(ConsentScriptTest, ItsLinksComeFromTheSettingsOnly) {
    Settings::Set("links.privacy", "https://privacy.test/p");
    Settings::Set("links.terms", "https://terms.test/t");
    ConsentScript* consent = StartGame();
    consent->openPrivacyPolicy();
    EXPECT_EQ(Application::lastOpenedURL, "https://privacy.test/p");
    // Changed after the start, so the check also covers a value written to the field at run time.
    consent->TermConditionsLink = "https://elsewhere.test/anything";
    ASSERT_EQ(Click("ConsentScript", "openTermPolicy"), "");
    Run(1.0 / 60);
    EXPECT_EQ(Application::lastOpenedURL, "https://terms.test/t");
}

}
