/*
 * Joins tile blobs into a Detour mesh with a query object, and converts that mesh to and from a
 * checksummed byte array. Fresh bakes and loaded files both end in FromTiles, which calls Init to
 * size the mesh, hands it the blobs and sets up the query last. Serialize writes a header and then
 * each tile as a size and its bytes; Deserialize checks that header before it rebuilds the tiles.
 */
#include "platform/nav/NavMeshData.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstring>

namespace {
constexpr char kMagic[4] = {'S', 'G', 'N', 'M'};
// Bump when the file layout or the baking pipeline changes: old caches then read as stale.
constexpr uint32_t kVersion = 1;
// The most nodes one path search may use; a search that runs out yields a partial path.
constexpr int kQueryNodes = 8192;

// Copied to and from the file as raw memory, so a changed field here or in NavMeshBuildSettings
// shifts the layout and needs a new kVersion.
struct FileHeader {
    char magic[4];
    uint32_t version;
    uint64_t inputHash;
    uint64_t payloadSize;
    uint64_t payloadChecksum;
    float origin[3];
    float tileWidth;
    int32_t maxTiles;
    int32_t tileCount;
    NavMeshBuildSettings settings;
};

// Detects accidental damage to the payload. The length is part of the seed, so data that differs
// only in length starts from a different state.
uint64_t Checksum(const uint8_t* p, size_t n) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 29;
    }
    for (; i < n; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
    return h ^ (h >> 32);
}

int NextPow2(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Rounds up: 5 gives 3 and 8 gives 3.
int Log2(int v) {
    int r = 0;
    while ((1 << r) < v) ++r;
    return r;
}
}

// The query points into the mesh, so it goes first. Either may be null after a failed Init, which
// Detour's free functions accept.
NavMeshData::~NavMeshData() {
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

bool NavMeshData::Init(const float origin[3], float tileWidth, int maxTiles, std::string* reason) {
    dtNavMeshParams params{};
    std::memcpy(params.orig, origin, sizeof(params.orig));
    params.tileWidth = tileWidth;
    params.tileHeight = tileWidth;
    // With 100 tiles this gives 128, or 7 bits, which leaves 15 bits or 32768 polygons per tile.
    // Detour refuses a mesh with fewer than 10 salt bits, hence the limit of 22.
    params.maxTiles = NextPow2(std::max(1, maxTiles));
    // 32-bit references: tile and polygon bits share 22 bits, the rest is the salt.
    params.maxPolys = 1 << std::max(1, 22 - Log2(params.maxTiles));
    mesh_ = dtAllocNavMesh();
    query_ = dtAllocNavMeshQuery();
    if (!mesh_ || !query_ || dtStatusFailed(mesh_->init(&params))) {
        if (reason) *reason = "could not be set up";
        return false;
    }
    return true;
}

// Takes over the blobs even when it fails: the mesh frees those it accepted, and the loop frees
// the rest.
std::shared_ptr<NavMeshData> NavMeshData::FromTiles(const float origin[3], float tileWidth, int tilesX, int tilesY,
                                                    std::vector<Tile> tiles, const NavMeshBuildSettings& settings,
                                                    uint64_t inputHash, std::string* reason) {
    std::shared_ptr<NavMeshData> data(new NavMeshData());
    data->settings_ = settings;
    data->inputHash_ = inputHash;
    bool ok = data->Init(origin, tileWidth, tilesX * tilesY, reason);
    for (Tile& t : tiles) {
        if (!t.data) continue;
        // After a first failure the loop goes on without adding, just to free the remaining blobs.
        if (!ok || dtStatusFailed(data->mesh_->addTile(t.data, t.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(t.data);
            if (ok && reason) *reason = "has a tile Detour refuses";
            ok = false;
        }
    }
    if (!ok || dtStatusFailed(data->query_->init(data->mesh_, kQueryNodes))) return nullptr;
    return data;
}

int NavMeshData::tileCount() const {
    // The const pointer is needed because Detour's non-const getTile is private. Slots without a
    // header are unused.
    const dtNavMesh* m = mesh_;
    int n = 0;
    for (int i = 0; i < m->getMaxTiles(); ++i)
        if (const dtMeshTile* t = m->getTile(i); t && t->header) ++n;
    return n;
}

int NavMeshData::polyCount() const {
    const dtNavMesh* m = mesh_;
    int n = 0;
    for (int i = 0; i < m->getMaxTiles(); ++i)
        if (const dtMeshTile* t = m->getTile(i); t && t->header) n += t->header->polyCount;
    return n;
}

std::vector<uint8_t> NavMeshData::Serialize() const {
    const dtNavMesh* m = mesh_;
    std::vector<uint8_t> payload;
    int count = 0;
    for (int i = 0; i < m->getMaxTiles(); ++i) {
        const dtMeshTile* t = m->getTile(i);
        // Grid positions are not written, because each blob holds its own in its Detour header.
        if (!t || !t->header || t->dataSize <= 0) continue;
        int32_t size = t->dataSize;
        const auto* sizeBytes = reinterpret_cast<const uint8_t*>(&size);
        payload.insert(payload.end(), sizeBytes, sizeBytes + sizeof(size));
        payload.insert(payload.end(), t->data, t->data + t->dataSize);
        ++count;
    }
    FileHeader h{};
    std::memcpy(h.magic, kMagic, 4);
    h.version = kVersion;
    h.inputHash = inputHash_;
    h.payloadSize = payload.size();
    h.payloadChecksum = Checksum(payload.data(), payload.size());
    const dtNavMeshParams* p = m->getParams();
    std::memcpy(h.origin, p->orig, sizeof(h.origin));
    h.tileWidth = p->tileWidth;
    h.maxTiles = p->maxTiles;
    h.tileCount = count;
    h.settings = settings_;
    std::vector<uint8_t> out(sizeof(h) + payload.size());
    std::memcpy(out.data(), &h, sizeof(h));
    if (!payload.empty()) std::memcpy(out.data() + sizeof(h), payload.data(), payload.size());
    return out;
}

std::shared_ptr<NavMeshData> NavMeshData::Deserialize(const std::vector<uint8_t>& bytes, uint64_t expectedHash,
                                                      std::string* reason) {
    auto fail = [&](const char* why) {
        if (reason) *reason = why;
        return nullptr;
    };
    FileHeader h;
    if (bytes.size() < sizeof(h)) return fail("too short");
    std::memcpy(&h, bytes.data(), sizeof(h));
    if (std::memcmp(h.magic, kMagic, 4) != 0) return fail("not a navigation mesh");
    if (h.version != kVersion) return fail("of another version");
    // Build compares this exact word to tell changed inputs from a broken file, so the two must
    // change together.
    if (h.inputHash != expectedHash) return fail("stale");
    // Must be an exact match, so extra bytes at the end are rejected too.
    if (h.payloadSize != bytes.size() - sizeof(h)) return fail("truncated");
    const uint8_t* payload = bytes.data() + sizeof(h);
    if (Checksum(payload, h.payloadSize) != h.payloadChecksum) return fail("damaged");
    std::vector<Tile> tiles;
    size_t at = 0;
    for (int i = 0; i < h.tileCount; ++i) {
        int32_t size;
        if (at + sizeof(size) > h.payloadSize) break;
        std::memcpy(&size, payload + at, sizeof(size));
        at += sizeof(size);
        if (size <= 0 || at + static_cast<size_t>(size) > h.payloadSize) break;
        // The mesh will free the blob with dtFree, so it has to come from dtAlloc.
        auto* blob = static_cast<unsigned char*>(dtAlloc(static_cast<size_t>(size), DT_ALLOC_PERM));
        std::memcpy(blob, payload + at, static_cast<size_t>(size));
        at += static_cast<size_t>(size);
        tiles.push_back({0, 0, blob, size});
    }
    // A loop that stopped early shows up here as a wrong count or leftover bytes. The blobs still
    // belong to this method at this point and are freed here.
    if (static_cast<int>(tiles.size()) != h.tileCount || at != h.payloadSize) {
        for (auto& t : tiles) dtFree(t.data);
        return fail("damaged");
    }
    std::string why;
    // maxTiles was stored already rounded to a power of two, so passing it as one row gives the
    // mesh the same split of reference bits as before.
    auto data = FromTiles(h.origin, h.tileWidth, h.maxTiles, 1, std::move(tiles), h.settings, h.inputHash, &why);
    if (!data) {
        if (reason) *reason = why;
        return nullptr;
    }
    return data;
}
