#include "combat/MiniGunSight.h"

#include "combat/MiniGun_FireScript_Handler.h"
#include "platform/core/Registry.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

void MiniGunSight::LateUpdate() {
    MiniGun_FireScript_Handler* gun = miniGun.get();
    Camera* view = Camera::main();
    auto* rect = GetComponent<RectTransform>();
    Canvas* canvas = gameObject()->GetComponentInParent<Canvas>();
    // An opening scene's camera films the world over the robot's: the sight has nothing to aim
    // at on that picture, so it waits until the robot's camera is the one drawn again.
    const bool shown = gun && gun->isActiveAndEnabled() && view && Camera::WorldCamera() == view;
    if (GameObject* m = marks.get(); m && m->activeSelf() != shown) m->SetActive(shown);
    if (!shown || !rect || !canvas) return;
    Vector3 v = view->WorldToViewportPoint(gun->aimPoint);
    // Behind the camera the projection means nothing: keep the sight where it was.
    if (v.z <= 0) return;
    Vector2 size = canvas->size();
    rect->anchoredPosition = {(v.x - 0.5f) * size.x, (v.y - 0.5f) * size.y};
}

void MiniGunSight::Register(TypeRegistry& r) {
    r.Type<MiniGunSight>("MiniGunSight").Field("miniGun", &MiniGunSight::miniGun).Field("marks", &MiniGunSight::marks);
}
