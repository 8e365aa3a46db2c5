/*
 * Checks packed local times, the movable clock, the text form of time spans and word classes in
 * regular expressions. Tests that depend on a time zone share a fixture that sets TZ for the whole
 * process and afterwards restores it and the clock offset. Expected values are tick counts worked
 * out from one fixed instant, so they do not depend on today's date.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/core/DateTime.h"
#include "platform/core/Regex.h"
#include "platform/core/TimeSpan.h"

namespace {

/// Runs a test in a fixed time zone and puts the old one back.
class ZoneTest : public ::testing::Test {
protected:
    // The C library takes up a changed TZ for certain only after tzset. The tests pass full rule
    // strings with their switching dates, so no zone database is needed.
    void Zone(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }
    void SetUp() override {
        const char* old = std::getenv("TZ");
        // An unset TZ and an empty one are different states, so a flag remembers which it was.
        hadZone = old != nullptr;
        if (old) oldZone = old;
    }
    void TearDown() override {
        if (hadZone) {
            setenv("TZ", oldZone.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
        DateTime::clockOffsetTicks = 0;
    }
    bool hadZone = false;
    std::string oldZone;
};

constexpr int64_t Second = TimeSpan::TicksPerSecond;
// 2024-03-01 12:00:00 UTC.
constexpr int64_t March1Noon = DateTime::UnixEpochTicks + 1709294400LL * Second;

using DateTimeTest = ZoneTest;

TEST_F(DateTimeTest, TheBinaryFormHoldsUtcTicksUnderTheLocalMark) {
    Zone("CET-1CEST,M3.5.0,M10.5.0/3");
    DateTime local = DateTime::FromUtcTicks(March1Noon);
    EXPECT_EQ(local.ticks, March1Noon + 3600 * Second);  // winter: one hour east
    int64_t packed = local.ToBinary();
    EXPECT_LT(packed, 0);
    // The top two bits are 10, the mark for local time. The upper one is the sign bit, which makes
    // the packed number negative.
    EXPECT_EQ(static_cast<uint64_t>(packed) >> 62, 2u);
    EXPECT_EQ(static_cast<int64_t>(static_cast<uint64_t>(packed) & DateTime::TicksMask), March1Noon);
    EXPECT_EQ(DateTime::FromBinary(packed), local);
    EXPECT_EQ(DateTime::ParseBinaryText(std::to_string(packed)), local);
}

TEST_F(DateTimeTest, DecodingUsesTheOffsetInForceAtTheInstant) {
    Zone("CET-1CEST,M3.5.0,M10.5.0/3");
    int64_t july = March1Noon + 122LL * 86400 * Second;  // 2024-07-01 12:00 UTC, summer time
    DateTime packedInWinter = DateTime::FromBinary(DateTime::FromUtcTicks(March1Noon).ToBinary());
    DateTime packedInSummer = DateTime::FromBinary(DateTime::FromUtcTicks(july).ToBinary());
    EXPECT_EQ(packedInWinter.ticks - March1Noon, 3600 * Second);
    // Summer time is two hours east. The offset belongs to the packed instant, not to the day the
    // test runs.
    EXPECT_EQ(packedInSummer.ticks - july, 7200 * Second);
    // The same instant read in another zone is that zone's wall clock.
    int64_t packed = DateTime::FromUtcTicks(March1Noon).ToBinary();
    Zone("EST5EDT,M3.2.0,M11.1.0");
    // Five hours west: 12:00 UTC reads as 07:00.
    EXPECT_EQ(DateTime::FromBinary(packed).ticks, March1Noon - 5 * 3600 * Second);
}

TEST_F(DateTimeTest, PackedTextThatIsNoNumberIsRefused) {
    // The twenty-digit number does not fit in 64 bits. " 5" is refused although C number parsing
    // skips leading spaces.
    for (const char* bad : {"", "abc", "12x", " 5", "99999999999999999999", "-"})
        EXPECT_FALSE(DateTime::ParseBinaryText(bad).has_value()) << bad;
}

TEST_F(DateTimeTest, TheClockOffsetMovesNow) {
    int64_t before = DateTime::UtcNowTicks();
    DateTime::clockOffsetTicks = 86400 * Second;
    int64_t after = DateTime::UtcNowTicks();
    // The minute of slack covers the time that passes between the two readings.
    EXPECT_NEAR(static_cast<double>(after - before), 86400.0 * Second, 60.0 * Second);
}

TEST(TimeSpanTest, TextFormsRoundTrip) {
    struct Case {
        int64_t ticks;
        const char* text;
    };
    // A tick is 100 ns, so 5000000 ticks are the half second in ".5000000". Days and fraction
    // appear only when they are not zero, and one sign covers the whole span.
    const Case cases[] = {
        {0, "00:00:00"},
        {((1 * 24 + 2) * 3600 + 3 * 60 + 4) * Second + 5000000, "1.02:03:04.5000000"},
        {(23 * 3600 + 59 * 60) * Second, "23:59:00"},
        {-(10 * 60) * Second, "-00:10:00"},
        {-((3 * 24 + 1) * 3600) * Second - 1, "-3.01:00:00.0000001"},
        {(400LL * 24 * 3600) * Second, "400.00:00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeSpan{c.ticks}.ToString(), c.text);
        auto parsed = TimeSpan::Parse(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(parsed->ticks, c.ticks) << c.text;
    }
}

TEST(TimeSpanTest, TheDaysOfANegativeSpanAreTruncatedTowardsZero) {
    TimeSpan s{-(36 * 3600) * Second};
    // Minus 36 hours is minus (1 day and 12 hours), not minus 2 days plus 12 hours.
    EXPECT_EQ(s.ToString(), "-1.12:00:00");
    EXPECT_EQ(s.ticks / (86400 * Second), -1);
}

TEST(TimeSpanTest, MalformedTextIsRefused) {
    // Hours stop at 23 and minutes and seconds at 59; a full day has to be written as a day.
    for (const char* bad : {"", "abc", "24:00:00", "1.2", "00:60:00", "00:00:61", "1:2:3:4", "--1:00:00", "00:00:00x"})
        EXPECT_FALSE(TimeSpan::Parse(bad).has_value()) << bad;
}

TEST(RegexTest, WordClassesTakeLettersOfAnyScript) {
    // Digits of other scripts count as word characters too, while an emoji does not. The plus sign
    // is what refuses empty text.
    Regex word(R"(^\w+$)");
    ASSERT_TRUE(word.ok()) << word.error();
    for (const char* yes : {"abc_1", "Zoë", "Ñandú", "Łódź", "名前", "Дмитрий", "ملك", "١٢٣"})
        EXPECT_TRUE(word.FullMatch(yes)) << yes;
    for (const char* no : {"a b", "a-b", "a.b", "", "😀"}) EXPECT_FALSE(word.FullMatch(no)) << no;
    EXPECT_FALSE(Regex("(").ok());
}

}
