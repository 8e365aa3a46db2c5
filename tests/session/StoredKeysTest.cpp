/*
 * Empties the store and checks that looking up a key by name and reading it yields its default. It
 * also pins the spelling of key names, since a renamed key would no longer find values saved under
 * the old name.
 */
#include <gtest/gtest.h>

#include "platform/store/PlayerPrefs.h"
#include "session/MyPlayerPrefs.h"
#include "session/StoredKeys.h"

TEST(StoredKeysTest, AFreshInstallReadsEveryKeyWithItsDefault) {
    PlayerPrefs::DeleteAll();
    struct Case {
        const char* key;
        double expected;
    };
    const Case cases[] = {
        {"LevelsUnlocked", 1},   {"coins", 0},
        {"totalCoinsEarned", 0}, {"robot1", 0},
        {"robot4", 0},           {"musicValue", 0.4},
        {"fxValue", 0.8},        {"RateIt", 1},
        {"RateUs", 0},           {"FIRST_TIME", 0},
        {"Subscription", 0},     {"ConsentAccepted", 0},
        {"Tutorial_Done", 0},    {"RobotSelectionFirstTime", 0},
    };
    for (const Case& c : cases) {
        const StoredKeys::Key* k = StoredKeys::Find(c.key);
        // Stops the test on an unknown key, because the pointer is dereferenced next.
        ASSERT_NE(k, nullptr) << c.key;
        // The tolerance absorbs float rounding: 0.4 held as a float is off by about 6e-9.
        EXPECT_NEAR(StoredKeys::Read(*k).AsNumber(), c.expected, 1e-6) << c.key;
    }
    // Key names are exactly the game's, case and spelling included.
    EXPECT_NE(StoredKeys::Find("differnce"), nullptr);
    EXPECT_EQ(StoredKeys::Find("difference"), nullptr);
    EXPECT_EQ(MyPlayerPrefs::LevelsUnlocked, "LevelsUnlocked");
    EXPECT_EQ(MyPlayerPrefs::robot3, "robot3");
}
