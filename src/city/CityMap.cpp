/*
 * Turns the text of a .city file into a checked CityMap and answers position and name queries on
 * it. Load validates the name, reads the file and hands its text to Parse, which reads the header
 * entries line by line until "grid" and takes all that follows as rows of cells. Checks that need
 * the whole map come after the last line, so points and legend may stand in either order before
 * the grid. Errors are thrown as CityMapError, and no partly read map is returned.
 */
#include "city/CityMap.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/core/AssetName.h"
#include "platform/core/SceneData.h"
#include "platform/core/TextFile.h"

namespace {
std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Marked noreturn so that functions such as Number can end in it without returning a value.
[[noreturn]] void Fail(const std::string& file, int line, const std::string& what) {
    throw CityMapError(file + ": line " + std::to_string(line) + ": " + what);
}

float Number(const std::string& file, int line, const std::string& word) {
    try {
        size_t used = 0;
        float v = std::stof(word, &used);
        // std::stof stops at the first character it can't use, so the length check is what rejects
        // "4m". Its exceptions are swallowed above only to reach Fail, which adds the file and
        // line.
        if (used == word.size() && v > 0) return v;
    } catch (const std::exception&) {
    }
    Fail(file, line, "expected a positive number, found \"" + word + "\"");
}

// Reads only what the kind needs: a height class after "building", a name after "landmark". The
// landmark's name is not compared with any list here.
CellType ReadType(const std::string& file, int line, std::istringstream& in) {
    std::string kind;
    in >> kind;
    static const std::map<std::string, CellKind> kinds = {
        {"road", CellKind::Road},         {"junction", CellKind::Junction}, {"crossing", CellKind::Crossing},
        {"sidewalk", CellKind::Sidewalk}, {"park", CellKind::Park},         {"plaza", CellKind::Plaza},
        {"building", CellKind::Building}, {"landmark", CellKind::Landmark}};
    auto it = kinds.find(kind);
    if (it == kinds.end()) Fail(file, line, "unknown cell kind \"" + kind + "\"");
    CellType t;
    t.kind = it->second;
    if (t.kind == CellKind::Building) {
        int h = 0;
        if (!(in >> h) || h < 1 || h > 20) Fail(file, line, "a building needs a height class of 1 to 20");
        t.heightClass = h;
    } else if (t.kind == CellKind::Landmark) {
        if (!(in >> t.landmark)) Fail(file, line, "a landmark needs a name");
    }
    return t;
}
}

bool CityMap::IsCarriageway(int row, int column) const {
    // Comes first so that TypeAt is not asked about a cell outside the grid.
    if (!Inside(row, column)) return false;
    CellKind k = TypeAt(row, column).kind;
    return k == CellKind::Road || k == CellKind::Junction || k == CellKind::Crossing;
}

// World x = 0 is the middle of the map. With 10 columns of 4 m, x = -20 gives column 0 and x = 20
// gives 10, which is already outside, so callers must check the range. floor matters on the left:
// x = -21 gives -1, where a plain cast would give 0.
int CityMap::ColumnAt(float x) const { return static_cast<int>(std::floor(x / cellSize + columns() * 0.5f)); }

// Rows count against z: row 0 has the largest z.
int CityMap::RowAt(float z) const { return static_cast<int>(std::floor(rows() * 0.5f - z / cellSize)); }

// Parse accepts repeated names, and the first one wins here. The pointer refers into `points` and
// is invalid once that vector changes or the map is gone.
const CityMapPoint* CityMap::FindPoint(const std::string& name) const {
    for (auto& p : points)
        if (p.name == name) return &p;
    return nullptr;
}

CityMap CityMap::Parse(const std::string& text, const std::string& file) {
    CityMap map;
    map.file = file;
    std::istringstream lines(text);
    std::string raw;
    int lineNo = 0;
    bool inGrid = false;
    int gridStart = 0;
    while (std::getline(lines, raw)) {
        ++lineNo;
        // Grid rows are not trimmed, so the carriage return of a Windows line ending would count
        // as a cell.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (inGrid) {
            // Blank lines add no row. Comments are not recognised in the grid, since '#' may be a
            // cell there.
            if (raw.empty()) continue;
            map.grid.push_back(raw);
            continue;
        }
        std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "cell") {
            in >> word;
            // If the value is missing, `word` still holds "cell", which Number then rejects.
            map.cellSize = Number(file, lineNo, word);
        } else if (word == "storey") {
            in >> word;
            map.storeyHeight = Number(file, lineNo, word);
        } else if (word == "legend") {
            // The character is taken verbatim so that '#' and '"' can stand for cells.
            std::string rest = Trim(line.substr(6));
            // For "legend # building 4" the rest is "# building 4": the character, one space, then
            // the kind. Trimming means a space can't be a cell character.
            if (rest.size() < 2 || rest[1] != ' ') Fail(file, lineNo, "legend: expected one character and a kind");
            char ch = rest[0];
            if (map.legend.count(ch)) Fail(file, lineNo, std::string("legend: '") + ch + "' is given twice");
            std::istringstream kindIn(rest.substr(2));
            map.legend[ch] = ReadType(file, lineNo, kindIn);
        } else if (word == "point") {
            CityMapPoint p;
            if (!(in >> p.name >> p.row >> p.column)) Fail(file, lineNo, "point: expected a name, a row and a column");
            map.points.push_back(p);
        } else if (word == "grid") {
            inGrid = true;
            gridStart = lineNo + 1;
        } else {
            Fail(file, lineNo, "unknown entry \"" + word + "\"");
        }
    }
    if (map.grid.empty()) throw CityMapError(file + ": the map has no grid");
    for (int r = 0; r < map.rows(); ++r) {
        const std::string& row = map.grid[r];
        // The width is checked before the cells, against row 0, so the rest of the code can rely
        // on a rectangular grid.
        if (static_cast<int>(row.size()) != map.columns())
            throw CityMapError(file + ": row " + std::to_string(r) + " has " + std::to_string(row.size()) +
                               " cells, row 0 has " + std::to_string(map.columns()));
        for (int c = 0; c < map.columns(); ++c)
            if (!map.legend.count(row[c]))
                throw CityMapError(file + ": row " + std::to_string(r) + ", column " + std::to_string(c) +
                                   ": unknown cell '" + std::string(1, row[c]) + "' (line " +
                                   std::to_string(gridStart + r) + ")");
    }
    // Points can only be checked now, because the map's size is unknown while they are read.
    for (auto& p : map.points)
        if (!map.Inside(p.row, p.column))
            throw CityMapError(file + ": point " + p.name + " at row " + std::to_string(p.row) + ", column " +
                               std::to_string(p.column) + " is outside the map");
    return map;
}

CityMap CityMap::Load(const std::string& name) {
    // The name becomes part of a path, so it is checked before the path is put together.
    if (!IsAssetName(name)) throw CityMapError("city name \"" + name + "\" is not valid");
    std::string path = SceneFiles::AssetsRoot() + "/city/" + name + ".city";
    std::string text, why;
    if (!TextFile::Read(path, TextFile::kMaxDataBytes, text, why))
        throw CityMapError(path + ": cannot be read: " + why);
    return Parse(text, path);
}
