#include "combat/MiniGunSight.h"

#include "combat/MiniGun_FireScript_Handler.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

void MiniGunSight::LateUpdate() {
    MiniGun_FireScript_Handler* gun = miniGun.get();
    Camera* view = Camera::main();
    auto* rect = GetComponent<RectTransform>();
    Canvas* canvas = gameObject()->GetComponentInParent<Canvas>();
    const bool mounted = gun && gun->isActiveAndEnabled();
    if (GameObject* m = marks.get(); m && m->activeSelf() != mounted) m->SetActive(mounted);
    if (!mounted || !view || !rect || !canvas) return;
    Vector3 v = view->WorldToViewportPoint(gun->aimPoint);
    // Behind the camera the projection means nothing: keep the sight where it was.
    if (v.z <= 0) return;
    Vector2 size = canvas->size();
    rect->anchoredPosition = {(v.x - 0.5f) * size.x, (v.y - 0.5f) * size.y};
}
