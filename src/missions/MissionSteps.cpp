#include "missions/MissionSteps.h"

#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"

namespace MissionSteps {
void HideSecondChildMesh(GameObject* trigger) {
    if (!trigger || trigger->transform()->childCount() < 2) return;
    GameObject* visual = trigger->transform()->GetChild(1)->gameObject();
    for (auto* mesh : visual->GetComponentsInChildren<SkinnedMeshRenderer>(true)) mesh->SetEnabled(false);
}

bool IsPlayer(const Collider& other) { return other.CompareTag("Player"); }
}
