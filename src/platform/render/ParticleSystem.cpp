/*
 * Emits, moves and retires particles on the CPU. Enabling a system lists it in the shared live
 * list and may start it; Simulate then ages and moves the existing particles, drops the dead, and
 * advances the cycle clock that drives bursts and the steady rate. Every new particle goes through
 * EmitOne, which enforces the limit and picks its start values. Play, Stop and Clear visit the
 * systems of the hierarchy and call the single-system versions, while SizeOf, ColorOf and
 * WorldPosition derive what is drawn from the stored state.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include "platform/core/Registry.h"

namespace {
std::vector<ParticleSystem*>& Live() {
    static std::vector<ParticleSystem*> live;
    return live;
}

template <class T, class Mix>
T Curve(const std::vector<T>& keys, float t, const T& fallback, Mix mix) {
    // Keys sit at even steps over 0..1: with three keys, t = 0.75 gives x = 1.5, halfway between
    // the second and third. At t = 1 the index is held at the last pair, so i + 1 stays in range
    // and the result is the last key.
    if (keys.empty()) return fallback;
    if (keys.size() == 1) return keys[0];
    float x = Mathf::Clamp01(t) * static_cast<float>(keys.size() - 1);
    size_t i = std::min(static_cast<size_t>(x), keys.size() - 2);
    return mix(keys[i], keys[i + 1], x - static_cast<float>(i));
}
}

void FieldTraits<ParticleBurst>::Read(const Value& v, ParticleBurst& out, LoadContext&) {
    if (v.IsList()) {
        auto n = DataValues::Vec2(v);
        out.time = n.x;
        // The count is read from the list again as a whole number instead of being taken from the
        // float vector.
        out.count = DataValues::Whole<int>(v.AsList()[1]);
        return;
    }
    detail::Expect(v, Value::Kind::Map);
    // Either key may be left out, in which case `out` keeps the value it came with.
    for (auto& [key, value] : v.AsMap()) {
        if (key == "time") {
            out.time = static_cast<float>(DataValues::Number(value));
        } else if (key == "count") {
            out.count = DataValues::Whole<int>(value);
        } else {
            throw FieldError("a burst has no field \"" + key + "\"");
        }
    }
}

Value FieldTraits<ParticleBurst>::Write(const ParticleBurst& b) {
    return Value::Map({{"time", Value(b.time)}, {"count", Value(b.count)}});
}

const std::vector<ParticleSystem*>& ParticleSystem::All() { return Live(); }

void ParticleSystem::OnEnable() {
    Live().push_back(this);
    if (playOnAwake) PlayOne();
}

void ParticleSystem::OnDisable() {
    std::erase(Live(), this);
    // Stopping and clearing only this system leaves its children alone; they get their own
    // OnDisable if they are disabled too.
    StopOne();
    ClearOne();
    isPlaying = false;
}

void ParticleSystem::Play() {
    for (auto* ps : gameObject()->GetComponentsInChildren<ParticleSystem>()) ps->PlayOne();
}

void ParticleSystem::Stop() {
    for (auto* ps : gameObject()->GetComponentsInChildren<ParticleSystem>()) ps->StopOne();
}

void ParticleSystem::Clear() {
    for (auto* ps : gameObject()->GetComponentsInChildren<ParticleSystem>()) ps->ClearOne();
}

void ParticleSystem::PlayOne() {
    // A system that is still playing is not restarted, and that includes a non-looping one whose
    // last particles are still alive.
    if (isPlaying) return;
    isPlaying = true;
    emitting_ = true;
    cycleTime_ = 0;
    rateAccumulator_ = 0;
    nextBurst_ = 0;
    // Simulate stops at the first burst that is not yet due, so the list must be in time order.
    // This reorders the public list itself; bursts added while playing are not sorted until the
    // next start.
    std::stable_sort(bursts.begin(), bursts.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

void ParticleSystem::StopOne() {
    isPlaying = false;
    emitting_ = false;
}

void ParticleSystem::ClearOne() {
    particles_.clear();
    particleCount = 0;
}

bool ParticleSystem::isEmitting() const { return emitting_ && emission; }

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
    particleCount = static_cast<int>(particles_.size());
}

float ParticleSystem::Spread(float v) {
    if (startRandomness <= 0) return v;
    // With startRandomness 0.2, a value of 5 comes out between 4 and 6.
    std::uniform_real_distribution<float> d(1 - startRandomness, 1 + startRandomness);
    return v * d(rng_);
}

void ParticleSystem::EmitOne() {
    // At the limit new particles are dropped, not held back for later.
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    std::uniform_real_distribution<float> unit(0, 1), signedUnit(-1, 1);
    Vector3 dir, offset;
    if (shape == ParticleShape::Sphere) {
        // Draws points in a cube until one falls inside the unit ball, which spreads them evenly
        // through its volume. Points almost at the centre are refused because they can't be
        // normalized to a direction.
        do {
            dir = {signedUnit(rng_), signedUnit(rng_), signedUnit(rng_)};
        } while (Vec3::SqrMagnitude(dir) > 1 || Vec3::SqrMagnitude(dir) < 1e-6f);
        offset = dir * shapeRadius;
        dir = Vec3::Normalized(dir);
    } else {
        // Uniform over the cone's cap: cos of the angle uniform between cos(half-angle) and 1.
        float cosMax = std::cos(Mathf::Clamp(shapeAngle, 0.0f, 90.0f) * Mathf::Deg2Rad);
        // For a half-angle of 60 degrees cosMax is 0.5, so a draw of 0.5 gives c = 0.75, about 41
        // degrees off the axis. The max guards the root against rounding below zero.
        float c = 1 - unit(rng_) * (1 - cosMax), s = std::sqrt(std::max(0.0f, 1 - c * c));
        float phi = unit(rng_) * 2 * Mathf::PI;
        dir = {std::cos(phi) * s, std::sin(phi) * s, c};
        // The square root spreads starts evenly over the base disc; without it they would crowd
        // the centre. Sharing phi with the direction makes particles lean outward from where they
        // start.
        float r = std::sqrt(unit(rng_)) * shapeRadius;
        offset = {std::cos(phi) * r, std::sin(phi) * r, 0};
    }
    Particle p;
    // The floor keeps age / lifetime from dividing by zero in SizeOf and ColorOf.
    p.lifetime = std::max(0.001f, Spread(startLifetime));
    p.size = Spread(startSize);
    p.color = startColor;
    float speed = Spread(startSpeed);
    if (simulationSpace == ParticleSimulationSpace::World) {
        Transform* t = transform();
        // World particles take the emitter's pose once, here, so they stay behind when it moves.
        // Local ones get it in WorldPosition each time.
        p.position = t->position() + t->rotation() * offset;
        p.velocity = t->rotation() * dir * speed;
    } else {
        p.position = offset;
        p.velocity = dir * speed;
    }
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt > 0 && !particles_.empty()) {
        Vector3 g = Vec3::down * (9.81f * gravity);
        // Local velocities are turned by the emitter's rotation later, so gravity is turned the
        // opposite way first to keep pulling down in the world.
        if (simulationSpace == ParticleSimulationSpace::Local) g = transform()->InverseTransformDirection(g);
        // Drag 2 over a step of 0.1 s keeps 0.8 of the velocity. The clamp stops a long step from
        // reversing it.
        float keep = drag > 0 ? std::max(0.0f, 1 - drag * dt) : 1.0f;
        for (auto& p : particles_) {
            p.age += dt;
            p.velocity = (p.velocity + g * dt) * keep;
            p.position += p.velocity * dt;
        }
        std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    }
    if (emitting_ && dt > 0) {
        cycleTime_ += dt;
        // Bursts and rate both follow the cycle clock; a looping cycle that wraps fires the
        // bursts that were due before the wrap, then starts over.
        auto fireBursts = [&](float upTo) {
            // With emission off, due bursts are passed over and don't fire later when it is
            // switched on.
            while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= upTo) {
                if (emission) Emit(bursts[nextBurst_].count);
                ++nextBurst_;
            }
        };
        float emitTime = dt;
        if (cycleTime_ >= duration) {
            fireBursts(duration);
            if (looping) {
                // The overshoot carries into the next cycle: with a duration of 5, a clock at 5.03
                // restarts at 0.03 and fires the bursts due by then.
                cycleTime_ -= duration;
                nextBurst_ = 0;
                fireBursts(cycleTime_);
            } else {
                // Only the part of the step before the end emits: a step of 0.05 that reaches 5.02
                // of 5 counts for 0.03.
                emitTime = dt - (cycleTime_ - duration);
                emitting_ = false;
            }
        } else {
            fireBursts(cycleTime_);
        }
        if (emission) {
            // Fractions carry over between steps: at 10 per second and 0.016 s steps, 0.16 is
            // added each time, so the seventh step reaches 1.12, emits one and keeps 0.12.
            rateAccumulator_ += static_cast<double>(rateOverTime) * emitTime;
            int n = static_cast<int>(rateAccumulator_);
            rateAccumulator_ -= n;
            Emit(n);
        }
    }
    // A finished one-shot system counts as playing until its last particle is gone.
    if (isPlaying && !emitting_ && particles_.empty()) isPlaying = false;
    particleCount = static_cast<int>(particles_.size());
}

float ParticleSystem::SizeOf(const Particle& p) const {
    return p.size *
           Curve(sizeOverLifetime, p.age / p.lifetime, 1.0f, [](float a, float b, float t) { return a + (b - a) * t; });
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    Color k = Curve(colorOverLifetime, p.age / p.lifetime, Color{},
                    [](const Color& a, const Color& b, float t) { return Color::Lerp(a, b, t); });
    return {p.color.r * k.r, p.color.g * k.g, p.color.b * k.b, p.color.a * k.a};
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    if (simulationSpace == ParticleSimulationSpace::World) return p.position;
    Transform* t = transform();
    // Only position and rotation apply; the emitter's scale does not stretch the cloud.
    return t->position() + t->rotation() * p.position;
}

void ParticleSystem::Register(TypeRegistry& r) {
    r.Enum<ParticleShape>({"Cone", "Sphere"});
    r.Enum<ParticleSimulationSpace>({"Local", "World"});
    r.Type<ParticleSystem>("ParticleSystem")
        .Field("emission", &ParticleSystem::emission)
        .Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("startRandomness", &ParticleSystem::startRandomness)
        .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
        .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
        .Field("gravity", &ParticleSystem::gravity)
        .Field("drag", &ParticleSystem::drag)
        .Field("shape", &ParticleSystem::shape)
        .Field("shapeAngle", &ParticleSystem::shapeAngle)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("simulationSpace", &ParticleSystem::simulationSpace)
        .Field("material", &ParticleSystem::material)
        .Field("towardEye", &ParticleSystem::towardEye)
        .State("isPlaying", &ParticleSystem::isPlaying)
        .State("particleCount", &ParticleSystem::particleCount)
        .Op("Play", &ParticleSystem::Play)
        .Op("Stop", &ParticleSystem::Stop)
        .Op("Clear", &ParticleSystem::Clear)
        .Op("Emit", &ParticleSystem::Emit);
}
