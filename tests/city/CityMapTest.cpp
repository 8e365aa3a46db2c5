/*
 * Checks the text format of city maps: what a good map parses to, which message a bad one gives,
 * and which names may be loaded from the assets. Most inputs are a shared header with a small grid
 * appended, parsed straight from memory. The last two tests go through the assets folder, so they
 * set its root before loading.
 */
#include <gtest/gtest.h>

#include <set>

#include "city/CityMap.h"
#include "platform/core/SceneData.h"

namespace {
// Ends right after the grid entry, so whatever is appended becomes the rows. The first line shows
// that # can open a remark in the header, although it is also the road's character in the legend
// and the grid.
const char* kLegend = R"(# a small town
cell 5
storey 4
legend # road
legend + junction
legend = crossing
legend . sidewalk
legend " park
legend _ plaza
legend 3 building 3
legend H landmark Hospital
point Corner 0 0
grid
)";

std::string Map(const std::string& grid) { return std::string(kLegend) + grid; }

// An accepted map gives an empty string, which matches none of the expected messages. Exceptions
// of other types pass through and fail the test.
std::string ErrorOf(const std::string& text) {
    try {
        CityMap::Parse(text, "town.city");
    } catch (const CityMapError& e) {
        return e.what();
    }
    return "";
}
}

TEST(CityMapTest, ReadsTheLegendPointsAndGrid) {
    CityMap m = CityMap::Parse(Map("+=#\n.3H\n\"_.\n"), "town.city");
    EXPECT_EQ(m.rows(), 3);
    EXPECT_EQ(m.columns(), 3);
    EXPECT_FLOAT_EQ(m.cellSize, 5);
    // Three storeys of 4 each.
    EXPECT_FLOAT_EQ(m.HeightOf(3), 12);
    const std::pair<char, CellKind> kinds[] = {
        {'#', CellKind::Road}, {'+', CellKind::Junction}, {'=', CellKind::Crossing}, {'.', CellKind::Sidewalk},
        {'"', CellKind::Park}, {'_', CellKind::Plaza},    {'3', CellKind::Building}, {'H', CellKind::Landmark}};
    for (auto [ch, kind] : kinds) EXPECT_EQ(m.legend.at(ch).kind, kind) << ch;
    EXPECT_EQ(m.TypeAt(1, 1).heightClass, 3);
    EXPECT_EQ(m.TypeAt(1, 2).landmark, "Hospital");
    // Row 0, column 1 is a crossing, which counts as carriageway; the sidewalk below does not. Row
    // -1 is off the map and must answer false.
    EXPECT_TRUE(m.IsCarriageway(0, 1));
    EXPECT_FALSE(m.IsCarriageway(1, 0));
    EXPECT_FALSE(m.IsCarriageway(-1, 0));
    ASSERT_NE(m.FindPoint("Corner"), nullptr);
    // Centred on the origin, north (row 0) towards +z, and the cell lookups invert the centres.
    EXPECT_FLOAT_EQ(m.CellX(1), 0);
    // Three rows of 5 put the centres at z = 5, 0 and -5, so row 0 is at +5.
    EXPECT_FLOAT_EQ(m.CellZ(0), 5);
    EXPECT_EQ(m.RowAt(m.CellZ(2)), 2);
    EXPECT_EQ(m.ColumnAt(m.CellX(0)), 0);
}

TEST(CityMapTest, ErrorsNameTheFileAndTheBadPlace) {
    struct Case {
        std::string text, expected;
    };
    // Header errors count lines from 1, grid errors count rows and columns from 0. The point
    // outside the map is reported by its row and column, with no line number.
    const Case cases[] = {
        {Map("+=#\n.x.\n"), "town.city: row 1, column 1: unknown cell 'x'"},
        {Map("+=#\n..\n"), "town.city: row 1 has 2 cells, row 0 has 3"},
        {"legend # river\ngrid\n#\n", "town.city: line 1: unknown cell kind \"river\""},
        {"legend 1 building\ngrid\n1\n", "town.city: line 1: a building needs a height class of 1 to 20"},
        {"legend # road\nlegend # plaza\ngrid\n#\n", "town.city: line 2: legend: '#' is given twice"},
        {"cell -2\n", "town.city: line 1: expected a positive number, found \"-2\""},
        {"legend # road\npoint Far 3 0\ngrid\n#\n", "town.city: point Far at row 3, column 0 is outside the map"},
        {"legend # road\n", "town.city: the map has no grid"},
        {"roads everywhere\n", "town.city: line 1: unknown entry \"roads\""},
    };
    // Only the start of the message is compared, so it may go on with further detail.
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.text).substr(0, c.expected.size()), c.expected) << c.text;
}

TEST(CityMapTest, AMapNameCannotClimbOutOfTheCityFolder) {
    // assets/city/../scenes/GamePlay would be a readable file; the name is refused before that.
    SceneFiles::SetAssetsRoot(SKYGUARD_SOURCE_DIR "/assets");
    try {
        // The name leads back to the Downtown map itself, so a refusal cannot be down to a missing
        // file.
        CityMap::Load("../city/Downtown");
        // Without this the test would pass when nothing is thrown.
        ADD_FAILURE() << "a name with .. was read";
    } catch (const CityMapError& e) {
        EXPECT_STREQ(e.what(), "city name \"../city/Downtown\" is not valid");
    }
}

TEST(CityMapTest, TheDowntownMapHoldsTheLandmarksTheMissionsNeed) {
    SceneFiles::SetAssetsRoot(std::string(SKYGUARD_SOURCE_DIR) + "/assets");
    CityMap m = CityMap::Load("Downtown");
    std::set<std::string> landmarks;
    for (auto& [ch, t] : m.legend)
        if (t.kind == CellKind::Landmark) landmarks.insert(t.landmark);
    for (const char* name :
         {"Hospital", "PoliceStation", "Museum", "Bank", "Prison", "PetrolPump", "Laboratory", "CarPark"}) {
        EXPECT_TRUE(landmarks.count(name)) << name;
        bool onMap = false;
        // A legend entry alone is not enough: some cell of the grid must use it. The at() call
        // throws for a character the legend lacks.
        for (auto& row : m.grid)
            for (char ch : row) onMap |= m.legend.at(ch).landmark == name;
        EXPECT_TRUE(onMap) << name;
    }
    ASSERT_NE(m.FindPoint("DowntownCrossing"), nullptr);
    EXPECT_EQ(m.TypeAt(m.FindPoint("DowntownCrossing")->row, m.FindPoint("DowntownCrossing")->column).kind,
              CellKind::Junction);
}
