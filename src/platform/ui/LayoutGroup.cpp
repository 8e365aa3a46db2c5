/*
 * Arranges the active children of an element in a row, a column or a grid. Apply measures the
 * children, computes cell centres and the size of the whole block with y running down, then aligns
 * that block inside the padded rectangle and writes the children's anchors, pivots, sizes and
 * positions. Enabled groups are kept in a shared list that Live exposes.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Registry.h"
#include "platform/ui/RectTransform.h"

namespace {
std::vector<LayoutGroup*>& LiveList() {
    static std::vector<LayoutGroup*> list;
    return list;
}
}

void LayoutGroup::Apply() {
    auto* own = GetComponent<RectTransform>();
    if (!own) return;
    std::vector<RectTransform*> items;
    for (Transform* t : transform()->children())
        if (t->gameObject()->activeSelf())
            if (auto* rt = t->gameObject()->GetComponent<RectTransform>()) items.push_back(rt);
    if (items.empty()) return;

    UiRect r = own->rect();
    UiRect content{r.x + paddingLeft, r.y + paddingBottom, r.width - paddingLeft - paddingRight,
                   r.height - paddingTop - paddingBottom};
    auto sizeOf = [&](RectTransform* rt) {
        // With equal anchors sizeDelta is the size itself; a stretched child is measured from its
        // actual rectangle. Apply later makes the anchors equal and stores this size, so repeated
        // passes read back the same value.
        Vector2 s = rt->anchorMin == rt->anchorMax ? rt->sizeDelta : rt->rect().size();
        if (cellSize.x > 0) s.x = cellSize.x;
        if (cellSize.y > 0) s.y = cellSize.y;
        return s;
    };

    // Cell centres relative to the block's top-left corner, and the block's size.
    std::vector<Vector2> centres;
    std::vector<Vector2> sizes;
    Vector2 block{0, 0};
    const size_t n = items.size();
    for (auto* rt : items) sizes.push_back(sizeOf(rt));
    if (direction == LayoutDirection::Grid) {
        Vector2 cell{0, 0};
        // Every grid cell takes the largest width and the largest height found, so columns and
        // rows line up.
        for (auto& s : sizes) cell = glm::max(cell, s);
        // One spacing is added to the width because the last column has no gap after it: width
        // 320, cells of 100 and spacing 10 give 330 / 110 = 3 columns. At least one column is used
        // even when a cell does not fit.
        int cols = columns > 0 ? columns
                               : std::max(1, static_cast<int>(std::floor((content.width + spacing.x) /
                                                                         std::max(1.0f, cell.x + spacing.x))));
        // Rounds up: 7 items in 3 columns need (7 + 2) / 3 = 3 rows.
        int rows = static_cast<int>((n + cols - 1) / cols);
        // A single row that is not full counts only its filled columns, so 2 items in 5 columns
        // are aligned as a block two cells wide.
        int usedCols = std::min<int>(cols, static_cast<int>(n));
        block = {usedCols * cell.x + (usedCols - 1) * spacing.x, rows * cell.y + (rows - 1) * spacing.y};
        for (size_t i = 0; i < n; ++i) {
            int c = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
            centres.emplace_back(c * (cell.x + spacing.x) + cell.x * 0.5f, row * (cell.y + spacing.y) + cell.y * 0.5f);
        }
    } else {
        const bool across = direction == LayoutDirection::Horizontal;
        float pos = 0;
        for (size_t i = 0; i < n; ++i) {
            Vector2 s = sizes[i];
            if (across) {
                centres.emplace_back(pos + s.x * 0.5f, 0);
                // No gap follows the last child, which would otherwise push the block off its
                // alignment.
                pos += s.x + (i + 1 < n ? spacing.x : 0);
                block.x = pos;
                block.y = std::max(block.y, s.y);
            } else {
                centres.emplace_back(0, pos + s.y * 0.5f);
                pos += s.y + (i + 1 < n ? spacing.y : 0);
                block.y = pos;
                block.x = std::max(block.x, s.x);
            }
        }
        // Cross-axis: each child centred on the block's middle line.
        for (auto& c : centres) {
            if (across)
                c.y = block.y * 0.5f;
            else
                c.x = block.x * 0.5f;
        }
    }

    // The alignment value is read as row * 3 + column, so the enum's order matters: 5 gives h = 2
    // and v = 1, the right edge at middle height. Each step takes half of the free space.
    int h = static_cast<int>(childAlignment) % 3, v = static_cast<int>(childAlignment) / 3;
    float left = content.x + (content.width - block.x) * (h * 0.5f);
    float top = content.yMax() - (content.height - block.y) * (v * 0.5f);
    // The centre of the full rectangle, not of the padded content, because the children are
    // anchored to the middle of their parent.
    Vector2 middle = r.center();
    for (size_t i = 0; i < n; ++i) {
        RectTransform* rt = items[i];
        rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
        rt->pivot = {0.5f, 0.5f};
        rt->sizeDelta = sizes[i];
        // The centres run downwards while positions run upwards, so y is subtracted from the top.
        rt->anchoredPosition = Vector2(left + centres[i].x, top - centres[i].y) - middle;
    }
}

void LayoutGroup::OnEnable() { LiveList().push_back(this); }
void LayoutGroup::OnDisable() { std::erase(LiveList(), this); }
const std::vector<LayoutGroup*>& LayoutGroup::Live() { return LiveList(); }

void LayoutGroup::Register(TypeRegistry& r) {
    r.Enum<LayoutDirection>({"Horizontal", "Vertical", "Grid"});
    r.Type<LayoutGroup>("LayoutGroup")
        .Field("direction", &LayoutGroup::direction)
        .Field("spacing", &LayoutGroup::spacing)
        .Field("paddingLeft", &LayoutGroup::paddingLeft)
        .Field("paddingRight", &LayoutGroup::paddingRight)
        .Field("paddingTop", &LayoutGroup::paddingTop)
        .Field("paddingBottom", &LayoutGroup::paddingBottom)
        .Field("cellSize", &LayoutGroup::cellSize)
        .Field("columns", &LayoutGroup::columns)
        .Field("childAlignment", &LayoutGroup::childAlignment);
}
