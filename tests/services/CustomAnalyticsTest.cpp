/*
 * Checks the event names, parameters, log lines and consent value that the analytics helpers hand
 * to the sink. The tests call the static helpers, then read the fake sink's events and the
 * captured log. The fixture resets the cached consent value before each test, since it is static
 * and would otherwise carry over from one test to the next.
 */
#include <functional>

#include "ServicesFixture.h"
#include "services/CustomAnalytics.h"

namespace {

using CustomAnalyticsTest = GameServicesTest;

TEST_F(CustomAnalyticsTest, NamesAndLogLinesOfEveryOperation) {
    // One operation with the single event name and the exact log lines it must produce. An empty
    // log means that nothing may be logged.
    struct Case {
        const char* what;
        std::function<void()> call;
        std::string sent;
        std::vector<std::string> log;
    };
    // Spaces in the sent names become underscores, and LevelEventName puts a 1 after the level
    // number, so level 5 ends in 51 and level 12 in 121. The forms with a world leave it out of
    // the event name: "North World", "Bank", "3" sends level_started_Bank_3. The world appears
    // only in the second log line of the failed form, where it keeps its space.
    const std::vector<Case> cases = {
        {"design, spaces",
         [] { CustomAnalytics::logDesignEvent("Play BUtton Clicked"); },
         "Play_BUtton_Clicked",
         {"Analytics: Play_BUtton_Clicked"}},
        {"level 5 complete",
         [] { CustomAnalytics::logDesignEvent(CustomAnalytics::LevelEventName("User_LevelComplete_", 5)); },
         "User_LevelComplete_51",
         {"Analytics: User_LevelComplete_51"}},
        {"level 12 pause",
         [] { CustomAnalytics::logDesignEvent(CustomAnalytics::LevelEventName("User_LevelPause_", 12)); },
         "User_LevelPause_121",
         {"Analytics: User_LevelPause_121"}},
        {"started, two words",
         [] { CustomAnalytics::logLevelStarted("City Bank", "3"); },
         "level_started_City_Bank_3",
         {"Analytics: level_started_City_Bank_3", "Analytics: logLevelStarted:City_Bank:3"}},
        {"started, world",
         [] { CustomAnalytics::logLevelStarted("North World", "Bank", "3"); },
         "level_started_Bank_3",
         {"Analytics: level_started_Bank_3"}},
        {"failed",
         [] { CustomAnalytics::logLevelFailed("Car Park", "05"); },
         "level_failed_Car_Park_05",
         {"Analytics: level_failed_Car_Park_05"}},
        {"failed, world",
         [] { CustomAnalytics::logLevelFailed("North World", "Car Park", "5"); },
         "level_failed_Car_Park_5",
         {"Analytics: level_failed_Car_Park_5", "Analytics: logLevelFailed:North World:Car_Park:5"}},
        {"completed",
         [] { CustomAnalytics::logLevelCompleted("Museum", "12"); },
         "level_completed_Museum_12",
         {"Analytics: level_completed_Museum_12"}},
        {"completed, world",
         [] { CustomAnalytics::logLevelCompleted("W", "Museum", "12"); },
         "level_completed_Museum_12",
         {"Analytics: level_completed_Museum_12"}},
        {"spent", [] { CustomAnalytics::spent_virtual_currency("coins", 300); }, "spend_virtual_currency", {}},
        {"earned", [] { CustomAnalytics::earn_virtual_currency("coins", 50); }, "earn_virtual_currency", {}},
        {"item", [] { CustomAnalytics::upgrade_item("robot 2", "armour"); }, "item_updrade", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sink and log are emptied for each case, so the counts and the exact comparison concern
        // that call alone.
        sink.events.clear();
        lines.clear();
        c.call();
        // Fatal, because the next check reads the first element.
        ASSERT_EQ(sink.events.size(), 1u);
        EXPECT_EQ(sink.events[0].name, c.sent);
        EXPECT_EQ(lines, c.log);
    }
}

// The first argument becomes the parameter's name and the second its value, so 300 gems arrives as
// "gems" with 300. std::get throws if the value has another type, which fails the test.
TEST_F(CustomAnalyticsTest, CurrencyAndItemEventsCarryTheirNamedParameter) {
    CustomAnalytics::spent_virtual_currency("gems", 300);
    CustomAnalytics::upgrade_item("robot 2", "armour");
    ASSERT_EQ(sink.events.size(), 2u);
    EXPECT_EQ(sink.events[0].parameterName, "gems");
    EXPECT_EQ(std::get<long long>(sink.events[0].parameterValue), 300);
    EXPECT_EQ(sink.events[1].parameterName, "robot 2");
    EXPECT_EQ(std::get<std::string>(sink.events[1].parameterValue), "armour");
}

TEST_F(CustomAnalyticsTest, AFailingServiceIsLoggedAndPlayGoesOn) {
    // From here on the sink throws on each write. The helpers must catch that and log one line per
    // failed event.
    sink.error = "disk full";
    EXPECT_NO_THROW(CustomAnalytics::logDesignEvent("Play_BUttonClicked"));
    EXPECT_NO_THROW(CustomAnalytics::earn_virtual_currency("coins", 5));
    EXPECT_EQ(lines, (std::vector<std::string>{"Analytics: Error in Analytics: disk full",
                                               "Analytics: Error in Analytics: disk full"}));
}

TEST_F(CustomAnalyticsTest, TheConsentValueIsReadEachTimeUntilTwoOrMoreIsRead) {
    EXPECT_EQ(CustomAnalytics::getConsentValue(), 0);
    EXPECT_EQ(CustomAnalytics::getConsentValue(), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("ConsentValue")) << "reading stores nothing";
    PlayerPrefs::SetInt("ConsentValue", 1);
    EXPECT_EQ(CustomAnalytics::getConsentValue(), 1);
    PlayerPrefs::SetInt("ConsentValue", 2);
    EXPECT_EQ(CustomAnalytics::getConsentValue(), 2);
    // The 2 read before is now cached, so this lower stored value is ignored, whereas the earlier
    // 0 was replaced by 1.
    PlayerPrefs::SetInt("ConsentValue", 0);
    EXPECT_EQ(CustomAnalytics::getConsentValue(), 2);

    CustomAnalytics::logDesignEvent("x");
    ASSERT_EQ(sink.events.size(), 1u);
    EXPECT_EQ(sink.events[0].consent, 2) << "handed to the service with the event";
}

}
