/*
 * Checks the JSON lines file that analytics events are written to, and the error raised when it
 * cannot be written. The fixture points Application::dataPath at a temporary folder, and the tests
 * log events and read the file back. That path, the sink and the consent are static state, so the
 * path and consent are put back after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/analytics/AnalyticsError.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/core/Application.h"

namespace fs = std::filesystem;

namespace {

class AnalyticsSinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("skyguard-analytics-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        saved = Application::dataPath;
        Application::dataPath = dir.string();
        AnalyticsService::SetSink(nullptr);
    }
    void TearDown() override {
        Application::dataPath = saved;
        AnalyticsService::SetConsent(0);
        fs::remove_all(dir);
    }
    // Reads the whole file again on each call. A line that is not complete JSON makes parse throw,
    // and a missing file gives an empty list.
    std::vector<nlohmann::json> Lines() {
        std::ifstream in(dir / "analytics.jsonl");
        std::vector<nlohmann::json> out;
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    fs::path dir;
    std::string saved;
};

TEST_F(AnalyticsSinkTest, EachEventIsOneJsonLineInTheDataFolderWrittenAtOnce) {
    AnalyticsService::SetConsent(2);
    AnalyticsService::LogEvent("Play_BUttonClicked");
    ASSERT_EQ(Lines().size(), 1u) << "flushed before the call returns";
    AnalyticsService::LogEvent("earn_virtual_currency", "coins", 250LL);
    // The quotes and the line break must be escaped in the file; a raw line break would split this
    // event over two lines and fail the parse.
    AnalyticsService::LogEvent("item_updrade", "robot2", std::string("armour \"x\"\n"));

    auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["name"], "Play_BUttonClicked");
    EXPECT_FALSE(lines[0].contains("parameter"));
    EXPECT_EQ(lines[0]["consent"], 2);
    EXPECT_EQ(lines[1]["parameter"], (nlohmann::json{{"name", "coins"}, {"value", 250}}));
    EXPECT_EQ(lines[2]["parameter"]["value"], "armour \"x\"\n");
    for (auto& l : lines) {
        std::string t = l["time"];
        // The form YYYY-MM-DDThh:mm:ss.mmmZ has 24 characters, with Z marking UTC.
        EXPECT_EQ(t.size(), 24u) << t;
        EXPECT_EQ(t.back(), 'Z') << t;
    }
}

TEST_F(AnalyticsSinkTest, AFileThatCannotBeWrittenIsReportedAsAnAnalyticsError) {
    // The parent folders do not exist, so the file cannot be opened.
    Application::dataPath = (dir / "missing" / "folder").string();
    EXPECT_THROW(AnalyticsService::LogEvent("x"), AnalyticsError);
    Application::dataPath.clear();
    EXPECT_NO_THROW(AnalyticsService::LogEvent("nowhere"));
}

}
