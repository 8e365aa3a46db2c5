/*
 * Draws small scenes offscreen through the engine and checks the resulting pixels and the
 * renderer's counters. The fixture opens the window, builds the renderer on it and registers the
 * particle and render modules; each test then creates its objects, runs one or more frames and
 * reads the picture back, once by way of a screenshot file. World points are projected through the
 * test's camera to find the pixels to look at, and areas are averaged where a single pixel would
 * be too fragile. Teardown undoes the setup in reverse, because the engine holds plain pointers to
 * modules that the fixture owns.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleModule.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderModule.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/Window.h"

namespace {
// Project turns rows over with kH, and several tests step through the pixels with kW as the row
// length, so the picture read back must have exactly this size.
constexpr int kW = 640, kH = 360;

struct Pixel {
    int r, g, b;
    // Brightness in whole numbers, with green weighing most and blue least: (100, 200, 50) gives
    // (300 + 1200 + 50) / 10 = 155.
    int Luma() const { return (r * 3 + g * 6 + b) / 10; }
};

// Draws lit, shadowed boxes on a plane with a fire-coloured particle effect and a few 2D quads,
// offscreen, and checks the screenshot.
class WindowScene : public ::testing::Test {
protected:
    // The window comes first because the renderer is built on it. A fatal failure here skips the
    // test body, but TearDown still runs.
    void SetUp() override {
        Debug::SetEcho(false);
        WindowOptions o;
        o.width = kW;
        o.height = kH;
        o.offscreen = true;
        std::string error;
        window = Window::Create(o, &error);
        ASSERT_TRUE(window) << error;
        renderer = std::make_unique<RenderModule>(*window);
        ASSERT_TRUE(renderer->ok());
        // The engine is handed addresses, not ownership: both modules stay members of the fixture
        // and have to be removed from the engine before they go.
        engine.AddModule(&particles);
        engine.AddModule(renderer.get());
    }
    // The 2D list is shared by the whole process, so it is emptied to keep quads out of the next
    // test. The scene goes while renderer and window still exist, the modules leave the engine
    // before the renderer is destroyed, and the window it was built on goes last.
    void TearDown() override {
        DrawList2D::Main().Clear();
        engine.UnloadScene();
        engine.RemoveModule(renderer.get());
        engine.RemoveModule(&particles);
        renderer.reset();
        window.reset();
    }

    // The position is the box's centre and the scale its size along each axis, so a box of height
    // 1.5 at y 0.75 stands on the ground. The object is returned for callers that turn it, move it
    // or change its material.
    GameObject* Box(const std::string& name, Vector3 pos, Vector3 scale, Color c) {
        auto* go = GameObject::Create(name);
        go->transform()->localPosition = pos;
        go->transform()->localScale = scale;
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = AssetLoader<Mesh>::Load("box");
        r->material = Material::Create(name, c);
        return go;
    }

    // Four bytes a pixel, top row first: in a picture 640 wide, (60, 20) starts at byte (20 * 640
    // + 60) * 4 = 51440. The caller must keep x and y inside the picture.
    Pixel At(const std::shared_ptr<Texture>& img, int x, int y) {
        const uint8_t* p = &img->pixels[(static_cast<size_t>(y) * img->width + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // Average over a small square, so that one edge pixel cannot decide a check.
    Pixel Around(const std::shared_ptr<Texture>& img, int x, int y, int r = 2) {
        // The square has sides of 2r + 1 pixels, so the usual r of 2 averages 25 of them.
        int sr = 0, sg = 0, sb = 0, n = 0;
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                // Positions past the border are pulled back onto it, so a border pixel may count
                // several times and n stays the same everywhere.
                Pixel p = At(img, std::clamp(x + dx, 0, img->width - 1), std::clamp(y + dy, 0, img->height - 1));
                sr += p.r;
                sg += p.g;
                sb += p.b;
                ++n;
            }
        return {sr / n, sg / n, sb / n};
    }
    // Where a world point lands in the image (top-left origin).
    std::pair<int, int> Project(Camera* cam, Vector3 world) {
        // Screen points count y upwards from the bottom while image rows count downwards, so y 0
        // becomes row 359. The fractions are cut off, and a point outside the view gives a
        // position outside the picture.
        Vector3 s = cam->WorldToScreenPoint(world);
        return {static_cast<int>(s.x), kH - 1 - static_cast<int>(s.y)};
    }

    Engine engine;
    ParticleModule particles;
    // Declared ahead of the renderer, so that even without TearDown the window would be destroyed
    // after it.
    std::unique_ptr<Window> window;
    std::unique_ptr<RenderModule> renderer;
};
}

// One scene holds everything at once, so the checks also show that the shadow, world, particle,
// trail, mini-map and 2D drawing do not spoil each other.
TEST_F(WindowScene, LitShadowedBoxesParticlesAndUi) {
    auto* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    camGo->transform()->localPosition = {0, 5.5f, -12};
    camGo->transform()->SetEulerAngles({20, 0, 0});
    auto* cam = camGo->AddComponent<Camera>();
    cam->fieldOfView = 55;

    auto* sunGo = GameObject::Create("Sun");
    sunGo->transform()->SetEulerAngles({50, 40, 0});
    auto* sun = sunGo->AddComponent<Light>();
    sun->intensity = 0.95f;

    auto* settingsGo = GameObject::Create("Render Settings");
    auto* rs = settingsGo->AddComponent<RenderSettings>();
    // The fog distances begin at 40 m, while the objects checked below are about 20 m or less from
    // the camera, so their colours can be compared without fog in them.
    rs->fogStartDistance = 40;
    rs->fogEndDistance = 200;

    auto* ground = GameObject::Create("Ground");
    ground->transform()->localScale = {4, 1, 4};
    auto* gr = ground->AddComponent<MeshRenderer>();
    gr->mesh = AssetLoader<Mesh>::Load("plane");
    gr->material = Material::Create("Ground", {0.55f, 0.62f, 0.50f, 1});

    Box("Red", {-3, 0.75f, 0}, {1.5f, 1.5f, 1.5f}, {0.85f, 0.15f, 0.12f, 1});
    Box("Blue", {2.5f, 0.5f, -1}, {1, 1, 1}, {0.15f, 0.3f, 0.9f, 1});
    auto* tower = Box("Tower", {0, 2, 3}, {1.2f, 4, 1.2f}, {0.9f, 0.85f, 0.7f, 1});
    auto* ballGo = GameObject::Create("Ball");
    ballGo->transform()->localPosition = {4.5f, 1, 3};
    auto* ball = ballGo->AddComponent<MeshRenderer>();
    ball->mesh = AssetLoader<Mesh>::Load("sphere");
    ball->material = Material::Create("Ball", {0.95f, 0.8f, 0.1f, 1});

    auto* fireGo = GameObject::Create("Fire");
    fireGo->transform()->localPosition = {-3.5f, 0.2f, -4};
    // Turns the forward axis straight up, so the particles rise from the ground; the check further
    // down looks a metre above this point.
    fireGo->transform()->SetEulerAngles({-90, 0, 0});
    auto* fire = fireGo->AddComponent<ParticleSystem>();
    fire->rateOverTime = 50;
    fire->startLifetime = 1.2f;
    fire->startSpeed = 1.5f;
    fire->startSize = 0.7f;
    fire->shapeAngle = 15;
    fire->shapeRadius = 0.3f;
    fire->startColor = {1, 0.45f, 0.1f, 0.55f};
    fire->colorOverLifetime = {{1, 1, 1, 1}, {1, 0.6f, 0.3f, 0.8f}, {1, 0.3f, 0.1f, 0}};
    fire->sizeOverLifetime = {0.6f, 1, 0.3f};

    auto* mapGo = GameObject::Create("Mini-map Camera");
    mapGo->transform()->localPosition = {0, 30, 0};
    mapGo->transform()->SetEulerAngles({90, 0, 0});
    auto* mapCam = mapGo->AddComponent<Camera>();
    mapCam->orthographic = true;
    // Half the height of the view, so 16 m fill the 96 pixels of the target: 6 pixels a metre.
    mapCam->orthographicSize = 8;
    mapCam->clearFlags = CameraClearFlags::SolidColor;
    mapCam->backgroundColor = {0.1f, 0.1f, 0.35f, 1};
    mapCam->depth = 10;
    mapCam->targetTexture = RenderTexture::Create("MiniMap", 96, 96);

    auto* rocket = GameObject::Create("Rocket");
    auto* trail = rocket->AddComponent<TrailRenderer>();
    // Longer than the one second simulated below, so the trail's oldest part is still there when
    // the picture is taken.
    trail->time = 2;
    trail->startWidth = 0.4f;
    // Equal widths and colours at both ends make the trail look the same at whatever age it is
    // sampled.
    trail->endWidth = 0.4f;
    trail->startColor = {0.1f, 1, 1, 1};
    trail->endColor = {0.1f, 1, 1, 1};

    // One second in 60 steps. The rocket goes from x -6 to x -0.1 and passes the point checked
    // later, x -3, at step 30.
    for (int i = 0; i < 60; ++i) {
        rocket->transform()->localPosition = {-6 + i * 0.1f, 4.5f, 6};
        engine.Frame(1.0 / 60);
    }
    // At 50 a second for one second about 50 particles have started, and none has yet reached its
    // lifetime of 1.2 s; 30 leaves room for how the emission is timed.
    ASSERT_GT(fire->particleCount, 30);

    auto& ui = DrawList2D::Main();
    ui.Clear();
    DrawQuad2D bar;
    bar.p0 = {0, 0};
    bar.p1 = {kW, 0};
    bar.p2 = {kW, 40};
    bar.p3 = {0, 40};
    bar.color = {0.05f, 0.08f, 0.12f, 0.6f};
    ui.AddQuad(bar);
    // The later quads start as copies of the bar and replace its corners and colour, and where
    // needed its texture.
    DrawQuad2D badge = bar;
    badge.p0 = {12, 8};
    badge.p1 = {112, 8};
    badge.p2 = {112, 32};
    badge.p3 = {12, 32};
    badge.color = {1, 0, 1, 1};
    ui.AddQuad(badge);
    // Over the red box, to show the UI is drawn over the world.
    auto [rx, ry] = Project(cam, {-3, 0.75f, 0});
    DrawQuad2D over = bar;
    over.p0 = {rx - 6.0f, ry - 6.0f};
    over.p1 = {rx + 6.0f, ry - 6.0f};
    over.p2 = {rx + 6.0f, ry + 6.0f};
    over.p3 = {rx - 6.0f, ry + 6.0f};
    over.color = {0, 1, 0, 1};
    over.texture = Texture::Solid(2, 2, 255, 255, 255, 255);
    ui.AddQuad(over);
    DrawQuad2D map = bar;
    // The quad is 96 pixels a side, the size of the render target, so the map is shown one texel
    // to a pixel, 10 pixels from the right and bottom edges.
    map.p0 = {kW - 106.0f, kH - 106.0f};
    map.p1 = {kW - 10.0f, kH - 106.0f};
    map.p2 = {kW - 10.0f, kH - 10.0f};
    map.p3 = {kW - 106.0f, kH - 10.0f};
    map.color = {1, 1, 1, 1};
    // Fetched by the name given to the render target above; the two must stay the same.
    map.texture = AssetLoader<Texture>::Load("MiniMap");
    ui.AddQuad(map);
    // The quads were added after the last frame, so one more is needed to get them into the
    // picture.
    engine.Frame(1.0 / 60);

    // The picture goes through a file, which tests the saving and loading of the image along with
    // the drawing.
    std::string path = (std::filesystem::temp_directory_path() / "skyguard_render_window.png").string();
    ASSERT_TRUE(renderer->Screenshot(path));
    std::string error;
    auto img = Texture::LoadFile(path, &error);
    ASSERT_TRUE(img) << error;
    ASSERT_EQ(img->width, kW);
    ASSERT_EQ(img->height, kH);

    // Row 55 is clear of the translucent bar, which covers the top 40 rows.
    Pixel skyPx = Around(img, kW / 2, 55);
    EXPECT_GT(skyPx.b, skyPx.r) << "sky at the top";

    Pixel badgePx = Around(img, 60, 20);
    EXPECT_GT(badgePx.r, 240);
    EXPECT_LT(badgePx.g, 15);
    EXPECT_GT(badgePx.b, 240);
    Pixel overPx = At(img, rx, ry);
    EXPECT_LT(overPx.r, 15) << "the 2D quad covers the red box";
    EXPECT_GT(overPx.g, 240);

    // The mini-map looks down with +z at the top: the ball at x 4.5, z 3 shows up and right of
    // its centre, 6 pixels a metre.
    Pixel ballOnMap = Around(img, kW - 58 + 27, kH - 58 - 18, 1), mirrored = Around(img, kW - 58 + 27, kH - 58 + 18, 1);
    // The map's centre is 58 pixels from the right and bottom edges: a margin of 10 and half of
    // 96. The ball lies 4.5 * 6 = 27 pixels right and 3 * 6 = 18 up from it. Much red and little
    // blue tells the yellow ball from the blue background.
    EXPECT_GT(ballOnMap.r, 180);
    EXPECT_LT(ballOnMap.b, 90);
    EXPECT_GT(mirrored.g, mirrored.r) << "ground where the ball would be if the map were upside down";

    // The box is 1 m deep around z -1, so z -1.5 is the face turned to the camera.
    auto [bx, by] = Project(cam, {2.5f, 0.5f, -1.5f});
    Pixel bluePx = Around(img, bx, by);
    EXPECT_GT(bluePx.b, bluePx.r + 60) << "blue box front face";
    auto [sx, sy] = Project(cam, {-3, 1.5f, 0.2f});
    // Four rows higher in the picture is farther back on the top face, away from its front edge.
    Pixel redTop = Around(img, sx, sy - 4);
    EXPECT_GT(redTop.r, redTop.g + 60) << "red box top";

    // The tower's shadow falls along the light onto the ground; compare it with open ground.
    Vector3 d = sun->direction();
    // The tower is 4 m high around y 2, so this point at y 3 is inside it, a metre below its top.
    // Its shadow falls well within the tower's and not on the outline.
    Vector3 top = tower->transform()->position() + Vector3(0, 1.0f, 0);
    // Follows the light down to y 0. With a direction of y -0.5, a point 3 m up needs 3 / 0.5 = 6
    // lengths of it. The light must point downwards, or the division fails or leads away from the
    // ground.
    Vector3 shadowPoint = top + d * (top.y / -d.y);
    auto [shx, shy] = Project(cam, shadowPoint);
    auto [lx, ly] = Project(cam, {-1, 0, -6});
    Pixel shadowPx = Around(img, shx, shy), litPx = Around(img, lx, ly);
    EXPECT_LT(shadowPx.Luma() + 30, litPx.Luma()) << "shadow at " << shx << "," << shy;

    auto [tx, ty] = Project(cam, {-3, 4.5f, 6});
    Pixel trailPx = At(img, tx, ty);
    EXPECT_GT(trailPx.g, 200) << "trail";
    EXPECT_GT(trailPx.b, 200);
    EXPECT_LT(trailPx.r, 120);

    auto [fx, fy] = Project(cam, {-3.5f, 1.2f, -4});
    Pixel firePx = Around(img, fx, fy);
    EXPECT_GT(firePx.r, 200) << "particles glow";
    EXPECT_GT(firePx.r, firePx.b + 80);
}

// Shadows fall from the city's map (still casters, drawn once) and from the moving things near the
// camera drawn into it, onto receivers near the camera and far beyond the moving things' reach; a
// renderer that receives no shadow stays lit under both. A moving thing leaves no shadow behind.
TEST_F(WindowScene, StillAndMovingShadowsReachNearAndFarReceivers) {
    auto* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    camGo->transform()->localPosition = {0, 80, -40};
    camGo->transform()->SetEulerAngles({45, 0, 0});
    auto* cam = camGo->AddComponent<Camera>();
    cam->fieldOfView = 60;
    // The far ground reaches z 180, more than 200 m from the camera, so the clip plane has to lie
    // well beyond it.
    cam->farClipPlane = 400;
    auto* sunGo = GameObject::Create("Sun");
    sunGo->transform()->SetEulerAngles({50, 40, 0});
    auto* sun = sunGo->AddComponent<Light>();
    sun->shadowStrength = 0.8f;
    GameObject::Create("Render Settings")->AddComponent<RenderSettings>()->fog = false;

    // The plane mesh is 10 m wide at scale 1, so scale 4 gives 40 m. All three grounds are still
    // and of the same grey, which lets brightness alone tell shadow from light.
    auto plane = [&](const std::string& name, Vector3 pos, float scale, bool receive) {
        auto* go = GameObject::Create(name);
        go->transform()->localPosition = pos;
        go->transform()->localScale = {scale, 1, scale};
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = AssetLoader<Mesh>::Load("plane");
        r->material = Material::Create(name, {0.8f, 0.8f, 0.8f, 1});
        r->receiveShadows = receive;
        r->isStatic = true;
        return go;
    };
    plane("Near", {0, 0, 0}, 4, true);
    plane("Far", {0, 0, 150}, 6, true);
    plane("Unshadowed", {-70, 0, 150}, 3, false);
    struct Caster {
        const char* name;
        Vector3 pos;
        bool still;
    };
    const Caster casters[] = {
        {"Crate", {0, 3, 0}, false}, {"Tower", {0, 6, 140}, true}, {"Block", {-70, 6, 140}, true}};
    std::vector<Vector3> shadowAt;
    GameObject* crate = nullptr;
    for (const Caster& c : casters) {
        auto* go = Box(c.name, c.pos, {4, 12, 4}, {0.3f, 0.3f, 0.3f, 1});
        // The first caster in the list is the crate, the one that moves later.
        if (!crate) crate = go;
        go->GetComponent<MeshRenderer>()->isStatic = c.still;
        // The boxes are 12 m high, so 5 m above the centre is a metre below the top. For the crate
        // that is y 8, and from there the light is followed down to the ground.
        Vector3 top = c.pos + Vector3(0, 5, 0), d = sun->direction();
        shadowAt.push_back(top + d * (top.y / -d.y));
    }
    for (int i = 0; i < 3; ++i) engine.Frame(1.0 / 60);
    ASSERT_EQ(renderer->stats().stillShadowRedraws, 0) << "drawn once, in the first frame";

    auto img = std::make_shared<Texture>();
    // Replaces the picture that luma looks at, so it has to be called after the frames and before
    // the next check.
    auto read = [&] {
        int w = 0, h = 0;
        img->pixels = renderer->ReadPixels(w, h);
        img->width = w;
        img->height = h;
        return w == kW;
    };
    ASSERT_TRUE(read());
    auto luma = [&](Vector3 p) {
        auto [x, y] = Project(cam, p);
        return Around(img, x, y).Luma();
    };
    struct Case {
        const char* what;
        Vector3 shadow, open;
        bool darker;
    };
    // A shadow must be at least 31 levels darker than the open ground beside it; where none is
    // expected the two may differ by 8, which leaves room for small differences in shading.
    auto check = [&](const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            int shaded = luma(c.shadow), open = luma(c.open);
            if (c.darker)
                EXPECT_LT(shaded + 30, open) << c.what;
            else
                EXPECT_NEAR(shaded, open, 8) << c.what;
        }
    };
    check({
        {"moving crate on the near ground", shadowAt[0], {-10, 0, -5}, true},
        {"still tower on the far ground", shadowAt[1], {15, 0, 160}, true},
        {"still block on a receiver of no shadow", shadowAt[2], {-62, 0, 162}, false},
    });

    // The sunlight is parallel and the ground flat, so moving the crate sideways moves its shadow
    // by the same step, and the new place needs no second projection along the light.
    const Vector3 step{-12, 0, 0};
    crate->transform()->localPosition = casters[0].pos + step;
    for (int i = 0; i < 2; ++i) engine.Frame(1.0 / 60);
    ASSERT_TRUE(read());
    EXPECT_EQ(renderer->stats().stillShadowRedraws, 0) << "a moving thing does not redraw the city's map";
    check({
        {"moved crate on the near ground", shadowAt[0] + step, {-10, 0, -5}, true},
        {"where the crate's shadow was", shadowAt[0], {-10, 0, -5}, false},
        {"still tower on the far ground, after the crate moved", shadowAt[1], {15, 0, 160}, true},
    });
}

// A round mesh that looks small is drawn with its coarse version, and a speck not at all.
TEST_F(WindowScene, SmallThingsDrawFewerTrianglesOrNone) {
    auto* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    auto* cam = camGo->AddComponent<Camera>();
    cam->farClipPlane = 1000;
    // Leaves the world itself as the one pass that draws the ball, so the triangle count can be
    // compared with a single mesh.
    renderer->shadowsEnabled = false;
    auto full = AssetLoader<Mesh>::Load("sphere");
    ASSERT_TRUE(full->coarse);
    ASSERT_TRUE(full->coarse->coarse);
    // The versions form a chain of three, each with fewer triangles than the one before, and the
    // last has no coarser one.
    const Mesh& tiny = *full->coarse->coarse;
    EXPECT_LT(full->coarse->TriangleCount(), full->TriangleCount());
    EXPECT_LT(tiny.TriangleCount(), full->coarse->TriangleCount());
    EXPECT_FALSE(tiny.coarse);
    // Equal extents mean that the ball keeps its size when it changes from one version to the
    // next.
    EXPECT_NEAR(full->coarse->bounds.extents.x, full->bounds.extents.x, 1e-4f);
    EXPECT_NEAR(tiny.bounds.extents.x, full->bounds.extents.x, 1e-4f);
    auto* ball = GameObject::Create("Ball");
    auto* r = ball->AddComponent<MeshRenderer>();
    r->mesh = full;
    struct Case {
        float distance, size;
        size_t triangles;
    };
    // What counts is size against distance: 1/3 gets the full mesh, 1/15 the coarse one, 1/60 the
    // coarsest, and 0.05/500, a ten-thousandth, nothing. The ball is the sole mesh in the scene,
    // so the total is its own.
    const Case cases[] = {{3, 1, full->TriangleCount()},
                          {15, 1, full->coarse->TriangleCount()},
                          {60, 1, tiny.TriangleCount()},
                          {500, 0.05f, 0}};
    for (const Case& c : cases) {
        ball->transform()->localPosition = {0, 0, c.distance};
        ball->transform()->localScale = Vector3(c.size);
        engine.Frame(1.0 / 60);
        EXPECT_EQ(renderer->stats().triangles, static_cast<int>(c.triangles)) << c.distance << " m";
    }
}

TEST_F(WindowScene, AntialiasSoftensEdgesOfTheScaledUpWorldOnly) {
    auto* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    auto* cam = camGo->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {0, 0, 0, 1};
    renderer->shadowsEnabled = false;
    // Multisampling would soften the edges by itself and hide what the smoothing does.
    renderer->msaaSamples = 0;
    // The world is drawn at 320 by 180 and doubled each way, so a slanted edge climbs in steps of
    // two pixels unless it is smoothed.
    renderer->renderScale = 0.5f;
    // A flat white square turned so that all four of its edges are slanted stairs.
    auto* square = Box("Square", {0, 0, 10}, {4, 4, 0.1f}, {1, 1, 1, 1});
    square->transform()->SetEulerAngles({0, 0, 20});
    // Unlit white on black makes a pixel's level say how much of it the square covers.
    square->GetComponent<MeshRenderer>()->material->unlit = true;

    auto frame = [&](bool smooth) {
        renderer->antialias = smooth;
        engine.Frame(1.0 / 60);
        int w = 0, h = 0;
        std::vector<uint8_t> px = renderer->ReadPixels(w, h);
        EXPECT_EQ(w, kW);
        return px;
    };
    // How far the square's upper right edge strays from a straight line, in pixels: the white in
    // each row right of the middle says where the edge crosses that row, to a fraction of a pixel.
    auto stray = [](const std::vector<uint8_t>& px) {
        // The first row, going down the middle column, where green is at least half: the square's
        // upper edge there.
        int top = 0;
        while (top < kH / 2 && px[(static_cast<size_t>(top) * kW + kW / 2) * 4 + 1] < 128) ++top;
        std::vector<double> ys, xs;
        // Beginning 15 rows further down keeps that upper edge out of the row sums.
        for (int y = top + 15; y < kH / 2; ++y) {
            double x = 0;
            // White counts 1 and black 0, so 40 white pixels and one at half level put the edge at
            // about 40.5. The columns left out on the left shift all rows alike and do not affect
            // how straight the line is.
            for (int c = kW / 2 + 10; c < kW; ++c) x += px[(static_cast<size_t>(y) * kW + c) * 4 + 1] / 255.0;
            ys.push_back(y);
            xs.push_back(x);
        }
        const double n = static_cast<double>(ys.size());
        double my = 0, mx = 0, sxy = 0, syy = 0, rms = 0;
        for (size_t i = 0; i < ys.size(); ++i) my += ys[i] / n, mx += xs[i] / n;
        // Fits a straight line by least squares: sxy / syy is its slope, and it passes through the
        // mean point (my, mx).
        for (size_t i = 0; i < ys.size(); ++i) sxy += (ys[i] - my) * (xs[i] - mx), syy += (ys[i] - my) * (ys[i] - my);
        for (size_t i = 0; i < ys.size(); ++i) {
            double d = xs[i] - (mx + sxy / syy * (ys[i] - my));
            // The distance of this row's edge from the fitted line. The squares are averaged and
            // the root taken at the end, so an edge half a pixel off in each row gives 0.5.
            rms += d * d / n;
        }
        return std::sqrt(rms);
    };
    std::vector<uint8_t> hard = frame(false), soft = frame(true);
    ASSERT_EQ(hard.size(), soft.size());
    EXPECT_LT(stray(soft), stray(hard) * 0.6) << "the steps of the edge are smoothed";
    // The middle of the square and the black around it stay as they are.
    for (auto [x, y] : {std::pair{kW / 2, kH / 2}, std::pair{10, 10}, std::pair{kW - 10, kH - 10}}) {
        size_t i = (static_cast<size_t>(y) * kW + x) * 4;
        EXPECT_EQ(soft[i + 1], hard[i + 1]) << x << "," << y;
    }
    // At full scale the world image is copied texel for pixel: no steps of scaling to smooth.
    renderer->renderScale = 1.0f;
    EXPECT_EQ(frame(true), frame(false));
}

// A point light lights what is within its reach, whichever way the world is lit: a large ground
// whose corners lie far outside the light's range, and a box beside it; the ground out of reach
// keeps its light, and with the light off everything is as without it.
TEST_F(WindowScene, PointLightsLightLargeFacesAtTheirPixelsInEitherLighting) {
    auto* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    camGo->transform()->localPosition = {0, 6, -10};
    camGo->transform()->SetEulerAngles({30, 0, 0});
    auto* cam = camGo->AddComponent<Camera>();
    cam->fieldOfView = 60;
    renderer->shadowsEnabled = false;
    auto* sunGo = GameObject::Create("Sun");
    sunGo->transform()->SetEulerAngles({50, 40, 0});
    // A weak sun leaves room for the flash to raise red by more than 60 without reaching 255.
    sunGo->AddComponent<Light>()->intensity = 0.3f;
    // A 200 m plane of two triangles: no corner is within 100 m of the light.
    auto* ground = GameObject::Create("Ground");
    ground->transform()->localScale = {20, 1, 20};
    auto* gr = ground->AddComponent<MeshRenderer>();
    gr->mesh = AssetLoader<Mesh>::Load("plane");
    gr->material = Material::Create("Ground", {0.5f, 0.5f, 0.5f, 1});
    // Behind the light, its front face turned to the light and the camera.
    Box("Box", {0, 0.5f, 2}, {1, 1, 1}, {0.5f, 0.5f, 0.5f, 1});
    auto* flashGo = GameObject::Create("Flash");
    flashGo->transform()->localPosition = {0, 1, 0};
    auto* flash = flashGo->AddComponent<Light>();
    flash->type = LightType::Point;
    // The range of 5 m lies between the points checked: the ground at x -1 is 1.4 m from the light
    // and the box's face about 1.6 m, while the far ground is 13 m away.
    flash->range = 5;
    flash->color = {1, 0.6f, 0.3f, 1};

    auto [gx, gy] = Project(cam, {-1, 0, 0});
    // The box's face is at z 1.5; z 1.49 is a hair in front of it.
    auto [bx, by] = Project(cam, {0.2f, 0.5f, 1.49f});
    auto [fx, fy] = Project(cam, {-6, 0, 12});
    for (int vertexLighting : {0, 1}) {
        SCOPED_TRACE(vertexLighting);
        renderer->vertexLighting = vertexLighting;
        // Each call returns a picture of its own, so the dark and the lit one can be kept and
        // compared.
        auto frame = [&](float intensity) {
            flash->intensity = intensity;
            engine.Frame(1.0 / 60);
            int w = 0, h = 0;
            std::vector<uint8_t> px = renderer->ReadPixels(w, h);
            auto img = std::make_shared<Texture>();
            img->width = w;
            img->height = h;
            img->pixels = std::move(px);
            return img;
        };
        auto dark = frame(0), lit = frame(3);
        EXPECT_GT(Around(lit, gx, gy).r, Around(dark, gx, gy).r + 60) << "the ground under the light";
        EXPECT_GT(Around(lit, bx, by).r, Around(dark, bx, by).r + 60) << "the box behind it";
        EXPECT_NEAR(Around(lit, fx, fy).r, Around(dark, fx, fy).r, 2) << "the ground out of its reach";
        EXPECT_EQ(frame(0)->pixels, dark->pixels) << "nothing left of it once it is off";
    }
}

// The two lightings are two programs, and the setting must reach the world pass: on a shiny
// 200 m plane of two triangles the sun's highlight is worked out at each pixel in one and only
// at the plane's far corners in the other, so the pictures differ.
TEST_F(WindowScene, VertexLightingSettingChoosesTheWorldsProgram) {
    auto* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    camGo->transform()->localPosition = {0, 6, -10};
    camGo->transform()->SetEulerAngles({31, 0, 0});
    camGo->AddComponent<Camera>()->fieldOfView = 60;
    renderer->shadowsEnabled = false;
    auto* sunGo = GameObject::Create("Sun");
    // The sun shines towards the camera at the same 31 degrees at which the camera looks down, so
    // its mirror reflection from the ground meets the middle of the view, near the origin and some
    // 140 m from the plane's corners.
    sunGo->transform()->SetEulerAngles({31, 180, 0});
    sunGo->AddComponent<Light>()->intensity = 1.0f;
    auto* ground = GameObject::Create("Ground");
    ground->transform()->localScale = {20, 1, 20};
    auto* gr = ground->AddComponent<MeshRenderer>();
    gr->mesh = AssetLoader<Mesh>::Load("plane");
    gr->material = Material::Create("Ground", {0.3f, 0.3f, 0.3f, 1});
    gr->material->specular = 1.0f;
    // A high exponent keeps the highlight narrow.
    gr->material->shininess = 64.0f;
    std::vector<uint8_t> picture[2];
    for (int vertexLighting : {0, 1}) {
        renderer->vertexLighting = vertexLighting;
        engine.Frame(1.0 / 60);
        int w = 0, h = 0;
        picture[vertexLighting] = renderer->ReadPixels(w, h);
    }
    ASSERT_EQ(picture[0].size(), picture[1].size());
    size_t differing = 0;
    // Steps by whole pixels and compares red alone, which is enough on a grey ground.
    for (size_t i = 0; i < picture[0].size(); i += 4)
        if (std::abs(picture[0][i] - picture[1][i]) > 20) ++differing;
    // More than one pixel in a hundred must differ, which is 2304 of the 230400.
    EXPECT_GT(differing, picture[0].size() / 4 / 100) << "pixels differing between the two lightings";
}

// A material without a texture is drawn as with a white one, whichever program lights it: the
// vertex-lit programs read no texture for it. One with a texture still shows it.
TEST_F(WindowScene, AMaterialWithoutATextureLooksAsWithAWhiteOne) {
    auto* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    camGo->transform()->localPosition = {0, 2, -8};
    camGo->transform()->SetEulerAngles({10, 0, 0});
    camGo->AddComponent<Camera>()->fieldOfView = 50;
    auto* sunGo = GameObject::Create("Sun");
    sunGo->transform()->SetEulerAngles({50, 30, 0});
    sunGo->AddComponent<Light>()->intensity = 0.9f;
    auto* plain = Box("Plain", {-2.5f, 1, 0}, {2, 2, 2}, {0.8f, 0.4f, 0.2f, 1});
    auto* white = Box("White", {0, 1, 0}, {2, 2, 2}, {0.8f, 0.4f, 0.2f, 1});
    auto* checker = Box("Checker", {2.5f, 1, 0}, {2, 2, 2}, {0.8f, 0.4f, 0.2f, 1});
    auto whiteTexture = Texture::Solid(4, 4, 255, 255, 255, 255);
    whiteTexture->mipmaps = true;
    white->GetComponent<MeshRenderer>()->material->mainTexture = whiteTexture;
    checker->GetComponent<MeshRenderer>()->material->mainTexture = AssetLoader<Texture>::Load("checker");
    // The comparison means nothing unless this box really has no texture.
    ASSERT_FALSE(plain->GetComponent<MeshRenderer>()->material->mainTexture);
    for (int vertexLighting : {0, 1}) {
        SCOPED_TRACE(vertexLighting);
        renderer->vertexLighting = vertexLighting;
        engine.Frame(1.0 / 60);
        int w = 0, h = 0;
        std::vector<uint8_t> px = renderer->ReadPixels(w, h);
        ASSERT_EQ(w, kW);
        // Each box's front face, row by row across its middle, against the same place on the next.
        int differsFromWhite = 0, differsFromChecker = 0;
        auto cam = Camera::WorldCamera();
        // The boxes are 2 m deep around z 0, so z -1 is the middle of each front face.
        auto [px0, py0] = Project(cam, {-2.5f, 1, -1});
        auto [px1, py1] = Project(cam, {0, 1, -1});
        auto [px2, py2] = Project(cam, {2.5f, 1, -1});
        for (int dy = -10; dy <= 10; ++dy)
            for (int dx = -10; dx <= 10; ++dx)
                for (int c = 0; c < 3; ++c) {
                    // The same offset from each box's own centre is read, so matching places on
                    // the faces are compared, one colour channel at a time.
                    auto at = [&](int x, int y) { return px[(static_cast<size_t>(y + dy) * kW + x + dx) * 4 + c]; };
                    // A difference of one level is allowed for rounding. Each true comparison adds
                    // 1, out of 21 * 21 * 3 = 1323.
                    differsFromWhite += std::abs(at(px0, py0) - at(px1, py1)) > 1;
                    // The wider limit of 8 counts just the clear differences made by the checker
                    // pattern.
                    differsFromChecker += std::abs(at(px0, py0) - at(px2, py2)) > 8;
                }
        EXPECT_EQ(differsFromWhite, 0) << "no texture and a white one look alike";
        EXPECT_GT(differsFromChecker, 100) << "a texture shows";
    }
}
