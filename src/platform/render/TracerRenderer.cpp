/*
 * Keeps the shots each component has fired and works out which piece of each line shows at a given
 * time. Firing only stores the two ends and the game time; nothing is moved from frame to frame,
 * since a streak's place follows from its age. Asking for the pieces also drops finished shots, so
 * the list shrinks only when someone asks, when it is full or on disabling.
 */
#include "platform/render/TracerRenderer.h"

#include <algorithm>

#include "platform/core/Registry.h"
#include "platform/core/Time.h"

namespace {
std::vector<TracerRenderer*>& Live() {
    static std::vector<TracerRenderer*> live;
    return live;
}
}

const std::vector<TracerRenderer*>& TracerRenderer::All() { return Live(); }

void TracerRenderer::OnEnable() { Live().push_back(this); }

void TracerRenderer::OnDisable() {
    std::erase(Live(), this);
    // Shots in flight are forgotten, so enabling again does not bring back old streaks.
    shots_.clear();
    tracerCount = 0;
}

TracerRenderer::Piece TracerRenderer::PieceAt(Vector3 muzzle, Vector3 hit, float age, float speed, float length) {
    Piece s;
    Vector3 line = hit - muzzle;
    float distance = glm::length(line);
    // The length test also guards the division by `distance` below.
    if (age < 0 || distance < 1e-4f) return s;
    // At 220 m/s and 7 m long, an age of 0.1 s puts the head at 22 m and the tail at 15 m; at 0.02
    // s the head is at 4.4 m and the tail still at the muzzle.
    float head = std::min(age * speed, distance);
    float tail = std::clamp(age * speed - length, 0.0f, distance);
    if (head <= tail) return s;
    Vector3 dir = line / distance;
    s.head = muzzle + dir * head;
    s.tail = muzzle + dir * tail;
    s.visible = true;
    return s;
}

void TracerRenderer::Fire(Vector3 muzzle, Vector3 hit) {
    // A gun that fires every frame for minutes must not pile up streaks nobody draws (headless).
    if (shots_.size() >= 64) shots_.erase(shots_.begin());
    shots_.push_back({muzzle, hit, Time::time()});
    tracerCount = static_cast<int>(shots_.size());
}

std::vector<TracerRenderer::Piece> TracerRenderer::Pieces(double now) {
    std::vector<Piece> out;
    // A shot is done when its tail, not its head, reaches the hit: 20 m takes 27 / 220, about 0.12
    // s. One stamped later than `now` is kept but not shown.
    std::erase_if(shots_, [&](const Shot& s) {
        float age = static_cast<float>(now - s.time);
        return age * speed - length >= Vec3::Distance(s.muzzle, s.hit);
    });
    for (const Shot& s : shots_) {
        Piece p = PieceAt(s.muzzle, s.hit, static_cast<float>(now - s.time), speed, length);
        if (p.visible) out.push_back(p);
    }
    tracerCount = static_cast<int>(shots_.size());
    return out;
}

void TracerRenderer::Register(TypeRegistry& r) {
    r.Type<TracerRenderer>("TracerRenderer")
        .Field("speed", &TracerRenderer::speed)
        .Field("length", &TracerRenderer::length)
        .Field("width", &TracerRenderer::width)
        .Field("widthPerMetre", &TracerRenderer::widthPerMetre)
        .Field("glowWidth", &TracerRenderer::glowWidth)
        .Field("glowColor", &TracerRenderer::glowColor)
        .Field("headColor", &TracerRenderer::headColor)
        .Field("tailColor", &TracerRenderer::tailColor)
        .Field("material", &TracerRenderer::material)
        .State("tracerCount", &TracerRenderer::tracerCount);
}
