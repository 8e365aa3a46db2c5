/*
 * Steps a headless engine at a fixed 60 frames a second and checks what particle systems and
 * trails hold after known stretches of time. The fixture builds a system with simple numbers (10
 * particles a second, a 1 s lifetime, a 2 s cycle), so expected counts follow from rate, lifetime
 * and elapsed time. Tests change fields on the live component, call Run to let time pass, then
 * read the counts or the particles themselves. Nothing ages or emits by rate between Run calls, so
 * state read directly after Emit, Clear or a move is that of the same instant.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/render/ParticleModule.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"

namespace {
// A headless engine with only the particle module, as headless runs have.
class Particles : public ::testing::Test {
protected:
    void SetUp() override { engine.AddModule(&module); }
    ParticleSystem* System(bool playOnAwake = true) {
        auto* go = GameObject::Create("Effect");
        // Kept inactive until the fields are set, so that activation, which starts a playOnAwake
        // system, already sees the test's values.
        go->SetActive(false);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->playOnAwake = playOnAwake;
        ps->rateOverTime = 10;
        ps->startLifetime = 1;
        ps->duration = 2;
        go->SetActive(true);
        return ps;
    }
    void Run(double seconds) {
        // Adding 0.5 rounds to the nearest frame: 1.0 / 60 gives exactly one frame, and 1.1 s
        // gives 66 even if the product falls just short.
        int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) engine.Frame(1.0 / 60);
    }
    // Declared first so that it outlives the engine, which tells its modules about the unload.
    ParticleModule module;
    Engine engine;
};
}

TEST_F(Particles, RateFillsUpToLifetimeAndOldOnesDie) {
    auto* ps = System();
    EXPECT_TRUE(ps->isPlaying);
    Run(0.5);
    EXPECT_NEAR(ps->particleCount, 5, 1);
    Run(1.5);
    // Steady state: rate x lifetime.
    EXPECT_NEAR(ps->particleCount, 10, 1);
    // Dead particles must be gone from the list, not just left out of the count.
    for (auto& p : ps->particles()) EXPECT_LT(p.age, p.lifetime);
}

TEST_F(Particles, StopLetsParticlesPlayOutAndClearRemovesThem) {
    auto* ps = System();
    Run(1);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying);
    int before = ps->particleCount;
    EXPECT_GT(before, 5);
    // Half a lifetime after Stop, the older half has died and the younger half is still alive.
    Run(0.5);
    EXPECT_GT(ps->particleCount, 0);
    EXPECT_LT(ps->particleCount, before);
    // Now 1.1 s after Stop, longer than the 1 s lifetime, so even the last particle emitted is
    // gone.
    Run(0.6);
    EXPECT_EQ(ps->particleCount, 0);

    ps->Play();
    Run(0.5);
    EXPECT_GT(ps->particleCount, 0);
    ps->Clear();
    EXPECT_EQ(ps->particleCount, 0);
    EXPECT_TRUE(ps->isPlaying);
}

TEST_F(Particles, NonLoopingEndsAfterDurationAndLastParticle) {
    auto* ps = System();
    ps->looping = false;
    ps->bursts = {{0, 7}};
    // One frame at 10 a second earns only a sixth of a particle, so the count is the burst's 7
    // alone.
    Run(1.0 / 60);
    EXPECT_EQ(ps->particleCount, 7);
    Run(2.0);
    EXPECT_TRUE(ps->isPlaying) << "particles from the end of the cycle are still alive";
    EXPECT_FALSE(ps->isEmitting());
    // About 3.1 s in all, past the 2 s cycle plus the 1 s lifetime of its last particle.
    Run(1.1);
    EXPECT_FALSE(ps->isPlaying);
    EXPECT_EQ(ps->particleCount, 0);
}

TEST_F(Particles, BurstsRepeatEachLoopAndMaxParticlesCaps) {
    auto* ps = System();
    ps->rateOverTime = 0;
    ps->startLifetime = 10;
    // The later burst is listed first, so the count of 3 at 0.25 s also shows that times decide,
    // not list order. The 10 s lifetime keeps deaths out of the sums.
    ps->bursts = {{0.5f, 4}, {0, 3}};
    ps->Stop();
    ps->Play();
    Run(0.25);
    EXPECT_EQ(ps->particleCount, 3);
    Run(0.5);
    EXPECT_EQ(ps->particleCount, 7);
    Run(2);  // the next cycle's two bursts
    EXPECT_EQ(ps->particleCount, 14);
    ps->maxParticles = 15;
    // Two more bursts would make 14 + 7 = 21; the cap stops them at 15.
    Run(2);
    EXPECT_EQ(ps->particleCount, 15);
}

TEST_F(Particles, EmissionOffAndPlayOnAwakeOffEmitOnlyOnRequest) {
    auto* idle = System(false);
    Run(0.5);
    EXPECT_FALSE(idle->isPlaying);
    EXPECT_EQ(idle->particleCount, 0);
    idle->Emit(5);
    EXPECT_EQ(idle->particleCount, 5);
    Run(0.5);
    EXPECT_EQ(idle->particleCount, 5) << "emitted particles live out their lifetime while stopped";

    auto* off = System();
    off->emission = false;
    Run(0.5);
    EXPECT_TRUE(off->isPlaying);
    EXPECT_EQ(off->particleCount, 0);
}

TEST_F(Particles, DeactivatingClearsAndReactivatingPlaysAgain) {
    auto* ps = System();
    Run(0.5);
    ps->gameObject()->SetActive(false);
    EXPECT_EQ(ps->particleCount, 0);
    EXPECT_FALSE(ps->isPlaying);
    ps->gameObject()->SetActive(true);
    EXPECT_TRUE(ps->isPlaying);
}

TEST_F(Particles, PlayAndStopReachChildSystems) {
    // Neither system plays by itself, so the child can only have been started through its parent.
    auto* parent = System(false);
    auto* child = System(false);
    child->transform()->SetParent(parent->transform());
    parent->Play();
    EXPECT_TRUE(child->isPlaying);
    parent->Stop();
    EXPECT_FALSE(child->isPlaying);
}

TEST_F(Particles, MotionFollowsSpeedGravityAndSpace) {
    auto* ps = System(false);
    ps->transform()->localPosition = {10, 0, 0};
    // With no cone angle and no radius, the particle starts exactly at the emitter and flies
    // straight along its forward axis, +z here.
    ps->shapeAngle = 0;
    ps->shapeRadius = 0;
    ps->startSpeed = 2;
    ps->gravity = 1;
    ps->simulationSpace = ParticleSimulationSpace::World;
    ps->Emit(1);
    Run(0.5);
    const Particle& p = ps->particles()[0];
    // Forward at 2 m/s for 0.5 s, falling under gravity (semi-implicit steps fall a bit more).
    EXPECT_NEAR(p.position.z, 1.0f, 0.02f);
    // The exact fall is 1.226 m; 30 semi-implicit steps give 9.81 x 465 / 3600 = 1.267 m, well
    // inside the tolerance.
    EXPECT_NEAR(p.position.y, -0.5f * 9.81f * 0.25f, 0.1f);
    ps->transform()->localPosition = {0, 0, 0};
    EXPECT_NEAR(ps->WorldPosition(p).x, 10, 1e-4) << "world particles stay where they were emitted";

    ps->simulationSpace = ParticleSimulationSpace::Local;
    ps->Clear();
    ps->Emit(1);
    // Moved after the emission with no frame in between, so the 3 m can only come from the
    // emitter's transform.
    ps->transform()->localPosition = {0, 3, 0};
    EXPECT_NEAR(ps->WorldPosition(ps->particles()[0]).y, 3, 1e-4) << "local particles move with the emitter";
}

TEST_F(Particles, SizeAndColourCurvesOverLifetime) {
    auto* ps = System(false);
    ps->startSize = 2;
    ps->sizeOverLifetime = {1, 0};
    ps->colorOverLifetime = {{1, 1, 1, 1}, {1, 0, 0, 0}};
    // Made by hand at half its lifetime, so each two-key curve is read at its midpoint: size 2 x
    // 0.5 = 1, green and alpha 0.5.
    Particle p;
    p.size = 2;
    p.lifetime = 2;
    p.age = 1;
    EXPECT_FLOAT_EQ(ps->SizeOf(p), 1);
    Color c = ps->ColorOf(p);
    EXPECT_FLOAT_EQ(c.g, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 0.5f);
}

TEST_F(Particles, TrailKeepsPointsForItsTimeOnly) {
    auto* go = GameObject::Create("Rocket");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    trail->minVertexDistance = 0.05f;
    for (int i = 0; i < 60; ++i) {
        // Each step of 0.1 is longer than minVertexDistance, so distance never holds a point back.
        // At 60 frames a second, 0.5 s spans 30 steps, hence about 31 points.
        go->transform()->localPosition = {0, 0, i * 0.1f};
        engine.Frame(1.0 / 60);
    }
    EXPECT_NEAR(trail->positionCount, 31, 1);
    EXPECT_LE(Time::time() - trail->points().front().time, 0.5 + 1e-6);
    trail->emitting = false;
    // With no new points coming, 0.6 s outlasts the trail's 0.5 s and empties it.
    Run(0.6);
    EXPECT_EQ(trail->positionCount, 0);
    trail->emitting = true;
    Run(0.1);
    trail->Clear();
    EXPECT_EQ(trail->positionCount, 0);
}
