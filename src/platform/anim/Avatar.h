#pragma once
#include <array>
#include <memory>
#include <string>

#include "platform/anim/AnimationClip.h"

/// The ends of the limbs that inverse kinematics can place.
enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };

/// Which nodes of a character are its body and its limbs, for inverse kinematics. Read from
/// assets/anim/NAME.avatar.json, written inline in a controller, or built in code.
class Avatar {
public:
    /// Three nodes from the body outwards (hip, knee, foot), as paths below the animated object.
    struct Chain {
        std::string upper, middle, end;
        bool empty() const { return end.empty(); }
    };

    std::string name;
    std::string file = "code";
    /// The node that bodyPosition moves (the pelvis).
    std::string body;
    std::array<Chain, 4> chains;

    Chain& chain(AvatarIKGoal g) { return chains[static_cast<size_t>(g)]; }
    const Chain& chain(AvatarIKGoal g) const { return chains[static_cast<size_t>(g)]; }
    /// Checks that every named node exists under `root`; `error` names the file and the entry.
    bool Check(const GameObject& root, std::string& error) const;

    /// Reads assets/anim/NAME.avatar.json (or a registered one); null when there is none.
    static std::shared_ptr<Avatar> Load(const std::string& name);
    static void Register(std::shared_ptr<Avatar> avatar);
    static void ClearCache();
    static const char* GoalName(AvatarIKGoal g);
};

template <>
struct AssetLoader<Avatar> {
    static std::shared_ptr<Avatar> Load(const std::string& name);
    static std::string Name(const Avatar& a) { return a.name; }
};
