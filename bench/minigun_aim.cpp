// Prints the cost of the minigun's aiming line, the one cast it makes every frame: time per cast
// and heap allocations per frame, for a gun in a field of boxes like a city block, while it
// searches (a wall on the line), scans and fires (an enemy on the line) and looks at open sky.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "combat/CombatRegistration.h"
#include "combat/MiniGun_FireScript_Handler.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/PhysicsRegistration.h"

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {
GameObject* Box(const char* name, Vector3 at, Vector3 size, const char* tag = "Untagged") {
    GameObject* go = GameObject::Create(name);
    go->tag = tag;
    go->transform()->localPosition = at;
    go->AddComponent<BoxCollider>()->size = size;
    return go;
}

// The figures of every case, as "KEY_us=MEDIAN KEY_allocs=ALLOCATIONS", for the summary line.
std::string summary = "AIM_SUMMARY";

void Measure(const char* key, const char* what, Engine& engine, MiniGun_FireScript_Handler* gun) {
    constexpr int kFrames = 2000;
    engine.Frame(0.02);  // let a state change settle (a scan starts, a shell routine runs)
    std::vector<double> times;
    long allocs = 0;
    for (int i = 0; i < kFrames; ++i) {
        long before = allocations.load();
        auto t0 = std::chrono::steady_clock::now();
        gun->LateUpdate();
        auto t1 = std::chrono::steady_clock::now();
        allocs += allocations.load() - before;
        times.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    std::sort(times.begin(), times.end());
    std::printf("%-34s median %.2f us, p95 %.2f us, %.3f allocations a frame\n", what, times[kFrames / 2],
                times[kFrames * 95 / 100], static_cast<double>(allocs) / kFrames);
    char field[80];
    std::snprintf(field, sizeof(field), " %s_us=%.2f %s_allocs=%.3f", key, times[kFrames / 2], key,
                  static_cast<double>(allocs) / kFrames);
    summary += field;
}
}

int main() {
    PhysicsModule physics;
    Engine engine;
    engine.AddModule(&physics);
    RegisterPhysicsTypes();
    RegisterCombatTypes();
    Debug::SetEcho(false);

    // A city block: 400 buildings on a 20 x 20 grid, the gun in a street between them.
    Box("Ground", {0, -0.5f, 0}, {400, 1, 400});
    for (int x = 0; x < 20; ++x)
        for (int z = 0; z < 20; ++z) Box("Building", {-190.0f + x * 20, 8, -190.0f + z * 20 + 10}, {12, 16, 12});
    GameObject* gunObject = GameObject::Create("MiniGun");
    gunObject->SetActive(false);
    gunObject->transform()->localPosition = {0, 2, 0};
    engine.CreateObject("AimEnd", gunObject->transform())->transform()->localPosition = {0, 0, 40};
    GameObject* start = engine.CreateObject("AimStart", gunObject->transform());
    start->transform()->localPosition = {0, 0, 0.7f};
    auto* gun = gunObject->AddComponent<MiniGun_FireScript_Handler>();
    gun->startPosition = start->transform();
    gunObject->SetActive(true);
    engine.Frame(0.02);

    Measure("sky", "open sky (nothing on the line)", engine, gun);
    GameObject* wall = Box("Wall", {0, 2, 20}, {6, 6, 0.5f});
    Measure("wall", "a wall on the line", engine, gun);
    Object::Destroy(wall);
    Box("Enemy", {0, 2, 25}, {1, 2, 1}, "Enemy");
    engine.Frame(0.02);
    Measure("scanning", "an enemy on the line (scanning)", engine, gun);
    for (int i = 0; i < 30; ++i) engine.Frame(0.02);
    Measure("firing", "an enemy on the line (firing)", engine, gun);
    // The coordinator listens to the hits in play.
    GameObject* listener = GameObject::Create("Coordinator");
    int hits = 0;
    MiniGun_FireScript_Handler::GunBulletsFired.Add(listener, [&hits](GameObject*) { ++hits; });
    Measure("listener", "firing, one listener to the hits", engine, gun);
    std::printf("%s\n", summary.c_str());
    return 0;
}
