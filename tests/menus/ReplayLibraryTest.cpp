#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "menus/ReplayLibrary.h"

namespace fs = std::filesystem;

namespace {

// Whatever a player types, the file name keeps only letters, digits, '-' and '_', stays short,
// and cannot climb out of the folder or hide as a dot file.
TEST(ReplayLibrary, TypedNamesBecomeSafeFileNames) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"My best run", "My_best_run"},
        {"level3-final_take", "level3-final_take"},
        {"../../etc/passwd", "etc_passwd"},
        {"a/b\\c:d", "a_b_c_d"},
        {"run.sgr", "run_sgr"},
        {".hidden", "hidden"},
        {"..", "replay"},
        {"", "replay"},
        {"   ", "replay"},
        {"-x-", "x"},
        {"caf\xc3\xa9 run", "caf_run"},
        {std::string(100, 'a'), std::string(ReplayLibrary::kMaxFileName, 'a')},
    };
    for (auto& [typed, safe] : cases) EXPECT_EQ(ReplayLibrary::SafeName(typed), safe) << typed;
}

class ReplayFolder : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("skyguard-replay-library-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    static Replay Run(int level, double seconds) {
        Replay r;
        r.gameVersion = "1";
        r.dataVersion = "d";
        r.steps.assign(static_cast<size_t>(seconds * 60), 1.0 / 60);
        if (level >= 0) r.marks = {{0, ReplayMark::LevelStart, level}};
        return r;
    }
    std::string Write(const std::string& file, const Replay& r, int age) {
        std::string path = (dir / file).string();
        std::string error;
        EXPECT_TRUE(r.Save(path, error)) << error;
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(age));
        return path;
    }
    fs::path dir;
};

TEST_F(ReplayFolder, SavingUnderATakenNameGetsANumber) {
    std::string first, second, error;
    ASSERT_TRUE(ReplayLibrary::Save(Run(3, 2), "Rooftop ../jump", dir.string(), first, error)) << error;
    ASSERT_TRUE(ReplayLibrary::Save(Run(3, 2), "Rooftop ../jump", dir.string(), second, error)) << error;
    EXPECT_EQ(fs::path(first).filename(), "saved-Rooftop_jump.sgr");
    EXPECT_EQ(fs::path(second).filename(), "saved-Rooftop_jump-2.sgr");
    EXPECT_EQ(fs::path(second).parent_path(), dir);
    // The name as typed is the replay's own, shown in the list.
    Replay back;
    ASSERT_TRUE(Replay::Load(second, back, error)) << error;
    EXPECT_EQ(back.name, "Rooftop ../jump");
}

// The most recent run that played a level comes first, then the saved replays newest first; a
// file that does not load is listed with the reason instead of being skipped or crashing.
TEST_F(ReplayFolder, TheListShowsTheRecentRunThenSavedOnesNewestFirst) {
    Write("run-1.sgr", Run(2, 65), 5);
    Write("run-2.sgr", Run(-1, 3), 1);  // newer, but only the menus
    Replay older = Run(7, 10), newer = Run(1, 4);
    older.name = "old one";
    newer.name = "new one";
    Write("saved-old.sgr", older, 30);
    Write("saved-new.sgr", newer, 2);
    { std::ofstream(dir / "saved-notes.sgr") << "these are my notes\n"; }
    Write("other.sgr", Run(4, 1), 0);  // not a run of the game's: left out

    auto list = ReplayLibrary::List(dir.string());
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].title, "Most recent run");
    EXPECT_EQ(list[0].level, "level 2");
    EXPECT_EQ(list[0].length, "1:05");
    EXPECT_FALSE(list[0].saved);
    EXPECT_EQ(list[1].title, "notes");
    EXPECT_EQ(list[1].error, "header: this is not a replay file");
    EXPECT_EQ(ReplayLibrary::Describe(list[1]), "notes: cannot be opened: header: this is not a replay file");
    EXPECT_EQ(list[2].title, "new one");
    EXPECT_EQ(list[2].level, "level 1");
    EXPECT_EQ(list[3].title, "old one");
    EXPECT_TRUE(list[3].error.empty());

    // This session's own run is the newest of all.
    std::string current = Write("run-3.sgr", Run(5, 1), 3);
    list = ReplayLibrary::List(dir.string(), current);
    EXPECT_EQ(list[0].path, current);
    EXPECT_EQ(list[0].level, "level 5");
}

}
