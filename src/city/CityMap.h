#pragma once
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

/// What a cell of the city map is.
enum class CellKind { Road, Junction, Crossing, Sidewalk, Park, Plaza, Building, Landmark };

/// What one character of the map stands for: a kind, a height class (buildings) or a
/// landmark name (landmarks).
struct CellType {
    CellKind kind = CellKind::Road;
    int heightClass = 0;
    std::string landmark;
};

/// A map that cannot be read; the message names the file and, for a bad cell, its row and column.
class CityMapError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A named cell of the map (the downtown crossing, spawn corners).
struct CityMapPoint {
    std::string name;
    int row = 0;
    int column = 0;
};

/// The readable city map of assets/city/NAME.city: a legend of characters, named points and a
/// grid of cells, row 0 at the north edge.
class CityMap {
public:
    std::string file;
    /// Metres along the side of a cell.
    float cellSize = 4.0f;
    /// Metres of height per building height class.
    float storeyHeight = 6.0f;
    std::map<char, CellType> legend;
    std::vector<CityMapPoint> points;
    std::vector<std::string> grid;

    int rows() const { return static_cast<int>(grid.size()); }
    int columns() const { return grid.empty() ? 0 : static_cast<int>(grid[0].size()); }
    bool Inside(int row, int column) const { return row >= 0 && column >= 0 && row < rows() && column < columns(); }
    char At(int row, int column) const { return grid[row][column]; }
    const CellType& TypeAt(int row, int column) const { return legend.at(grid[row][column]); }
    /// False outside the map.
    bool Is(int row, int column, CellKind kind) const {
        return Inside(row, column) && TypeAt(row, column).kind == kind;
    }
    /// The kind counts as ground vehicles drive on (road, junction, crossing).
    bool IsCarriageway(int row, int column) const;
    /// Height in metres of a building class.
    float HeightOf(int heightClass) const { return heightClass * storeyHeight; }

    /// World position of a cell's centre at ground level: the map is centred on the origin,
    /// columns run along +x and rows towards -z (north is +z).
    float CellX(float column) const { return (column + 0.5f - columns() * 0.5f) * cellSize; }
    float CellZ(float row) const { return (rows() * 0.5f - row - 0.5f) * cellSize; }
    /// The cell under a world point (may be outside the map).
    int ColumnAt(float x) const;
    int RowAt(float z) const;
    const CityMapPoint* FindPoint(const std::string& name) const;

    /// Reads map text; `file` names it in messages. Throws CityMapError.
    static CityMap Parse(const std::string& text, const std::string& file);
    /// Reads assets/city/NAME.city under the assets folder.
    static CityMap Load(const std::string& name);
};
