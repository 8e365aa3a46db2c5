/*
 * Keeps a bounding-volume tree of up to four children per node over physics actors, so that a ray
 * opens only the boxes it meets. Added items wait in a loose list and removed ones leave a null
 * actor behind until Build compacts the item array, splits it into a binary tree and folds that
 * into nodes. Splitting reorders the items in place, so a handle holds only until the next Build,
 * which writes the new one into the actor. In between, Refit keeps the links and rereads the
 * bounds from Bullet.
 */
#include "platform/physics/QueryTree.h"

#include <array>

#include "platform/physics/PhysicsGlue.h"

namespace physics_detail {

namespace {
// Slots the centres are sorted into along an axis, which gives 31 candidate cuts per axis.
constexpr int kBins = 32;
/// Past this depth the split is by count, so that no tree gets deeper than the walk's stack.
constexpr int kMaxSahDepth = 40;

// Half the surface area is enough, since areas are only compared with each other and the factor of
// two cancels out.
float HalfArea(const btVector3& lo, const btVector3& hi) {
    btVector3 e = hi - lo;
    return e.x() * e.y() + e.y() * e.z() + e.z() * e.x();
}

// Starts inside out, so the first Grow takes its box as it is, and growing by a box that is still
// empty changes nothing.
struct Bounds {
    btVector3 lo{BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT};
    btVector3 hi{-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT};
    void Grow(const btVector3& l, const btVector3& h) {
        lo.setMin(l);
        hi.setMax(h);
    }
    // One axis is enough to tell, because Grow moves all three together.
    bool Empty() const { return lo.x() > hi.x(); }
};

/// Bounds no ray can meet: a point further than any segment reaches, whatever its direction.
const btVector3 kNowhere(1e30f, 1e30f, 1e30f);
}  // namespace

void QueryTree::SetChild(Node& n, uint32_t k, int32_t child, const btVector3& lo, const btVector3& hi) {
    n.child[k] = child;
    for (int a = 0; a < 3; ++a) {
        n.lo[a][k] = lo[a];
        n.hi[a][k] = hi[a];
    }
}

// The object must be in Bullet's world, as it has no broadphase handle otherwise; an actor that
// leaves the world has to be removed here before the next Build or Refit.
void QueryTree::ReadBounds(Item& it) const {
    // The broadphase bounds Bullet keeps for the object, with its contact margin: what its own
    // ray walk would have trusted.
    const btBroadphaseProxy* p = it.actor->object->getBroadphaseHandle();
    it.lo = p->m_aabbMin;
    it.hi = p->m_aabbMax;
}

int QueryTree::Add(Actor* a, bool fixedPose) {
    Item it;
    it.actor = a;
    const btCollisionObject& o = *a->object;
    const btTransform& t = o.getWorldTransform();
    // Only for a fixed pose: the centre and half extents are copied once here, and Refit does not
    // renew them.
    if (fixedPose && o.getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE &&
        t.getBasis() == btMatrix3x3::getIdentity()) {
        it.axisBox = true;
        it.centre = t.getOrigin();
        it.half = static_cast<const btBoxShape*>(o.getCollisionShape())->getHalfExtentsWithMargin();
    }
    items_.push_back(it);
    uint32_t i = static_cast<uint32_t>(items_.size() - 1);
    loose_.push_back(i);
    return static_cast<int>(i);
}

// The slot stays, so the handles of other items and the tree's leaves remain valid; Walk passes
// over the null actor. A handle of -1 or a second removal does nothing.
void QueryTree::Remove(int item) {
    if (item < 0 || static_cast<size_t>(item) >= items_.size() || !items_[static_cast<size_t>(item)].actor) return;
    items_[static_cast<size_t>(item)].actor = nullptr;
    ++dead_;
}

void QueryTree::Clear() {
    items_.clear();
    nodes_.clear();
    loose_.clear();
    dead_ = 0;
    refits_ = 0;
    moved_ = false;
}

void QueryTree::Build() {
    std::vector<Item> live;
    live.reserve(items_.size() - dead_);
    for (Item& it : items_)
        if (it.actor) {
            ReadBounds(it);
            live.push_back(it);
        }
    items_ = std::move(live);
    nodes_.clear();
    loose_.clear();
    dead_ = 0;
    refits_ = 0;
    moved_ = false;
    if (items_.empty()) return;
    splits_.clear();
    // A binary tree with n leaves has 2n - 1 splits: 5 items make 9.
    splits_.reserve(2 * items_.size());
    splits_.resize(1);
    BuildSplit(0, 0, static_cast<uint32_t>(items_.size()), 0);
    // Handles can only be given out now, as BuildSplit has moved the items around.
    for (size_t i = 0; i < items_.size(); ++i) items_[i].actor->queryItem = static_cast<int>(i);
    if (splits_[0].leaf) {
        // One item: a root node with one child.
        nodes_.resize(1);
        Node& root = nodes_[0];
        for (uint32_t k = 0; k < 4; ++k) SetChild(root, k, 0, kNowhere, kNowhere);
        SetChild(root, 0, ~int32_t(0), splits_[0].lo, splits_[0].hi);
        root.count = 1;
    } else {
        Fold(0);
    }
    splits_.clear();
}

// For example, a split with leaf A and inner B, where B holds leaves C and D, gives the slots A,
// B, then A, C, D; no inner one is left, so the node gets three children.
int32_t QueryTree::Fold(uint32_t split) {
    // The inner split's two children, then the largest inner one opened in turn, up to four.
    uint32_t slots[4] = {splits_[split].index, splits_[split].index + 1, 0, 0};
    uint32_t used = 2;
    while (used < 4) {
        int widest = -1;
        // Below zero, so that an inner split with a flat box of no area can still be opened.
        float area = -1;
        for (uint32_t k = 0; k < used; ++k) {
            const Split& s = splits_[slots[k]];
            if (!s.leaf && HalfArea(s.lo, s.hi) > area) {
                area = HalfArea(s.lo, s.hi);
                widest = static_cast<int>(k);
            }
        }
        if (widest < 0) break;
        uint32_t first = splits_[slots[widest]].index;
        slots[widest] = first;
        slots[used++] = first + 1;
    }
    // Held as an index, not a reference, because the nested Fold calls grow nodes_ and may move
    // it. The first call takes index 0, where Walk starts.
    int32_t self = static_cast<int32_t>(nodes_.size());
    nodes_.emplace_back();
    for (uint32_t k = 0; k < 4; ++k) SetChild(nodes_[static_cast<size_t>(self)], k, 0, kNowhere, kNowhere);
    nodes_[static_cast<size_t>(self)].count = used;
    for (uint32_t k = 0; k < used; ++k) {
        const Split s = splits_[slots[k]];
        // Children are made after their parent: a refit from the back meets them first.
        int32_t child = s.leaf ? ~static_cast<int32_t>(s.index) : Fold(slots[k]);
        SetChild(nodes_[static_cast<size_t>(self)], k, child, s.lo, s.hi);
    }
    return self;
}

// Works on items [first, first + count) and permutes them only within that range, so ranges
// settled earlier keep their leaf indices.
void QueryTree::BuildSplit(uint32_t self, uint32_t first, uint32_t count, int depth) {
    Bounds box, centres;
    for (uint32_t i = first; i < first + count; ++i) {
        box.Grow(items_[i].lo, items_[i].hi);
        btVector3 c = (items_[i].lo + items_[i].hi) * 0.5f;
        centres.Grow(c, c);
    }
    splits_[self].lo = box.lo;
    splits_[self].hi = box.hi;
    if (count <= 1) {
        splits_[self].index = first;
        splits_[self].leaf = true;
        return;
    }

    // Binned surface-area split: the cut that makes a ray least likely to open both sides.
    int axis = -1;
    float cut = 0;
    auto centreOf = [&](uint32_t i, int ax) { return (items_[i].lo[ax] + items_[i].hi[ax]) * 0.5f; };
    if (depth < kMaxSahDepth) {
        float bestCost = BT_LARGE_FLOAT;
        for (int ax = 0; ax < 3; ++ax) {
            float lo = centres.lo[ax], extent = centres.hi[ax] - lo;
            // Centres that coincide on this axis cannot be cut here, and the scale would divide by
            // zero.
            if (!(extent > 0)) continue;
            std::array<Bounds, kBins> bins;
            std::array<uint32_t, kBins> counts{};
            float scale = kBins / extent;
            for (uint32_t i = first; i < first + count; ++i) {
                // With centres from 0 to 8 the scale is 4: a centre at 2.1 falls in bin 8, and the
                // one at 8 gives 32, which is clamped to 31.
                int b = std::min(kBins - 1, static_cast<int>((centreOf(i, ax) - lo) * scale));
                bins[static_cast<size_t>(b)].Grow(items_[i].lo, items_[i].hi);
                ++counts[static_cast<size_t>(b)];
            }
            std::array<float, kBins> rightCost{};
            Bounds right;
            uint32_t rightCount = 0;
            for (int b = kBins - 1; b > 0; --b) {
                right.Grow(bins[static_cast<size_t>(b)].lo, bins[static_cast<size_t>(b)].hi);
                rightCount += counts[static_cast<size_t>(b)];
                // Cost of bins b to 31 as the right side. An empty box needs the explicit 0, since
                // its negative sides would multiply to a large positive area.
                rightCost[static_cast<size_t>(b)] = right.Empty() ? 0 : HalfArea(right.lo, right.hi) * rightCount;
            }
            Bounds left;
            uint32_t leftCount = 0;
            for (int b = 0; b < kBins - 1; ++b) {
                left.Grow(bins[static_cast<size_t>(b)].lo, bins[static_cast<size_t>(b)].hi);
                leftCount += counts[static_cast<size_t>(b)];
                // A cut with nothing on one side separates nothing.
                if (leftCount == 0 || leftCount == count) continue;
                float cost = HalfArea(left.lo, left.hi) * leftCount + rightCost[static_cast<size_t>(b + 1)];
                if (cost < bestCost) {
                    bestCost = cost;
                    axis = ax;
                    // The upper edge of bin b: in the 0 to 8 example, bin 7 ends at 8 / 4 = 2.
                    cut = lo + (b + 1) / scale;
                }
            }
        }
    }
    uint32_t mid;
    if (axis >= 0) {
        Item* begin = items_.data() + first;
        Item* m = std::partition(begin, begin + count,
                                 [&](const Item& it) { return (it.lo[axis] + it.hi[axis]) * 0.5f < cut; });
        mid = static_cast<uint32_t>(m - items_.data());
    } else {
        mid = first;
    }
    // Rounding can also put every item on one side of the cut. Halving leaves both sides non-empty
    // because count is at least 2 here (5 becomes 2 and 3), so the recursion ends.
    if (mid == first || mid == first + count) {
        // All centres together, or deep down: halve by count along the widest spread.
        btVector3 spread = centres.hi - centres.lo;
        int ax = spread.x() >= spread.y() && spread.x() >= spread.z() ? 0 : (spread.y() >= spread.z() ? 1 : 2);
        mid = first + count / 2;
        std::nth_element(items_.begin() + first, items_.begin() + mid, items_.begin() + first + count,
                         [&](const Item& x, const Item& y) { return x.lo[ax] + x.hi[ax] < y.lo[ax] + y.hi[ax]; });
    }
    // Both children are placed before either is filled in, so that they sit side by side.
    uint32_t left = static_cast<uint32_t>(splits_.size());
    splits_.resize(splits_.size() + 2);
    splits_[self].index = left;
    splits_[self].leaf = false;
    BuildSplit(left, first, mid - first, depth + 1);
    BuildSplit(left + 1, mid, first + count - mid, depth + 1);
}

void QueryTree::Refit() {
    moved_ = false;
    // Once enough refits have been counted, NeedsRebuild asks for a full build instead.
    ++refits_;
    for (Item& it : items_)
        if (it.actor) ReadBounds(it);
    // Children come after their parent, so one pass from the back sees children first.
    for (size_t n = nodes_.size(); n-- > 0;) {
        Node& node = nodes_[n];
        for (uint32_t k = 0; k < node.count; ++k) {
            int32_t c = node.child[k];
            Bounds b;
            if (c < 0) {
                // Undoes the leaf encoding: -1 is item 0, -4 is item 3.
                const Item& it = items_[~static_cast<uint32_t>(c)];
                if (it.actor) b.Grow(it.lo, it.hi);
            } else {
                const Node& sub = nodes_[static_cast<size_t>(c)];
                for (uint32_t j = 0; j < sub.count; ++j)
                    if (sub.lo[0][j] <= sub.hi[0][j] && sub.lo[0][j] < kNowhere.x())
                        b.Grow(btVector3(sub.lo[0][j], sub.lo[1][j], sub.lo[2][j]),
                               btVector3(sub.hi[0][j], sub.hi[1][j], sub.hi[2][j]));
            }
            // A removed item, or a node whose items are all gone, is put out of reach; the parent
            // then skips it when gathering its own bounds, so emptiness passes up the tree.
            if (b.Empty())
                SetChild(node, k, c, kNowhere, kNowhere);
            else
                SetChild(node, k, c, b.lo, b.hi);
        }
    }
}

}  // namespace physics_detail
