#include "combat/MiniGunSight.h"

#include "combat/MiniGun_FireScript_Handler.h"
#include "platform/core/Registry.h"
#include "platform/render/Camera.h"
#include "platform/store/PlayerOptions.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "robot/HeroCamera.h"

namespace {
/// Searching, firing, scanning and locked, per palette (1 red-green safe, 2 blue-yellow safe).
const Color kPalettes[2][4] = {
    {{0.31f, 0.64f, 1.0f, 0.9f}, {1.0f, 0.6f, 0.12f, 0.95f}, {1, 1, 1, 0.85f}, {1.0f, 0.6f, 0.12f, 0.9f}},
    {{0.0f, 0.8f, 0.75f, 0.9f}, {1.0f, 0.24f, 0.65f, 0.95f}, {1, 1, 1, 0.85f}, {1.0f, 0.24f, 0.65f, 0.9f}},
};
const char* const kMarkNames[4] = {"GreenCrossHair", "RedCrossHair", "Scanner", "TargetLocked"};
}

void MiniGunSight::ApplyPalette(int palette) {
    palette_ = palette;
    GameObject* m = marks.get();
    if (!m) return;
    if (marks_.empty()) {
        for (const char* name : kMarkNames) {
            Transform* t = m->transform()->Find(name);
            Image* image = t ? t->gameObject()->GetComponent<Image>() : nullptr;
            marks_.push_back(
                {t ? t->gameObject() : nullptr, image ? image->color : Color{}, t ? t->localRotation : Quat::identity});
        }
    }
    for (size_t i = 0; i < marks_.size(); ++i) {
        GameObject* obj = marks_[i].object.get();
        Image* image = obj ? obj->GetComponent<Image>() : nullptr;
        if (!image) continue;
        image->color = palette > 0 ? kPalettes[palette - 1][i] : marks_[i].color;
        if (i == 1)
            obj->transform()->localRotation =
                palette > 0 ? Quat::AngleAxis(45, Vec3::forward) * marks_[i].rotation : marks_[i].rotation;
    }
}

void MiniGunSight::LateUpdate() {
    if (const int p = PlayerOptions::Current().palette; p != palette_) ApplyPalette(p);
    MiniGun_FireScript_Handler* gun = miniGun.get();
    Camera* view = Camera::main();
    auto* rect = GetComponent<RectTransform>();
    Canvas* canvas = gameObject()->GetComponentInParent<Canvas>();
    // An opening scene's camera films the world over the robot's: the sight has nothing to aim
    // at on that picture, so it waits until the robot's camera is the one drawn again.
    if (gun && !follow_) follow_ = gun->gameObject()->GetComponentInParent<HeroCamera>();
    const bool framing = follow_ && follow_->FramingKill();
    const bool shown = gun && gun->isActiveAndEnabled() && view && Camera::WorldCamera() == view && !framing;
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
