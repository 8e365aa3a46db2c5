#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Object.h"

/// Binds clips to the nodes below an animated object and blends weighted samples of them into
/// one pose, layer by layer. Shared by the legacy Animation and the Animator.
class PoseBlender {
public:
    /// Forgets every node and binding; later binds resolve paths below `root`.
    void Reset(Transform* root);
    /// Adds the nodes of a clip's tracks; false with `error` naming the clip file and the track
    /// for a path that does not exist.
    bool Bind(const AnimationClip& clip, std::string& error);
    /// Adds one node by path ("" is the root) and returns its index, or -1 when there is none.
    int AddNode(const std::string& path);
    Transform* NodeTransform(int index) const { return nodes_[static_cast<size_t>(index)].transform.get(); }
    size_t nodeCount() const { return nodes_.size(); }
    /// One flag per node: inside one of `paths` (or below it). Empty paths: every node.
    std::vector<char> MaskFor(const std::vector<std::string>& paths) const;

    /// Adds a clip's pose at clip time `time` with `weight` to the layer being built.
    void Add(const AnimationClip& clip, float time, float weight);
    /// Ends the layer being built. The first layer sets the pose (a node with less than full
    /// weight leans towards its rest pose); later layers override it by `weight`, within `mask`.
    void EndLayer(bool first, float weight, const std::vector<char>* mask);
    /// Writes the finished pose to the nodes and starts afresh.
    void Apply();

private:
    struct Node {
        Ref<Transform> transform;
        std::string path;
        Vector3 restPosition;
        Quaternion restRotation;
        Vector3 restScale;
    };
    struct Sum {
        Vector3 position{0};
        Vector4 rotation{0};
        Vector3 scale{0};
        float positionWeight = 0, rotationWeight = 0, scaleWeight = 0;
    };
    struct Pose {
        Vector3 position{0};
        Quaternion rotation{1, 0, 0, 0};
        Vector3 scale{1};
        bool hasPosition = false, hasRotation = false, hasScale = false;
    };

    Ref<Transform> root_;
    std::vector<Node> nodes_;
    std::vector<Sum> sums_;
    std::vector<Pose> pose_;
    std::unordered_map<const AnimationClip*, std::vector<int>> bindings_;
};
