/*
 * Runs the navigation module inside a real engine and checks what callers can see of it: meshes
 * baked from colliders or raw triangles, planning and sampling on them, agents walking frame by
 * frame, and baked meshes reused from disk. The fixture adds the physics and navigation modules to
 * an engine and gives each test its own cache folder. The static NavMesh queries take no mesh
 * argument; they answer from the mesh that a surface or SetNavMesh has installed, so a test
 * installs one before it queries. Agents advance only while Engine::Frame is called, whereas
 * baking finishes inside the call that asks for it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavModule.h"
#include "platform/nav/NavRegistration.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/PhysicsRegistration.h"

namespace fs = std::filesystem;

namespace {
/// A 40 m square floor with a wall across the middle, 16 m long, that paths must go around.
class NavTest : public ::testing::Test {
protected:
    // The modules are declared before the engine because it is given pointers to them: members are
    // destroyed in reverse order, so the engine goes first.
    PhysicsModule physics;
    NavModule nav;
    Engine engine;
    // SetUp only chooses this path and clears it. The folder comes into being when a build first
    // writes a file there.
    fs::path cache;

    void SetUp() override {
        Debug::SetEcho(false);
        engine.AddModule(&physics);
        engine.AddModule(&nav);
        // The running test's name is part of the path, so tests of one run don't find each other's
        // cache files.
        cache = fs::temp_directory_path() /
                ("skyguard-nav-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Files left by an aborted run would turn the expected "missing" into a cache hit.
        // Removing a path that doesn't exist is not an error.
        fs::remove_all(cache);
    }
    void TearDown() override {
        fs::remove_all(cache);
        // The echo switch is static and outlives the fixture, so it is put back for whatever runs
        // next.
        Debug::SetEcho(true);
    }

    // The position is the centre of the box, not its foot: a box 1 m high at y = -0.5 has its top
    // at y = 0.
    static GameObject* Box(const std::string& name, const Vector3& pos, const Vector3& size) {
        GameObject* go = GameObject::Create(name);
        go->transform()->localPosition = pos;
        go->AddComponent<BoxCollider>()->size = size;
        return go;
    }
    // Needs a running fixture and leaves a mesh ready for queries in the same frame. The boxes
    // must exist before the surface bakes, as it bakes from what is in the scene at that moment.
    void BuildLevel() {
        Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
        // Spans x from -0.5 to 0.5, z from -8 to 8 and y from 0 to 2. InsideWall repeats the half
        // sizes 0.5 and 8, so change both together.
        Box("Wall", {0, 1, 0}, {1, 2, 16});
        GameObject::Create("Surface")->AddComponent<NavMeshSurface>()->BuildNavMesh();
    }
    NavMeshAgent* Agent(const std::string& name, const Vector3& pos) {
        GameObject* go = GameObject::Create(name);
        go->transform()->localPosition = pos;
        return go->AddComponent<NavMeshAgent>();
    }
    // Distance on the ground plane. Height is left out because the mesh may lie slightly off the
    // floor; tests check y separately with a tolerance of 0.3.
    static float Across(const Vector3& a, const Vector3& b) { return Vec3::Distance({a.x, 0, a.z}, {b.x, 0, b.z}); }
    // Grows the wall's footprint by the margin on each side and ignores height: with 0.3, a point
    // counts as inside when |x| < 0.8 and |z| < 8.3.
    static bool InsideWall(const Vector3& p, float margin) {
        return std::fabs(p.x) < 0.5f + margin && std::fabs(p.z) < 8.0f + margin;
    }
};

TEST_F(NavTest, AgentWalksAroundTheWallAndKnowsWhenItIsOffTheMesh) {
    BuildLevel();
    NavMeshAgent* agent = Agent("Walker", {-8, 0, 0});
    agent->speed = 4;
    ASSERT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination({8, 0, 0}));
    // SetDestination only files the request. Until a frame has planned the path the agent reports
    // it as pending and the remaining distance as infinite.
    EXPECT_TRUE(agent->pathPending());
    EXPECT_EQ(agent->remainingDistance(), INFINITY);

    float farthest = 0, firstRemaining = 0;
    bool insideWall = false;
    int frames = 0;
    // The limit is 20 simulated seconds, so an agent that never arrives ends in failed
    // expectations and not in an endless loop. The pending check lets the loop start before there
    // is a path.
    for (; frames < 60 * 20 && (agent->hasPath() || agent->pathPending()); ++frames) {
        engine.Frame(1.0 / 60);
        Vector3 p = agent->transform()->position();
        farthest = std::max(farthest, std::fabs(p.z));
        insideWall |= InsideWall(p, 0.3f);
        // Read once, early on, while nearly the whole way still lies ahead: three frames at 4 m/s
        // cover at most 0.2 m.
        if (frames == 2) firstRemaining = agent->remainingDistance();
        EXPECT_LE(Vec3::Magnitude(agent->velocity()), agent->speed + 1e-3f);
    }
    EXPECT_FALSE(insideWall);
    EXPECT_GT(farthest, 8.0f);
    // Even a path touching the wall's bare corners takes 2 * sqrt(7.5² + 8²) + 1, about 22.9 m, so
    // 20 separates a detour from a straight line whatever clearance the mesh keeps.
    EXPECT_GT(firstRemaining, 20.0f) << "the path around the wall is longer than the 16 m straight line";
    EXPECT_LT(Across(agent->transform()->position(), {8, 0, 0}), 0.1f);
    EXPECT_NEAR(agent->transform()->position().y, 0.0f, 0.3f);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_LT(agent->remainingDistance(), 0.2f);
    EXPECT_GT(std::fabs(agent->transform()->forward().x), 0.5f) << "turned towards where it walked";

    // A failed Warp still moves the object. The agent is then off the mesh, and SetDestination
    // refuses until a later Warp lands on it.
    EXPECT_FALSE(agent->Warp({100, 0, 100}));
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_EQ(agent->transform()->position(), Vector3(100, 0, 100));
    EXPECT_FALSE(agent->SetDestination({0, 0, 0}));
    EXPECT_FALSE(agent->Warp({5, 10, 5})) << "far above the floor is off the mesh too";
    // Half a metre above the floor is close enough: the agent is accepted and set down, so its
    // height ends near 0 and not at 0.5.
    EXPECT_TRUE(agent->Warp({5, 0.5f, 5}));
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_NEAR(agent->transform()->position().y, 0.0f, 0.3f);
}

// The two agents swap places along z = 12, beyond the wall's end at z = 8, so they meet head-on
// with nothing else in the way. They stop after 1 s, resume after 3 s, one is teleported after 7
// s, and both must have arrived by 20 s.
TEST_F(NavTest, AgentsHoldWhenStoppedFollowTeleportsAndAvoidEachOther) {
    BuildLevel();
    NavMeshAgent* a = Agent("A", {-12, 0, 12});
    NavMeshAgent* b = Agent("B", {12, 0, 12});
    a->SetDestination({12, 0, 12});
    b->SetDestination({-12, 0, 12});
    // Starts above the 24 m between the agents, so the first frame replaces it.
    float closest = 100;
    for (int f = 0; f < 60 * 20; ++f) {
        engine.Frame(1.0 / 60);
        closest = std::min(closest, Vec3::Distance(a->transform()->position(), b->transform()->position()));
        if (f == 60) {
            a->Stop();
            b->Stop();
        }
        // Two seconds after Stop, which leaves ample time to brake. Resume must carry on to the
        // old destination, as none is set again.
        if (f == 180) {
            EXPECT_LT(Vec3::Magnitude(a->velocity()), 0.05f);
            EXPECT_TRUE(a->isStopped);
            a->Resume();
            b->Resume();
        }
        // From here the straight line to (-12, 12) crosses x = 0 at z = -7.5, inside the wall, so
        // the agent needs a new path and can't just walk on towards its goal.
        if (f == 420) b->transform()->SetPosition({4, 0, -14});  // teleported: it walks on from there
        if (f == 421) {
            // One frame has passed since the teleport; 0.2 m leaves room for that frame's walking
            // but not for a snap back to the old path.
            EXPECT_LT(Across(b->transform()->position(), {4, 0, -14}), 0.2f);
            EXPECT_TRUE(b->hasPath() || b->pathPending());
        }
    }
    // Bodies of radius 0.5 touch at 1.0 m; 0.8 tolerates a slight squeeze while they pass.
    EXPECT_GT(closest, 0.8f) << "two agents of radius 0.5 passed through each other";
    EXPECT_LT(Across(a->transform()->position(), {12, 0, 12}), 0.1f);
    EXPECT_LT(Across(b->transform()->position(), {-12, 0, 12}), 0.1f);
}

TEST_F(NavTest, QueriesSampleAndPlanAroundTheWall) {
    BuildLevel();
    NavMeshHit hit;
    // The point is 1.5 m above the floor, within the range of 2, and only its height changes. The
    // next sample lies 30 m beyond the floor's edge at z = 20 and finds nothing.
    ASSERT_TRUE(NavMesh::SamplePosition({3, 1.5f, 3}, hit, 2.0f));
    EXPECT_NEAR(hit.position.x, 3.0f, 1e-3f);
    EXPECT_NEAR(hit.position.y, 0.0f, 0.3f);
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 50}, hit, 2.0f));

    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-8, 0, 0}, {8, 0, 0}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // The corners include start and end, so a straight path has two; a third proves a turn.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_LT(Across(path.corners.front(), {-8, 0, 0}), 0.01f);
    EXPECT_LT(Across(path.corners.back(), {8, 0, 0}), 0.01f);
    // Checks points along each leg and not just the corners, since two corners clear of the wall
    // can still be joined by a line through it.
    for (size_t i = 1; i < path.corners.size(); ++i)
        for (float t = 0; t <= 1.0f; t += 0.05f)
            EXPECT_FALSE(InsideWall(Vec3::Lerp(path.corners[i - 1], path.corners[i], t), 0.2f));
    // The same path object is passed again, so a failed query must also overwrite the earlier
    // PathComplete.
    EXPECT_FALSE(NavMesh::CalculatePath({-8, 0, 0}, {60, 0, 0}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);

    NavMeshHit edge;
    EXPECT_TRUE(NavMesh::Raycast({-4, 0, 0}, {4, 0, 0}, edge));
    // Raycast returns true when it is blocked. The mesh ends an agent's radius before the wall:
    // the face at x = -0.5 less 0.5 gives -1.0. At z = 12 the line passes the wall's end and
    // reaches its target.
    EXPECT_NEAR(edge.position.x, -1.0f, 0.3f);
    EXPECT_FALSE(NavMesh::Raycast({-4, 0, 12}, {4, 0, 12}, edge));
}

TEST_F(NavTest, APolygonSoupBecomesAMeshWhosePathsTurnItsCorners) {
    // An L of three 10 m squares: west, corner, north.
    std::vector<Vector3> v = {{0, 0, 0},   {10, 0, 0},  {20, 0, 0},  {0, 0, 10},
                              {10, 0, 10}, {20, 0, 10}, {10, 0, 20}, {20, 0, 20}};
    // Neighbours are joined by sharing two vertex indices: the first two squares share 1 and 4,
    // the last two 4 and 5. All three run round in the same direction.
    std::vector<std::vector<int>> polys = {{0, 3, 4, 1}, {1, 4, 5, 2}, {4, 6, 7, 5}};
    std::string reason;
    auto data = NavMeshBuilder::FromPolygons(v, polys, NavMeshBuildSettings{}, &reason);
    ASSERT_NE(data, nullptr) << reason;
    EXPECT_EQ(data->polyCount(), 3);
    // No surface or collider takes part here; the mesh is handed straight to the module.
    nav.SetNavMesh(data);
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({2, 0, 5}, {15, 0, 18}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // The straight line reaches x = 10 at z = 13, inside the missing square, so the path bends at
    // vertex 4, (10, 10). The bend lies on the vertex itself, with no clearance added.
    ASSERT_EQ(path.corners.size(), 3u) << "round the inner corner";
    EXPECT_LT(glm::length(path.corners[1] - Vector3(10, 0, 10)), 0.01f);
    EXPECT_FALSE(NavMesh::CalculatePath({2, 0, 5}, {5, 0, 18}, NavMesh::AllAreas, path))
        << "nothing at the empty square";

    // A polygon of two vertices, an index of 9 where 7 is the highest, and no polygons at all:
    // each must give null, not a partial mesh.
    for (const auto& bad : std::vector<std::vector<std::vector<int>>>{{{0, 1}}, {{0, 3, 4, 9}}, {}})
        EXPECT_EQ(NavMeshBuilder::FromPolygons(v, bad, NavMeshBuildSettings{}, &reason), nullptr);
}

TEST_F(NavTest, CacheIsReusedWhenInputsAreUnchangedAndRebuiltWhenTheyChange) {
    auto builderWithWall = [](float wallX) {
        NavMeshBuilder b;
        std::vector<Vector3> p;
        std::vector<int> i;
        // Adds a level rectangle as two triangles facing up. The base index is read before the
        // corners go in, so the indices point at this rectangle's own four.
        auto quad = [&](float x0, float x1, float y, float z0, float z1) {
            int base = static_cast<int>(p.size());
            p.insert(p.end(), {{x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}});
            i.insert(i.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        };
        quad(-20, 20, 0, -20, 20);
        // The wall is only a raised slab at y = 3; moving it is enough to change the inputs.
        quad(wallX - 1, wallX + 1, 3, -8, 8);
        b.AddTriangles(p, i);
        return b;
    };
    NavMeshBuildSettings s;
    std::string file = (cache / "navmesh-test.bin").string();

    NavMeshBuilder first = builderWithWall(0);
    auto baked = first.Build(s, file);
    ASSERT_TRUE(baked);
    EXPECT_TRUE(first.lastReport().baked);
    EXPECT_EQ(first.lastReport().cacheProblem, "missing");
    ASSERT_TRUE(fs::exists(file));

    // A second builder with equal triangles shows that the cache is matched by content, not by the
    // builder that wrote it.
    NavMeshBuilder same = builderWithWall(0);
    auto loaded = same.Build(s, file);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(same.lastReport().fromCache);
    EXPECT_FALSE(same.lastReport().baked);
    EXPECT_EQ(loaded->polyCount(), baked->polyCount());
    EXPECT_EQ(loaded->tileCount(), baked->tileCount());
    EXPECT_EQ(same.Build(s, "", loaded), loaded) << "a mesh in memory from the same inputs is reused";

    // The slab has moved, so the file no longer fits and is overwritten. The agent radius counts
    // as an input too: the first build with 0.8 is stale, the second loads what the first wrote.
    NavMeshBuilder moved = builderWithWall(5);
    ASSERT_TRUE(moved.Build(s, file));
    EXPECT_TRUE(moved.lastReport().baked);
    EXPECT_EQ(moved.lastReport().cacheProblem, "stale");
    NavMeshBuildSettings wider = s;
    wider.agentRadius = 0.8f;
    ASSERT_TRUE(moved.Build(wider, file));
    EXPECT_EQ(moved.lastReport().cacheProblem, "stale");
    ASSERT_TRUE(moved.Build(wider, file));
    EXPECT_TRUE(moved.lastReport().fromCache);

    // A mesh shipped with the assets serves a first start with no cache while it matches the
    // inputs; once they change it is passed over and the mesh baked.
    std::string shipped = (cache / "shipped.navmesh").string(), none = (cache / "none.bin").string();
    // By now the file holds the mesh for a wall at 5 and a radius of 0.8, which is why the fresh
    // builder below uses just those.
    fs::copy_file(file, shipped);
    NavMeshBuilder fresh = builderWithWall(5);
    ASSERT_TRUE(fresh.Build(wider, none, nullptr, shipped));
    EXPECT_TRUE(fresh.lastReport().shipped);
    EXPECT_FALSE(fresh.lastReport().baked);
    // Clears anything the previous build may have left at this path, so the shipped mesh is the
    // only candidate for the changed inputs.
    fs::remove(none);
    NavMeshBuilder changed = builderWithWall(0);
    ASSERT_TRUE(changed.Build(wider, none, nullptr, shipped));
    EXPECT_FALSE(changed.lastReport().shipped);
    EXPECT_TRUE(changed.lastReport().baked);
}

TEST_F(NavTest, CacheKeyIgnoresTheLastBitOfACornerButNotAMove) {
    // Another platform's maths may round a corner's last bit differently; the shipped mesh
    // must still serve it. A real change to the walkable geometry must not.
    const std::vector<Vector3> floor = {{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}};
    const std::vector<int> quad = {0, 1, 2, 0, 2, 3};
    // Uses a new builder and default settings each time, so two keys can differ only through the
    // triangles. Nothing is baked.
    auto key = [&](const std::vector<Vector3>& p, const std::vector<int>& i) {
        NavMeshBuilder b;
        b.AddTriangles(p, i);
        return b.InputHash(NavMeshBuildSettings{});
    };
    const uint64_t base = key(floor, quad);
    // Returns a copy of the floor with one coordinate of corner 2, (10, 0, 10), replaced; axis 0
    // is x, 1 is y and 2 is z.
    auto moved = [&](int axis, float to) {
        std::vector<Vector3> p = floor;
        p[2][axis] = to;
        return p;
    };
    struct Case {
        const char* what;
        std::vector<Vector3> positions;
        std::vector<int> indices;
        bool sameKey;
    };
    // One bit at 10 is about 0.000001, so the key must absorb a micrometre yet notice a
    // millimetre. Turning the triangles keeps the corners but makes them face down, which is a
    // different input.
    const Case cases[] = {
        {"one bit up", moved(0, std::nextafter(10.0f, 20.0f)), quad, true},
        {"one bit down", moved(2, std::nextafter(10.0f, 0.0f)), quad, true},
        {"a millimetre across", moved(0, 10.001f), quad, false},
        {"a millimetre up", moved(1, 0.001f), quad, false},
        {"triangles turned", floor, {0, 2, 1, 0, 3, 2}, false},
        {"one triangle fewer", floor, {0, 1, 2}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(key(c.positions, c.indices) == base, c.sameKey) << c.what;
}

TEST_F(NavTest, DamagedCacheFilesAreDetectedAndRebuilt) {
    NavMeshBuilder builder;
    builder.AddTriangles({{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}}, {0, 1, 2, 0, 2, 3});
    NavMeshBuildSettings s;
    std::string file = (cache / "navmesh-damaged.bin").string();
    ASSERT_TRUE(builder.Build(s, file));
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. The stream
    // buffer iterators copy raw bytes without skipping white space.
    const std::vector<char> good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    ASSERT_GT(good.size(), 200u);

    // Each entry pairs one kind of damage with the reason Build must report. An appended byte
    // counts as "truncated" too, so the length has to match exactly, and the flipped bit is found
    // although header and length are intact.
    struct Case {
        const char* name;
        std::function<void(std::vector<char>&)> damage;
        const char* problem;
    } cases[] = {
        {"empty", [](std::vector<char>& b) { b.clear(); }, "too short"},
        {"truncated", [](std::vector<char>& b) { b.resize(b.size() - 7); }, "truncated"},
        {"bit flip in a tile", [](std::vector<char>& b) { b[b.size() / 2] ^= 0x10; }, "damaged"},
        {"foreign file", [](std::vector<char>& b) { b[0] = 'P'; }, "not a navigation mesh"},
        {"other version", [](std::vector<char>& b) { b[4] += 1; }, "of another version"},
        {"appended bytes", [](std::vector<char>& b) { b.push_back(0); }, "truncated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<char> bytes = good;
        c.damage(bytes);
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // Build reads them.
        std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<long>(bytes.size()));
        auto data = builder.Build(s, file);
        ASSERT_TRUE(data);
        EXPECT_TRUE(builder.lastReport().baked);
        EXPECT_EQ(builder.lastReport().cacheProblem, c.problem);
        ASSERT_TRUE(builder.Build(s, file));
        EXPECT_TRUE(builder.lastReport().fromCache) << "the rebuilt file is sound again";
    }
}

TEST_F(NavTest, SceneSurfaceBakesOnLoadAndPlacesAgentsEnabledBeforeIt) {
    // The scene text names components by type, so the types have to be registered before it is
    // loaded.
    RegisterPhysicsTypes();
    RegisterNavTypes();
    nav.SetCacheFolder(cache.string());
    // The enemy is listed before the surface, so its agent is enabled while there is no mesh yet
    // and must be placed once the surface has baked.
    const char* text = R"({"objects": [
        {"name": "Floor", "transform": {"position": [0, -0.5, 0]},
         "components": [{"type": "BoxCollider", "size": [30, 1, 30]}]},
        {"name": "Enemy", "transform": {"position": [2, 0.9, 2]},
         "components": [{"type": "NavMeshAgent", "speed": 6, "acceleration": 60}]},
        {"name": "Nav", "components": [{"type": "NavMeshSurface", "cacheName": "Level"}]}
    ]})";
    engine.LoadSceneNow(*SceneFiles::ParseScene(text, "nav-test.json"));
    auto* agent = GameObject::Find("Enemy")->GetComponent<NavMeshAgent>();
    auto* surface = GameObject::Find("Nav")->GetComponent<NavMeshSurface>();
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_EQ(agent->speed, 6.0f);
    EXPECT_FALSE(surface->fromCache);
    EXPECT_TRUE(fs::exists(cache / "navmesh-Level.bin"));
    ASSERT_TRUE(agent->SetDestination({-10, 0, -10}));
    // At 60 m/s² the agent reaches 6 m/s in 0.1 s, and in one second it covers at most 6 of the 17
    // m, so it is still at full speed when measured.
    for (int f = 0; f < 60; ++f) engine.Frame(1.0 / 60);
    EXPECT_GT(Vec3::Magnitude(agent->velocity()), 5.0f);

    // Loading the same text again replaces the scene: the mesh now comes from the file, and a
    // count of one agent shows that the first scene's agent was signed off.
    engine.LoadSceneNow(*SceneFiles::ParseScene(text, "nav-test.json"));
    EXPECT_TRUE(GameObject::Find("Nav")->GetComponent<NavMeshSurface>()->fromCache);
    EXPECT_TRUE(GameObject::Find("Enemy")->GetComponent<NavMeshAgent>()->isOnNavMesh());
    EXPECT_EQ(nav.AgentCount(), 1);
}
}
