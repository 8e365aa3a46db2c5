#pragma once
#include <memory>
#include <random>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/render/Material.h"

/// `count` particles at once, `time` seconds into each cycle.
struct ParticleBurst {
    float time = 0;
    int count = 10;
    bool operator==(const ParticleBurst&) const = default;
};

/// Bursts are written {"time": s, "count": n} or [s, n].
template <>
struct FieldTraits<ParticleBurst> {
    static void Read(const Value& v, ParticleBurst& out, LoadContext&);
    static Value Write(const ParticleBurst& b);
};

enum class ParticleShape { Cone, Sphere };
enum class ParticleSimulationSpace { Local, World };

/// One live particle. Positions are in the emitter's space when it simulates locally.
struct Particle {
    Vector3 position{0, 0, 0};
    Vector3 velocity{0, 0, 0};
    float age = 0;
    float lifetime = 1;
    float size = 1;
    Color color;
};

/// Camera-facing billboards emitted over time and in bursts. The particle module simulates it
/// every frame, with or without a renderer, so counts and playing state are real in headless
/// runs. Play, Stop and Clear act on the child systems too.
class ParticleSystem : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    /// Emission on or off; Emit(n) works either way.
    bool emission = true;
    /// Seconds of one cycle.
    float duration = 5;
    bool looping = true;
    bool playOnAwake = true;
    /// Particles per second while playing.
    float rateOverTime = 10;
    std::vector<ParticleBurst> bursts;
    float startLifetime = 5;
    float startSpeed = 5;
    float startSize = 1;
    Color startColor;
    /// Spread of start lifetime, speed and size: each is scaled by a random 1 - r .. 1 + r.
    float startRandomness = 0;
    /// Size multipliers spread evenly over a particle's life (empty: constant).
    std::vector<float> sizeOverLifetime;
    /// Colour multipliers spread evenly over a particle's life (empty: white).
    std::vector<Color> colorOverLifetime;
    /// Multiplies the world's gravity (9.81 m/s² down).
    float gravity = 0;
    /// Slows particles: the share of velocity lost per second.
    float drag = 0;
    ParticleShape shape = ParticleShape::Cone;
    /// Cone: half-angle in degrees around the emitter's forward.
    float shapeAngle = 25;
    /// Cone: radius of its base; sphere: its radius.
    float shapeRadius = 1;
    int maxParticles = 1000;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    /// Null: the built-in additive "Particle" material.
    std::shared_ptr<Material> material;
    /// Metres each sprite is drawn nearer the camera, at the same size on screen: a muzzle's
    /// flash then shows past the body of whoever fires, not behind it.
    float towardEye = 0;

    /// True from Play until Stop, or until a non-looping system's cycle is over and its last
    /// particle has died.
    bool isPlaying = false;
    int particleCount = 0;

    void Play();
    /// Stops emitting; the live particles play out.
    void Stop();
    /// Removes every live particle.
    void Clear();
    /// Emits `count` particles now, playing or not.
    void Emit(int count);
    bool isEmitting() const;
    /// Advances the simulation (the particle module calls it every frame).
    void Simulate(float dt);

    const std::vector<Particle>& particles() const { return particles_; }
    /// Size and colour of a particle now, with the over-lifetime curves applied.
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;
    /// A particle's position in the world.
    Vector3 WorldPosition(const Particle& p) const;

    /// Every enabled system on an active object.
    static const std::vector<ParticleSystem*>& All();

    void OnEnable() override;
    void OnDisable() override;

private:
    void PlayOne();
    void StopOne();
    void ClearOne();
    void EmitOne();
    float Spread(float v);

    std::vector<Particle> particles_;
    float cycleTime_ = 0;
    double rateAccumulator_ = 0;
    size_t nextBurst_ = 0;
    bool emitting_ = false;
    std::minstd_rand rng_{12345};
};
