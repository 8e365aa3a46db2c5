/*
 * Blends weighted clip samples into one pose for the nodes below a root and writes it to their
 * transforms. Reset sets the root and Bind turns a clip's tracks into node indices; after that,
 * Add sums the samples of a layer, EndLayer folds the sums into the pose, and Apply writes the
 * pose out. The node, sum and pose arrays run parallel, so one index means the same node in all
 * three.
 */
#include "platform/anim/PoseBlender.h"

namespace {
Quaternion ToQuaternion(const Vector4& v) {
    Quaternion q(v.w, v.x, v.y, v.z);
    float len = glm::length(q);
    // A sum of nearly zero length has no direction to normalise, so it becomes the identity.
    return len > 1e-8f ? q / len : Quat::identity;
}
}

void PoseBlender::Reset(Transform* root) {
    root_ = root;
    nodes_.clear();
    sums_.clear();
    pose_.clear();
    bindings_.clear();
}

int PoseBlender::AddNode(const std::string& path) {
    for (size_t i = 0; i < nodes_.size(); ++i)
        if (nodes_[i].path == path) return static_cast<int>(i);
    Transform* root = root_.get();
    if (!root) return -1;
    Transform* t = path.empty() ? root : root->Find(path);
    if (!t) return -1;
    // The rest pose is whatever the transform holds at this moment, so add nodes before an
    // animation has moved them.
    nodes_.push_back({t, path, t->localPosition, t->localRotation, t->localScale});
    sums_.emplace_back();
    pose_.emplace_back();
    return static_cast<int>(nodes_.size() - 1);
}

bool PoseBlender::Bind(const AnimationClip& clip, std::string& error) {
    // Always resolve afresh: a binding kept by address could belong to a clip since freed.
    std::vector<int> map;
    map.reserve(clip.tracks.size());
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
        int n = AddNode(clip.tracks[i].path);
        if (n < 0) {
            error = clip.file + ": tracks[" + std::to_string(i) + "] \"" + clip.tracks[i].path +
                    "\": no node of that path under " + (root_ ? root_->gameObject()->Path() : std::string("?"));
            // The clip's binding is left as it was, but nodes added for earlier tracks stay.
            return false;
        }
        map.push_back(n);
    }
    bindings_[&clip] = std::move(map);
    return true;
}

std::vector<char> PoseBlender::MaskFor(const std::vector<std::string>& paths) const {
    // Sized to the nodes known now: build masks after the last Bind, since EndLayer reads one flag
    // per node.
    std::vector<char> mask(nodes_.size(), paths.empty() ? 1 : 0);
    for (size_t i = 0; i < nodes_.size() && !paths.empty(); ++i)
        for (const std::string& p : paths) {
            const std::string& n = nodes_[i].path;
            // The '/' test keeps to whole path parts: "Spine" covers "Spine/Arm" but not "Spine2".
            if (p.empty() || n == p || (n.size() > p.size() && n.starts_with(p) && n[p.size()] == '/')) mask[i] = 1;
        }
    return mask;
}

void PoseBlender::Add(const AnimationClip& clip, float time, float weight) {
    if (weight <= 0) return;
    auto it = bindings_.find(&clip);
    if (it == bindings_.end()) return;
    const std::vector<int>& map = it->second;
    // Guards the indexing below if the clip's track count has changed since Bind.
    if (map.size() != clip.tracks.size()) return;
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
        const NodeTrack& tr = clip.tracks[i];
        Sum& s = sums_[static_cast<size_t>(map[i])];
        if (!tr.position.empty()) {
            s.position += tr.SamplePosition(time) * weight;
            s.positionWeight += weight;
        }
        if (tr.HasRotation()) {
            Quaternion q = tr.SampleRotation(time);
            Vector4 v(q.x, q.y, q.z, q.w);
            // Keep every sample in the hemisphere of what is summed already: blends take the short way.
            if (s.rotationWeight > 0 && glm::dot(v, s.rotation) < 0) v = -v;
            s.rotation += v * weight;
            s.rotationWeight += weight;
        }
        if (!tr.scale.empty()) {
            s.scale += tr.SampleScale(time) * weight;
            s.scaleWeight += weight;
        }
    }
}

void PoseBlender::EndLayer(bool first, float weight, const std::vector<char>* mask) {
    for (size_t i = 0; i < nodes_.size(); ++i) {
        Sum& s = sums_[i];
        if (!first && mask && !(*mask)[i]) {
            // The sum must be cleared even when masked out, or it would leak into the next layer.
            s = Sum();
            continue;
        }
        Pose& p = pose_[i];
        const Node& n = nodes_[i];
        if (s.positionWeight > 0) {
            if (first) {
                // Rest pose 4 and a sample of 8 at weight 0.25 give 2 + 4 * 0.75 = 5. Weights that
                // add up to more than 1 are divided out instead. The first layer ignores `weight`
                // and `mask`.
                float rest = std::max(0.0f, 1.0f - s.positionWeight);
                p.position = (s.position + n.restPosition * rest) / std::max(s.positionWeight, 1.0f);
            } else {
                // Starts from what the lower layers made, or from the rest pose. Base 4, a sample
                // of 8 at summed weight 0.5 and layer weight 0.5 give 4 + 4 * 0.25 = 5.
                Vector3 base = p.hasPosition ? p.position : n.restPosition;
                p.position =
                    base + (s.position / s.positionWeight - base) * (weight * std::min(s.positionWeight, 1.0f));
            }
            p.hasPosition = true;
        }
        if (s.rotationWeight > 0) {
            if (first) {
                float rest = std::max(0.0f, 1.0f - s.rotationWeight);
                Vector4 r(n.restRotation.x, n.restRotation.y, n.restRotation.z, n.restRotation.w);
                // q and -q are the same rotation; the sign nearer to the sum keeps the two from
                // cancelling out.
                if (glm::dot(r, s.rotation) < 0) r = -r;
                p.rotation = ToQuaternion(s.rotation + r * rest);
            } else {
                Quaternion base = p.hasRotation ? p.rotation : n.restRotation;
                // Normalising drops the summed weight, so it comes back in the blend factor.
                p.rotation = Quat::Lerp(base, ToQuaternion(s.rotation), weight * std::min(s.rotationWeight, 1.0f));
            }
            p.hasRotation = true;
        }
        if (s.scaleWeight > 0) {
            if (first) {
                float rest = std::max(0.0f, 1.0f - s.scaleWeight);
                p.scale = (s.scale + n.restScale * rest) / std::max(s.scaleWeight, 1.0f);
            } else {
                Vector3 base = p.hasScale ? p.scale : n.restScale;
                p.scale = base + (s.scale / s.scaleWeight - base) * (weight * std::min(s.scaleWeight, 1.0f));
            }
            p.hasScale = true;
        }
        s = Sum();
    }
}

void PoseBlender::Apply() {
    for (size_t i = 0; i < nodes_.size(); ++i) {
        Pose& p = pose_[i];
        // Nodes that no layer touched keep their transform, so other code may move them.
        if (!p.hasPosition && !p.hasRotation && !p.hasScale) continue;
        if (Transform* t = nodes_[i].transform.get()) {
            if (p.hasPosition) t->localPosition = p.position;
            if (p.hasRotation) t->localRotation = p.rotation;
            if (p.hasScale) t->localScale = p.scale;
        }
        // Clearing the flags is enough: the old values are not read while a flag is false.
        p.hasPosition = p.hasRotation = p.hasScale = false;
    }
}
