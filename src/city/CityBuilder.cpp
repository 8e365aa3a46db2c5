/*
 * Turns a character map of a city into scene objects: ground, curbs, buildings, street furniture,
 * navigation triangles and named points. BuildFrom drives the job and its order matters:
 * FindBuildings groups cells into lots, then the chunk counts are set, and the mesh steps that
 * follow read both. Geometry is gathered per chunk as ground, solids and details, then emitted
 * under a "Generated" object that the next build destroys. The map and the lot table stay in
 * members afterwards for height queries, and LateUpdate switches the detail renderers by distance.
 */
#include "city/CityBuilder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <tuple>
#include <vector>

#include "city/CityLook.h"
#include "city/CityMesh.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavModule.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

namespace {
// Heights above the carriageway, which lies at 0. The lift keeps painted marks from sharing a
// plane with the asphalt, where the two would flicker through each other.
constexpr float SidewalkTop = 0.15f;
constexpr float ParkTop = 0.1f;
constexpr float MarkLift = 0.02f;

// Gives a repeatable number for a cell and seed, so rebuilding the same map with the same seed
// makes the same choices. The products overflow, which is defined for unsigned values but not for
// signed int. Callers take different bits of the result for different choices.
uint32_t Hash(int a, int b, int seed) {
    uint32_t h = static_cast<uint32_t>(a) * 73856093u ^ static_cast<uint32_t>(b) * 19349663u ^
                 static_cast<uint32_t>(seed) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

Color Shade(const Color& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

const Color Asphalt{0.24f, 0.24f, 0.26f, 1};
const Color Yellow{0.95f, 0.78f, 0.2f, 1};
const Color Concrete{0.72f, 0.71f, 0.68f, 1};
const Color Grass{0.33f, 0.58f, 0.27f, 1};
const Color Paving{0.82f, 0.76f, 0.64f, 1};
const Color LotPaving{0.62f, 0.62f, 0.6f, 1};

/// Landmarks that lay their own ground (forecourt, yard, car park).
bool OpenLandmark(const std::string& lm) { return lm == "PetrolPump" || lm == "Prison" || lm == "CarPark"; }
}

void CityBuilder::Awake() {
    if (!map.empty()) Build();
}

// A CityMapError from Load is logged and BuildFrom is not entered, so a city that already stands
// is left as it was.
void CityBuilder::Build() {
    try {
        BuildFrom(CityMap::Load(map));
    } catch (const CityMapError& e) {
        Debug::Log(e.what());
    }
}

// Shows a chunk's details while the camera is closer than detailDistance to their bounding box.
// Clamping the eye to the box gives its nearest point: for a box from x 0 to 10, an eye level with
// it at x 25 and a distance of 20, the gap is 15 and the details are shown. Inside the box the gap
// is 0. A detailDistance of 0 or less stops the switching and leaves the renderers in their
// current state.
void CityBuilder::LateUpdate() {
    Camera* cam = Camera::WorldCamera();
    if (!cam || detailDistance <= 0) return;
    Vector3 eye = cam->transform()->position();
    for (auto& ref : details_) {
        Renderer* r = ref.get();
        if (!r) continue;
        Bounds b = r->WorldBounds();
        Vector3 nearest = glm::clamp(eye, b.min(), b.max());
        bool near = glm::length(nearest - eye) < detailDistance;
        if (near != r->enabled()) r->SetEnabled(near);
    }
}

float CityBuilder::GroundHeight(CellKind kind) const {
    switch (kind) {
        case CellKind::Sidewalk:
        case CellKind::Plaza:
            return SidewalkTop;
        case CellKind::Park:
            return ParkTop;
        default:
            return 0;
    }
}

// Chunks are numbered row by row. With chunkCells 8 and 20 columns, chunksX_ is 3, so row 9,
// column 19 gives cz 1, cx 2 and index 5. BuildFrom must have set chunksX_ and chunksZ_ for the
// current map first.
int CityBuilder::ChunkOf(int row, int column) const {
    int cz = std::min(row / chunkCells, chunksZ_ - 1), cx = std::min(column / chunkCells, chunksX_ - 1);
    return cz * chunksX_ + cx;
}

Vector3 CityBuilder::CellTop(int row, int column) const {
    float x = map_.CellX(static_cast<float>(column)), z = map_.CellZ(static_cast<float>(row));
    return {x, SurfaceHeightAt(x, z), z};
}

// Answers from the lot table, so FindBuildings must have run for the current map. On a lot the
// result is the roof height, except for the three landmarks with open ground, which give 0 over
// their whole lot. Points off the map also give 0.
float CityBuilder::SurfaceHeightAt(float x, float z) const {
    int r = map_.RowAt(z), c = map_.ColumnAt(x);
    if (!map_.Inside(r, c)) return 0;
    int b = buildingAt_[r * map_.columns() + c];
    if (b >= 0) {
        const CityBuilding& bd = buildings_[b];
        if (bd.landmark == "CarPark" || bd.landmark == "PetrolPump" || bd.landmark == "Prison") return 0;
        return bd.height;
    }
    return GroundHeight(map_.TypeAt(r, c).kind);
}

// Splits building and landmark cells into rectangles, greedily: scanning row by row, the first
// unclaimed cell grows right while the character matches, then down while the full width matches.
// Rows AAA and A.. give one lot of three cells and a second of one cell. A full rectangle of one
// character becomes a single building, so separate houses side by side need different characters
// or a gap. buildingAt_ keeps the lot index per cell, or -1.
void CityBuilder::FindBuildings() {
    buildings_.clear();
    buildingAt_.assign(map_.rows() * map_.columns(), -1);
    const float cs = map_.cellSize;
    auto edgeX = [&](int c) { return (c - map_.columns() * 0.5f) * cs; };
    // Row numbers grow southwards while z grows northwards: with 4 rows of size 4, edge 0 is at z
    // 8 and edge 4 at z -8. This is why a lot's z0 comes from its last row and z1 from its first.
    auto edgeZ = [&](int r) { return (map_.rows() * 0.5f - r) * cs; };
    for (int r = 0; r < map_.rows(); ++r)
        for (int c = 0; c < map_.columns(); ++c) {
            const CellType& t = map_.TypeAt(r, c);
            if ((t.kind != CellKind::Building && t.kind != CellKind::Landmark) ||
                buildingAt_[r * map_.columns() + c] >= 0)
                continue;
            char ch = map_.At(r, c);
            auto free = [&](int rr, int cc) {
                return map_.Inside(rr, cc) && map_.At(rr, cc) == ch && buildingAt_[rr * map_.columns() + cc] < 0;
            };
            int c1 = c;
            while (free(r, c1 + 1)) ++c1;
            int r1 = r;
            for (;;) {
                bool ok = true;
                for (int cc = c; cc <= c1 && ok; ++cc) ok = free(r1 + 1, cc);
                if (!ok) break;
                ++r1;
            }
            CityBuilding b;
            b.row0 = r;
            b.column0 = c;
            b.row1 = r1;
            b.column1 = c1;
            b.x0 = edgeX(c);
            b.x1 = edgeX(c1 + 1);
            b.z0 = edgeZ(r1 + 1);
            b.z1 = edgeZ(r);
            b.landmark = t.landmark;
            b.height =
                t.kind == CellKind::Building ? map_.HeightOf(t.heightClass) : CityLook::LandmarkHeight(t.landmark);
            // The index is the place b takes in the push_back that follows, so the cells must be
            // marked before it.
            for (int rr = r; rr <= r1; ++rr)
                for (int cc = c; cc <= c1; ++cc)
                    buildingAt_[rr * map_.columns() + cc] = static_cast<int>(buildings_.size());
            buildings_.push_back(b);
        }
}

void CityBuilder::BuildGround(std::vector<CityMesh>& ground, std::vector<CityMesh>& solids) {
    const float cs = map_.cellSize;
    const int rows = map_.rows(), cols = map_.columns();
    auto edgeX = [&](int c) { return (c - cols * 0.5f) * cs; };
    auto edgeZ = [&](int r) { return (rows * 0.5f - r) * cs; };
    // The number tells which cells may share one rectangle. It fixes both colour and height, so
    // comparing it is enough to merge: road, junction and crossing share 1, closed lots share 5. A
    // 0 marks lots whose landmark lays its own ground; they get neither a drawn surface nor
    // collision here.
    auto surface = [&](int r, int c) -> std::pair<int, Color> {
        const CellType& t = map_.TypeAt(r, c);
        switch (t.kind) {
            case CellKind::Road:
            case CellKind::Junction:
            case CellKind::Crossing:
                return {1, Asphalt};
            case CellKind::Sidewalk:
                return {2, Concrete};
            case CellKind::Park:
                return {3, Grass};
            case CellKind::Plaza:
                return {4, Paving};
            case CellKind::Building:
                return {5, LotPaving};
            default:
                return OpenLandmark(t.landmark) ? std::pair<int, Color>{0, Asphalt}
                                                : std::pair<int, Color>{5, LotPaving};
        }
    };
    // Lots are paved at sidewalk height, so that the gap between a building and its neighbours
    // shows ground, not the sky under the city.
    auto paved = [&](int r, int c) {
        if (!map_.Inside(r, c)) return 0.0f;
        return surface(r, c).first == 5 ? SidewalkTop : GroundHeight(map_.TypeAt(r, c).kind);
    };
    // Runs of equal surface along each row, cut at chunk edges, keep the ground to a few triangles.
    // They collide row by row; drawn, a run continues down the rows below it while they have
    // the same run (a street's width of sidewalk, a lot), which keeps the drawn ones fewer still.
    struct Run {
        int c, end, kind, chunk;
        float y;
        Color color;
        int row0;
    };
    // open holds rectangles that reached the previous row and are not drawn yet, carried those of
    // the current row. A sidewalk over columns 2 to 5 in rows 3 to 5 starts with row0 3, hands it
    // on through rows 4 and 5, finds no match in row 6 and is drawn with rowEnd 6, from edgeZ(6)
    // to edgeZ(3).
    std::vector<Run> open, carried;
    auto draw = [&](const Run& run, int rowEnd) {
        ground[run.chunk].Flat(CityLook::Ground, edgeX(run.c), edgeZ(rowEnd), edgeX(run.end), edgeZ(run.row0), run.y,
                               run.color);
    };
    for (int r = 0; r < rows; ++r) {
        carried.clear();
        int c = 0;
        while (c < cols) {
            auto [kind, color] = surface(r, c);
            int end = c + 1;
            while (end < cols && surface(r, end).first == kind && ChunkOf(r, end) == ChunkOf(r, c)) ++end;
            if (kind != 0) {
                Run run{c, end, kind, ChunkOf(r, c), paved(r, c), color, r};
                ground[run.chunk].FlatCollision(edgeX(c), edgeZ(r + 1), edgeX(end), edgeZ(r), run.y);
                auto same = std::find_if(open.begin(), open.end(), [&](const Run& o) {
                    return o.c == run.c && o.end == run.end && o.kind == run.kind && o.chunk == run.chunk &&
                           o.y == run.y;
                });
                if (same != open.end()) {
                    run.row0 = same->row0;
                    open.erase(same);
                }
                carried.push_back(run);
            }
            c = end;
        }
        for (const Run& ended : open) draw(ended, r);
        std::swap(open, carried);
    }
    for (const Run& ended : open) draw(ended, rows);
    // The lines along a carriageway's edges, gathered so that each straight stretch within a
    // chunk is one strip, not one per cell: most of the ground's triangles were these.
    struct EdgeLine {
        int chunk;
        bool alongX;
        float across, from, to;
    };
    std::vector<EdgeLine> edgeLines;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const CellType& t = map_.TypeAt(r, c);
            CityMesh& m = ground[ChunkOf(r, c)];
            float x0 = edgeX(c), x1 = edgeX(c + 1), zs = edgeZ(r + 1), zn = edgeZ(r);
            if (t.kind != CellKind::Road && t.kind != CellKind::Crossing) continue;
            // Counts carriageway cells in a line through this one, up to 15 each way. The longer
            // line is taken as the direction of travel: in a street 2 cells wide and 10 long along
            // x the counts are 10 and 2. A tie is treated as travel along z.
            auto run = [&](int dr, int dc) {
                int n = 1;
                for (int k = 1; k < 16 && map_.IsCarriageway(r + dr * k, c + dc * k); ++k) ++n;
                for (int k = 1; k < 16 && map_.IsCarriageway(r - dr * k, c - dc * k); ++k) ++n;
                return n;
            };
            bool alongX = run(0, 1) > run(1, 0);
            // The carriageway's extent across the direction of travel, in cells.
            int s = alongX ? r : c, e = s;
            while (alongX ? map_.IsCarriageway(s - 1, c) : map_.IsCarriageway(r, s - 1)) --s;
            while (alongX ? map_.IsCarriageway(e + 1, c) : map_.IsCarriageway(r, e + 1)) ++e;
            float ym = MarkLift;
            // Two bars per cell, parallel to travel: with a cell size of 4 they cover 0.5 to 1.5
            // and 2.5 to 3.5 across the road. Crossings get no centre or edge lines.
            if (t.kind == CellKind::Crossing) {
                for (int k = 0; k < 2; ++k) {
                    float a = k * cs / 2 + 0.5f, b = a + cs / 2 - 1.0f;
                    if (alongX)
                        m.Flat(CityLook::Ground, x0 + 0.4f, zs + a, x1 - 0.4f, zs + b, ym, CityLook::Paint);
                    else
                        m.Flat(CityLook::Ground, x0 + a, zs + 0.4f, x0 + b, zn - 0.4f, ym, CityLook::Paint);
                }
                continue;
            }
            int i = alongX ? r : c;
            // Across-road coordinate grows with the cell index along x, but shrinks along rows.
            float centre = (s + e + 1) * 0.5f;
            int along = alongX ? c : r;
            // The dash belongs to the cell that holds the centre line, in every second cell along
            // the road. A road over rows 4 to 6 has its centre at 5.5, so row 5 draws it, with off
            // equal to half a cell.
            if (centre >= i && centre <= i + 1 && along % 2 == 0) {
                float off = (centre - i) * cs;
                if (alongX) {
                    float z = zn - off;
                    m.Flat(CityLook::Ground, x0 + 0.5f, z - 0.1f, x0 + 3.5f, z + 0.1f, ym, Yellow);
                } else {
                    float x = x0 + off;
                    m.Flat(CityLook::Ground, x - 0.1f, zs + 0.5f, x + 0.1f, zs + 3.5f, ym, Yellow);
                }
            }
            // s is the northern row or western column of the carriageway, so its line lies just
            // inside that edge, and the line for e just inside the opposite one.
            if (i == s || i == e) {
                bool first = i == s;
                if (alongX)
                    edgeLines.push_back({ChunkOf(r, c), true, first ? zn - 0.4f : zs + 0.4f, x0, x1});
                else
                    edgeLines.push_back({ChunkOf(r, c), false, first ? x0 + 0.4f : x1 - 0.4f, zs, zn});
            }
        }
    // The merge below extends a line only with the entries directly after it, so pieces of one
    // line must be neighbours and sorted by their start.
    std::sort(edgeLines.begin(), edgeLines.end(), [](const EdgeLine& a, const EdgeLine& b) {
        return std::tie(a.chunk, a.alongX, a.across, a.from) < std::tie(b.chunk, b.alongX, b.across, b.from);
    });
    for (size_t k = 0; k < edgeLines.size();) {
        EdgeLine line = edgeLines[k++];
        // Cells next to each other share their edge exactly: both come from the same grid line.
        while (k < edgeLines.size() && edgeLines[k].chunk == line.chunk && edgeLines[k].alongX == line.alongX &&
               edgeLines[k].across == line.across && edgeLines[k].from <= line.to)
            line.to = std::max(line.to, edgeLines[k++].to);
        CityMesh& m = ground[line.chunk];
        if (line.alongX)
            m.Flat(CityLook::Ground, line.from, line.across - 0.08f, line.to, line.across + 0.08f, MarkLift,
                   CityLook::Paint);
        else
            m.Flat(CityLook::Ground, line.across - 0.08f, line.from, line.across + 0.08f, line.to, MarkLift,
                   CityLook::Paint);
    }
    // Curbs: the raised edges facing the carriageway, merged along each row and column.
    auto raised = paved;
    // Takes the four facings in turn: north, south, west, east. A raised cell gets a wall, from 0
    // up to its own height, on a side where its neighbour is carriageway. A change of height, such
    // as park next to sidewalk, ends the wall and starts another.
    for (int side = 0; side < 4; ++side) {
        const int dr = side == 0 ? -1 : side == 1 ? 1 : 0, dc = side == 2 ? -1 : side == 3 ? 1 : 0;
        const bool horizontal = dr != 0;
        const int lines = horizontal ? rows : cols, cells = horizontal ? cols : rows;
        for (int l = 0; l < lines; ++l) {
            int k = 0;
            while (k < cells) {
                int r = horizontal ? l : k, c = horizontal ? k : l;
                float y = raised(r, c);
                if (y <= 0 || !map_.IsCarriageway(r + dr, c + dc)) {
                    ++k;
                    continue;
                }
                int end = k + 1;
                for (;;) {
                    int rr = horizontal ? l : end, cc = horizontal ? end : l;
                    if (end >= cells || raised(rr, cc) != y || !map_.IsCarriageway(rr + dr, cc + dc) ||
                        ChunkOf(rr, cc) != ChunkOf(r, c))
                        break;
                    ++end;
                }
                CityMesh& m = ground[ChunkOf(r, c)];
                if (horizontal) {
                    float z = dr < 0 ? edgeZ(l) : edgeZ(l + 1), xa = edgeX(k), xb = edgeX(end);
                    m.Quad(CityLook::Ground, {xa, 0, z}, {xb, 0, z}, {xb, y, z}, {xa, y, z},
                           dr < 0 ? Vec3::forward : Vec3::back, CityLook::Curb);
                } else {
                    float x = dc < 0 ? edgeX(l) : edgeX(l + 1), za = edgeZ(end), zb = edgeZ(k);
                    m.Quad(CityLook::Ground, {x, 0, za}, {x, 0, zb}, {x, y, zb}, {x, y, za},
                           dc < 0 ? Vec3::left : Vec3::right, CityLook::Curb);
                }
                k = end;
            }
        }
    }
    (void)solids;
}

// Takes its variety from bits of one hash keyed by the lot's first cell, so a lot keeps its look
// from build to build. The height in storeys is rounded, not cut off, so that a quotient just
// under 4 still counts as 4.
void CityBuilder::BuildBuilding(const CityBuilding& b, CityMesh& m) {
    uint32_t h = Hash(b.row0, b.column0, seed);
    int cls = static_cast<int>(std::lround(b.height / map_.storeyHeight));
    int facade = CityLook::FacadeFor(cls, h);
    Color wall = CityLook::WallColor(facade, h >> 8);
    // A small setback from the lot edge leaves a gap between neighbours.
    const float inset = 0.3f;
    Vector3 lo(b.x0 + inset, 0, b.z0 + inset), hi(b.x1 - inset, b.height, b.z1 - inset);
    // What stands on the roof goes first, then the roof, then the box whose top rims it: drawn in
    // that order, the box's top is not shaded under the roof nor the roof under the plant.
    // Roof plant in a corner keeps the middle of the roof free for landing.
    if ((h >> 12) % 2 == 0 && hi.x - lo.x > 6 && hi.z - lo.z > 6) {
        // The plant is 1.5 to 3.5 wide and 1.5 or 2.5 deep, set 1 in from the north-east corner;
        // the size test above leaves room for it.
        float sx = 1.5f + (h >> 14) % 3, sz = 1.5f + (h >> 16) % 2;
        m.Box({hi.x - 1 - sx, hi.y, hi.z - 1 - sz}, {hi.x - 1, hi.y + 1.6f, hi.z - 1}, CityLook::Props, CityLook::Props,
              {0.62f, 0.63f, 0.65f, 1}, {0.55f, 0.56f, 0.58f, 1});
    }
    Color roof = Shade(CityLook::RoofGrey, 0.8f + 0.2f * ((h >> 4) % 3) / 2.0f);
    m.Flat(CityLook::Props, lo.x + 0.6f, lo.z + 0.6f, hi.x - 0.6f, hi.z - 0.6f, hi.y + 0.02f, roof);
    // Switched on for the main box and off again, because other lots add to the same chunk mesh
    // afterwards.
    m.collide = true;
    m.Box(lo, hi, facade, CityLook::Props, wall, CityLook::RoofGrey, CityLook::FacadeTile(facade));
    m.collide = false;
}

// Chooses at most one prop per cell from the cell's kind and hash. Adding 17 to the seed gives a
// cell other numbers here than in BuildBuilding.
void CityBuilder::BuildProps(std::vector<CityMesh>& solids) {
    const float cs = map_.cellSize;
    const int rows = map_.rows(), cols = map_.columns();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const CellType& t = map_.TypeAt(r, c);
            CityMesh& m = solids[ChunkOf(r, c)];
            uint32_t h = Hash(r, c, seed + 17);
            float x = map_.CellX(static_cast<float>(c)), z = map_.CellZ(static_cast<float>(r));
            float y = GroundHeight(t.kind);
            if (t.kind == CellKind::Park) {
                if (h % 3 != 0) CityLook::Tree(m, {x + (h >> 4) % 3 - 1.0f, y, z + (h >> 6) % 3 - 1.0f}, h >> 8);
                continue;
            }
            if (t.kind == CellKind::Plaza) {
                if (h % 11 == 0) CityLook::Planter(m, {x, y, z});
                continue;
            }
            if (t.kind == CellKind::Sidewalk) {
                // The side facing the road, if any.
                Vector3 toRoad(0);
                // At a street corner more than one side may qualify; the first match wins, in the
                // order north, south, west, east. A cell with no carriageway on these sides gets
                // nothing.
                if (map_.IsCarriageway(r - 1, c))
                    toRoad = Vec3::forward;
                else if (map_.IsCarriageway(r + 1, c))
                    toRoad = Vec3::back;
                else if (map_.IsCarriageway(r, c - 1))
                    toRoad = Vec3::left;
                else if (map_.IsCarriageway(r, c + 1))
                    toRoad = Vec3::right;
                if (toRoad == Vec3::zero) continue;
                Vector3 edge = Vector3(x, y, z) + toRoad * (cs * 0.5f - 0.5f);
                if (h % 12 == 0)
                    CityLook::Lamp(m, edge, toRoad);
                else if (h % 12 == 6)
                    CityLook::Tree(m, edge, h >> 8, 0.7f);
                continue;
            }
            if (t.kind != CellKind::Road) continue;
            // Parked cars stand in the outer lane, between two plain road cells.
            bool alongX = map_.IsCarriageway(r, c - 1) && map_.IsCarriageway(r, c + 1) &&
                          !(map_.IsCarriageway(r - 1, c) && map_.IsCarriageway(r + 1, c));
            bool alongZ = map_.IsCarriageway(r - 1, c) && map_.IsCarriageway(r + 1, c) &&
                          !(map_.IsCarriageway(r, c - 1) && map_.IsCarriageway(r, c + 1));
            // The two directions exclude each other, and a cell with carriageway on all four sides
            // passes neither test, so inner lanes stay clear of parked cars.
            if (!(alongX || alongZ) || h % 19 != 0) continue;
            Vector3 side = alongX ? (map_.IsCarriageway(r - 1, c) ? Vec3::back : Vec3::forward)
                                  : (map_.IsCarriageway(r, c - 1) ? Vec3::right : Vec3::left);
            Vector3 pos = Vector3(x, 0, z) + side * 0.6f;
            CityLook::ParkedCar(m, pos, alongX ? Vec3::right : Vec3::forward, h >> 8);
        }
}

void CityBuilder::BuildWalkable() {
    walkPositions_.clear();
    walkIndices_.clear();
    const float cs = map_.cellSize;
    const int rows = map_.rows(), cols = map_.columns();
    // A result of -1 marks a cell as not walkable, and the y >= 0 test below drops it. Heights
    // come from the same constants, so comparing them with == is exact. "Prison" is not walkable,
    // though it lays its own ground like the two landmarks named here.
    auto walkHeight = [&](int r, int c) -> float {
        int b = buildingAt_[r * cols + c];
        if (b >= 0) {
            const std::string& lm = buildings_[b].landmark;
            return lm == "CarPark" || lm == "PetrolPump" ? 0.0f : -1.0f;
        }
        return GroundHeight(map_.TypeAt(r, c).kind);
    };
    for (int r = 0; r < rows; ++r) {
        int c = 0;
        while (c < cols) {
            float y = walkHeight(r, c);
            int end = c + 1;
            while (end < cols && walkHeight(r, end) == y) ++end;
            if (y >= 0) {
                float x0 = (c - cols * 0.5f) * cs, x1 = (end - cols * 0.5f) * cs;
                float zn = (rows * 0.5f - r) * cs, zs = zn - cs;
                // Read before the insert, since it is the index of the quad's first corner. The
                // corner order makes both triangles face up.
                int base = static_cast<int>(walkPositions_.size());
                walkPositions_.insert(walkPositions_.end(), {{x0, y, zs}, {x0, y, zn}, {x1, y, zn}, {x1, y, zs}});
                walkIndices_.insert(walkIndices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            }
            c = end;
        }
    }
    // Roofs are walkable islands the ground cannot reach, so that gunmen posted on a roof can
    // move and fight there. Landmarks are left out: their roofs carry their own furniture.
    const float inset = 0.3f + 0.6f;
    // The inset of 0.9 is the wall setback plus the roof rim in BuildBuilding, so the quad matches
    // the roof plate: a lot from x 0 to 12 is walkable from 0.9 to 11.1. Change them together.
    // Lots 1.8 or less across leave no area and are skipped.
    for (const CityBuilding& b : buildings_) {
        if (!b.landmark.empty() || b.height <= 0) continue;
        float x0 = b.x0 + inset, x1 = b.x1 - inset, zs = b.z0 + inset, zn = b.z1 - inset;
        if (x1 <= x0 || zn <= zs) continue;
        int base = static_cast<int>(walkPositions_.size());
        walkPositions_.insert(walkPositions_.end(),
                              {{x0, b.height, zs}, {x0, b.height, zn}, {x1, b.height, zn}, {x1, b.height, zs}});
        walkIndices_.insert(walkIndices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

// "Points" hangs under the builder, not under "Generated", so it outlives a rebuild, and place
// moves an existing child of the same name instead of making a second one. When a name occurs
// twice, the later placement wins.
void CityBuilder::PlacePoints() {
    Transform* points = transform()->Find("Points");
    if (!points) {
        GameObject* go = Engine::Get().CreateObject("Points", transform());
        points = go->transform();
    }
    auto place = [&](const std::string& name, const Vector3& pos) {
        Transform* t = points->Find(name);
        if (!t) t = Engine::Get().CreateObject(name, points)->transform();
        t->SetPosition(pos);
    };
    for (auto& p : map_.points) place(p.name, CellTop(p.row, p.column));
    for (auto& b : buildings_) {
        if (b.landmark.empty()) continue;
        float cx = (b.x0 + b.x1) * 0.5f;
        // The entrance faces south, onto the sidewalk below the lot.
        int frontRow = b.row1 + 1, frontCol = (b.column0 + b.column1) / 2;
        // With columns 3 to 6 the front column is 4. A lot on the southern map edge has no cell in
        // front, so its point goes 2 units beyond the lot at height 0.
        place(b.landmark, map_.Inside(frontRow, frontCol) ? CellTop(frontRow, frontCol) : Vector3(cx, 0, b.z0 - 2));
        for (auto& [suffix, pos] : CityLook::LandmarkPoints(b)) place(b.landmark + suffix, pos);
    }
}

// Replaces the standing city with one built from the given map. The copy into map_ comes first
// because the steps below read the member, not the argument.
void CityBuilder::BuildFrom(const CityMap& cityMap) {
    auto started = std::chrono::steady_clock::now();
    map_ = cityMap;
    if (generated_) Object::Destroy(generated_.get());
    CityLook::EnsureAssets();
    FindBuildings();
    // Rounds up so that a partly filled last chunk is counted: 20 columns in chunks of 8 give 3.
    // This must precede BuildGround, which calls ChunkOf.
    chunksX_ = std::max(1, (map_.columns() + chunkCells - 1) / std::max(1, chunkCells));
    chunksZ_ = std::max(1, (map_.rows() + chunkCells - 1) / std::max(1, chunkCells));
    int chunks = chunksX_ * chunksZ_;
    std::vector<CityMesh> ground(chunks, CityMesh(CityLook::MaterialCount));
    std::vector<CityMesh> solids(chunks, CityMesh(CityLook::MaterialCount));
    BuildGround(ground, solids);
    for (auto& b : buildings_) {
        // A lot goes whole into the chunk of its first cell, even where it spans a chunk edge.
        // Landmarks get the ground mesh too, since the open ones lay their own surface.
        CityMesh& m = solids[ChunkOf(b.row0, b.column0)];
        if (b.landmark.empty())
            BuildBuilding(b, m);
        else
            CityLook::Landmark(b, m, ground[ChunkOf(b.row0, b.column0)]);
    }
    // Street furniture casts no shadow: the shadow pass then draws only buildings and landmarks.
    std::vector<CityMesh> details(chunks, CityMesh(CityLook::MaterialCount));
    if (props) BuildProps(details);

    details_.clear();
    GameObject* root = Engine::Get().CreateObject("Generated", transform());
    generated_ = root;
    triangleCount = 0;
    chunkCount = 0;
    // Makes an object only if there is something to draw or collide with, which is why the search
    // for "Details" below may find nothing. The collision lists are moved out, so emit a mesh
    // once.
    auto emit = [&](CityMesh& m, const std::string& name, Transform* parent, bool shadows) {
        if (m.TriangleCount() == 0 && m.collisionIndices.empty()) return;
        GameObject* go = Engine::Get().CreateObject(name, parent);
        go->layer = gameObject()->layer;
        if (m.TriangleCount() > 0) {
            std::vector<int> used;
            auto* mr = go->AddComponent<MeshRenderer>();
            mr->mesh = m.ToMesh(map + "/" + parent->gameObject()->name + "/" + name, used);
            for (int i : used) mr->materials.push_back(CityLook::MaterialAt(i));
            mr->castShadows = shadows;
            mr->isStatic = true;
            triangleCount += m.TriangleCount();
        }
        if (!m.collisionIndices.empty()) {
            auto* mc = go->AddComponent<MeshCollider>();
            mc->SetTriangles(std::move(m.collisionPositions), std::move(m.collisionIndices));
        }
    };
    for (int i = 0; i < chunks; ++i) {
        if (ground[i].TriangleCount() == 0 && solids[i].TriangleCount() == 0 && details[i].TriangleCount() == 0)
            continue;
        GameObject* chunk = Engine::Get().CreateObject(
            "Chunk" + std::to_string(i / chunksX_) + "_" + std::to_string(i % chunksX_), root->transform());
        chunk->layer = gameObject()->layer;
        emit(ground[i], "Ground", chunk->transform(), false);
        emit(solids[i], "Solids", chunk->transform(), true);
        emit(details[i], "Details", chunk->transform(), false);
        if (Transform* d = chunk->transform()->Find("Details"))
            if (auto* r = d->gameObject()->GetComponent<Renderer>()) details_.emplace_back(r);
        ++chunkCount;
    }
    // Fields around the city, so that the horizon is not a void; they do not collide.
    CityMesh outskirts(CityLook::MaterialCount);
    const float hw = map_.columns() * map_.cellSize * 0.5f, hd = map_.rows() * map_.cellSize * 0.5f, far = 1500;
    const Color field{0.42f, 0.55f, 0.32f, 1};
    // Four rectangles frame the map: the north and south ones run the full width, and the west and
    // east ones fill the gap between them, so none overlap. At -0.02 they lie just under road
    // level.
    outskirts.Flat(CityLook::Ground, -far, hd, far, far, -0.02f, field);
    outskirts.Flat(CityLook::Ground, -far, -far, far, -hd, -0.02f, field);
    outskirts.Flat(CityLook::Ground, -far, -hd, -hw, hd, -0.02f, field);
    outskirts.Flat(CityLook::Ground, hw, -hd, far, hd, -0.02f, field);
    emit(outskirts, "Outskirts", root->transform(), false);
    buildingCount = static_cast<int>(buildings_.size());
    BuildWalkable();
    if (auto* surface = GetComponent<NavMeshSurface>()) {
        // Without the clear, a rebuild would add its triangles to those of the former city.
        surface->ClearTriangles();
        surface->AddTriangles(walkPositions_, walkIndices_);
        // A city switched on after the scene has loaded gets its mesh now; during a load the
        // navigation module's own build then finds the same inputs and keeps this mesh.
        if (NavModule::Current() && surface->isActiveAndEnabled()) surface->BuildNavMesh();
    }
    PlacePoints();
    buildSeconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - started).count();
    Debug::Log("City " + map + ": " + std::to_string(buildingCount) + " buildings, " + std::to_string(chunkCount) +
               " chunks, " + std::to_string(triangleCount) + " triangles");
}

// A change to a field takes effect at the next Build, except for detailDistance, which LateUpdate
// reads as it runs. The State values are results that BuildFrom writes.
void CityBuilder::Register(TypeRegistry& r) {
    r.Type<CityBuilder>("CityBuilder")
        .Field("map", &CityBuilder::map)
        .Field("chunkCells", &CityBuilder::chunkCells)
        .Field("seed", &CityBuilder::seed)
        .Field("props", &CityBuilder::props)
        .Field("detailDistance", &CityBuilder::detailDistance)
        .State("buildSeconds", &CityBuilder::buildSeconds)
        .State("buildingCount", &CityBuilder::buildingCount)
        .State("chunkCount", &CityBuilder::chunkCount)
        .State("triangleCount", &CityBuilder::triangleCount)
        .Op("Build", &CityBuilder::Build);
}
