// The peer-city benchmark scene (bench/peer-city.md) on our engine, headless: the seeded city,
// enemies that follow navigation-mesh paths with kinematic sweeps, falling boxes and 1,000
// rays a frame, one physics step of 1/60 s per frame. Prints one summary line.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "peer_city_scene.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavModule.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsModule.h"

namespace {
using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

constexpr float kDt = 1.0f / 60.0f;
constexpr float kRadius = 0.4f, kHalfCylinder = 0.5f;
constexpr float kSpeed = 5.0f, kGravity = 9.8f, kSkin = 0.01f;
constexpr int kRepathFrames = 18;
const float kFloorCos = std::cos(45.0f * Mathf::Deg2Rad);

struct Options {
    uint32_t seed = 12345;
    int enemies = 30, boxes = 200, rays = 1000, frames = 600;
    bool checkPaths = false;
};

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* key) -> const char* {
            size_t n = std::strlen(key);
            return a.compare(0, n, key) == 0 ? a.c_str() + n : nullptr;
        };
        if (auto v = value("--seed="))
            o.seed = static_cast<uint32_t>(std::strtoul(v, nullptr, 10));
        else if (auto v = value("--enemies="))
            o.enemies = std::atoi(v);
        else if (auto v = value("--boxes="))
            o.boxes = std::atoi(v);
        else if (auto v = value("--rays="))
            o.rays = std::atoi(v);
        else if (auto v = value("--frames="))
            o.frames = std::atoi(v);
        else if (auto v = value("--checkpaths="))
            o.checkPaths = std::atoi(v) != 0;
        else
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
    }
    return o;
}

struct Enemy {
    Rigidbody* body = nullptr;
    Vector3 pos{0, 0, 0};
    Vector3 vel{0, 0, 0};
    NavMeshPath path;
    size_t next = 0;
};

float Flat(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

/// A kinematic capsule's move with up to four slides along what it meets (never the boxes,
/// which the body pushes in the physics step instead).
void MoveAndSlide(Enemy& e) {
    Vector3 motion = e.vel * kDt;
    for (int slide = 0; slide < 4; ++slide) {
        float len = Vec3::Magnitude(motion);
        if (len < 1e-6f) break;
        Vector3 dir = motion / len;
        RaycastHit hit;
        if (!Physics::CapsuleCast(e.pos - Vec3::up * kHalfCylinder, e.pos + Vec3::up * kHalfCylinder, kRadius, dir, hit,
                                  len + kSkin, ~(1 << PeerCityScene::kBoxLayer), QueryTriggerInteraction::Ignore,
                                  e.body)) {
            e.pos += motion;
            break;
        }
        float travel = std::max(0.0f, hit.distance - kSkin);
        e.pos += dir * travel;
        Vector3 n = hit.normal;
        Vector3 rest = motion - dir * travel;
        motion = rest - n * glm::dot(rest, n);
        if (glm::dot(e.vel, n) < 0) e.vel -= n * glm::dot(e.vel, n);
        if (n.y > kFloorCos) e.vel.y = 0;
    }
    e.body->MovePosition(e.pos);
}

bool CrossesBlock(const NavMeshPath& path) {
    for (size_t i = 1; i < path.corners.size(); ++i) {
        Vector3 a = path.corners[i - 1], b = path.corners[i];
        int steps = std::max(1, static_cast<int>(Vec3::Distance(a, b) / 0.5f));
        for (int s = 0; s <= steps; ++s) {
            Vector3 p = Vec3::Lerp(a, b, static_cast<float>(s) / steps);
            // Streets are 10 m wide around every multiple of 40 m; blocks fill the 30 m between.
            float bx = std::fmod(std::fabs(p.x), 40.0f), bz = std::fmod(std::fabs(p.z), 40.0f);
            if (std::fabs(p.x) < 235 && std::fabs(p.z) < 235 && bx > 5.01f && bx < 34.99f && bz > 5.01f && bz < 34.99f)
                return true;
        }
    }
    return false;
}
}

int main(int argc, char** argv) {
    Options opt = Parse(argc, argv);
    PhysicsModule physics;
    NavModule nav;
    Engine engine;
    engine.AddModule(&physics);
    engine.AddModule(&nav);
    Physics::SetGravity({0, -kGravity, 0});
    const Vector3 player{0, 0, 0};

    auto b0 = Clock::now();
    PeerCity::Layout layout = PeerCity::Generate(opt.seed, opt.enemies, opt.boxes, PeerCity::kRayPool);
    PeerCityScene::BuildCity(layout);

    // The reference's navigation mesh is the street grid; ours is baked by Recast from it.
    PeerCity::StreetMesh streets = PeerCity::Streets();
    std::vector<Vector3> positions;
    for (double z : streets.breaks)
        for (double x : streets.breaks) positions.push_back({static_cast<float>(x), 0, static_cast<float>(z)});
    std::vector<int> triangles;
    for (size_t q = 0; q + 3 < streets.quads.size(); q += 4) {
        const int* v = &streets.quads[q];
        triangles.insert(triangles.end(), {v[0], v[2], v[1], v[0], v[3], v[2]});
    }
    NavMeshBuilder navInput;
    navInput.AddTriangles(positions, triangles);
    NavMeshBuildSettings navSettings;
    navSettings.agentRadius = kRadius;
    navSettings.agentHeight = 2 * (kRadius + kHalfCylinder);
    auto n0 = Clock::now();
    nav.SetNavMesh(navInput.Bake(navSettings));
    double bakeMs = Ms(n0, Clock::now());
    if (!nav.navMesh()) {
        std::fprintf(stderr, "navigation mesh bake failed\n");
        return 1;
    }

    std::vector<Enemy> enemies(layout.enemies.size());
    int pathCalls = 0, badPaths = 0;
    auto repath = [&](Enemy& e) {
        NavMesh::CalculatePath(e.pos, player, NavMesh::AllAreas, e.path);
        e.next = 0;
        ++pathCalls;
        if (opt.checkPaths && CrossesBlock(e.path)) ++badPaths;
    };
    for (size_t i = 0; i < enemies.size(); ++i) {
        const auto& s = layout.enemies[i];
        GameObject* go = GameObject::Create("Enemy");
        go->transform()->localPosition = {static_cast<float>(s.x), static_cast<float>(s.y), static_cast<float>(s.z)};
        auto* capsule = go->AddComponent<CapsuleCollider>();
        capsule->radius = kRadius;
        capsule->height = 2 * (kRadius + kHalfCylinder);
        capsule->friction = 1.0f;
        enemies[i].body = go->AddComponent<Rigidbody>();
        enemies[i].body->SetIsKinematic(true);
        enemies[i].pos = go->transform()->localPosition;
        repath(enemies[i]);
    }
    std::vector<Rigidbody*> boxes = PeerCityScene::SpawnBoxes(layout);
    Physics::SyncTransforms();
    auto b1 = Clock::now();
    double startDistance = 0;
    for (auto& e : enemies) startDistance += Flat(e.pos, player) / static_cast<double>(enemies.size());

    std::vector<double> frame, physicsMs, script, enemyMs, rayMs;
    long long hits = 0;
    auto lastA = Clock::now();
    for (int f = 0; f < opt.frames; ++f) {
        auto a = Clock::now();
        if (f > 0) frame.push_back(Ms(lastA, a));
        lastA = a;
        for (size_t i = 0; i < enemies.size(); ++i) {
            Enemy& e = enemies[i];
            if ((f + static_cast<int>(i)) % kRepathFrames == 0) repath(e);
            while (e.next < e.path.corners.size() && Flat(e.path.corners[e.next], e.pos) < 0.5f) ++e.next;
            Vector3 target = e.next < e.path.corners.size() ? e.path.corners[e.next] : player;
            Vector3 flat = Vec3::Normalized(Vector3(target.x - e.pos.x, 0, target.z - e.pos.z)) * kSpeed;
            if (Flat(e.pos, player) < 2.0f) flat = Vec3::zero;
            e.vel = {flat.x, e.vel.y - kGravity * kDt, flat.z};
            MoveAndSlide(e);
        }
        auto mid = Clock::now();
        for (int k = 0; k < opt.rays; ++k) {
            const auto& p = layout.rays[static_cast<size_t>((f * opt.rays + k) % PeerCity::kRayPool)];
            Vector3 from(static_cast<float>(p.fx), static_cast<float>(p.fy), static_cast<float>(p.fz));
            Vector3 to(static_cast<float>(p.tx), static_cast<float>(p.ty), static_cast<float>(p.tz));
            RaycastHit hit;
            hits += Physics::Raycast(from, to - from, hit, Vec3::Distance(from, to), Physics::AllLayers,
                                     QueryTriggerInteraction::Ignore);
        }
        auto b = Clock::now();
        physics.FixedStep(kDt);
        auto c = Clock::now();
        script.push_back(Ms(a, b));
        enemyMs.push_back(Ms(a, mid));
        rayMs.push_back(Ms(mid, b));
        physicsMs.push_back(Ms(b, c));
    }
    frame.push_back(Ms(lastA, Clock::now()));

    int above = 0, lost = 0, asleep = 0;
    for (Rigidbody* rb : boxes) {
        float y = rb->position().y;
        above += y > 1.0f;
        lost += y < -1.0f;
        asleep += rb->IsSleeping();
    }
    double endDistance = 0;
    for (auto& e : enemies) endDistance += Flat(e.pos, player) / static_cast<double>(enemies.size());
    std::vector<double> sim(frame.size()), other(frame.size());
    for (size_t i = 0; i < frame.size(); ++i) {
        sim[i] = physicsMs[i] + script[i];
        other[i] = frame[i] - sim[i];
    }
    double total = 0;
    for (double v : frame) total += v;
    using PeerCityScene::Percentile;
    auto pair = [](const std::vector<double>& v) {
        char buf[48];
        std::snprintf(buf, sizeof(buf), "%.3f/%.3f", Percentile(v, 0.5), Percentile(v, 0.95));
        return std::string(buf);
    };
    std::printf(
        "peer_city engine=skyguard mode=headless seed=%u enemies=%d boxes=%d rays=%d frames=%d "
        "nav=street_navmesh_calculate_path buildings=%zu build_ms=%.1f nav_bake_ms=%.1f frame_ms=%s physics_ms=%s "
        "script_ms=%s "
        "enemies_ms=%s rays_ms=%s sim_ms=%s render_ms=0.000/0.000 other_ms=%s render_fps=%.1f ray_hits=%lld "
        "hit_rate=%.1f%% paths=%d boxes_above_1m=%d boxes_lost=%d boxes_asleep=%d enemy_dist_start=%.1f "
        "enemy_dist_end=%.1f%s\n",
        opt.seed, opt.enemies, opt.boxes, opt.rays, opt.frames, layout.buildings.size(), Ms(b0, b1), bakeMs,
        pair(frame).c_str(), pair(physicsMs).c_str(), pair(script).c_str(), pair(enemyMs).c_str(), pair(rayMs).c_str(),
        pair(sim).c_str(), pair(other).c_str(), 1000.0 * opt.frames / total, hits,
        100.0 * static_cast<double>(hits) / (static_cast<double>(opt.frames) * opt.rays), pathCalls, above, lost,
        asleep, startDistance, endDistance,
        opt.checkPaths ? (" paths_crossing_blocks=" + std::to_string(badPaths)).c_str() : "");
    return 0;
}
