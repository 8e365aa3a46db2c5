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
    struct Node {
        float lo[3];
        /// Leaf: first item; inner node: first of its two children, which sit side by side.
        uint32_t index;
        float hi[3];
        /// Items of a leaf; 0 for an inner node.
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
    void Build();
    void Refit();
    void BuildNode(uint32_t self, uint32_t first, uint32_t count, int depth);
    void ReadBounds(Item& it) const;

    /// A refitted tree slowly loses its shape as objects wander; build it anew now and then.
    static constexpr int kRefitsPerBuild = 120;

    std::vector<Item> items_;
    std::vector<Node> nodes_;
    /// Items added since the last build, not in the tree yet.
    std::vector<uint32_t> loose_;
    size_t dead_ = 0;
    int refits_ = 0;
    bool moved_ = false;
};

/// Entry parameter of the segment into a box, or a value above `limit` if it misses it or
/// enters it beyond `limit`. Written out per axis: this is the innermost step of every ray.
inline float EnterBounds(const float* lo, const float* hi, const float* o, const float* inv, float limit) {
    float ax = (lo[0] - o[0]) * inv[0], bx = (hi[0] - o[0]) * inv[0];
    float ay = (lo[1] - o[1]) * inv[1], by = (hi[1] - o[1]) * inv[1];
    float az = (lo[2] - o[2]) * inv[2], bz = (hi[2] - o[2]) * inv[2];
    float t0 = std::max(std::max(std::min(ax, bx), std::min(ay, by)), std::max(std::min(az, bz), 0.0f));
    float t1 = std::min(std::min(std::max(ax, bx), std::max(ay, by)), std::min(std::max(az, bz), limit));
    return t0 <= t1 ? t0 : BT_LARGE_FLOAT;
}

template <class Limit, class Visit>
void QueryTree::Walk(const btVector3& from, const btVector3& inv, Limit&& limit, Visit&& visit) const {
    for (uint32_t i : loose_)
        if (items_[i].actor) visit(i);
    if (nodes_.empty()) return;
    const float o[3] = {from.x(), from.y(), from.z()};
    const float iv[3] = {inv.x(), inv.y(), inv.z()};
    struct Entry {
        uint32_t node;
        float t;
    };
    // Builds keep the depth under 64, and a near-first walk holds at most one entry per level.
    Entry stack[64];
    int n = 0;
    float t = EnterBounds(nodes_[0].lo, nodes_[0].hi, o, iv, limit());
    if (t <= 1.0f) stack[n++] = {0, t};
    while (n > 0) {
        Entry e = stack[--n];
        if (e.t > limit()) continue;
        const Node& node = nodes_[e.node];
        if (node.count) {
            for (uint32_t k = node.index; k < node.index + node.count; ++k)
                if (items_[k].actor) visit(k);
            continue;
        }
        float lim = limit();
        uint32_t a = node.index, b = node.index + 1;
        float ta = EnterBounds(nodes_[a].lo, nodes_[a].hi, o, iv, lim);
        float tb = EnterBounds(nodes_[b].lo, nodes_[b].hi, o, iv, lim);
        if (ta > tb) {
            std::swap(a, b);
            std::swap(ta, tb);
        }
        // Nearer child on top, so it is opened first.
        if (tb <= lim) stack[n++] = {b, tb};
        if (ta <= lim) stack[n++] = {a, ta};
    }
}

}  // namespace physics_detail
