#pragma once
// A flat bounding-volume tree over the objects of the physics world, for ray queries. Bullet's
// broadphase trees are built for pair finding: nodes allocated one by one, inserted one at a
// time, and a walk that cannot shorten the ray as hits come in. Rays cost most of a frame's
// physics time in a city, so the world keeps two of these beside Bullet's: one for static
// geometry, rebuilt rarely, and one for moving objects, refitted when they have moved.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <vector>

struct Actor;

namespace physics_detail {

class QueryTree {
public:
    struct Item {
        /// Null once the actor has left the world.
        Actor* actor = nullptr;
        btVector3 lo{0, 0, 0}, hi{0, 0, 0};
        /// A box shape that is not turned: rays meet it here without going through the object.
        bool axisBox = false;
        btVector3 centre{0, 0, 0}, half{0, 0, 0};
    };
    /// A node of up to four children, their bounds laid out axis by axis so that a ray tests
    /// all four in one go. A child is a node (index >= 0) or an item (~index).
    struct Node {
        float lo[3][4];
        float hi[3][4];
        int32_t child[4];
        uint32_t count;
    };

    /// Adds an actor that is in Bullet's world; it is tested on its own until the next rebuild.
    /// `fixedPose`: the actor never moves while in the tree. Returns the handle for Remove.
    int Add(Actor* a, bool fixedPose);
    void Remove(int item);
    void Clear();
    /// The objects may have moved since the last query: bounds are read again before the next.
    void MarkMoved() { moved_ = true; }
    /// Brings bounds and shape of the tree up to date; cheap when nothing changed.
    void Prepare() {
        if (NeedsRebuild())
            Build();
        else if (moved_)
            Refit();
    }

    /// Calls `visit(item)` for every item whose bounds the segment from + t * (to - from) meets
    /// for t in [0, limit()], nearest nodes first. `limit` may shrink as hits come in; subtrees
    /// that start beyond it are skipped. `inv` holds 1 / (to - from) per axis (huge where 0).
    template <class Limit, class Visit>
    void Walk(const btVector3& from, const btVector3& inv, Limit&& limit, Visit&& visit) const;

    size_t size() const { return items_.size() - dead_; }
    const Item& item(uint32_t i) const { return items_[i]; }

private:
    bool NeedsRebuild() const {
        size_t live = items_.size() - dead_;
        return loose_.size() > 8 + live / 8 || dead_ > 8 + live / 4 || (refits_ >= kRefitsPerBuild && !nodes_.empty());
    }
    /// The binary tree a build starts from, before its levels are folded into nodes of four.
    struct Split {
        btVector3 lo, hi;
        /// Leaf: the item; inner: the first of two children side by side.
        uint32_t index;
        bool leaf;
    };
    void Build();
    void Refit();
    void BuildSplit(uint32_t self, uint32_t first, uint32_t count, int depth);
    int32_t Fold(uint32_t split);
    void SetChild(Node& n, uint32_t k, int32_t child, const btVector3& lo, const btVector3& hi);
    void ReadBounds(Item& it) const;

    /// A refitted tree slowly loses its shape as objects wander; build it anew now and then.
    static constexpr int kRefitsPerBuild = 120;

    std::vector<Item> items_;
    std::vector<Node> nodes_;
    std::vector<Split> splits_;
    /// Items added since the last build, not in the tree yet.
    std::vector<uint32_t> loose_;
    size_t dead_ = 0;
    int refits_ = 0;
    bool moved_ = false;
};

template <class Limit, class Visit>
void QueryTree::Walk(const btVector3& from, const btVector3& inv, Limit&& limit, Visit&& visit) const {
    for (uint32_t i : loose_)
        if (items_[i].actor) visit(i);
    if (nodes_.empty()) return;
    const float o[3] = {from.x(), from.y(), from.z()};
    const float iv[3] = {inv.x(), inv.y(), inv.z()};
    struct Entry {
        int32_t child;
        float t;
    };
    // Trees are under 64 levels deep, and each level leaves at most three entries behind.
    Entry stack[3 * 64 + 4];
    int n = 0;
    stack[n++] = {0, 0.0f};
    while (n > 0) {
        Entry e = stack[--n];
        float lim = limit();
        if (e.t > lim) continue;
        if (e.child < 0) {
            uint32_t i = ~static_cast<uint32_t>(e.child);
            if (items_[i].actor) visit(i);
            continue;
        }
        const Node& node = nodes_[static_cast<size_t>(e.child)];
        float t0[4] = {0, 0, 0, 0}, t1[4] = {lim, lim, lim, lim};
        for (int a = 0; a < 3; ++a)
            for (int k = 0; k < 4; ++k) {
                float p = (node.lo[a][k] - o[a]) * iv[a], q = (node.hi[a][k] - o[a]) * iv[a];
                t0[k] = std::max(t0[k], std::min(p, q));
                t1[k] = std::min(t1[k], std::max(p, q));
            }
        // Children met go on the stack farthest first, so that the nearest is opened next.
        const int base = n;
        for (uint32_t k = 0; k < node.count; ++k) {
            if (!(t0[k] <= t1[k])) continue;
            Entry x{node.child[k], t0[k]};
            int j = n++;
            for (; j > base && stack[j - 1].t < x.t; --j) stack[j] = stack[j - 1];
            stack[j] = x;
        }
    }
}

}  // namespace physics_detail
