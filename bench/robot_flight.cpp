// Prints how evenly the robot and its follow camera move from frame to frame in steady flight at
// 60 fps (physics steps at 50 Hz), with and without the controller's step smoothing, and what a
// frame of the robot test ground costs headless.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/Registration.h"
#include "platform/anim/AnimationModule.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneData.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/Rigidbody.h"
#include "robot/HeroCamera.h"
#include "robot/HeroCtrl.h"

namespace {
// Brings the robot into steady forward flight, then records how far the body, its drawn position
// and the camera each move in every frame. Each list of distances is reduced to a mean and a
// deviation, and the deviation is printed as a share of the mean, so a perfectly even motion would
// read 0%.
struct Spread {
    double mean = 0, deviation = 0;
};

// The mean must be finished before the second pass can use it. Steps of 0.1 and 0.3 give a mean of
// 0.2 and a deviation of 0.1. The list must not be empty.
Spread Measure(const std::vector<float>& steps) {
    Spread s;
    for (float x : steps) s.mean += x;
    s.mean /= steps.size();
    for (float x : steps) s.deviation += (x - s.mean) * (x - s.mean);
    s.deviation = std::sqrt(s.deviation / steps.size());
    return s;
}
}

int main() {
    SceneFiles::SetAssetsRoot(SKYGUARD_SOURCE_DIR "/assets");
    RegisterAllTypes();
    // Declared before the engine so that they outlive it; nothing here removes them.
    PhysicsModule physics;
    InputModule input;
    AnimationModule animation;
    Engine engine;
    engine.AddModule(&input);
    engine.AddModule(&physics);
    engine.AddModule(&animation);
    engine.LoadSceneNow("RobotGround");
    HeroCtrl* robot = engine.FindObjectOfType<HeroCtrl>();
    Transform* cam = GameObject::FindWithTag("MainCamera")->transform();
    // Open ground behind the start, away from the buildings.
    robot->GetComponent<Rigidbody>()->SetPosition({0, 0.05f, -75});
    for (int i = 0; i < 20; ++i) engine.Frame(1.0 / 60);
    robot->StartFlying();
    for (int i = 0; i < 60; ++i) engine.Frame(1.0 / 60);
    engine.FindObjectOfType<HeroCamera>()->yAngl = 0;  // level flight
    // The axis is left held for the rest of the run, and a second passes before measuring so that
    // the speed-up stays out of the figures.
    Input::SetAxis("Vertical", 1);
    for (int i = 0; i < 60; ++i) engine.Frame(1.0 / 60);

    std::vector<float> body, visual, camera;
    Vector3 lastBody = robot->transform()->position();
    Vector3 lastVisual = lastBody + robot->visualOffset;
    Vector3 lastCam = cam->position();
    using Clock = std::chrono::steady_clock;
    auto t0 = Clock::now();
    // 240 frames last 4 s and hold about 200 physics steps, so some 40 frames have none. A body
    // moved only by those steps at 6 m/s would go 0.12 m or nothing, a mean of 0.1 m with a spread
    // near 45%.
    const int frames = 240;
    for (int i = 0; i < frames; ++i) {
        engine.Frame(1.0 / 60);
        Vector3 b = robot->transform()->position(), v = b + robot->visualOffset, c = cam->position();
        body.push_back(Vec3::Distance(b, lastBody));
        visual.push_back(Vec3::Distance(v, lastVisual));
        camera.push_back(Vec3::Distance(c, lastCam));
        lastBody = b;
        lastVisual = v;
        lastCam = c;
    }
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / frames;
    auto pb = Measure(body), pv = Measure(visual), pc = Measure(camera);
    std::printf("steady flight at %.2f m/s, %d frames of 1/60 s\n", robot->speed(), frames);
    std::printf("body as stepped:   %.4f m per frame, spread %.4f m (%.0f%%)\n", pb.mean, pb.deviation,
                100 * pb.deviation / pb.mean);
    std::printf("body as drawn:     %.4f m per frame, spread %.4f m (%.0f%%)\n", pv.mean, pv.deviation,
                100 * pv.deviation / pv.mean);
    std::printf("camera:            %.4f m per frame, spread %.4f m (%.0f%%)\n", pc.mean, pc.deviation,
                100 * pc.deviation / pc.mean);
    std::printf("headless frame of the test ground: %.3f ms\n", ms);
    std::printf(
        "FLIGHT_SUMMARY speed_mps=%.2f body_spread_pct=%.1f drawn_spread_pct=%.1f camera_spread_pct=%.1f "
        "frame_ms=%.3f\n",
        robot->speed(), 100 * pb.deviation / pb.mean, 100 * pv.deviation / pv.mean, 100 * pc.deviation / pc.mean, ms);
    // Pushes the figures out before the engine and modules are torn down.
    std::fflush(stdout);
}
