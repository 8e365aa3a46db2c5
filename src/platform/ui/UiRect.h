#pragma once
#include "platform/core/Mathf.h"

/// An axis-aligned rectangle: `x`, `y` is its minimum corner. In canvas space y grows upwards;
/// in window space (pixels) it grows downwards, so the minimum corner is the top-left one.
struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 size() const { return {width, height}; }
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool operator==(const UiRect&) const = default;
};
