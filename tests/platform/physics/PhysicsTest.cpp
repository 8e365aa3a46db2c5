/*
 * Drives the physics module through the engine and compares it with values worked out by hand,
 * with a second algorithm, or with Bullet called directly. The tests cover rays, sweeps and
 * overlaps, contact callbacks, forces, and colliders joining and leaving the world. They build
 * objects with the fixture's Box and Body, advance time with Step, then read transforms, bodies or
 * the events kept by a ContactLog. New colliders answer queries at once, but after moving or
 * destroying an object the tests run a Step or SyncTransforms before they query again.
 */
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {
/// Writes down every contact callback its object receives.
class ContactLog : public Behaviour {
public:
    // Events in order of arrival, each a verb and a name. Trigger events name the other collider,
    // collision events the object in the Collision.
    std::vector<std::string> events;
    // A copy, because the callback only lends its argument and the tests read the contact after
    // the step is over.
    Collision lastCollision;
    void OnTriggerEnter(Collider& other) override { events.push_back("enter " + other.name()); }
    void OnTriggerStay(Collider& other) override { events.push_back("stay " + other.name()); }
    void OnTriggerExit(Collider& other) override { events.push_back("exit " + other.name()); }
    void OnCollisionEnter(Collision& c) override {
        events.push_back("hit " + c.gameObject->name);
        lastCollision = c;
    }
    // Matches the whole string, so "enter Mover" doesn't count entries of an object whose name
    // merely begins that way.
    int Count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
};

class PhysicsTest : public ::testing::Test {
protected:
    // Declared before the engine, which holds a pointer to it, so that it is destroyed after the
    // engine.
    PhysicsModule physics;
    Engine engine;

    void SetUp() override { engine.AddModule(&physics); }

    /// One frame of 0.02 s: exactly one fixed step.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Frame(0.02);
    }

    // Layer and position are set before the collider is added; the size follows, so the collider
    // must pick up later changes to its fields. The position is the centre of the box.
    GameObject* Box(const std::string& name, const Vector3& pos, const Vector3& size, int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->layer = layer;
        go->transform()->localPosition = pos;
        go->AddComponent<BoxCollider>()->size = size;
        return go;
    }

    // Added without constraints and with gravity left as it is by default; tests change either
    // through the returned pointer. Called on an object without a collider, it gives a body with
    // no shape.
    Rigidbody* Body(GameObject* go, float mass = 1.0f) {
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(mass);
        return rb;
    }
};

TEST_F(PhysicsTest, CapsuleWithFrozenRotationFallsOntoBoxAndRestsUpright) {
    Box("Ground", {0, 0, 0}, {10, 1, 10});
    GameObject* robot = GameObject::Create("Robot");
    // Pivot at the feet; it lands moving sideways, so friction at its foot would tip it over.
    robot->transform()->localPosition = {-2.0f, 3.0f, 0.0f};
    // With its centre 1 m up and a height of 2 m, the capsule's lowest point is the pivot itself,
    // so the object's y is the height of its feet.
    auto* capsule = robot->AddComponent<CapsuleCollider>();
    capsule->center = {0, 1, 0};
    capsule->radius = 0.5f;
    capsule->height = 2.0f;
    Rigidbody* rb = Body(robot, 3.0f);
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
    rb->SetVelocity({3, 0, 0});

    // Three seconds. Falling 2.5 m takes about 0.71 s, during which it drifts from x = -2 to about
    // 0.14; friction must then stop it before the ground ends at x = 5.
    Step(150);
    Vector3 p = robot->transform()->position();
    EXPECT_GT(p.x, -1.0f);
    EXPECT_LT(p.x, 4.5f);
    EXPECT_NEAR(p.y, 0.5f, 0.03f);
    EXPECT_LT(Vec3::Magnitude(rb->velocity()), 0.05f);
    EXPECT_NEAR(Quat::Angle(robot->transform()->rotation(), Quat::identity), 0.0f, 0.01f);
    // Feet on the box top at 0.5 plus the capsule's centre 1 m higher gives 1.5.
    EXPECT_NEAR(rb->worldCenterOfMass().y, 1.5f, 0.03f);
}

TEST_F(PhysicsTest, RaysHonourMasksTriggersAndStartInsideColliders) {
    // The rays start at the centre of this box, and it must not appear in any result.
    Box("Inside", {0, 0, 0}, {1, 1, 1});
    Box("Trigger", {0, 0, 3}, {1, 1, 1})->GetComponent<BoxCollider>()->isTrigger = true;
    Box("Masked", {0, 0, 5}, {1, 1, 1}, 8);
    Box("NoRays", {0, 0, 7}, {1, 1, 1}, 2);
    Box("Far", {0, 0, 10}, {1, 1, 1});

    // Every box is 1 m deep, so each distance is the box's z less 0.5. Each row removes the
    // previous answer: triggers ignored, then layer 8 masked out. "Far" at 9.5 also shows that the
    // default mask leaves out layer 2, since "NoRays" stands before it.
    struct Case {
        int mask;
        QueryTriggerInteraction triggers;
        const char* expected;
        float distance;
    } cases[] = {
        {Physics::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, "Trigger", 2.5f},
        {Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore, "Masked", 4.5f},
        {Physics::DefaultRaycastLayers & ~(1 << 8), QueryTriggerInteraction::Ignore, "Far", 9.5f},
        {1 << 2, QueryTriggerInteraction::UseGlobal, "NoRays", 6.5f},
        {1 << 5, QueryTriggerInteraction::UseGlobal, nullptr, 0},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool found = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, INFINITY, c.mask, c.triggers);
        ASSERT_EQ(found, c.expected != nullptr) << c.mask;
        if (!found) continue;
        EXPECT_EQ(hit.gameObject()->name, c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        // The ray starts at the origin and runs along z, so the hit point's z equals the distance.
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    }
    // Two metres end before the trigger's face at 2.5, and the box around the start doesn't count
    // either. The linecast comes from the other side, where "Far" is in its way.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 2.0f));
    EXPECT_TRUE(Physics::Linecast({0, 0, 20}, {0, 0, 0}, Physics::AllLayers));
}

TEST_F(PhysicsTest, RaysAgreeWithSweptPointsThroughAFieldOfTurnedBoxes) {
    // The fixed seed repeats the generator's numbers, but the standard leaves the distribution's
    // mapping and the order of function arguments open. No expectation may therefore depend on one
    // particular layout.
    std::mt19937 rng(7);
    auto u = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    for (int i = 0; i < 60; ++i) {
        std::string name = "B";
        name += std::to_string(i);
        GameObject* go = Box(name, {u(-15, 15), u(-15, 15), u(-15, 15)}, {u(0.3f, 4), u(0.3f, 4), u(0.3f, 4)});
        go->transform()->localRotation = Quat::Euler(u(0, 360), u(0, 360), u(0, 360));
        // Every fifth object carries a sphere as well as its box, so the comparison below is
        // between colliders; comparing objects would miss a mix-up of the two.
        if (i % 5 == 0) go->AddComponent<SphereCollider>()->radius = u(0.2f, 1.5f);
    }
    int hits = 0;
    for (int r = 0; r < 400; ++r) {
        Vector3 from{u(-20, 20), u(-20, 20), u(-20, 20)}, to{u(-20, 20), u(-20, 20), u(-20, 20)};
        // The direction is not normalised on purpose: distances and the length limit must still be
        // in metres, not in multiples of this vector.
        Vector3 dir = to - from;
        float len = Vec3::Magnitude(dir);
        RaycastHit ray, swept;
        bool a = Physics::Raycast(from, dir, ray, len);
        // A point-sized sweep takes Bullet's own path through the same world; it sees box edges
        // rounded by the 4 cm collision margin, where rays see the sharp box.
        bool b = Physics::SphereCast(from, 1e-4f, dir, swept, len);
        // Stops at a disagreement, as the fields of a hit that wasn't found mean nothing.
        ASSERT_EQ(a, b) << "ray " << r;
        if (!a) continue;
        ++hits;
        EXPECT_EQ(ray.collider.get(), swept.collider.get()) << "ray " << r;
        EXPECT_NEAR(ray.distance, swept.distance, 0.04f) << "ray " << r;
        // At least within 60 degrees of each other, as the sweep's rounded edges turn the normal
        // where the sharp box has a corner. The next line needs only the sign, so the unnormalised
        // direction will do.
        EXPECT_GT(glm::dot(ray.normal, swept.normal), 0.5f) << "ray " << r;
        EXPECT_LT(glm::dot(ray.normal, dir), 0.0f) << "ray " << r;
        auto all = Physics::RaycastAll(from, dir, len);
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(all.front().collider.get(), ray.collider.get());
    }
    // Guards against a field so sparse that the comparisons inside the loop hardly ever run.
    EXPECT_GT(hits, 60);
}

TEST_F(PhysicsTest, RaycastAllReturnsEveryColliderOnceNearestFirst) {
    // Created in the order 9, 3, 6, so that the order of creation can't pass for the order of
    // distance.
    Box("Nine", {0, 0, 9}, {1, 1, 1});
    Box("Three", {0, 0, 3}, {1, 1, 1});
    Box("Six", {0, 0, 6}, {1, 1, 1});
    // Two colliders of one kinematic body, one of them behind the other along the ray.
    GameObject* body = GameObject::Create("Body");
    body->transform()->localPosition = {0, 0, 13};
    Body(body)->SetIsKinematic(true);
    // PartB is made first but stands behind: the body is at z = 13, so PartB sits at 15 and PartA
    // at 12. Both colliders exist before they are parented and must then join the body above them.
    for (auto [name, z] : {std::pair{"PartB", 2.0f}, std::pair{"PartA", -1.0f}}) {
        GameObject* part = Box(name, {0, 0, 0}, {1, 1, 1});
        part->transform()->SetParent(body->transform(), false);
        part->transform()->localPosition = {0, 0, z};
    }
    auto hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1});
    std::vector<std::string> names;
    for (auto& h : hits) names.push_back(h.gameObject()->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Three", "Six", "Nine", "PartA", "PartB"}));
    // Strictly increasing distances also rule out a collider that is reported twice.
    for (size_t i = 1; i < hits.size(); ++i) EXPECT_LT(hits[i - 1].distance, hits[i].distance);
    // 13 - 1 - 0.5: the body's place, PartA's offset and half its depth.
    EXPECT_NEAR(hits[3].distance, 11.5f, 1e-3f);
    // A collider on a child reports its own object as gameObject, which gave the names above, but
    // the body and the body's transform as rigidbody and transform. A collider without a body has
    // a null rigidbody.
    EXPECT_EQ(hits[4].rigidbody.get(), body->GetComponent<Rigidbody>());
    EXPECT_EQ(hits[4].transform(), body->transform());
    EXPECT_EQ(hits[0].rigidbody.get(), nullptr);
}

TEST_F(PhysicsTest, RaysFollowCollidersThatAppearVanishAndMoveBetweenCasts) {
    // A block grid of upright boxes, as a city is built, with kinematic walkers and falling
    // crates among them. Between batches of rays boxes are destroyed, added and pushed (which
    // makes them kinematic), walkers move and crates fall; every ray must find the nearest of
    // the upright boxes where they stand now, and never one that has gone. The crates take
    // part in the world but not in the rays (their layer is masked out), as they tumble.
    std::mt19937 rng(11);
    auto u = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    int made = 0;
    // Stands a box of random size on y = 0 and ignores the given height. The running number makes
    // names unique, so a name listed as gone can never belong to a later box.
    auto block = [&](const Vector3& at) {
        Vector3 size{u(2, 6), u(2, 12), u(2, 6)};
        return Box("Block" + std::to_string(made++), {at.x, size.y * 0.5f, at.z}, size);
    };
    std::vector<GameObject*> upright;
    // Twelve by twelve at a spacing of 8 m, from -44 to 44. Boxes are at most 6 m wide, which
    // leaves gaps of 2 m or more for rays to pass.
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j) upright.push_back(block({i * 8.0f - 44, 0, j * 8.0f - 44}));
    std::vector<GameObject*> walkers;
    for (int k = 0; k < 10; ++k) {
        walkers.push_back(Box("Walker" + std::to_string(k), {u(-40, 40), 1, u(-40, 40)}, {1.5f, 2, 1.5f}));
        Body(walkers.back())->SetIsKinematic(true);
    }
    for (int k = 0; k < 10; ++k)
        Body(Box("Crate" + std::to_string(k), {u(-40, 40), u(14, 20), u(-40, 40)}, {1, 1, 1}, 3));
    const int mask = Physics::AllLayers & ~(1 << 3);
    // Names and not pointers, because the objects have been destroyed by the time the list is
    // read.
    std::vector<std::string> gone;
    std::vector<Vector3> targets;

    // Distance along the unit direction at which the segment enters an upright box from outside.
    auto enter = [](const Vector3& o, const Vector3& d, float len, GameObject* go) -> float {
        // The reference model works from position and size alone, so it holds only for boxes
        // without rotation, scale or parent.
        Vector3 c = go->transform()->localPosition, h = go->GetComponent<BoxCollider>()->size * 0.5f;
        // Slab method: t0 is the latest entry over the three axes and t1 the earliest exit.
        // Starting t1 at the segment's length makes boxes beyond its end a miss.
        float t0 = 0, t1 = len;
        for (int i = 0; i < 3; ++i) {
            // A ray parallel to this pair of faces would divide by zero. It either runs outside
            // them and misses, or lies between them and the axis sets no limit.
            if (d[i] == 0) {
                if (std::fabs(o[i] - c[i]) > h[i]) return INFINITY;
                continue;
            }
            // With the origin at 0, a box from 4 to 6 and direction 1, this gives 4 and 6. A
            // negative direction swaps the two, hence the min and max below.
            float a = (c[i] - h[i] - o[i]) / d[i], b = (c[i] + h[i] - o[i]) / d[i];
            t0 = std::max(t0, std::min(a, b));
            t1 = std::min(t1, std::max(a, b));
        }
        // A start inside the box counts as no hit, the same rule Physics::Raycast follows.
        bool inside = glm::all(glm::lessThan(glm::abs(o - c), h));
        return t0 <= t1 && !inside ? t0 : INFINITY;
    };

    int hits = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Random rays, and one aimed at each place that changed since the last batch.
        for (int k = 0; k < 80; ++k) targets.push_back({u(-48, 48), u(0.5f, 14), u(-48, 48)});
        for (size_t r = 0; r < targets.size(); ++r) {
            Vector3 from{u(-48, 48), u(0.5f, 14), u(-48, 48)};
            // Goes a fifth of the way past the target, so the place aimed at lies well within the
            // segment and not at its very end.
            Vector3 to = targets[r] + (targets[r] - from) * 0.2f;
            float len = Vec3::Distance(from, to);
            // Unit length, so that the distances from the model and from the raycast are both in
            // metres.
            Vector3 dir = (to - from) / len;
            GameObject* nearest = nullptr;
            float best = INFINITY;
            for (auto* list : {&upright, &walkers})
                for (GameObject* go : *list)
                    if (float t = enter(from, dir, len, go); t < best) {
                        best = t;
                        nearest = go;
                    }
            RaycastHit hit;
            bool found = Physics::Raycast(from, dir, hit, len, mask);
            // Both directions matter: a hit where the model has none means a box that has gone or
            // moved, a miss means one that wasn't entered at its new place.
            ASSERT_EQ(found, nearest != nullptr) << "ray " << r;
            if (!found) continue;
            ++hits;
            EXPECT_EQ(hit.gameObject()->name, nearest->name) << "ray " << r;
            EXPECT_NEAR(hit.distance, best, 1e-3f) << "ray " << r;
            EXPECT_EQ(std::count(gone.begin(), gone.end(), hit.gameObject()->name), 0) << "ray " << r;
        }
        targets.clear();
        // Stores the position by value, so a target remains after its object is destroyed. For a
        // destroyed box the ray then goes through the empty place.
        auto aimAt = [&](GameObject* go) { targets.push_back(go->transform()->localPosition); };
        for (int k = 0; k < 6; ++k) {
            size_t i = static_cast<size_t>(rng() % upright.size());
            aimAt(upright[i]);
            gone.push_back(upright[i]->name);
            Object::Destroy(upright[i]);
            // The model's list has to change together with the world, or the next round would
            // expect a hit on a destroyed box.
            upright.erase(upright.begin() + static_cast<long>(i));
        }
        for (int k = 0; k < 6; ++k) {
            upright.push_back(block({u(-46, 46), 0, u(-46, 46)}));
            aimAt(upright.back());
        }
        for (int k = 0; k < 3; ++k) {
            GameObject* pushed = upright[rng() % upright.size()];
            pushed->transform()->localPosition.x += u(-3, 3);
            aimAt(pushed);
        }
        for (GameObject* w : walkers) {
            w->transform()->localPosition += Vector3(u(-4, 4), 0, u(-4, 4));
            aimAt(w);
        }
        // Lets destroyed boxes leave and moved ones reach their new places before the next batch,
        // and gives the crates time to fall.
        Step(3);
    }
    // The first round casts 80 rays and the other eleven 105 each, 1235 in all, so 400 hits is a
    // modest share that still proves the comparison ran.
    EXPECT_GT(hits, 400);
}

TEST_F(PhysicsTest, RaysFindTheNearestOfBoxesStackedInOnePlaceOrStrungInARow) {
    // Forty copies of one box (no way to split them by place) and a row of a hundred cubes
    // 3 m apart, the far ones behind the near ones along the row.
    for (int i = 0; i < 40; ++i) Box("Copy" + std::to_string(i), {0, 20, 0}, {2, 2, 2});
    for (int i = 0; i < 100; ++i) Box("Row" + std::to_string(i), {3.0f * i, 0, 0}, {1, 1, 1});
    // Examples: from x = -5 the first cube's face at -0.5 is 4.5 away, and from 305 the last one's
    // at 297.5 is 7.5 away. At y = 0.6 the ray passes just over all the tops at 0.5. The diagonal
    // ray meets the edge at (1, 1) after sqrt(2) * 9 m, though its direction has length sqrt(2).
    struct Case {
        Vector3 from, dir;
        const char* expected;  // a prefix of the name, or null for a miss
        float distance;
    } cases[] = {
        {{-5, 0, 0}, {1, 0, 0}, "Row0", 4.5f},    {{305, 0, 0}, {-1, 0, 0}, "Row99", 7.5f},
        {{150, 0, 5}, {0, 0, -1}, "Row50", 4.5f}, {{-5, 0.6f, 0}, {1, 0, 0}, nullptr, 0},
        {{0, 40, 0}, {0, -1, 0}, "Copy", 19.0f},  {{10, 20, 10}, {-1, 0, -1}, "Copy", std::sqrt(2.0f) * 9.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected ? c.expected : "miss");
        RaycastHit hit;
        bool found = Physics::Raycast(c.from, c.dir, hit, 1000.0f);
        ASSERT_EQ(found, c.expected != nullptr);
        if (!found) continue;
        // Compares only the beginning of the name, as the forty copies coincide and any of them is
        // a right answer.
        EXPECT_EQ(hit.gameObject()->name.rfind(c.expected, 0), 0u) << hit.gameObject()->name;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    }
    // One ray through the whole row must report each cube once; the stacked copies are 20 m higher
    // and stay out of it.
    EXPECT_EQ(Physics::RaycastAll({-5, 0, 0}, {1, 0, 0}, 1000.0f).size(), 100u);
}

TEST_F(PhysicsTest, RaysMeetSpheresAndCapsulesWhereBulletsOwnRayTestDoes) {
    // Each shape as the game places it (scaled, turned), with its world size worked out by hand.
    // Bullet's general convex ray test on a shape of that size is the reference; it stops
    // iterating within about a centimetre of the surface, so it is matched to that, more loosely
    // where a ray grazes the shape, and rays are kept clear of that band where hit and miss part.
    // Where the distance is plain from the layout, it must be exact.
    struct Shape {
        const char* name;
        Vector3 at, euler, scale;
        float radius, height;
        // For capsules 0, 1 and 2 stand for the x, y and z axis.
        int direction;  // -1: sphere
        float worldRadius, worldHalf;
        Vector3 worldAxis;
    } shapes[] = {
        {"Ball", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 1.0f, 0, -1, 1.0f, 0, {0, 1, 0}},
        {"Squashed", {10, 0, 0}, {0, 0, 0}, {1, 3, 2}, 0.5f, 0, -1, 1.5f, 0, {0, 1, 0}},
        {"Upright", {0, 0, 10}, {0, 0, 0}, {1, 1, 1}, 0.5f, 3.0f, 1, 0.5f, 1.0f, {0, 1, 0}},
        // radius 0.4 * 1, cylinder 2 * 2 - 0.8 = 3.2 along its own x, turned 30 degrees about z
        {"Leaning",
         {10, 0, 10},
         {0, 0, 30},
         {2, 1, 1},
         0.4f,
         2.0f,
         0,
         0.4f,
         1.6f,
         {std::cos(Mathf::PI / 6), std::sin(Mathf::PI / 6), 0}},
        // radius 0.3 * max(2, 1), cylinder 4 * 1 - 1.2 = 2.8 along z
        {"Lying", {-10, 0, 0}, {0, 0, 0}, {2, 1, 1}, 0.3f, 4.0f, 2, 0.6f, 1.4f, {0, 0, 1}},
    };
    for (const Shape& sh : shapes) {
        GameObject* go = GameObject::Create(sh.name);
        go->transform()->localPosition = sh.at;
        go->transform()->localRotation = Quat::Euler(sh.euler.x, sh.euler.y, sh.euler.z);
        go->transform()->localScale = sh.scale;
        if (sh.direction < 0) {
            go->AddComponent<SphereCollider>()->radius = sh.radius;
        } else {
            auto* c = go->AddComponent<CapsuleCollider>();
            c->radius = sh.radius;
            c->height = sh.height;
            c->direction = sh.direction;
        }
    }
    for (const Shape& sh : shapes) {
        SCOPED_TRACE(sh.name);
        float r = sh.worldRadius, h = sh.worldHalf;
        Vector3 u = sh.worldAxis;
        // Together with u this makes three perpendicular unit vectors in which the rays are laid
        // out. The fixed helper vector is parallel to none of the axes in the table; if it were,
        // the cross product would be zero and have no direction.
        Vector3 v = Vec3::Normalized(glm::cross(u, Vector3(0.3f, 0.2f, 1.0f)));
        Vector3 w = glm::cross(u, v);
        // Declared before the collision object that points at it, so it is still alive when that
        // object goes. Bullet's capsule takes the length between the cap centres, hence 2 * h
        // without the caps.
        std::unique_ptr<btConvexShape> shape;
        if (sh.direction < 0)
            shape = std::make_unique<btSphereShape>(r);
        else
            shape = std::make_unique<btCapsuleShape>(r, 2 * h);
        // btCapsuleShape stands along y: turn y onto the capsule's axis.
        Quaternion turn = Quat::FromToRotation(Vec3::up, u);
        btTransform pose(btQuaternion(turn.x, turn.y, turn.z, turn.w), btVector3(sh.at.x, sh.at.y, sh.at.z));
        // Belongs to no world: rayTestSingle needs just the object, its shape and its pose, which
        // keeps the reference independent of the module being tested.
        btCollisionObject object;
        object.setCollisionShape(shape.get());
        object.setWorldTransform(pose);

        Vector3 c = sh.at;
        const float kLoose = 0.01f, kGrazing = 0.08f;
        // A ray half a radius off centre meets a sphere where its surface is sqrt(r² - (r / 2)²)
        // from the middle. With r = 1 that is 3 + 1 - 0.866 = 3.134 m from the start.
        float offCentre = 3 + r - std::sqrt(0.75f) * r;
        // Distances are written in terms of r and h, so one list serves all five shapes. Most rays
        // start 3 m off the surface. The near miss at 1.03 r clears even the thinnest capsule, r =
        // 0.4, by 12 mm, just outside the centimetre within which Bullet may decide either way.
        struct Ray {
            const char* what;
            Vector3 from, to;
            float tolerance;
            // With -1 no distance is worked out by hand and Bullet alone decides between hit and
            // miss; some of these rays hit.
            float exact;  // the distance to expect, or -1
        } rays[] = {
            {"side on", c + v * (r + 3), c - v * (r + 3), kLoose, 3.0f},
            {"end on", c + u * (h + r + 3), c, kLoose, 3.0f},
            {"end sphere from the side", c + v * (r + 3) + u * (h + 0.5f * r), c - v * (r + 3) + u * (h + 0.5f * r),
             kLoose, offCentre},
            {"along the axis, off centre", c + u * (h + r + 3) + v * (0.5f * r), c + v * (0.5f * r), kLoose, offCentre},
            {"grazing", c + v * (r + 3) + w * (0.98f * r), c - v * (r + 3) + w * (0.98f * r), kGrazing,
             3 + r - std::sqrt(1 - 0.98f * 0.98f) * r},
            {"passing by", c + v * (r + 3) + w * (1.03f * r), c - v * (r + 3) + w * (1.03f * r), kLoose, -1},
            {"from inside", c, c + v * 10.0f, kLoose, -1},
            // The camera's line starts on the robot's own capsule: that is contact, not a hit.
            {"from the surface, inwards", c + v * r, c - v * (r + 3), kLoose, -1},
            {"from two centimetres out", c + v * (r + 0.02f), c - v * (r + 3), kLoose, 0.02f},
            {"stopping short", c + v * (r + 3), c + v * (r + 0.5f), kLoose, -1},
            {"slanting in", c + (u + v + w) * 5.0f, c, kLoose, -1},
        };
        for (const Ray& ray : rays) {
            SCOPED_TRACE(ray.what);
            btCollisionWorld::ClosestRayResultCallback ref(btVector3(ray.from.x, ray.from.y, ray.from.z),
                                                           btVector3(ray.to.x, ray.to.y, ray.to.z));
            // rayTestSingle takes the ray's ends as transforms, of which only the origins matter
            // here.
            btTransform a = btTransform::getIdentity(), b = btTransform::getIdentity();
            a.setOrigin(ref.m_rayFromWorld);
            b.setOrigin(ref.m_rayToWorld);
            btCollisionWorld::rayTestSingle(a, b, &object, shape.get(), pose, ref);

            float len = Vec3::Distance(ray.from, ray.to);
            RaycastHit hit;
            bool found = Physics::Raycast(ray.from, ray.to - ray.from, hit, len);
            ASSERT_EQ(found, ref.hasHit());
            if (!found) continue;
            EXPECT_EQ(hit.gameObject()->name, sh.name);
            // Bullet reports a fraction of the ray's length, so it is turned into metres first.
            EXPECT_NEAR(hit.distance, ref.m_closestHitFraction * len, ray.tolerance);
            if (ray.exact >= 0) {
                EXPECT_NEAR(hit.distance, ray.exact, 1e-4f);
            }
            Vector3 n{ref.m_hitNormalWorld.x(), ref.m_hitNormalWorld.y(), ref.m_hitNormalWorld.z()};
            // The limits are cosines: 0.995 allows about 6 degrees and 0.95 about 18, since near a
            // grazing point a small error in depth tilts the normal a lot.
            EXPECT_GT(glm::dot(hit.normal, Vec3::Normalized(n)), ray.tolerance == kLoose ? 0.995f : 0.95f);
            EXPECT_NEAR(Vec3::Magnitude(hit.point - ray.from), hit.distance, 1e-4f);
        }
    }
}

TEST_F(PhysicsTest, MovedBoxEntersStaysAndLeavesATriggerOnce) {
    // The same walk is done with a kinematic body and with a bare collider; neither object needs a
    // dynamic body for the trigger to report.
    for (bool kinematic : {true, false}) {
        SCOPED_TRACE(kinematic ? "kinematic body" : "collider without a body");
        GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
        zone->GetComponent<BoxCollider>()->isTrigger = true;
        auto* zoneLog = zone->AddComponent<ContactLog>();
        GameObject* mover = Box("Mover", {-4, 0, 0}, {1, 1, 1});
        if (kinematic) Body(mover)->SetIsKinematic(true);
        auto* moverLog = mover->AddComponent<ContactLog>();

        int framesInside = 0;
        for (int f = 0; f < 80; ++f) {
            // Eighty moves of 0.1 m lead from x = -4 to 4, right through the zone and out again.
            mover->transform()->localPosition.x += 0.1f;  // as a tween moves it, once per frame
            Step();
            // The zone reaches 1 m from its centre and the mover 0.5 m, so they overlap while |x|
            // < 1.5.
            if (std::fabs(mover->transform()->localPosition.x) < 1.5f) ++framesInside;
        }
        ASSERT_FALSE(zoneLog->events.empty());
        EXPECT_EQ(zoneLog->events.front(), "enter Mover");
        EXPECT_EQ(zoneLog->events.back(), "exit Mover");
        EXPECT_EQ(zoneLog->Count("enter Mover"), 1);
        EXPECT_EQ(zoneLog->Count("exit Mover"), 1);
        // The first frame inside yields the enter and not a stay, hence one less. The tolerance of
        // 1 covers the rounding of the summed steps at the zone's edge.
        EXPECT_NEAR(zoneLog->Count("stay Mover"), framesInside - 1, 1);
        EXPECT_EQ(moverLog->Count("enter Zone"), 1);
        EXPECT_EQ(moverLog->Count("exit Zone"), 1);
        // Every event goes to both sides, so the two logs must be equally long.
        EXPECT_EQ(zoneLog->events.size(), moverLog->events.size());
        Object::Destroy(zone);
        Object::Destroy(mover);
        // Lets the objects leave the world before the next round creates others with the same
        // names.
        Step();
    }
}

TEST_F(PhysicsTest, ATriggerSwitchedOnAroundABodyAtRestReportsItsEntry) {
    // A marker that lights up round a robot standing still: the robot never moves into it.
    Box("Ground", {0, 0, 0}, {10, 1, 10});
    // Placed at its resting height, the ground's top at 0.5 plus half the crate.
    GameObject* crate = Box("Crate", {0, 1.0f, 0}, {1, 1, 1});
    Body(crate);
    // Eight seconds, so the crate has long been still, and may be asleep, when the zone appears.
    Step(400);
    GameObject* zone = Box("Zone", {0, 1.5f, 0}, {3, 3, 3});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    // The zone is switched off before the log is attached, and no step runs in between. The entry
    // can thus come only from the activation that follows, and it must be reported once, not again
    // in each step.
    zone->SetActive(false);
    auto* log = zone->AddComponent<ContactLog>();
    zone->SetActive(true);
    Step(3);
    EXPECT_EQ(log->Count("enter Crate"), 1);
}

TEST_F(PhysicsTest, LayersEightAndNinePassThroughEachOtherOnceIgnored) {
    for (bool ignore : {false, true}) {
        SCOPED_TRACE(ignore ? "ignored" : "colliding");
        // The setting is static and outlives a round, so each round sets it explicitly, before the
        // objects exist.
        Physics::IgnoreLayerCollision(8, 9, ignore);
        GameObject* floor = Box("Floor", {0, 0, 0}, {4, 1, 4}, 9);
        GameObject* crate = Box("Crate", {0, 2, 0}, {1, 1, 1}, 8);
        Body(crate);
        auto* log = crate->AddComponent<ContactLog>();
        // In 1.2 s a free fall covers about 7 m, from 2 down to about -5, far below the limit of
        // -2. A crate that is stopped rests at 1.0, the floor's top plus half its height.
        Step(60);
        float y = crate->transform()->position().y;
        if (ignore) {
            EXPECT_LT(y, -2.0f);
            EXPECT_TRUE(log->events.empty());
        } else {
            EXPECT_NEAR(y, 1.0f, 0.05f);
            EXPECT_EQ(log->events, std::vector<std::string>{"hit Floor"});
        }
        // Asked with the layers swapped, because the rule belongs to the pair and not to an order.
        EXPECT_EQ(Physics::GetIgnoreLayerCollision(9, 8), ignore);
        Object::Destroy(floor);
        Object::Destroy(crate);
        Step();
    }
}

TEST_F(PhysicsTest, GravitySwitchAndDragFollowTheFields) {
    GameObject* go = GameObject::Create("Flyer");
    go->transform()->localPosition = {0, 10, 0};
    go->AddComponent<SphereCollider>();
    Rigidbody* rb = Body(go);
    // Half a second of free fall gives 9.81 * 0.5 = 4.9 m/s downwards.
    Step(25);
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.5f, 0.05f);

    // Take-off: gravity off, an upward push, drag slowing it step by step.
    rb->SetUseGravity(false);
    rb->SetDrag(1.4f);
    rb->SetVelocity(Vec3::up * 5.0f);
    float y0 = go->transform()->position().y;
    Step(50);
    // Each step multiplies the speed by 1 - 1.4 * 0.02 = 0.972, so 50 steps leave about 1.21 m/s.
    // Exponential damping would leave 1.23, which the tolerance of 0.01 tells apart.
    EXPECT_NEAR(rb->velocity().y, 5.0f * std::pow(1.0f - 1.4f * 0.02f, 50.0f), 0.01f);
    EXPECT_GT(go->transform()->position().y, y0 + 2.0f);

    // Released: it hovers where it is, asleep or not.
    rb->SetDrag(50.0f);
    Step(10);
    float hover = go->transform()->position().y;
    rb->SetDrag(0.0f);
    Step(300);
    EXPECT_NEAR(go->transform()->position().y, hover, 1e-3f);
    // Must also wake the body, which may have fallen asleep in the 6 s of hovering. Ten steps then
    // drop it by about 0.2 m.
    rb->SetUseGravity(true);
    Step(10);
    EXPECT_LT(go->transform()->position().y, hover - 0.05f);
}

TEST_F(PhysicsTest, ForceModesChangeVelocityAsDocumented) {
    // For a push of 10 on a mass of 2: a force gives 10 / 2 * 0.02 = 0.1 m/s, an acceleration 0.2,
    // an impulse 5 and a velocity change 10. Only the first and third depend on the mass, only the
    // first two on the step's length.
    struct Case {
        ForceMode mode;
        float expectedDv;
    } cases[] = {
        {ForceMode::Force, 10.0f / 2.0f * 0.02f},
        {ForceMode::Acceleration, 10.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 10.0f},
    };
    float z = 0;
    for (const Case& c : cases) {
        GameObject* go = GameObject::Create("Puck");
        // Advances z by 5 m and uses the new value, so no puck appears where another has been.
        go->transform()->localPosition.z = z += 5;
        go->AddComponent<SphereCollider>();
        Rigidbody* rb = Body(go, 2.0f);
        rb->SetUseGravity(false);
        rb->SetAngularDrag(0);
        rb->AddForce({10, 0, 0}, c.mode);
        Step();
        EXPECT_NEAR(rb->velocity().x, c.expectedDv, 1e-4f) << static_cast<int>(c.mode);
        Step();
        EXPECT_NEAR(rb->velocity().x, c.expectedDv, 1e-4f) << "a force acts for one step only";
        Object::Destroy(go);
    }
    GameObject* go = GameObject::Create("Spinner");
    go->AddComponent<BoxCollider>();
    Rigidbody* rb = Body(go);
    rb->SetUseGravity(false);
    // Applied 1 m to the side of the centre, the impulse both pushes the body and turns it about
    // y. The push is the same as through the centre: 10 / 1 = 10 m/s.
    rb->AddForceAtPosition({0, 0, 10}, {1, 0, 0}, ForceMode::Impulse);
    Step();
    EXPECT_NEAR(rb->velocity().z, 10.0f, 1e-3f);
    EXPECT_GT(std::fabs(rb->angularVelocity().y), 100.0f);
    EXPECT_NEAR(rb->angularVelocity().x, 0.0f, 1e-3f);
    // A point on a turning body moves at v + w x r. The body reports its turning in degrees per
    // second, so it is converted to radians before the cross product.
    Vector3 rim = rb->worldCenterOfMass() + Vector3(1, 0, 0);
    EXPECT_NEAR(rb->GetPointVelocity(rim).z - rb->velocity().z,
                glm::cross(rb->angularVelocity() * Mathf::Deg2Rad, Vector3(1, 0, 0)).z, 1e-3f);
}

TEST_F(PhysicsTest, ABodyWithoutCollidersTurnsUnderTorqueHoweverItBecameDynamic) {
    // Without a shape to take it from, the body's inertia is a tenth of its mass about each
    // axis: one step of 1 N m turns it by 0.02 / (0.1 m) rad/s. A zero inertia would leave it
    // unable to turn at all.
    struct Case {
        const char* path;
        bool startKinematic;
        float startMass, mass;
    } cases[] = {
        {"dynamic from the start", false, 2.0f, 2.0f},
        {"kinematic, then dynamic", true, 2.0f, 2.0f},
        {"mass changed while dynamic", false, 1.0f, 4.0f},
        {"mass changed while kinematic, then dynamic", true, 1.0f, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        GameObject* go = GameObject::Create("Empty");
        Rigidbody* rb = Body(go, c.startMass);
        rb->SetUseGravity(false);
        rb->SetAngularDrag(0);
        rb->SetIsKinematic(c.startKinematic);
        // Gives the starting state a step of its own, so the changes that follow act on a body
        // already in the world.
        Step();
        // Set before the body turns dynamic, so in the last case the new mass must be remembered
        // until then. For a mass of 4 the expected turn is 0.02 / 0.4 = 0.05 rad/s, about 2.9
        // degrees per second.
        rb->SetMass(c.mass);
        rb->SetIsKinematic(false);
        Step();
        rb->AddTorque({0, 1, 0});
        Step();
        EXPECT_NEAR(rb->angularVelocity().y, 0.02f / (0.1f * c.mass) * Mathf::Rad2Deg, 1e-3f);
        Object::Destroy(go);
    }
}

TEST_F(PhysicsTest, CollisionEnterReachesBothSidesAndTheBodyObject) {
    GameObject* ground = Box("Ground", {0, 0, 0}, {10, 1, 10});
    auto* groundLog = ground->AddComponent<ContactLog>();
    GameObject* crate = GameObject::Create("Crate");
    crate->transform()->localPosition = {0, 3, 0};
    // The body exists before it has any shape; the collider arrives later on a child and must
    // still become part of it.
    Body(crate);
    auto* crateLog = crate->AddComponent<ContactLog>();
    GameObject* shell = Box("Shell", {0, 0, 0}, {1, 1, 1});
    shell->transform()->SetParent(crate->transform(), false);
    auto* shellLog = shell->AddComponent<ContactLog>();

    // The fall of 2 m takes about 0.64 s of these 2 s. The rest of the time the crate lies on the
    // ground, so a single event in each log shows that lasting contact isn't reported as a new
    // hit.
    Step(100);
    // The ground is told of the collider's object, the shell, and not of the body's. The hit
    // reaches the shell and also the crate, which has the body but no collider.
    EXPECT_EQ(groundLog->events, std::vector<std::string>{"hit Shell"});
    EXPECT_EQ(shellLog->events, std::vector<std::string>{"hit Ground"});
    EXPECT_EQ(crateLog->events, std::vector<std::string>{"hit Ground"});
    const Collision& c = crateLog->lastCollision;
    // Each side gets its own view: the crate sees a ground without a body and a normal pointing up
    // at itself, while the ground sees the crate's body and the normal reversed.
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_EQ(c.transform, ground->transform());
    ASSERT_GT(c.contactCount(), 0);
    EXPECT_NEAR(c.GetContact(0).normal.y, 1.0f, 1e-3f);
    EXPECT_EQ(c.GetContact(0).otherCollider, ground->GetComponent<Collider>());
    // Fell 2 m: met the ground at about sqrt(2 g h), upwards relative to the crate.
    EXPECT_NEAR(c.relativeVelocity.y, std::sqrt(2.0f * 9.81f * 2.0f), 0.4f);
    EXPECT_EQ(groundLog->lastCollision.rigidbody, crate->GetComponent<Rigidbody>());
    EXPECT_NEAR(groundLog->lastCollision.GetContact(0).normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(crate->transform()->position().y, 1.0f, 0.05f);
}

TEST_F(PhysicsTest, TeleportsAndKinematicMovesReachTheWorld) {
    GameObject* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    Rigidbody* rb = Body(crate);
    Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    Step(30);
    // Moves a dynamic body through its transform and not through the body, so the next step must
    // adopt the new place and not write the old one back.
    crate->transform()->SetPosition({10, 0.5f, 0});
    Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({10, 5, 0}, Vec3::down, hit));
    EXPECT_EQ(hit.collider.get(), crate->GetComponent<Collider>());
    EXPECT_NEAR(crate->transform()->position().x, 10.0f, 0.01f);

    // A kinematic paddle swept through the crate pushes it along.
    GameObject* paddle = Box("Paddle", {7, 0.5f, 0}, {0.5f, 1, 3});
    Rigidbody* prb = Body(paddle);
    prb->SetIsKinematic(true);
    for (int f = 0; f < 50; ++f) {
        // Each target is measured from where the last step left the body. Fifty moves of 0.1 m
        // take it from 7 to 12, with its front at 12.25, so the crate's centre must end beyond
        // 12.4.
        prb->MovePosition(prb->position() + Vector3(0.1f, 0, 0));
        Step();
    }
    EXPECT_NEAR(paddle->transform()->position().x, 12.0f, 1e-3f);
    EXPECT_GT(crate->transform()->position().x, 12.4f);
    EXPECT_FALSE(rb->isKinematic());

    // A static collider moved by code is found at its new place.
    GameObject* post = Box("Post", {-10, 0.5f, 0}, {1, 1, 1});
    Step();
    post->transform()->localPosition.z = 5;
    // Carries the new position into the world without running a step.
    Physics::SyncTransforms();
    // Raycast stands first because it fills the hit that the second half reads.
    EXPECT_TRUE(Physics::Raycast({-10, 5, 5}, Vec3::down, hit) && hit.gameObject() == post);
}

TEST_F(PhysicsTest, CollidersLeaveTheWorldWhenDisabledDestroyedOrUnloaded) {
    GameObject* a = Box("A", {0, 0, 5}, {1, 1, 1});
    GameObject* b = Box("B", {0, 0, 8}, {1, 1, 1});
    // Sits on the same object as the box but 2 m in front of it: its surface is at z = 2.9, box
    // A's face at 4.5 and box B's at 7.5. What the ray meets first therefore tells which colliders
    // are still in the world.
    auto* c = a->AddComponent<SphereCollider>();
    c->radius = 0.1f;
    c->center = {0, 0, -2};
    auto first = [] {
        RaycastHit hit;
        return Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit) ? hit.collider.get() : nullptr;
    };
    EXPECT_EQ(first(), c);
    // Disabling takes effect at once; no step is run until an object is destroyed.
    c->SetEnabled(false);
    EXPECT_EQ(first(), a->GetComponent<BoxCollider>());
    a->SetActive(false);
    EXPECT_EQ(first(), b->GetComponent<BoxCollider>());
    // Reactivating the object brings back its box only. The sphere was disabled on its own and
    // needs its own call.
    a->SetActive(true);
    c->SetEnabled(true);
    EXPECT_EQ(first(), c);
    Object::Destroy(a);
    Step();
    EXPECT_EQ(first(), b->GetComponent<BoxCollider>());
    // A body that loses a collider keeps working with the rest.
    Rigidbody* rb = Body(b);
    rb->SetUseGravity(false);
    // Joins a body that already has a box and is removed again a step later; the body must then be
    // left with the box alone.
    auto* extra = b->AddComponent<SphereCollider>();
    Step();
    Object::Destroy(extra);
    Step();
    EXPECT_EQ(first(), b->GetComponent<BoxCollider>());
    EXPECT_EQ(physics.ColliderCount(), 1);
    // Destroys every object in the scene, so the pointers above dangle from here on and only the
    // counts and a null hit are checked.
    engine.UnloadScene();
    EXPECT_EQ(physics.ColliderCount(), 0);
    EXPECT_EQ(physics.BodyCount(), 0);
    EXPECT_EQ(first(), nullptr);
}

TEST_F(PhysicsTest, MeshCollidersHitOnTheirFrontSideAndSweepsSkipOverlaps) {
    GameObject* floor = GameObject::Create("Floor");
    floor->transform()->localScale = {2, 1, 2};
    auto* mesh = floor->AddComponent<MeshCollider>();
    // Corners 0, 1, 2 run so that the triangles face up. Given in local space, the square reaches
    // 5 m from the centre, which the scale of 2 makes 10.
    mesh->SetTriangles({{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}}, {0, 1, 2, 0, 2, 3});
    RaycastHit hit;
    // At x = z = 8 the ray would miss the unscaled square, so the hit proves that the scale is
    // applied. At x = 11 it is past the scaled edge.
    ASSERT_TRUE(Physics::Raycast({8, 3, 8}, Vec3::down, hit));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    EXPECT_GE(hit.triangleIndex, 0);
    EXPECT_FALSE(Physics::Raycast({8, -3, 8}, Vec3::up, hit)) << "the back of a mesh is not hit";
    EXPECT_FALSE(Physics::Raycast({11, 3, 0}, Vec3::down, hit));

    std::vector<Vector3> positions;
    std::vector<int> indices;
    // Delivers world positions: corner 2 comes out at x = 10, not 5. The cross product checks that
    // the order of the corners, and so the side that faces up, is kept.
    mesh->AppendTriangles(positions, indices);
    ASSERT_EQ(indices.size(), 6u);
    Vector3 n =
        glm::cross(positions[indices[1]] - positions[indices[0]], positions[indices[2]] - positions[indices[0]]);
    EXPECT_GT(n.y, 0.0f);
    EXPECT_NEAR(positions[2].x, 10.0f, 1e-4f);

    // The sphere starts 0.2 m above the floor with a radius of 0.5, so it already overlaps it.
    // That contact must not count, and there is nothing above to meet yet.
    ASSERT_TRUE(Physics::SphereCast({0, 0.2f, 0}, 0.5f, Vec3::up, hit, 10.0f) == false);
    Box("Roof", {0, 4, 0}, {2, 1, 2});
    ASSERT_TRUE(Physics::SphereCast({0, 0.2f, 0}, 0.5f, Vec3::up, hit, 10.0f));
    EXPECT_EQ(hit.gameObject()->name, "Roof");
    // The roof's underside is at 3.5; less the start height and the radius, the centre travels 2.8
    // m.
    EXPECT_NEAR(hit.distance, 3.5f - 0.2f - 0.5f, 0.02f);
    // The sphere reaches up to 3.7, into the roof, while its lowest point at 2.7 is far above the
    // floor.
    auto near = Physics::OverlapSphere({0, 3.2f, 0}, 0.5f);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0]->name(), "Roof");
}
}
