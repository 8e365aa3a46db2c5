#pragma once
#include <memory>
#include <string>

class AnimationClip;
class AnimatorController;
class Avatar;

/// Reading the animation files of assets/anim/ (JSON; see assets/anim/FORMAT.md). Every function
/// throws AnimationLoadError with a message that names the file and the entry.
namespace AnimFiles {
std::shared_ptr<AnimationClip> ParseClip(const std::string& text, const std::string& file);
std::shared_ptr<AnimatorController> ParseController(const std::string& text, const std::string& file);
std::shared_ptr<Avatar> ParseAvatar(const std::string& text, const std::string& file);
/// assets/anim/NAME.KIND.json under the assets root; empty for a name that leaves the folder.
std::string PathOf(const std::string& name, const std::string& kind);
std::string ReadText(const std::string& path);
}
