/*
 * Turns collected triangles or ready-made convex polygons into Detour tiles, skipping the work
 * when a mesh with the same input hash is at hand. Build hashes the gathered geometry with the
 * settings, tries the mesh in memory, the cache file and the shipped file in that order, and calls
 * Bake when none matches. Bake derives one voxel grid, sorts the triangles into tiles and lets
 * several threads run BakeTile. Geometry must be added first and stay unchanged during a bake,
 * because the threads read it without a lock. FromPolygons uses neither the stored geometry nor
 * the files.
 */
#include "platform/nav/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TextFile.h"
#include "platform/physics/Collider.h"

namespace {
// Part of every cache key: a change to the baking code below must change it.
constexpr uint64_t kPipelineVersion = 1;
// Detour's default filter passes a polygon only if it shares a flag bit with the include mask, so
// a polygon left at zero could never be walked on.
constexpr unsigned short kWalkableFlag = 1;

// Running hash: each call continues from h, so the order of calls matters, and so does the way
// data is split between them, since whole words and tail bytes are mixed differently.
struct Hasher {
    uint64_t h = 0xCBF29CE484222325ull;
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            // Copied rather than read through a cast pointer, because p need not be aligned for
            // 64-bit access.
            uint64_t w;
            std::memcpy(&w, b + i, 8);
            h = (h ^ w) * 0x100000001B3ull;
            // Multiplication carries changes only towards the high bits; this folds them back into
            // the low ones.
            h ^= h >> 31;
        }
        for (; i < n; ++i) h = (h ^ b[i]) * 0x100000001B3ull;
    }
    // Hashes the raw bytes of v, so T must have no padding, whose content is undefined.
    // NavMeshBuildSettings qualifies: thirteen 4-byte fields make 52 bytes, hashed as six words
    // and four tail bytes.
    template <class T>
    void Value(const T& v) {
        Bytes(&v, sizeof(v));
    }
};

// Recast objects come from its own allocator and must go back through the matching rcFree
// function; the overload is picked by pointer type. With RecastPtr, every early return in BakeTile
// releases what was built so far.
struct RecastFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastFree>;

// What all tiles have in common, filled by Bake before the threads start and only read afterwards.
// The tile's y index runs along world z, while bmaxY is a height.
struct Grid {
    rcConfig base{};
    float origin[3];
    float bmaxY;
    float tileWidth;
    int tilesX, tilesY;
};

/// Bakes one tile: rasterise the triangles that touch it (with a border), filter, erode by
/// the agent radius, split into regions and build Detour's tile blob.
NavMeshData::Tile BakeTile(const Grid& grid, const NavMeshBuildSettings& s, const std::vector<float>& verts,
                           const std::vector<int>& tris, int tx, int ty) {
    NavMeshData::Tile out{tx, ty, nullptr, 0};
    // Every early return hands back this tile with null data and size 0, whether the area is empty
    // or a Recast step failed.
    if (tris.empty()) return out;
    rcContext ctx(false);
    rcConfig cfg = grid.base;
    // The box is widened by the border on all four sides, so that erosion and regions near the
    // seam see the neighbour's geometry and the edges of adjoining tiles meet. It must span
    // exactly cfg.width by cfg.height cells: with the default settings, 128 + 2 * 5 = 138 cells of
    // 0.25 m.
    cfg.bmin[0] = grid.origin[0] + tx * grid.tileWidth - cfg.borderSize * cfg.cs;
    cfg.bmin[1] = grid.origin[1];
    cfg.bmin[2] = grid.origin[2] + ty * grid.tileWidth - cfg.borderSize * cfg.cs;
    cfg.bmax[0] = grid.origin[0] + (tx + 1) * grid.tileWidth + cfg.borderSize * cfg.cs;
    cfg.bmax[1] = grid.bmaxY;
    cfg.bmax[2] = grid.origin[2] + (ty + 1) * grid.tileWidth + cfg.borderSize * cfg.cs;

    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return out;
    int nt = static_cast<int>(tris.size() / 3);
    int nv = static_cast<int>(verts.size() / 3);
    // Zero means not walkable; the next call marks only the triangles no steeper than the slope
    // limit. The steep ones are still rasterised, as obstacles.
    std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *solid, cfg.walkableClimb))
        return out;
    // Low obstacles come first, so that kerbs and steps within the climb height become walkable
    // before ledges and spans with too little headroom are ruled out.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) return out;
    // The compact form replaces the full heightfield, which is freed here to keep each thread's
    // peak memory down. chf itself must live until the detail mesh has sampled its heights.
    solid.reset();
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return out;
    // rcBuildRegions grows regions from the distance field, so it has to be built first, and after
    // erosion, which changes the walkable area it measures.
    if (!rcBuildDistanceField(&ctx, *chf)) return out;
    if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return out;

    RecastPtr<rcContourSet> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return out;
    if (cset->nconts == 0) return out;
    RecastPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return out;
    RecastPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return out;
    // Detour stores corner indices in 16 bits and reserves 0xffff as "none".
    if (pmesh->npolys == 0 || pmesh->nverts >= 0xffff) return out;
    for (int i = 0; i < pmesh->npolys; ++i) {
        // Moves Recast's walkable area id to 0, the same area that FromPolygons gives its
        // polygons, so both kinds of mesh are costed alike.
        if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->areas[i] = 0;
        pmesh->flags[i] = kWalkableFlag;
    }

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Detour takes these three in world units, hence the settings and not the voxel counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    params.tileX = tx;
    params.tileY = ty;
    params.tileLayer = 0;
    // Recast has already taken the border off the polygon mesh's bounds; those in cfg still
    // include it and would misplace the tile.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return out;
    // The blob was allocated with dtAlloc, and ownership passes on with the tile.
    out.data = data;
    out.size = size;
    return out;
}
}

// Appends a batch, shifting its indices past the corners already stored: with 4 corners held,
// triangle 0, 1, 2 becomes 4, 5, 6. A triangle naming a corner outside its own batch is skipped,
// and one or two leftover indices are ignored. Bake relies on this and looks up corners without
// checking.
void NavMeshBuilder::AddTriangles(const std::vector<Vector3>& positions, const std::vector<int>& indices) {
    int base = static_cast<int>(vertices_.size() / 3);
    for (const Vector3& p : positions) vertices_.insert(vertices_.end(), {p.x, p.y, p.z});
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        int n = static_cast<int>(positions.size());
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        indices_.insert(indices_.end(), {base + a, base + b, base + c});
    }
}

void NavMeshBuilder::AddSceneColliders(int layerMask) {
    if (!Engine::Exists()) return;
    std::vector<Vector3> positions;
    std::vector<int> indices;
    for (Collider* c : Engine::Get().FindObjectsOfType<Collider>()) {
        if (!c->isActiveAndEnabled() || c->isTrigger || c->attachedRigidbody()) continue;
        // The mask is made unsigned and the layer cut to 0..31, which keeps the shift defined even
        // for the mask ~0.
        if (!((static_cast<uint32_t>(layerMask) >> (c->gameObject()->layer & 31)) & 1u)) continue;
        // AppendTriangles adds to the vectors, so without clearing them each collider would bring
        // along the triangles of those before it.
        positions.clear();
        indices.clear();
        c->AppendTriangles(positions, indices);
        AddTriangles(positions, indices);
    }
}

void NavMeshBuilder::Clear() {
    vertices_.clear();
    indices_.clear();
}

// The order of corners and triangles counts too: the same geometry added in another order gives
// another key. Two corners at 2.5 and 2.50004 both round to 25000 and hash alike.
uint64_t NavMeshBuilder::InputHash(const NavMeshBuildSettings& s) const {
    Hasher h;
    h.Value(kPipelineVersion);
    h.Value(s);
    // Counts as 64 bits and corners in whole tenths of a millimetre: the key is the same on
    // every platform (a browser's size_t is 32 bits, and its maths may round a corner's last
    // bit differently), so that the mesh shipped with the assets serves them all.
    h.Value(static_cast<uint64_t>(vertices_.size()));
    for (float v : vertices_) h.Value(static_cast<int64_t>(std::llround(static_cast<double>(v) * 1e4)));
    h.Value(static_cast<uint64_t>(indices_.size()));
    for (int i : indices_) h.Value(static_cast<int32_t>(i));
    return h.h;
}

// Changes no member, so report_ is left to Build. Once indices_ is not empty, vertices_ cannot be
// either, because each stored triangle names existing corners.
std::shared_ptr<NavMeshData> NavMeshBuilder::Bake(const NavMeshBuildSettings& s) const {
    if (indices_.empty()) return nullptr;
    Grid grid;
    float bmin[3], bmax[3];
    rcCalcBounds(vertices_.data(), static_cast<int>(vertices_.size() / 3), bmin, bmax);
    rcConfig& cfg = grid.base;
    cfg.cs = std::max(s.cellSize, 0.01f);
    cfg.ch = std::max(s.cellHeight, 0.01f);
    cfg.walkableSlopeAngle = s.agentSlope;
    // Height and radius round up and climb rounds down, so voxel rounding never lets an agent
    // through a tighter gap or up a higher step than asked. The defaults give 10 cells of height,
    // 2 of climb and 2 of radius.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    // The settings give a width, Recast wants an area in cells: 8 becomes 64 and 20 becomes 400.
    cfg.minRegionArea = s.minRegionSize * s.minRegionSize;
    cfg.mergeRegionArea = s.mergeRegionSize * s.mergeRegionSize;
    cfg.maxVertsPerPoly = 6;
    // Zero turns height sampling off; otherwise voxels become metres, 6 * 0.25 = 1.5.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    int tileSize = std::max(16, s.tileSize);
    // Tile and polygon references share 22 bits: grow the tiles until they fit.
    for (;;) {
        // A 3000 m square with 32 m tiles needs 94 * 94 = 8836 tiles, over the limit of 4096;
        // doubled to 64 m it needs 47 * 47 = 2209 and the loop ends.
        float w = tileSize * cfg.cs;
        grid.tilesX = std::max(1, static_cast<int>(std::ceil((bmax[0] - bmin[0]) / w)));
        grid.tilesY = std::max(1, static_cast<int>(std::ceil((bmax[2] - bmin[2]) / w)));
        if (grid.tilesX * grid.tilesY <= (1 << 12)) break;
        tileSize *= 2;
    }
    cfg.tileSize = tileSize;
    // The radius covers what erosion eats from the rim; the 3 extra cells are a margin.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.height = tileSize + cfg.borderSize * 2;
    grid.tileWidth = tileSize * cfg.cs;
    rcVcopy(grid.origin, bmin);
    grid.bmaxY = bmax[1];

    // Each tile gets the triangles whose bounds touch it and its border.
    int tileCount = grid.tilesX * grid.tilesY;
    std::vector<std::vector<int>> tileTris(static_cast<size_t>(tileCount));
    float border = cfg.borderSize * cfg.cs;
    for (size_t t = 0; t + 2 < indices_.size(); t += 3) {
        float lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
        for (int k = 0; k < 3; ++k) {
            const float* v = &vertices_[static_cast<size_t>(indices_[t + k]) * 3];
            lo[0] = std::min(lo[0], v[0]);
            hi[0] = std::max(hi[0], v[0]);
            lo[1] = std::min(lo[1], v[2]);
            hi[1] = std::max(hi[1], v[2]);
        }
        // With 32 m tiles and a 1.25 m border, a triangle that ends 31 m from the origin reaches
        // 32.25 m, so it goes to tile 1 as well as tile 0. Clamping keeps the indices inside the
        // grid.
        int x0 = std::max(0, static_cast<int>(std::floor((lo[0] - border - bmin[0]) / grid.tileWidth)));
        int x1 = std::min(grid.tilesX - 1, static_cast<int>(std::floor((hi[0] + border - bmin[0]) / grid.tileWidth)));
        int y0 = std::max(0, static_cast<int>(std::floor((lo[1] - border - bmin[2]) / grid.tileWidth)));
        int y1 = std::min(grid.tilesY - 1, static_cast<int>(std::floor((hi[1] + border - bmin[2]) / grid.tileWidth)));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                auto& list = tileTris[static_cast<size_t>(y * grid.tilesX + x)];
                list.insert(list.end(), {indices_[t], indices_[t + 1], indices_[t + 2]});
            }
    }

    std::vector<NavMeshData::Tile> tiles(static_cast<size_t>(tileCount));
    std::atomic<int> next{0};
    auto work = [&] {
        // The atomic counter gives each index to one thread, which alone touches that entry of
        // tiles and tileTris, so no lock is needed. Splitting i reverses y * tilesX + x: with 5
        // tiles across, 7 is tile (2, 1).
        for (int i = next++; i < tileCount; i = next++) {
            tiles[static_cast<size_t>(i)] =
                BakeTile(grid, s, vertices_, tileTris[static_cast<size_t>(i)], i % grid.tilesX, i / grid.tilesX);
            // Swapping with an empty vector frees the memory at once, where clear() would keep the
            // capacity.
            std::vector<int>().swap(tileTris[static_cast<size_t>(i)]);
        }
    };
    int workers = std::min(Application::WorkerThreads(), tileCount);
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works too; the bake completes even if no thread is
    // added.
    for (int i = 1; i < workers; ++i) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();

    std::string reason;
    auto data = NavMeshData::FromTiles(grid.origin, grid.tileWidth, grid.tilesX, grid.tilesY, std::move(tiles), s,
                                       InputHash(s), &reason);
    if (!data) Debug::Log("Navigation mesh " + reason);
    return data;
}

std::shared_ptr<NavMeshData> NavMeshBuilder::FromPolygons(const std::vector<Vector3>& vertices,
                                                          const std::vector<std::vector<int>>& polygons,
                                                          const NavMeshBuildSettings& s, std::string* reason) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<NavMeshData> {
        if (reason) *reason = why;
        return nullptr;
    };
    constexpr int nvp = 6;
    if (vertices.empty() || polygons.empty()) return fail("has no polygons");
    float bmin[3] = {INFINITY, INFINITY, INFINITY}, bmax[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (const Vector3& v : vertices)
        for (int k = 0; k < 3; ++k) {
            bmin[k] = std::min(bmin[k], v[k]);
            bmax[k] = std::max(bmax[k], v[k]);
        }
    float cs = std::max(s.cellSize, 0.01f), ch = std::max(s.cellHeight, 0.01f);
    // Keeps each rounded coordinate within an unsigned short. At 0.25 m cells the limit is 16250 m
    // across.
    if ((bmax[0] - bmin[0]) / cs > 65000 || (bmax[2] - bmin[2]) / cs > 65000 || (bmax[1] - bmin[1]) / ch > 65000)
        return fail("is too large for its cell size");
    // Detour keeps corners in whole cells from the lower corner of the bounds.
    std::vector<unsigned short> verts;
    for (const Vector3& v : vertices) {
        verts.push_back(static_cast<unsigned short>(std::lround((v.x - bmin[0]) / cs)));
        verts.push_back(static_cast<unsigned short>(std::lround((v.y - bmin[1]) / ch)));
        verts.push_back(static_cast<unsigned short>(std::lround((v.z - bmin[2]) / cs)));
    }
    // Each polygon: its corners, then for each edge the polygon across it (or none).
    std::vector<unsigned short> polys(polygons.size() * nvp * 2, RC_MESH_NULL_IDX);
    std::map<std::pair<int, int>, std::pair<int, int>> edges;
    for (size_t p = 0; p < polygons.size(); ++p) {
        const auto& poly = polygons[p];
        if (poly.size() < 3 || poly.size() > static_cast<size_t>(nvp))
            return fail("polygon " + std::to_string(p) + " has " + std::to_string(poly.size()) + " corners");
        for (size_t k = 0; k < poly.size(); ++k) {
            int a = poly[k], b = poly[(k + 1) % poly.size()];
            if (a < 0 || b < 0 || a >= static_cast<int>(vertices.size()) || b >= static_cast<int>(vertices.size()))
                return fail("polygon " + std::to_string(p) + " names a corner that does not exist");
            polys[p * nvp * 2 + k] = static_cast<unsigned short>(a);
            // Sorting the ends makes the edge the same from both sides. The first polygon records
            // it, the second links the two. Corners match by index, so vertices that merely
            // coincide in position do not join polygons.
            auto key = std::minmax(a, b);
            auto [it, fresh] = edges.emplace(key, std::make_pair(static_cast<int>(p), static_cast<int>(k)));
            if (!fresh) {
                auto [q, e] = it->second;
                polys[p * nvp * 2 + nvp + k] = static_cast<unsigned short>(q);
                polys[q * nvp * 2 + nvp + e] = static_cast<unsigned short>(p);
            }
        }
    }
    std::vector<unsigned short> flags(polygons.size(), kWalkableFlag);
    std::vector<unsigned char> areas(polygons.size(), 0);
    // No detail mesh is given, so Detour triangulates the polygons themselves.
    dtNavMeshCreateParams params{};
    params.verts = verts.data();
    params.vertCount = static_cast<int>(vertices.size());
    params.polys = polys.data();
    params.polyAreas = areas.data();
    params.polyFlags = flags.data();
    params.polyCount = static_cast<int>(polygons.size());
    params.nvp = nvp;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    rcVcopy(params.bmin, bmin);
    rcVcopy(params.bmax, bmax);
    params.bmax[1] += s.agentHeight;
    params.cs = cs;
    params.ch = ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return fail("cannot be made into a navigation mesh");
    std::vector<NavMeshData::Tile> tiles{{0, 0, data, size}};
    Hasher h;
    h.Value(kPipelineVersion);
    h.Value(s);
    h.Bytes(verts.data(), verts.size() * sizeof(unsigned short));
    h.Bytes(polys.data(), polys.size() * sizeof(unsigned short));
    // The extra cell keeps points on the far edge inside the only tile: at 100 m, a width of
    // exactly 100 would put them in tile 1.
    float width = std::max(bmax[0] - bmin[0], bmax[2] - bmin[2]) + cs;
    return NavMeshData::FromTiles(bmin, width, 1, 1, std::move(tiles), s, h.h, reason);
}

std::shared_ptr<NavMeshData> NavMeshBuilder::Build(const NavMeshBuildSettings& s, const std::string& cacheFile,
                                                   const std::shared_ptr<NavMeshData>& reuse,
                                                   const std::string& shippedFile) {
    auto start = std::chrono::steady_clock::now();
    report_ = {};
    // Every return goes through here, so that seconds is set whichever source served the mesh.
    auto finish = [&](std::shared_ptr<NavMeshData> d) {
        report_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return d;
    };
    uint64_t hash = InputHash(s);
    if (reuse && reuse->inputHash() == hash) {
        report_.fromCache = true;
        return finish(reuse);
    }
    namespace fs = std::filesystem;
    if (!cacheFile.empty()) {
        std::string text, why;
        std::error_code missing;
        // symlink_status does not follow links, so a dangling one counts as present and goes on to
        // Read.
        if (!fs::exists(fs::symlink_status(cacheFile, missing))) {
            report_.cacheProblem = "missing";
        } else if (!TextFile::Read(cacheFile, TextFile::kMaxCacheBytes, text, why)) {
            // A pipe, a device or a folder at the cache's name: baked again, and never waited on.
            report_.cacheProblem = "unreadable (" + why + ")";
            Debug::Log("Navigation mesh cache " + cacheFile + " is " + report_.cacheProblem + "; baking it again");
        } else {
            std::vector<uint8_t> bytes(text.begin(), text.end());
            if (auto data = NavMeshData::Deserialize(bytes, hash, &report_.cacheProblem)) {
                report_.fromCache = true;
                return finish(data);
            }
            // A stale cache is normal after a change of geometry or settings, so it is reported
            // but not logged.
            if (report_.cacheProblem != "stale")
                Debug::Log("Navigation mesh cache " + cacheFile + " is " + report_.cacheProblem + "; baking it again");
        }
    }
    if (!shippedFile.empty()) {
        std::string text, why, problem = "missing";
        std::error_code missing;
        if (fs::exists(fs::symlink_status(shippedFile, missing)) &&
            !TextFile::Read(shippedFile, TextFile::kMaxCacheBytes, text, why))
            problem = "unreadable (" + why + ")";
        if (!text.empty()) {
            std::vector<uint8_t> bytes(text.begin(), text.end());
            if (auto data = NavMeshData::Deserialize(bytes, hash, &problem)) {
                // The cache file is not written in this case, and cacheProblem still tells why it
                // was passed over.
                report_.fromCache = report_.shipped = true;
                return finish(data);
            }
        }
        // The inputs changed since it was baked (tools/bake_navmesh.sh bakes it again).
        Debug::Log("Navigation mesh " + shippedFile + " is " + problem + "; baking the mesh");
    }
    auto data = Bake(s);
    // Set even if the bake gave null; a null result is not cached, so the next Build bakes again.
    report_.baked = true;
    if (data && !cacheFile.empty()) {
        // Written aside and renamed, so that a crash never leaves half a file under the real name.
        std::error_code ec;
        fs::path path(cacheFile);
        // An error here is not reported by itself, as the write below then fails and is logged.
        // The mesh is returned either way.
        if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
        std::vector<uint8_t> bytes = data->Serialize();
        std::string why;
        if (!TextFile::WriteWhole(cacheFile, std::string(bytes.begin(), bytes.end()), why))
            Debug::Log("Navigation mesh cache " + cacheFile + " could not be written: " + why);
    }
    return finish(data);
}
