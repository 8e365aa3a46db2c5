/*
 * Boils the game's state down to one hash per part, so that a difference also shows which part it
 * is in. Each part starts from the same value and keeps it when nothing is fed in, as with an
 * absent robot. The order in which values go in is part of the result.
 */
#include "app/StateChecksum.h"

#include <cstring>

#include "gameplay/GpUiManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Image.h"
#include "robot/HeroControllerExtension.h"
#include "robot/HeroCtrl.h"
#include "session/MyPlayerPrefs.h"

namespace {
/// FNV-1a over the exact bits: a replay that is exact matches to the last bit.
struct Hash {
    uint32_t h = 2166136261u;
    void Bytes(const void* p, size_t n) {
        auto* c = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= c[i];
            h *= 16777619u;
        }
    }
    void F(float f) { Bytes(&f, sizeof f); }
    // Fixed at 64 bits so that a count hashes the same whatever the width of a platform's int.
    void I(int64_t v) { Bytes(&v, sizeof v); }
    void Pose(const Transform& t) {
        Vector3 p = t.position();
        Quaternion q = t.rotation();
        for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) F(f);
    }
};
}

std::array<uint32_t, kChecksumParts> StateChecksum::Take() {
    std::array<Hash, kChecksumParts> h;
    if (Engine::Exists()) {
        Engine& e = Engine::Get();
        // The robot is looked up once a scene, not every second: the search walks every component.
        static Ref<HeroCtrl> hero;
        static Ref<HeroControllerExtension> health;
        if (!hero) hero = e.FindObjectOfType<HeroCtrl>();
        if (!health) health = e.FindObjectOfType<HeroControllerExtension>();
        if (hero && hero->gameObject()->activeInHierarchy()) h[0].Pose(*hero->transform());
        if (health) h[1].F(health->healthLeft);
        int64_t alive = 0;
        e.ForEachObject([&](GameObject* go) {
            if (go->tag != "Enemy" || !go->activeInHierarchy()) return;
            ++alive;
            // Enemies go in by visiting order, so the same poses met in another order give another
            // hash.
            h[2].Pose(*go->transform());
        });
        h[2].I(alive);
        GpUiManager* ui = GpUiManager::instance.get();
        if (ui && ui->timerFiller) h[4].F(ui->timerFiller->fillAmount);
    }
    // Stored coins need no scene, so they are hashed outside the check for an engine.
    h[3].I(PlayerPrefs::GetInt(MyPlayerPrefs::coins));
    std::array<uint32_t, kChecksumParts> out{};
    for (int i = 0; i < kChecksumParts; ++i) out[i] = h[i].h;
    return out;
}
