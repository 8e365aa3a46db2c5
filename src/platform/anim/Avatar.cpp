/*
 * Finds avatars by name and checks that the nodes they name exist below a given object. Load looks
 * among the registered avatars first, then among files already parsed, and only then on disk, so a
 * registered avatar hides a file of the same name. Both maps sit in one process-wide Library that
 * has no lock.
 */
#include "platform/anim/Avatar.h"

#include <filesystem>
#include <map>

#include "platform/anim/AnimFiles.h"
#include "platform/core/Object.h"

namespace {
struct Library {
    std::map<std::string, std::shared_ptr<Avatar>> registered;
    // Keyed by file path, while `registered` is keyed by avatar name.
    std::map<std::string, std::shared_ptr<Avatar>> files;
};
Library& Avatars() {
    static Library lib;
    return lib;
}
}

const char* Avatar::GoalName(AvatarIKGoal g) {
    switch (g) {
        case AvatarIKGoal::LeftFoot:
            return "LeftFoot";
        case AvatarIKGoal::RightFoot:
            return "RightFoot";
        case AvatarIKGoal::LeftHand:
            return "LeftHand";
        case AvatarIKGoal::RightHand:
            return "RightHand";
    }
    return "?";
}

bool Avatar::Check(const GameObject& root, std::string& error) const {
    auto exists = [&](const std::string& path) { return path.empty() || root.transform()->Find(path) != nullptr; };
    if (!exists(body)) {
        error = file + ": body \"" + body + "\": no node of that path under " + root.Path();
        return false;
    }
    for (size_t i = 0; i < chains.size(); ++i) {
        const Chain& c = chains[i];
        // An empty `end` means the limb is absent, even if the other two are set; a chain with an
        // end needs all three nodes.
        if (c.empty()) continue;
        for (const std::string* p : {&c.upper, &c.middle, &c.end}) {
            if (p->empty() || !exists(*p)) {
                error = file + ": " + GoalName(static_cast<AvatarIKGoal>(i)) + " \"" + *p +
                        "\": no node of that path under " + root.Path();
                return false;
            }
        }
    }
    return true;
}

std::shared_ptr<Avatar> Avatar::Load(const std::string& name) {
    Library& lib = Avatars();
    if (auto it = lib.registered.find(name); it != lib.registered.end()) return it->second;
    std::string path = AnimFiles::PathOf(name, "avatar");
    if (auto it = lib.files.find(path); it != lib.files.end()) return it->second;
    std::error_code ec;
    // A missing file is not remembered, so one that appears later is still found.
    if (name.empty() || !std::filesystem::is_regular_file(path, ec)) return nullptr;
    auto avatar = AnimFiles::ParseAvatar(AnimFiles::ReadText(path), path);
    avatar->name = name;
    lib.files[path] = avatar;
    return avatar;
}

void Avatar::Register(std::shared_ptr<Avatar> avatar) {
    // std::move is only a cast here, so the name is read before the assignment empties the
    // pointer.
    if (avatar) Avatars().registered[avatar->name] = std::move(avatar);
}

void Avatar::ClearCache() {
    Avatars().registered.clear();
    Avatars().files.clear();
}

std::shared_ptr<Avatar> AssetLoader<Avatar>::Load(const std::string& name) {
    try {
        return Avatar::Load(name);
    } catch (const AnimationLoadError& e) {
        throw FieldError(e.what());
    }
}
