#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

/// The seeded layout of the peer-city benchmark scene (bench/peer-city.md): a 12 x 12 grid of
/// blocks with box buildings, enemies on the streets, falling boxes and a pool of ray
/// endpoints, drawn from four independent random streams.
namespace PeerCity {
constexpr int kGrid = 12;
constexpr double kPitch = 40.0;
constexpr double kCityHalf = 240.0;
constexpr double kBox = 0.5;
constexpr int kRayPool = 16384;

/// MurmurHash3's 32-bit finaliser.
inline uint32_t Fmix32(uint32_t h) {
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

/// Stream k of a seed: xorshift32 (13, 17, 5) from fmix32(seed + k * 0x9E3779B9).
class Stream {
public:
    Stream(uint32_t seed, uint32_t k) : x_(Fmix32(seed + k * 0x9E3779B9u)) {
        if (x_ == 0) x_ = 0x6D2B79F5u;
    }
    uint32_t Next() {
        x_ ^= x_ << 13;
        x_ ^= x_ >> 17;
        x_ ^= x_ << 5;
        return x_;
    }
    /// [0, 1) with 24 bits.
    double F() { return static_cast<double>(Next() >> 8) / 16777216.0; }
    double U(double a, double b) { return a + (b - a) * F(); }
    uint32_t I(uint32_t n) { return Next() % n; }

private:
    uint32_t x_;
};

/// Centre and size (w along x, h up, d along z); it stands on y = 0.
struct Building {
    double cx, cy, cz, w, h, d;
};
struct Spawn {
    double x, y, z;
};
struct BoxSpawn {
    double x, y, z, yaw;
};
struct RayPair {
    double fx, fy, fz, tx, ty, tz;
};

struct Layout {
    std::vector<Building> buildings;
    std::vector<Spawn> enemies;
    std::vector<BoxSpawn> boxes;
    std::vector<RayPair> rays;
};

inline Layout Generate(uint32_t seed = 12345, int enemies = 30, int boxes = 200, int rays = kRayPool) {
    Layout out;
    Stream city(seed, 1);
    for (int bj = 0; bj < kGrid; ++bj)
        for (int bi = 0; bi < kGrid; ++bi) {
            double cx = (bi - 5.5) * kPitch, cz = (bj - 5.5) * kPitch;
            int n = 1 + static_cast<int>(city.I(4));
            if (n == 1) {
                double w = city.U(16, 26), d = city.U(16, 26), h = city.U(6, 40);
                out.buildings.push_back({cx, h / 2, cz, w, h, d});
                continue;
            }
            int k0 = static_cast<int>(city.I(4));
            for (int m = 0; m < n; ++m) {
                int q = (k0 + m) % 4;
                double qx = cx + (q % 2 == 0 ? -7.5 : 7.5);
                double qz = cz + (q < 2 ? -7.5 : 7.5);
                double w = city.U(8, 13), d = city.U(8, 13), h = city.U(6, 40);
                out.buildings.push_back({qx, h / 2, qz, w, h, d});
            }
        }
    Stream en(seed, 2);
    for (int i = 0; i < enemies; ++i) {
        uint32_t axis = en.I(2);
        double line = (static_cast<int>(en.I(13)) - 6) * kPitch;
        double along = en.U(-kCityHalf, kCityHalf);
        double lat = en.U(-3, 3);
        out.enemies.push_back(axis == 0 ? Spawn{line + lat, 0.95, along} : Spawn{along, 0.95, line + lat});
    }
    Stream bx(seed, 3);
    for (int i = 0; i < boxes; ++i) {
        double x = bx.U(-kCityHalf, kCityHalf), z = bx.U(-kCityHalf, kCityHalf);
        double top = 0;
        for (const Building& b : out.buildings)
            if (std::fabs(x - b.cx) <= b.w / 2 + kBox && std::fabs(z - b.cz) <= b.d / 2 + kBox)
                top = std::max(top, b.h);
        double y = top + bx.U(2, 25);
        out.boxes.push_back({x, y, z, bx.U(0, 2 * M_PI)});
    }
    Stream ry(seed, 4);
    for (int i = 0; i < rays; ++i) {
        RayPair r;
        r.fx = ry.U(-kCityHalf, kCityHalf);
        r.fy = ry.U(1, 40);
        r.fz = ry.U(-kCityHalf, kCityHalf);
        r.tx = ry.U(-kCityHalf, kCityHalf);
        r.ty = ry.U(1, 40);
        r.tz = ry.U(-kCityHalf, kCityHalf);
        out.rays.push_back(r);
    }
    return out;
}

/// The street grid as the reference navigation mesh: the 26 break values X_k - 5, X_k + 5
/// cut the ground into 25 x 25 cells; a cell is walkable when its x or z interval is a street.
/// Quads at y = 0 on a shared 26 x 26 vertex grid, each wound (x0,z0), (x1,z0), (x1,z1), (x0,z1).
struct StreetMesh {
    std::vector<double> breaks;
    /// Vertex (i, j) is at (breaks[i], 0, breaks[j]), index j * 26 + i.
    std::vector<int> quads;
};

inline StreetMesh Streets() {
    StreetMesh m;
    for (int k = 0; k <= 12; ++k) {
        double x = (k - 6) * kPitch;
        m.breaks.push_back(x - 5);
        m.breaks.push_back(x + 5);
    }
    const int n = static_cast<int>(m.breaks.size());
    for (int j = 0; j + 1 < n; ++j)
        for (int i = 0; i + 1 < n; ++i) {
            if (i % 2 != 0 && j % 2 != 0) continue;
            int v00 = j * n + i, v10 = j * n + i + 1, v11 = (j + 1) * n + i + 1, v01 = (j + 1) * n + i;
            m.quads.insert(m.quads.end(), {v00, v10, v11, v01});
        }
    return m;
}
}
