/*
 * Records where an object has been as a queue of timed points, oldest at the front. Each sample
 * first drops expired points from the front and then may add one at the back, so `now` must not
 * run backwards between calls.
 */
#include "platform/render/TrailRenderer.h"

#include <algorithm>
#include "platform/core/Registry.h"

namespace {
std::vector<TrailRenderer*>& Live() {
    static std::vector<TrailRenderer*> live;
    return live;
}
}

const std::vector<TrailRenderer*>& TrailRenderer::All() { return Live(); }

void TrailRenderer::OnEnable() { Live().push_back(this); }

void TrailRenderer::OnDisable() {
    std::erase(Live(), this);
    // Otherwise enabling it elsewhere would join the old place to the new one.
    Clear();
}

void TrailRenderer::Clear() {
    points_.clear();
    positionCount = 0;
}

void TrailRenderer::Sample(double now) {
    while (!points_.empty() && now - points_.front().time > time) points_.pop_front();
    if (emitting) {
        Vector3 p = transform()->position();
        // Measured from the last recorded point, so slow movement adds up: at 0.04 a frame and a
        // spacing of 0.1, every third frame adds a point. An object at rest gets a new point only
        // once the queue has run empty.
        if (points_.empty() || Vec3::Distance(points_.back().position, p) >= minVertexDistance) {
            points_.push_back({p, now});
        }
    }
    positionCount = static_cast<int>(points_.size());
}

void TrailRenderer::Register(TypeRegistry& r) {
    r.Type<TrailRenderer>("TrailRenderer")
        .Field("time", &TrailRenderer::time)
        .Field("startWidth", &TrailRenderer::startWidth)
        .Field("endWidth", &TrailRenderer::endWidth)
        .Field("startColor", &TrailRenderer::startColor)
        .Field("endColor", &TrailRenderer::endColor)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .Field("emitting", &TrailRenderer::emitting)
        .Field("material", &TrailRenderer::material)
        .State("positionCount", &TrailRenderer::positionCount)
        .Op("Clear", &TrailRenderer::Clear);
}
