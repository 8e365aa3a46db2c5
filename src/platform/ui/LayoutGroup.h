#pragma once
#include <vector>

#include "platform/core/Object.h"
#include "platform/ui/TextLayout.h"

enum class LayoutDirection { Horizontal, Vertical, Grid };

/// Arranges the active children of its object in a row, a column or a grid (level cards, robot
/// stats, menu buttons), so that scene data does not place each one by hand. Every child with a
/// RectTransform gets its place and size before each layout: `cellSize` where it is not 0, else
/// the child's own size; `spacing` between them, `padding` inside the edges, and the block
/// aligned by `childAlignment`. A grid fills rows left to right, `columns` wide (0: as many as
/// fit).
class LayoutGroup : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    LayoutDirection direction = LayoutDirection::Horizontal;
    Vector2 spacing{10, 10};
    float paddingLeft = 0;
    float paddingRight = 0;
    float paddingTop = 0;
    float paddingBottom = 0;
    Vector2 cellSize{0, 0};
    int columns = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    /// Places the children now (the UI module calls it before each layout).
    void Apply();

    void OnEnable() override;
    void OnDisable() override;
    /// Every enabled group on an active object.
    static const std::vector<LayoutGroup*>& Live();
};
