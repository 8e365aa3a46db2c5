#pragma once
#include <deque>
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/render/Material.h"

/// A ribbon left behind by a moving object: points older than `time` seconds fade out. The
/// particle module records the points every frame, with or without a renderer.
class TrailRenderer : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    /// Seconds a point lives.
    float time = 0.5f;
    float startWidth = 0.3f;
    float endWidth = 0;
    /// The colour at the head (newest point) and at the tail.
    Color startColor;
    Color endColor{1, 1, 1, 0};
    /// A new point is added once the object has moved this far from the last one.
    float minVertexDistance = 0.1f;
    /// While false no points are added; the existing ones still fade.
    bool emitting = true;
    /// Null: the built-in "Trail" material.
    std::shared_ptr<Material> material;

    /// Number of points in the trail now.
    int positionCount = 0;

    struct Point {
        Vector3 position;
        double time;
    };
    /// Oldest first.
    const std::deque<Point>& points() const { return points_; }
    void Clear();
    /// Records the object's position at time `now` and drops points older than `time` seconds
    /// (the particle module calls it every frame).
    void Sample(double now);

    static const std::vector<TrailRenderer*>& All();
    void OnEnable() override;
    void OnDisable() override;

private:
    std::deque<Point> points_;
};
