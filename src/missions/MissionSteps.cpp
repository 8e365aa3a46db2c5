/*
 * Holds the shared steps that need more than a line.
 */
#include "missions/MissionSteps.h"

#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "session/GameConstants.h"

namespace MissionSteps {
void SetOpeningSound(bool check) {
    SoundManager* s = Sound();
    if (!s) return;
    // The level is read on each call, so the call that stops the sound reaches the one that was
    // started only if currentLevel has not changed in between.
    switch (GameConstants::currentLevel) {
        case 4:
        case 11:
            s->SetCutScene6(check);
            break;
        case 7:
        case 8:
            s->SetCutScene7(check);
            break;
        case 6:
            s->SetCutScene8(check);
            break;
        default:
            s->SetCutScene9(check);
            break;
    }
}

void HideSecondChildMesh(GameObject* trigger) {
    // With fewer than two children there is no marker to hide. Only the renderers are disabled;
    // the object stays active.
    if (!trigger || trigger->transform()->childCount() < 2) return;
    GameObject* visual = trigger->transform()->GetChild(1)->gameObject();
    for (auto* mesh : visual->GetComponentsInChildren<SkinnedMeshRenderer>(true)) mesh->SetEnabled(false);
}

bool IsPlayer(const Collider& other) { return other.CompareTag("Player"); }
}
