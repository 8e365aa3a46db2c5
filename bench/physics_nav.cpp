// Physics and navigation costs on the peer-city geometry: one fixed step with 200 dynamic
// bodies, 1,000 ray casts, the navigation-mesh bake of the 12 x 12 block city and its cached
// load, each also as a share of a 60 Hz frame.
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "peer_city_scene.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsModule.h"

namespace {
using Clock = std::chrono::steady_clock;
// Milliseconds from a to b as a double, so parts of a millisecond are kept.
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }
constexpr double kFrameMs = 1000.0 / 60.0;

// The share is ms over the 16.67 ms frame: 5 ms prints as 30.0%.
void Line(const char* what, double ms) {
    std::printf("%-58s %9.3f ms  %6.1f%% of a 60 Hz frame\n", what, ms, 100.0 * ms / kFrameMs);
}
}

int main() {
    // Declared before the engine, so it is destroyed after it and the pointer given to AddModule
    // stays valid for the engine's whole life.
    PhysicsModule physics;
    Engine engine;
    engine.AddModule(&physics);
    Physics::SetGravity({0, -9.8f, 0});
    // The default seed is fixed, so each run times the same city, boxes and rays.
    PeerCity::Layout layout = PeerCity::Generate();
    PeerCityScene::BuildCity(layout);
    std::vector<Rigidbody*> boxes = PeerCityScene::SpawnBoxes(layout);
    Physics::SyncTransforms();

    // The boxes fall from 2 to 25 m above what is under them: the first steps have all 200
    // awake, the last ones mostly asleep.
    std::vector<double> awakeSteps, settledSteps, rays;
    double awakeSum = 0;
    int hits = 0;
    for (int step = 0; step < 900; ++step) {
        auto t0 = Clock::now();
        physics.FixedStep(1.0f / 60.0f);
        auto t1 = Clock::now();
        // Read after t1, so that counting is not part of the step's time.
        int awake = physics.AwakeBodyCount();
        // In these 30 steps (0.5 s) a box falls about 1.2 m, less than the 1.75 m or more below
        // its underside, so they time bodies still in the air.
        if (step < 30) {
            awakeSteps.push_back(Ms(t0, t1));
            awakeSum += awake;
        } else if (step >= 840) {
            // The last 60 steps, one simulated second. Steps 30 to 839 go into neither list, but
            // their rays are still timed.
            settledSteps.push_back(Ms(t0, t1));
        }
        auto r0 = Clock::now();
        for (int k = 0; k < 1000; ++k) {
            // Each step takes the next 1000 pairs and wraps at the pool's end: step 16 with k =
            // 384 gives 16384, so pair 0 again. The layout must hold kRayPool rays, as it does by
            // default, or the index runs past the vector.
            const PeerCity::RayPair& p = layout.rays[static_cast<size_t>((step * 1000 + k) % PeerCity::kRayPool)];
            Vector3 from(static_cast<float>(p.fx), static_cast<float>(p.fy), static_cast<float>(p.fz));
            Vector3 to(static_cast<float>(p.tx), static_cast<float>(p.ty), static_cast<float>(p.tz));
            RaycastHit hit;
            // The distance limit ends the ray at its second endpoint, so a building beyond that
            // point does not count as a hit.
            hits += Physics::Raycast(from, to - from, hit, Vec3::Distance(from, to), Physics::AllLayers,
                                     QueryTriggerInteraction::Ignore);
        }
        rays.push_back(Ms(r0, Clock::now()));
    }
    int asleep = 0;
    for (Rigidbody* rb : boxes) asleep += rb->IsSleeping();
    std::printf("peer-city physics: %d static colliders, %zu boxes, 900 steps of 1/60 s, 1000 rays per step\n",
                physics.ColliderCount() - static_cast<int>(boxes.size()), boxes.size());
    char label[128];
    // The divisor 30 is the number of steps summed above; change it together with the step < 30
    // test.
    std::snprintf(label, sizeof(label), "fixed step, 200 dynamic bodies (%.0f awake), median", awakeSum / 30);
    Line(label, PeerCityScene::Percentile(awakeSteps, 0.5));
    // With 30 samples the rank is ceil(28.5) = 29, so this is the second slowest step.
    Line("fixed step, 200 dynamic bodies (all awake), p95", PeerCityScene::Percentile(awakeSteps, 0.95));
    std::snprintf(label, sizeof(label), "fixed step, settled (%d of 200 asleep), median", asleep);
    Line(label, PeerCityScene::Percentile(settledSteps, 0.5));
    Line("1000 ray casts (closest hit), median", PeerCityScene::Percentile(rays, 0.5));
    Line("1000 ray casts (closest hit), p95", PeerCityScene::Percentile(rays, 0.95));
    std::printf("%-58s %9.1f%%\n", "rays that hit", 100.0 * hits / (900.0 * 1000.0));

    // The city's static colliders (ground and 361 buildings) baked for a 0.5 m agent.
    auto c0 = Clock::now();
    NavMeshBuilder builder;
    builder.AddSceneColliders();
    auto c1 = Clock::now();
    NavMeshBuildSettings settings;
    uint64_t hash = builder.InputHash(settings);
    auto c2 = Clock::now();
    // Takes no file path, unlike Build below, so c2 to c3 times the bake apart from the cache
    // file.
    auto baked = builder.Bake(settings);
    auto c3 = Clock::now();
    if (!baked) {
        std::printf("navigation bake failed\n");
        return 1;
    }
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "skyguard-bench-nav";
    // Clears what an earlier run may have left, so that the first Build cannot pick up an old file
    // and the second reads what this run wrote.
    std::filesystem::remove_all(dir);
    std::string file = (dir / "navmesh-city.bin").string();
    builder.Build(settings, file);
    // A fresh builder has to collect the colliders again, which is why l0 to l2 includes that work
    // and l1 to l2 leaves it out.
    NavMeshBuilder again;
    auto l0 = Clock::now();
    again.AddSceneColliders();
    auto l1 = Clock::now();
    auto loaded = again.Build(settings, file);
    auto l2 = Clock::now();
    std::printf("navigation mesh: %zu triangles in, %d tiles, %d polygons, cache file %.1f KiB, hash %016llx\n",
                builder.triangleCount(), baked->tileCount(), baked->polyCount(),
                static_cast<double>(std::filesystem::file_size(file)) / 1024.0, static_cast<unsigned long long>(hash));
    Line("collect static colliders", Ms(c0, c1));
    Line("hash inputs", Ms(c1, c2));
    Line("bake (Recast, tiles in parallel)", Ms(c2, c3));
    Line("cached load (collect, hash, read, check, Detour init)", Ms(l0, l2));
    Line("  of which hash, read, check and Detour init", Ms(l1, l2));
    // "NO" means the two cached-load lines above did not time a successful load from the file.
    std::printf("%-58s %s\n", "cached load came from the file", again.lastReport().fromCache && loaded ? "yes" : "NO");
    std::printf(
        "PHYSICS_SUMMARY step_awake_ms=%.3f step_settled_ms=%.3f rays1000_ms=%.3f nav_bake_ms=%.1f "
        "nav_cached_ms=%.1f nav_from_cache=%d\n",
        PeerCityScene::Percentile(awakeSteps, 0.5), PeerCityScene::Percentile(settledSteps, 0.5),
        PeerCityScene::Percentile(rays, 0.5), Ms(c2, c3), Ms(l0, l2), again.lastReport().fromCache && loaded ? 1 : 0);
    // Comes last because file_size above still needs the file; the failed-bake return leaves
    // before the folder is used.
    std::filesystem::remove_all(dir);
    return 0;
}
