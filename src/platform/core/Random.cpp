/*
 * Draws all values from one shared 64-bit Mersenne Twister, so calls share one sequence that
 * InitState restarts. The vector draws retry until a point fits, so they use a varying number of
 * steps.
 */
#include "platform/core/Random.h"

std::mt19937_64& Random::Engine() {
    static std::mt19937_64 engine(StartSeed);
    return engine;
}

void Random::InitState(uint64_t seed) { Engine().seed(seed); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(Engine());
}

float Random::Range(float min, float max) {
    if (max < min) std::swap(min, max);
    // Draw on a closed interval by mapping 0..2^24 inclusive.
    std::uniform_int_distribution<uint32_t> d(0, 1u << 24);
    // Both ends can be drawn: for Range(2, 4), 0 gives 2, 2^23 gives 3 and 2^24 gives 4.
    double t = static_cast<double>(d(Engine())) / static_cast<double>(1u << 24);
    return static_cast<float>(min + (max - min) * t);
}

float Random::value() { return Range(0.0f, 1.0f); }

Vector3 Random::insideUnitSphere() {
    for (;;) {
        Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vector2 Random::insideUnitCircle() {
    for (;;) {
        Vector2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vector3 Random::onUnitSphere() {
    for (;;) {
        Vector3 p = insideUnitSphere();
        float m = glm::length(p);
        // Points too near the centre are redrawn, since dividing by a length near zero is
        // unreliable.
        if (m > 1e-3f) return p / m;
    }
}
