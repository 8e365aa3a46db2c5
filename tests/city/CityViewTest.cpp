/*
 * Loads the real "CityView" scene and checks its size, its traffic, its walkable ground and where
 * its navigation mesh comes from. The CityViewTest cases share one engine, its modules and a cache
 * folder through static members, so whatever a test moves, adds or reloads is still there for the
 * next one. Time passes only when a test runs frames. The last test stands apart, with an engine
 * and a navigation module of its own.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "city/CityBuilder.h"
#include "city/CityRegistration.h"
#include "missions/MissionsRegistration.h"
#include "missions/TrafficController.h"
#include "missions/TrafficHandler.h"
#include "platform/anim/AnimRegistration.h"
#include "platform/anim/Animation.h"
#include "platform/anim/AnimationModule.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneData.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavModule.h"
#include "platform/nav/NavRegistration.h"
#include "platform/path/PathRegistration.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/PhysicsRegistration.h"
#include "platform/render/RenderRegistration.h"

namespace {
/// The CityView scene, loaded once for every test here (the city and its navigation mesh).
class CityViewTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. The types are registered and the cache folder
    // is set before the load, because loading the scene creates the components and gets the
    // navigation mesh. The process id in the folder name keeps test processes running side by side
    // out of each other's cache.
    static void SetUpTestSuite() {
        SceneFiles::SetAssetsRoot(std::string(SKYGUARD_SOURCE_DIR) + "/assets");
        RegisterRenderTypes();
        RegisterPhysicsTypes();
        RegisterNavTypes();
        RegisterAnimTypes();
        RegisterPathTypes();
        RegisterCityTypes();
        RegisterMissionsTypes();
        cache = std::filesystem::temp_directory_path() / ("skyguard-city-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(cache);
        physics = new PhysicsModule;
        nav = new NavModule;
        anim = new AnimationModule;
        nav->SetCacheFolder(cache.string());
        engine = new Engine;
        engine->AddModule(physics);
        engine->AddModule(nav);
        engine->AddModule(anim);
        engine->LoadSceneNow("CityView");
    }
    // The engine goes first: it was given plain pointers to the modules, which the suite owns and
    // which must outlive it.
    static void TearDownTestSuite() {
        delete engine;
        delete anim;
        delete nav;
        delete physics;
        std::filesystem::remove_all(cache);
    }
    // Steps of 0.02 s, 50 to the second: Run(0.3) is 15 frames and Run(0.02) is one. Adding 0.5
    // before the cast rounds to the nearest count, so a product just below a whole number does not
    // lose a frame.
    static void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 50 + 0.5); ++i) engine->Frame(0.02);
    }
    static inline Engine* engine = nullptr;
    static inline PhysicsModule* physics = nullptr;
    static inline NavModule* nav = nullptr;
    static inline AnimationModule* anim = nullptr;
    static inline std::filesystem::path cache;
};
}

TEST_F(CityViewTest, TheCityIsLargeAndItsTrafficIsWired) {
    auto* builder = engine->FindObjectOfType<CityBuilder>();
    ASSERT_NE(builder, nullptr);
    EXPECT_GE(builder->cityMap().rows(), 12 * 10);
    EXPECT_GE(builder->buildingCount, 144);
    auto* handler = engine->FindObjectOfType<TrafficHandler>();
    ASSERT_NE(handler, nullptr);
    EXPECT_GE(handler->trafficCars.size(), 6u);
    EXPECT_GE(handler->civilians.size(), 12u);
    for (auto& carRef : handler->trafficCars) {
        GameObject* car = carRef.get();
        ASSERT_NE(car, nullptr);
        // The controller may sit on the car or below it, but it has to point back to the path
        // follower on the car itself.
        auto* controller = car->GetComponentInChildren<TrafficController>();
        ASSERT_NE(controller, nullptr) << car->name;
        EXPECT_EQ(controller->car.get(), car->GetComponent<PathFollower>()) << car->name;
        ASSERT_EQ(controller->wheelAnims.size(), 4u) << car->name;
        for (auto& w : controller->wheelAnims) EXPECT_NE(w.get(), nullptr) << car->name;
        EXPECT_NE(car->GetComponent<PathFollower>()->path.get(), nullptr) << car->name;
    }
    for (auto& person : handler->civilians) ASSERT_NE(person.get(), nullptr);
    // The start is a copy, measured in a straight line after 100 frames, so the car must average
    // more than 5 units per second.
    Vector3 start = handler->trafficCars[0]->transform()->position();
    Run(2);
    EXPECT_GT(glm::length(handler->trafficCars[0]->transform()->position() - start), 10);
}

TEST_F(CityViewTest, ATrafficCarWaitsForTheRobotStandingInFrontOfIt) {
    GameObject* car = engine->FindByPath("/City/Traffic/Car1");
    auto* follower = car->GetComponent<PathFollower>();
    GameObject* robot = GameObject::Create("Robot");
    robot->tag = "Player";
    robot->AddComponent<BoxCollider>()->size = {1, 2.2f, 1};
    Transform* sensor = car->transform()->Find("Sensor");
    // Standing on the road in front of the car, where it goes.
    Vector3 spot = sensor->position();
    // Half the collider's height of 2.2, which puts the bottom of the box at y = 0.
    spot.y = 1.1f;
    robot->transform()->SetPosition(spot);
    Run(0.3);
    EXPECT_TRUE(follower->isPaused);
    // Taken only after the pause is confirmed, so the way the car rolled before stopping does not
    // count.
    Vector3 held = car->transform()->position();
    Run(1);
    EXPECT_LT(glm::length(car->transform()->position() - held), 0.01f);
    for (auto* wheel : car->GetComponentsInChildren<Animation>()) EXPECT_FALSE(wheel->isPlaying());
    // Lifted far above the road instead of destroyed, so the car has to notice that the robot
    // moved away.
    robot->transform()->SetPosition({0, 300, 0});
    Run(0.3);
    EXPECT_FALSE(follower->isPaused);
    for (auto* wheel : car->GetComponentsInChildren<Animation>()) EXPECT_TRUE(wheel->isPlaying());
    // The engine is shared, so a robot left behind would still be there in later tests. The extra
    // frame lets the scene take note of the removal.
    Object::Destroy(robot);
    Run(0.02);
}

TEST_F(CityViewTest, AgentsFindPathsBetweenStreetsAndPlazas) {
    ASSERT_NE(nav->navMesh(), nullptr);
    auto* surface = engine->FindObjectOfType<NavMeshSurface>();
    // A first run has no cache: the mesh shipped with the assets serves it.
    EXPECT_TRUE(surface->fromCache)
        << "assets/city/Downtown.navmesh no longer matches the map: run tools/bake_navmesh.sh";
    auto* builder = engine->FindObjectOfType<CityBuilder>();
    const CityMap& m = builder->cityMap();
    // Cells to walk between: sidewalk corners of distant blocks, the central plaza, park paths,
    // the middle of roads and the landmark entrances.
    std::vector<Vector3> spots;
    for (int r = 3; r < m.rows(); r += 17)
        for (int c = 3; c < m.columns(); c += 23) {
            CellKind k = m.TypeAt(r, c).kind;
            // Cells covered by a building or a landmark are no place to stand, so they give no
            // start or goal.
            if (k != CellKind::Building && k != CellKind::Landmark) spots.push_back(builder->CellTop(r, c));
        }
    Transform* points = builder->transform()->Find("Points");
    for (const char* name : {"Hospital", "PoliceStation", "Museum", "Bank", "CityCentre", "DowntownCrossing"})
        spots.push_back(points->Find(name)->position());
    ASSERT_GE(spots.size(), 20u);
    int pairs = 0;
    for (size_t i = 0; i < spots.size(); ++i) {
        const Vector3& a = spots[i];
        // A fixed way to mix the pairs, so a failure repeats: with 20 spots, 0 goes to 5, 1 to 12
        // and 3 to 6 (26 % 20).
        const Vector3& b = spots[(i * 7 + 5) % spots.size()];
        NavMeshPath path;
        ASSERT_TRUE(NavMesh::CalculatePath(a, b, NavMesh::AllAreas, path)) << i;
        // A path being returned is not enough: it must be complete, and its last corner must lie
        // within one unit of the goal.
        EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete)
            << "from " << a.x << "," << a.z << " to " << b.x << "," << b.z;
        ASSERT_FALSE(path.corners.empty());
        EXPECT_LT(glm::length(path.corners.back() - b), 1.0f);
        ++pairs;
    }
    EXPECT_GE(pairs, 20);
    // Nothing walkable inside a building.
    NavMeshHit hit;
    const CityBuilding& tower = builder->buildings()[0];
    // The middle of the footprint at ground level: x from 10 to 30 gives 20. Any walkable point
    // within one unit of it fails the test.
    Vector3 inside((tower.x0 + tower.x1) / 2, 0, (tower.z0 + tower.z1) / 2);
    if (NavMesh::SamplePosition(inside, hit, 1.0f)) ADD_FAILURE() << "walkable ground inside a building";
}

TEST_F(CityViewTest, AReloadOrANewRunTakesTheNavigationMeshFromTheCache) {
    // Used only to compare addresses after the reload. A raw pointer does not keep the mesh alive,
    // so it must not be dereferenced then.
    const NavMeshData* before = nav->navMesh().get();
    engine->LoadSceneNow("CityView");
    auto* surface = engine->FindObjectOfType<NavMeshSurface>();
    ASSERT_NE(nav->navMesh(), nullptr);
    EXPECT_TRUE(surface->fromCache || nav->navMesh().get() == before);
    // A new run has only the files: the same walkable ground finds the shipped one sound and
    // matching, and a baked one the same once it is in the cache.
    auto* builder = engine->FindObjectOfType<CityBuilder>();
    // The three builds below depend on their order, since they share one cache file. The first is
    // offered the shipped mesh and takes it without baking. The second gets no shipped path and
    // has to bake, which also shows that the first left no usable cache file. The third finds what
    // the second wrote.
    NavMeshBuilder fresh;
    fresh.AddTriangles(builder->walkPositions(), builder->walkIndices());
    std::string file = (cache / "navmesh-City-Downtown.bin").string();
    auto data =
        fresh.Build(surface->Settings(), file, nullptr, SceneFiles::AssetsRoot() + "/" + surface->bakedMesh.name);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(fresh.lastReport().shipped);
    EXPECT_FALSE(fresh.lastReport().baked);
    fresh.Build(surface->Settings(), file);
    EXPECT_TRUE(fresh.lastReport().baked);
    fresh.Build(surface->Settings(), file);
    EXPECT_TRUE(fresh.lastReport().fromCache) << fresh.lastReport().cacheProblem;
    EXPECT_FALSE(fresh.lastReport().baked);
}

TEST(CityLateStart, ACitySwitchedOnAfterTheLoadBuildsItsNavigationMesh) {
    // Set and registered again here, so this test can also run alone, without the suite above.
    SceneFiles::SetAssetsRoot(std::string(SKYGUARD_SOURCE_DIR) + "/assets");
    RegisterNavTypes();
    RegisterCityTypes();
    NavModule nav;
    Engine engine;
    engine.AddModule(&nav);
    engine.LoadSceneNow(*SceneFiles::ParseScene(R"({"objects": [{"name": "City", "active": false, "components": [
        {"type": "NavMeshSurface", "useColliders": false, "cellSize": 0.4},
        {"type": "CityBuilder", "map": "Downtown", "props": false}]}]})",
                                                "late.json"));
    EXPECT_EQ(nav.navMesh(), nullptr);
    // No frame runs between this call and the check, so switching the city on must build the mesh
    // within the call itself.
    engine.FindByPath("/City")->SetActive(true);
    ASSERT_NE(nav.navMesh(), nullptr);
    const CityMap& m = engine.FindObjectOfType<CityBuilder>()->cityMap();
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition({m.CellX(61), 0, m.CellZ(61)}, hit, 0.5f));
    // The scene is unloaded while the module is still attached, so its components can still reach
    // it as they go.
    engine.UnloadScene();
    engine.RemoveModule(&nav);
}
