/*
 * Two tables of cases pin down how the scenario language compares values and how the command line
 * refuses bad options. Each row holds its input and the outcome wanted, and the loops put the row
 * into the failure message, so one failing row is named and the rest still run. A single good
 * command line is then parsed and read back from Options.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "app/ScenarioRunner.h"

TEST(ScenarioMatchesTest, ComparesAsTheScenarioLanguageSays) {
    const std::vector<std::string> modes = {"Base", "Fly"};
    struct Case {
        Value actual;
        const char* expected;
        bool enumField;
        bool match;
    };
    const Case cases[] = {
        {Value(0.40004), "0.4", false, true},  // floats within 1e-4
        {Value(0.4002), "0.4", false, false},
        {Value(0.45), "0.4 ~0.1", false, true},  // a tolerance of its own
        {Value(3), ">2", false, true},
        {Value(3), "<3", false, false},
        {Value(true), "true", false, true},
        {Value(false), "true", false, false},
        {Value("Ada Lovelace"), "\"Ada Lovelace\"", false, true},
        {Value("Ada"), "Ada", false, true},
        {Value(1), "Fly", true, true},  // enumerations by member name or number
        {Value(1), "1", true, true},
        {Value(0), "Fly", true, false},
        {Value::List({Value(1.0), Value(2.0)}), "[1, 2.00001]", false, true},
        {Value::List({Value(1.0), Value(2.0)}), "[1, 2, 3]", false, false},
        {Value(), "null", false, true},
    };
    for (const Case& c : cases) {
        std::string found;
        // Only rows with enumField set hand over the member names, so Value(1) matches "Fly" as
        // index 1 of modes and Value(0), which is "Base", does not.
        EXPECT_EQ(ScenarioRunner::Matches(c.actual, c.expected, c.enumField ? &modes : nullptr, found), c.match)
            << c.actual.ToString() << " vs " << c.expected << " (found " << found << ")";
    }
}

TEST(CommandLineTest, RefusesBadOptionsWithOneLine) {
    struct Case {
        std::vector<const char*> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--level", "x"}, "--level takes a whole number from 0 to 21, not 'x'"},
        {{"--level", "22"}, "--level takes a whole number from 0 to 21, not '22'"},
        {{"--robot", "2"}, "--robot goes with --level"},
        {{"--size", "12x"}, "--size takes WIDTHxHEIGHT from 160x120 to 16384x16384, like 1280x720, not '12x'"},
        {{"--headless", "--window"}, "--headless cannot go with --window or --offscreen"},
        {{"--seconds", "-1"}, "--seconds takes a number of seconds, not '-1'"},
        {{"--bogus"}, "unknown option '--bogus'"},
    };
    for (const Case& c : cases) {
        // The first entry stands for the program's name, as main would receive it, so the options
        // begin at index 1.
        std::vector<char*> argv = {const_cast<char*>("skyguard")};
        for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
        // A fresh Options for each row keeps a value parsed before one row's error from affecting
        // the next.
        Options o;
        std::string error;
        EXPECT_FALSE(ParseCommandLine(static_cast<int>(argv.size()), argv.data(), o, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
    std::vector<const char*> good = {"skyguard", "--script", "a.scn",  "--level", "5",
                                     "--robot",  "3",        "--size", "800x600"};
    Options o;
    std::string error;
    // This has to be an ASSERT, since the fields read below mean nothing after a failed parse.
    ASSERT_TRUE(ParseCommandLine(static_cast<int>(good.size()), const_cast<char**>(good.data()), o, error)) << error;
    EXPECT_EQ(o.level, 5);
    EXPECT_EQ(o.robot, 3);
    EXPECT_EQ(o.width, 800);
    EXPECT_TRUE(o.IsHeadless());  // a scenario runs headless unless asked for a window
}
