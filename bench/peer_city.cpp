// The peer-city benchmark scene (bench/peer-city.md) on our engine: the seeded city, enemies that
// follow navigation-mesh paths with kinematic sweeps, falling boxes and 1,000 rays a frame, one
// physics step of 1/60 s per frame. Headless by default; with --window it also draws every frame
// in a 1280x720 window with the shadowed sun (run it under xvfb-run, pinned to two cores). Prints
// its figures, then a BENCH_SUMMARY line in the format of the peer engine's reference run.
// --phases adds each render pass's median time.
// Departures from the reference, stated in the summary: the boxes are on a layer of their own
// (the enemies' sweeps pass through them; the enemies push them as bodies in the physics step),
// and the navigation mesh is baked by Recast from the street quads (its polygon count printed).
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
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderModule.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace {
using Clock = std::chrono::steady_clock;
// Milliseconds from a to b as a double. Every figure of the run comes from pairs of steady clock
// readings passed through here, so a must be the earlier one.
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// The enemies' integration and the physics step share this step. It is fixed, so a slow frame does
// not change the simulation, only its timing.
constexpr float kDt = 1.0f / 60.0f;
constexpr float kRadius = 0.4f, kHalfCylinder = 0.5f;
// At 5 m/s an enemy covers about 0.083 m a frame, and gravity adds about 0.163 m/s of fall a
// frame. The skin is the gap in metres that a sweep leaves before a surface.
constexpr float kSpeed = 5.0f, kGravity = 9.8f, kSkin = 0.01f;
constexpr int kRepathFrames = 18;
// The least upward part of a normal that counts as floor, about 0.707: surfaces tilted less than
// 45 degrees stop a fall, steeper ones only deflect it.
const float kFloorCos = std::cos(45.0f * Mathf::Deg2Rad);

struct Options {
    uint32_t seed = 12345;
    int enemies = 30, boxes = 200, rays = 1000, frames = 600;
    bool checkPaths = false;
    bool window = false;
    bool recast = false;
    /// With --window: a PNG of the last frame.
    std::string screenshot;
    /// With --window: each render pass's time, the driver finishing one before the next (which
    /// slows the whole frame a little).
    bool phases = false;
};

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Returns the text after the key, or null when the argument does not start with it. The
        // pointer looks into a, so it is good for this turn of the loop only. "--seed=7" gives
        // "7"; "--seed=" gives an empty text, which still counts as a match and reads as 0.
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
        else if (a == "--window")
            o.window = true;
        else if (a == "--nav=recast")
            o.recast = true;
        else if (a == "--phases")
            o.phases = true;
        else if (auto v = value("--screenshot="))
            o.screenshot = v;
        else
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
    }
    return o;
}

// An enemy's state is kept here rather than read back from the body: pos is the capsule's middle,
// moved by MoveAndSlide and then handed to the body. Of vel only the vertical part carries over
// from frame to frame. next indexes path.corners and means nothing once the path is replaced.
struct Enemy {
    Rigidbody* body = nullptr;
    Vector3 pos{0, 0, 0};
    Vector3 vel{0, 0, 0};
    NavMeshPath path;
    size_t next = 0;
};

// Distance over the ground, leaving out y, because an enemy's position is its capsule's middle
// while the path's corners lie at street level.
float Flat(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

/// A kinematic capsule's move with up to four slides along what it meets (never the boxes,
/// which the body pushes in the physics step instead).
void MoveAndSlide(Enemy& e) {
    Vector3 motion = e.vel * kDt;
    // Each turn spends part of the motion and turns the remainder along the surface met. Whatever
    // is left after the fourth hit is dropped, which bounds the number of casts in a tight corner.
    for (int slide = 0; slide < 4; ++slide) {
        float len = Vec3::Magnitude(motion);
        if (len < 1e-6f) break;
        Vector3 dir = motion / len;
        RaycastHit hit;
        // The cast reaches one skin beyond the motion, so that a surface just past its end is
        // noticed and the gap is kept.
        if (!Physics::CapsuleCast(e.pos - Vec3::up * kHalfCylinder, e.pos + Vec3::up * kHalfCylinder, kRadius, dir, hit,
                                  len + kSkin, ~(1 << PeerCityScene::kBoxLayer), QueryTriggerInteraction::Ignore,
                                  e.body)) {
            e.pos += motion;
            break;
        }
        // Stops a skin short of the surface. If the capsule is already nearer than that, travel is
        // 0 and not negative, so it is not moved backwards. Heading straight at a wall 0.05 m away
        // with 0.083 m to go, it travels 0.04 m, and the remaining 0.043 m is removed by the
        // projection below.
        float travel = std::max(0.0f, hit.distance - kSkin);
        e.pos += dir * travel;
        Vector3 n = hit.normal;
        Vector3 rest = motion - dir * travel;
        motion = rest - n * glm::dot(rest, n);
        // Takes out only the speed that goes into the surface. The test keeps a velocity that
        // already leads away from it, which the subtraction would otherwise cancel too.
        if (glm::dot(e.vel, n) < 0) e.vel -= n * glm::dot(e.vel, n);
        // Ends the fall on a floor. Without this, a slope would leave some vertical speed to carry
        // into the next frame.
        if (n.y > kFloorCos) e.vel.y = 0;
    }
    e.body->MovePosition(e.pos);
}

// Checks a path by sampling points along each leg, both ends included. It backs --checkpaths. A
// path of fewer than two corners has no leg and so crosses nothing.
bool CrossesBlock(const NavMeshPath& path) {
    for (size_t i = 1; i < path.corners.size(); ++i) {
        Vector3 a = path.corners[i - 1], b = path.corners[i];
        // The division is rounded down, so samples lie at least 0.5 m but less than 1 m apart,
        // except on legs shorter than 0.5 m: a leg of 1.4 m gets 2 steps of 0.7 m.
        int steps = std::max(1, static_cast<int>(Vec3::Distance(a, b) / 0.5f));
        for (int s = 0; s <= steps; ++s) {
            Vector3 p = Vec3::Lerp(a, b, static_cast<float>(s) / steps);
            // Streets are 10 m wide around every multiple of 40 m; blocks fill the 30 m between.
            float bx = std::fmod(std::fabs(p.x), 40.0f), bz = std::fmod(std::fabs(p.z), 40.0f);
            // A point is in a block only when both coordinates are. x = 60 folds to 20, inside; x
            // = 43 folds to 3 and x = -38 to 38, both in a street. The centimetre of margin lets a
            // path run exactly along a block's edge, and past 235 m there are no more blocks.
            if (std::fabs(p.x) < 235 && std::fabs(p.z) < 235 && bx > 5.01f && bx < 34.99f && bz > 5.01f && bz < 34.99f)
                return true;
        }
    }
    return false;
}

/// The reference's look: four plain materials, one shared unit cube and one capsule, the sun
/// along (0.321, -0.766, -0.557) with shadows, a flat background and the camera over the city.
struct Look {
    std::shared_ptr<Mesh> cube = Mesh::Primitive("box"), capsule = Mesh::Primitive("capsule");
    std::shared_ptr<Material> ground = Material::Create("PeerGround", {0.35f, 0.36f, 0.38f, 1}),
                              building = Material::Create("PeerBuilding", {0.78f, 0.76f, 0.72f, 1}),
                              enemy = Material::Create("PeerEnemy", {0.85f, 0.12f, 0.1f, 1}),
                              box = Material::Create("PeerBox", {0.95f, 0.55f, 0.12f, 1});
    // Counts the mesh again for every object shown, so it is the scene's total and not that of the
    // two shared meshes.
    int triangles = 0;

    /// A renderer on a child of `go`, scaled to `size`, so that the collider keeps its own size.
    void Show(GameObject* go, const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& mat,
              const Vector3& size, bool still) {
        GameObject* shape = Engine::Get().CreateObject("Shape", go->transform());
        shape->transform()->localScale = size;
        auto* r = shape->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->material = mat;
        // Set for the ground and the buildings, which stay put; enemies and boxes pass false
        // because they move.
        r->isStatic = still;
        triangles += static_cast<int>(mesh->indices.size() / 3);
    }

    void Scene() {
        GameObject* sun = GameObject::Create("Sun");
        sun->transform()->SetForward(Vec3::Normalized(Vector3(0.321f, -0.766f, -0.557f)));
        auto* light = sun->AddComponent<Light>();
        light->color = {1, 1, 1, 1};
        light->shadowStrength = 1.0f;
        auto* settings = GameObject::Create("Environment")->AddComponent<RenderSettings>();
        settings->fog = false;
        settings->ambientLight = {0.5f * 0.6f, 0.5f * 0.6f, 0.55f * 0.6f, 1};
        GameObject* eye = GameObject::Create("Camera");
        eye->transform()->localPosition = {0, 330, 400};
        // Aims at the origin, where the enemies are heading: from an object without a parent, the
        // negated position is the direction to it.
        eye->transform()->SetForward(Vec3::Normalized(-eye->transform()->localPosition));
        auto* cam = eye->AddComponent<Camera>();
        cam->fieldOfView = 60;
        cam->nearClipPlane = 0.5f;
        cam->farClipPlane = 2000;
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = {0.55f, 0.65f, 0.8f, 1};
    }
};
}

int main(int argc, char** argv) {
    // Read before anything else, so that run_s in the summary covers opening the window and
    // building the scene as well as the frames.
    auto run0 = Clock::now();
    Options opt = Parse(argc, argv);
    std::unique_ptr<Window> window;
    std::unique_ptr<RenderModule> render;
    if (opt.window) {
        WindowOptions w;
        w.title = "peer city";
        // Waiting for the display would hide the cost of a frame behind its refresh rate.
        w.vsync = false;
        w.resizable = false;
        // Drawn at full scale: straight into the window.
        w.depthBuffer = true;
        std::string error;
        window = Window::Create(w, &error);
        if (!window) {
            std::fprintf(stderr, "peer_city: %s\n", error.c_str());
            return 1;
        }
        render = std::make_unique<RenderModule>(*window);
        // The reference draws the whole view at the window's size, shadowed by the sun: moving
        // things' shadows over the whole city seen from the camera, 515 m away.
        render->renderScale = 1.0f;
        render->shadowDistance = 1100.0f;
        render->timePhases = opt.phases;
    }
    // The modules are declared before the engine that is given their addresses, so they are
    // destroyed after it. The frame loop below steps physics and rendering directly and never
    // calls the engine's own frame, which lets each part be timed by itself.
    PhysicsModule physics;
    NavModule nav;
    Engine engine;
    engine.AddModule(&physics);
    engine.AddModule(&nav);
    Physics::SetGravity({0, -kGravity, 0});
    const Vector3 player{0, 0, 0};

    // build_ms starts here and runs to b1: the city, the navigation mesh, the enemies with their
    // first paths, and the boxes.
    auto b0 = Clock::now();
    PeerCity::Layout layout = PeerCity::Generate(opt.seed, opt.enemies, opt.boxes, PeerCity::kRayPool);
    // The order matters when the city is shown: entry 0 is taken as the ground and entry i + 1 as
    // building i of the layout.
    std::vector<GameObject*> statics = PeerCityScene::BuildCity(layout);
    // Every body collides with every other on layer 1, but for the boxes (see the top of the file).
    for (GameObject* go : statics) go->layer = 1;
    Look look;
    if (render) {
        look.Scene();
        look.Show(statics[0], look.cube, look.ground, {600, 10, 600}, true);
        for (size_t i = 0; i < layout.buildings.size(); ++i) {
            const PeerCity::Building& b = layout.buildings[i];
            look.Show(statics[i + 1], look.cube, look.building,
                      {static_cast<float>(b.w), static_cast<float>(b.h), static_cast<float>(b.d)}, true);
        }
    }

    // The reference's navigation mesh: the 481 street quads as they are (--nav=recast bakes
    // them with Recast instead).
    PeerCity::StreetMesh streets = PeerCity::Streets();
    // Vertices go row by row, z in the outer loop and x in the inner one. The street quads refer
    // to them by index, four to a quad, so this order must match theirs.
    std::vector<Vector3> positions;
    for (double z : streets.breaks)
        for (double x : streets.breaks) positions.push_back({static_cast<float>(x), 0, static_cast<float>(z)});
    NavMeshBuildSettings navSettings;
    navSettings.agentRadius = kRadius;
    navSettings.agentHeight = 2 * (kRadius + kHalfCylinder);
    auto n0 = Clock::now();
    std::string navError;
    if (opt.recast) {
        std::vector<int> triangles;
        for (size_t q = 0; q + 3 < streets.quads.size(); q += 4) {
            const int* v = &streets.quads[q];
            // Splits the quad along its 0-2 diagonal and reverses the winding at the same time:
            // (0, 2, 1) and (0, 3, 2).
            triangles.insert(triangles.end(), {v[0], v[2], v[1], v[0], v[3], v[2]});
        }
        NavMeshBuilder navInput;
        navInput.AddTriangles(positions, triangles);
        nav.SetNavMesh(navInput.Bake(navSettings));
    } else {
        std::vector<std::vector<int>> quads;
        for (size_t q = 0; q + 3 < streets.quads.size(); q += 4) {
            const int* v = &streets.quads[q];
            // The page winds them anticlockwise seen from above; our polygons go clockwise.
            quads.push_back({v[0], v[3], v[2], v[1]});
        }
        nav.SetNavMesh(NavMeshBuilder::FromPolygons(positions, quads, navSettings, &navError));
    }
    double bakeMs = Ms(n0, Clock::now());
    if (!nav.navMesh()) {
        std::fprintf(stderr, "navigation mesh failed: %s\n", navError.c_str());
        return 1;
    }
    const char* navName = opt.recast ? "street_quads_recast_calculate_path" : "street_quads_calculate_path";

    std::vector<Enemy> enemies(layout.enemies.size());
    int pathCalls = 0, badPaths = 0;
    // Replaces the path and starts again at its first corner, since the old index belongs to the
    // old corners. With --checkpaths the block test runs in here too, so from the frame loop its
    // time is counted in the enemies' and script figures.
    auto repath = [&](Enemy& e) {
        NavMesh::CalculatePath(e.pos, player, NavMesh::AllAreas, e.path);
        e.next = 0;
        ++pathCalls;
        if (opt.checkPaths && CrossesBlock(e.path)) ++badPaths;
    };
    for (size_t i = 0; i < enemies.size(); ++i) {
        const auto& s = layout.enemies[i];
        GameObject* go = GameObject::Create("Enemy");
        go->layer = 1;
        go->transform()->localPosition = {static_cast<float>(s.x), static_cast<float>(s.y), static_cast<float>(s.z)};
        auto* capsule = go->AddComponent<CapsuleCollider>();
        capsule->radius = kRadius;
        capsule->height = 2 * (kRadius + kHalfCylinder);
        capsule->friction = 1.0f;
        if (render) look.Show(go, look.capsule, look.enemy, {0.8f, 0.9f, 0.8f}, false);
        enemies[i].body = go->AddComponent<Rigidbody>();
        // The script decides where an enemy goes, so the body takes its positions from
        // MovePosition and applies no gravity of its own; the frame loop adds that to vel.
        enemies[i].body->SetIsKinematic(true);
        enemies[i].pos = go->transform()->localPosition;
        // These first paths count in the printed total: 30 enemies over 600 frames make 30 + 997 =
        // 1,027 calls.
        repath(enemies[i]);
    }
    std::vector<Rigidbody*> boxes = PeerCityScene::SpawnBoxes(layout);
    if (render)
        for (Rigidbody* rb : boxes) look.Show(rb->gameObject(), look.cube, look.box, {0.5f, 0.5f, 0.5f}, false);
    // The first frame sweeps and casts rays before any physics step has run, so the placed objects
    // have to be known to physics by now.
    Physics::SyncTransforms();
    auto b1 = Clock::now();
    double startDistance = 0;
    for (auto& e : enemies) startDistance += Flat(e.pos, player) / static_cast<double>(enemies.size());

    // One entry per frame in each of these, in step with each other, because the sums after the
    // loop combine them by index.
    std::vector<double> frame, physicsMs, script, enemyMs, rayMs, renderMs;
    std::vector<double> shadowPass, worldPass, scaleUpPass, uiPass, presentPass;
    long long hits = 0;
    auto lastA = Clock::now();
    for (int f = 0; f < opt.frames; ++f) {
        auto a = Clock::now();
        // A frame lasts from its start to the start of the next, so frame 0 is recorded on the
        // second turn and the last one after the loop. This way the time between the measured
        // parts is counted as well.
        if (f > 0) frame.push_back(Ms(lastA, a));
        lastA = a;
        for (size_t i = 0; i < enemies.size(); ++i) {
            Enemy& e = enemies[i];
            // Offsetting by the enemy's index spreads the path searches out: 30 enemies over 18
            // frames make one or two a frame instead of 30 at once.
            if ((f + static_cast<int>(i)) % kRepathFrames == 0) repath(e);
            while (e.next < e.path.corners.size() && Flat(e.path.corners[e.next], e.pos) < 0.5f) ++e.next;
            // Past the last corner, or with an empty path, the enemy heads straight for the
            // player.
            Vector3 target = e.next < e.path.corners.size() ? e.path.corners[e.next] : player;
            Vector3 flat = Vec3::Normalized(Vector3(target.x - e.pos.x, 0, target.z - e.pos.z)) * kSpeed;
            // Within 2 m of the player it stops walking, but still falls and is still swept.
            if (Flat(e.pos, player) < 2.0f) flat = Vec3::zero;
            e.vel = {flat.x, e.vel.y - kGravity * kDt, flat.z};
            MoveAndSlide(e);
        }
        auto mid = Clock::now();
        for (int k = 0; k < opt.rays; ++k) {
            // Each frame takes the next run of rays from the pool and wraps at its end, so the
            // rays depend on the seed and the frame number only.
            const auto& p = layout.rays[static_cast<size_t>((f * opt.rays + k) % PeerCity::kRayPool)];
            Vector3 from(static_cast<float>(p.fx), static_cast<float>(p.fy), static_cast<float>(p.fz));
            Vector3 to(static_cast<float>(p.tx), static_cast<float>(p.ty), static_cast<float>(p.tz));
            RaycastHit hit;
            // The direction is not of unit length; the reach is given separately as the distance
            // between the two points. Unlike the enemies' sweeps, the rays can hit the boxes. The
            // result adds 1 for a hit and 0 for a miss.
            hits += Physics::Raycast(from, to - from, hit, Vec3::Distance(from, to), Physics::AllLayers,
                                     QueryTriggerInteraction::Ignore);
        }
        auto b = Clock::now();
        // Runs after the enemies have handed over their new positions, so this same step carries
        // their bodies there and pushes the boxes in the way.
        physics.FixedStep(kDt);
        auto c = Clock::now();
        script.push_back(Ms(a, b));
        enemyMs.push_back(Ms(a, mid));
        rayMs.push_back(Ms(mid, b));
        physicsMs.push_back(Ms(b, c));
        if (render) {
            render->Render();
            renderMs.push_back(Ms(c, Clock::now()));
            const RenderStats& rs = render->stats();
            shadowPass.push_back(rs.shadowMs);
            worldPass.push_back(rs.worldMs);
            scaleUpPass.push_back(rs.scaleUpMs);
            uiPass.push_back(rs.uiMs);
            presentPass.push_back(rs.presentMs);
        } else {
            // Keeps the list as long as the others, so that the subtraction after the loop also
            // works headless.
            renderMs.push_back(0);
        }
    }
    frame.push_back(Ms(lastA, Clock::now()));

    // above and lost exclude each other, and a box between -1 m and 1 m is in neither. asleep is
    // counted independently of height.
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
        // What no timer covers: the loop's own bookkeeping and, in a window, reading the
        // renderer's figures.
        other[i] = frame[i] - sim[i] - renderMs[i];
    }
    double total = 0;
    for (double v : frame) total += v;
    using PeerCityScene::Percentile;
    // Formats a series as median/95th percentile, such as "4.210/5.873".
    auto pair = [](const std::vector<double>& v) {
        char buf[48];
        std::snprintf(buf, sizeof(buf), "%.3f/%.3f", Percentile(v, 0.5), Percentile(v, 0.95));
        return std::string(buf);
    };
    int navPolys = nav.navMesh() ? nav.navMesh()->polyCount() : 0;
    // The summary separates its fields by spaces, so those in the driver's name become underscores
    // to keep it one field.
    std::string driver = window ? window->glDescription() : "none";
    for (char& ch : driver)
        if (ch == ' ') ch = '_';
    // render_fps is the mean rate over the whole run, not the inverse of the median: 600 frames in
    // 6,000 ms give 100. Headless, it is the rate of the simulation alone. The text made for the
    // last argument lives until the call returns, so passing its c_str() is valid.
    std::printf(
        "peer_city engine=skyguard mode=%s seed=%u enemies=%d boxes=%d rays=%d frames=%d "
        "nav=%s nav_polys=%d buildings=%zu build_ms=%.1f nav_bake_ms=%.1f "
        "frame_ms=%s physics_ms=%s script_ms=%s enemies_ms=%s rays_ms=%s sim_ms=%s render_ms=%s other_ms=%s "
        "render_fps=%.1f ray_hits=%lld hit_rate=%.1f%% paths=%d boxes_above_1m=%d boxes_lost=%d boxes_asleep=%d "
        "enemy_dist_start=%.1f enemy_dist_end=%.1f%s\n",
        window ? "window" : "headless", opt.seed, opt.enemies, opt.boxes, opt.rays, opt.frames, navName, navPolys,
        layout.buildings.size(), Ms(b0, b1), bakeMs, pair(frame).c_str(), pair(physicsMs).c_str(), pair(script).c_str(),
        pair(enemyMs).c_str(), pair(rayMs).c_str(), pair(sim).c_str(), pair(renderMs).c_str(), pair(other).c_str(),
        1000.0 * opt.frames / total, hits,
        100.0 * static_cast<double>(hits) / (static_cast<double>(opt.frames) * opt.rays), pathCalls, above, lost,
        asleep, startDistance, endDistance,
        opt.checkPaths ? (" paths_crossing_blocks=" + std::to_string(badPaths)).c_str() : "");
    if (render)
        std::printf(
            "render: 1280x720, %d triangles in the scene, %d draw calls and %d triangles in the last frame, "
            "the static shadow map drawn %d time(s) in the last frame\n",
            look.triangles, render->stats().drawCalls, render->stats().triangles, render->stats().stillShadowRedraws);
    if (render && opt.phases)
        std::printf(
            "passes (medians, each finished before the next): shadow_ms=%.2f world_ms=%.2f scale_up_ms=%.2f "
            "ui_ms=%.2f present_ms=%.2f\n",
            Percentile(shadowPass, 0.5), Percentile(worldPass, 0.5), Percentile(scaleUpPass, 0.5),
            Percentile(uiPass, 0.5), Percentile(presentPass, 0.5));
    // Taken after the loop, so that saving the image is in no frame's time. The path is printed
    // only when the renderer reports success.
    if (render && !opt.screenshot.empty() && render->Screenshot(opt.screenshot))
        std::printf("screenshot: %s\n", opt.screenshot.c_str());
    std::printf(
        "BENCH_SUMMARY engine=skyguard driver=%s enemies=%d nav=%s nav_polys=%d "
        "layers=boxes_on_their_own frames=%d build_ms=%.1f frame_ms_med=%.3f frame_ms_p95=%.3f physics_ms_med=%.3f "
        "physics_ms_p95=%.3f script_ms_med=%.3f script_ms_p95=%.3f sim_ms_med=%.3f sim_ms_p95=%.3f "
        "render_ms_med=%.3f render_fps=%.1f run_s=%.2f\n",
        driver.c_str(), opt.enemies, navName, navPolys, opt.frames, Ms(b0, b1), Percentile(frame, 0.5),
        Percentile(frame, 0.95), Percentile(physicsMs, 0.5), Percentile(physicsMs, 0.95), Percentile(script, 0.5),
        Percentile(script, 0.95), Percentile(sim, 0.5), Percentile(sim, 0.95), Percentile(renderMs, 0.5),
        1000.0 * opt.frames / total, Ms(run0, Clock::now()) / 1000.0);
    return 0;
}
