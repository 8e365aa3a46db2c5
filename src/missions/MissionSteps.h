#pragma once
#include "platform/core/Object.h"
#include "session/SoundManager.h"

/// Small steps that the mission scripts share.
namespace MissionSteps {
/// Shows or hides an optional object; a missing one is skipped.
inline void Show(const Ref<GameObject>& obj, bool on) {
    if (GameObject* go = obj.get()) go->SetActive(on);
}

/// The single sound manager, or null before it has started.
inline SoundManager* Sound() { return SoundManager::instance.get(); }

/// The opening-scene sound of the current level (heists and transports) on or off.
void SetOpeningSound(bool check);

/// Hides the skinned mesh that marks a trigger in the world, on its second child.
void HideSecondChildMesh(GameObject* trigger);

/// True for the robot: the only thing a mission trigger answers.
bool IsPlayer(const Collider& other);
}
