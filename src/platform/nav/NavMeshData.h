#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Mathf.h"
#include "platform/nav/NavMeshBuildSettings.h"

class dtNavMesh;
class dtNavMeshQuery;

/// A baked navigation mesh (Detour tiles) with the query object that searches it.
class NavMeshData {
public:
    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    dtNavMesh* mesh() const { return mesh_; }
    dtNavMeshQuery* query() const { return query_; }
    const NavMeshBuildSettings& settings() const { return settings_; }
    /// Hash of the geometry and settings it was baked from.
    uint64_t inputHash() const { return inputHash_; }
    int tileCount() const;
    int polyCount() const;

    /// The cache file image: header (magic, version, hash, sizes, checksum) and tile data.
    std::vector<uint8_t> Serialize() const;
    /// Reads a cache file image made for `expectedHash`; null (and the reason) when it is
    /// damaged, of another version, or baked from other inputs.
    static std::shared_ptr<NavMeshData> Deserialize(const std::vector<uint8_t>& bytes, uint64_t expectedHash,
                                                    std::string* reason);
    /// Takes over Detour tile blobs (allocated with dtAlloc), one per (x, y).
    struct Tile {
        int x = 0, y = 0;
        unsigned char* data = nullptr;
        int size = 0;
    };
    static std::shared_ptr<NavMeshData> FromTiles(const float origin[3], float tileWidth, int tilesX, int tilesY,
                                                  std::vector<Tile> tiles, const NavMeshBuildSettings& settings,
                                                  uint64_t inputHash, std::string* reason);

private:
    NavMeshData() = default;
    bool Init(const float origin[3], float tileWidth, int maxTiles, std::string* reason);
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    NavMeshBuildSettings settings_;
    uint64_t inputHash_ = 0;
};
