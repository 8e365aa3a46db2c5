/*
 * Shows marks over targets, ticks round the sight for hits and kills, and wedges for damage taken.
 * Event handlers only note what happened and when, in marks_ and damage_; LateUpdate drops old
 * damage and rebuilds targets_ from the scene; Paint turns all three into triangles. The times
 * come from the unscaled clock throughout, and handlers and Paint must keep to the same one for
 * the fading to work.
 */
#include "gameplay/CombatHud.h"

#include <algorithm>
#include <cmath>

#include "combat/AI.h"
#include "combat/CharacterDamage.h"
#include "combat/HomingMissile_Launcher.h"
#include "combat/LauncherMechanics_Handler.h"
#include "combat/MiniGun_FireScript_Handler.h"
#include "combat/NPCAttack.h"
#include "combat/NPCRegistry.h"
#include "gameplay/MarkerPalette.h"
#include "missions/FinalSpotHandler.h"
#include "missions/PickUpHandler.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiPainter.h"
#include "session/GameConstants.h"
#include "session/SoundManager.h"

namespace {
// Paint picks colour and shape by this; LateUpdate may turn an EnemyMark into a RocketMark and
// back.
enum Kind { EnemyMark = 0, RocketMark = 1, PersonMark = 2 };

/// Triangles given in window pixels, drawn in the painter's element space.
class Shapes {
public:
    // Holds a reference, so the painter must outlive it. Shapes only gather in verts_ until Flush.
    Shapes(UiPainter& p) : painter_(p) {}
    void Tri(Vector2 a, Vector2 b, Vector2 c, const Color& col) {
        const UiFrame& f = painter_.frame();
        for (Vector2 v : {a, b, c}) verts_.push_back({f.ToLocal(v), {0, 0}, col});
    }
    // Split along the diagonal from a to c, so the corners must be given in order round the
    // outline.
    void Quad(Vector2 a, Vector2 b, Vector2 c, Vector2 d, const Color& col) {
        Tri(a, b, c, col);
        Tri(a, c, d, col);
    }
    /// A bar from a to b, `w` pixels thick.
    void Bar(Vector2 a, Vector2 b, float w, const Color& col) {
        Vector2 d = b - a;
        float len = glm::length(d);
        if (len < 1e-3f) return;
        // Half the width, at right angles to the bar. From (0,0) to (10,0) with w 4 this is (0,2),
        // giving corners at y 2 and -2. The length test above prevents a division by zero.
        Vector2 n = Vector2(-d.y, d.x) / len * (w * 0.5f);
        Quad(a + n, b + n, b - n, a - n, col);
    }
    /// A triangle pointing `angle` degrees clockwise from up, its tip `size` from its centre.
    void Arrow(Vector2 at, float angle, float size, const Color& col) {
        float a = glm::radians(angle);
        // Window y grows downwards, hence the minus: 0 degrees gives (0,-1), up, and 90 gives
        // (1,0), right. With size 12 the tip is 12 ahead of the centre and the back corners 6
        // behind and 9 to each side.
        Vector2 fwd{std::sin(a), -std::cos(a)}, side{std::cos(a), std::sin(a)};
        Tri(at + fwd * size, at - fwd * (size * 0.5f) + side * (size * 0.75f),
            at - fwd * (size * 0.5f) - side * (size * 0.75f), col);
    }
    void Diamond(Vector2 at, float r, const Color& col) {
        Quad(at + Vector2(0, -r), at + Vector2(r, 0), at + Vector2(0, r), at + Vector2(-r, 0), col);
    }
    void Flush() {
        painter_.Triangles(verts_, nullptr);
        verts_.clear();
    }

private:
    UiPainter& painter_;
    std::vector<UiVertex> verts_;
};

Color Faded(Color c, float a) {
    // The factor is clamped, so callers may pass more than 1 to hold full strength for a while
    // before fading.
    c.a *= std::clamp(a, 0.0f, 1.0f);
    return c;
}
}

void CombatHud::OnEnable() {
    MiniGun_FireScript_Handler::GunBulletsFired.Add(this, &CombatHud::OnHit);
    CharacterDamage::EnemyKilled.Add(this, &CombatHud::OnKill);
    NPCAttack::ShotFired.Add(this, &CombatHud::OnShot);
}

void CombatHud::OnDisable() {
    // The events are static and outlast this component, so each Add needs its matching Remove.
    MiniGun_FireScript_Handler::GunBulletsFired.Remove(this, &CombatHud::OnHit);
    CharacterDamage::EnemyKilled.Remove(this, &CombatHud::OnKill);
    NPCAttack::ShotFired.Remove(this, &CombatHud::OnShot);
}

void CombatHud::OnHit(GameObject*) { marks_.Hit(Time::unscaledTime()); }

void CombatHud::OnKill() {
    marks_.Kill(Time::unscaledTime());
    if (!killSound) return;
    if (auto* source = GetComponent<AudioSource>()) {
        SoundManager* s = SoundManager::instance.get();
        source->PlayOneShot(killSound, s ? s->soundValue : 1.0f);
    }
}

void CombatHud::OnShot(Vector3 from, Vector3, bool struckPlayer) {
    if (!struckPlayer) return;
    double now = Time::unscaledTime();
    // One wedge for each shooter: a burst renews it rather than stacking copies.
    for (Damage& d : damage_) {
        // Shots from within 3 units of a stored origin count as the same shooter. The entry takes
        // the new origin, so the wedge follows a moving enemy, and two shooters standing closer
        // than that share one.
        if (Vec3::Distance(d.from, from) < 3) {
            d = {from, now};
            return;
        }
    }
    damage_.push_back({from, now});
}

void CombatHud::LateUpdate() {
    const double now = Time::unscaledTime();
    // Old damage and targets are cleared before the robot is checked, so neither lingers once the
    // robot is gone.
    std::erase_if(damage_, [&](const Damage& d) { return now - d.time >= damageSeconds; });
    targets_.clear();
    Transform* self = robot.get();
    if (!self) return;
    const Vector3 at = self->position();
    // The people to carry come and go seldom, and finding them walks the whole scene: twice a
    // second, not every frame.
    if (now >= nextScan_) {
        nextScan_ = now + 0.5;
        // While no registry exists, the search by name is repeated only at this slower pace.
        if (!registry_) registry_ = NPCRegistry::Find();
        people_.clear();
        // A person already reached has had the point's map marker hidden.
        for (auto* p : Engine::Get().FindObjectsOfType<PickUpHandler>())
            if (!p->mapPoint || p->mapPoint->activeInHierarchy()) people_.push_back(p->transform());
        for (auto* p : Engine::Get().FindObjectsOfType<FinalSpotHandler>()) people_.push_back(p->transform());
    }
    // The list can be half a second old, so each person is checked again for being alive and
    // active.
    for (const Ref<Transform>& p : people_)
        if (Transform* t = p.get(); t && t->gameObject()->activeInHierarchy())
            targets_.push_back({t->position(), PersonMark});

    GameObject* rocketTarget = nullptr;
    // A missile in flight shows where it goes; otherwise the enemy the next one would choose.
    GameObject* pod = launcher.get();
    if (auto* mechanics = pod ? pod->GetComponent<LauncherMechanics_Handler>() : nullptr)
        if (GameObject* m = mechanics->lastRocket.get())
            if (auto* homing = m->GetComponent<HomingMissile_Launcher>()) rocketTarget = homing->closestTarget.get();
    const bool armed = pod && pod->activeInHierarchy();
    float nearest = INFINITY;
    NPCRegistry* registry = registry_.get();
    std::vector<GameObject*> enemies;
    if (registry)
        for (const Ref<AI>& npc : registry->Npcs)
            if (AI* ai = npc.get();
                ai && ai->gameObject()->CompareTag("Enemy") && ai->gameObject()->activeInHierarchy())
                enemies.push_back(ai->gameObject());
    for (GameObject* e : enemies) {
        // Range is measured from the robot, but the rocket's candidate below is chosen by distance
        // from the pod.
        float d = Vec3::Distance(e->transform()->position(), at);
        if (d > markRange) continue;
        targets_.push_back({e->transform()->position() + Vector3(0, markHeight, 0), EnemyMark});
        if (armed && !rocketTarget) {
            float fromPod = Vec3::Distance(e->transform()->position(), pod->transform()->position());
            if (fromPod < nearest) {
                nearest = fromPod;
                targets_.back().kind = RocketMark;
            }
        }
    }
    // Only the nearest of the candidates keeps the rocket's mark.
    bool seen = false;
    // Each enemy nearer than those before it was marked, so the last one marked is the nearest.
    // With pod distances 30, 20 and 25 the first two carry the mark; walking backwards keeps it on
    // 20 and returns 30 to EnemyMark.
    for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
        if (it->kind != RocketMark) continue;
        if (seen) it->kind = EnemyMark;
        seen = true;
    }
    // A missile's target is marked even beyond markRange, where the loop above skipped it.
    if (rocketTarget && rocketTarget->CompareTag("Enemy"))
        targets_.push_back({rocketTarget->transform()->position() + Vector3(0, markHeight, 0), RocketMark});
}

void CombatHud::Paint(UiPainter& painter) {
    Camera* view = Camera::main();
    // Once the level is over its dialog has the screen.
    if (!view || Camera::WorldCamera() != view || GameConstants::levelComplete || GameConstants::levelFailed) return;
    const MarkerPalette& pal = MarkerPalette::Current();
    const UiRect box = painter.frame().WindowBounds();
    if (box.width <= 0 || box.height <= 0) return;
    // Sizes are written for a window 720 high: 1080 gives 1.5, while 360 would give 0.5 and is
    // held at 0.6 to stay readable.
    const float k = std::max(0.6f, box.height / 720.0f);
    const Vector2 corner{box.x, box.y};
    Shapes s(painter);

    for (const Target& t : targets_) {
        CombatCues::EdgeMark m =
            CombatCues::PlaceMark(view->WorldToViewportPoint(t.position), box.width, box.height, edgeMargin * k);
        // PlaceMark works from the box's size alone, so the box's own corner is added here.
        Vector2 p = corner + m.position;
        Color c = t.kind == EnemyMark ? pal.enemy : t.kind == RocketMark ? pal.rocketTarget : pal.person;
        if (!m.onScreen) {
            s.Arrow(p, m.angle, (t.kind == EnemyMark ? 13 : 17) * k, c);
        } else if (t.kind == EnemyMark) {
            // 180 degrees points the arrow down at the enemy, above which markHeight has lifted
            // the mark.
            s.Arrow(p, 180, 9 * k, c);
        } else if (t.kind == RocketMark) {
            // Brackets round the target.
            float r = 18 * k, l = 8 * k, w = 3 * k;
            for (Vector2 d : {Vector2(-1, -1), Vector2(1, -1), Vector2(1, 1), Vector2(-1, 1)}) {
                // q is a corner of the square and both bars run inwards from it. At k 1 the upper
                // left corner lies at (-18,-18) from p, with bars to (-10,-18) and (-18,-10).
                Vector2 q = p + d * r;
                s.Bar(q, q - Vector2(d.x * l, 0), w, c);
                s.Bar(q, q - Vector2(0, d.y * l), w, c);
            }
            s.Arrow(p, 180, 7 * k, c);
        } else {
            s.Diamond(p, 11 * k, c);
            s.Diamond(p, 5 * k, Faded(Color{1, 1, 1, 1}, 0.9f));
        }
    }

    const double now = Time::unscaledTime();
    UiFrame sightFrame;
    if (RectTransform* r = sight.get(); r && UiLayout::Compute(*r->gameObject(), sightFrame)) {
        // The sight has its own frame, so its centre is converted to window pixels, the space
        // Shapes expects.
        const Vector2 c = sightFrame.ToWindow(sightFrame.rect.center());
        const float hit = marks_.HitStrength(now), kill = marks_.KillStrength(now);
        auto ticks = [&](float inner, float outer, float width, const Color& col) {
            for (float a : {45.0f, 135.0f, 225.0f, 315.0f}) {
                Vector2 d{std::sin(glm::radians(a)), -std::cos(glm::radians(a))};
                s.Bar(c + d * inner, c + d * outer, width, col);
            }
        };
        // Kill ticks move outwards as they fade: at strength 1 they span 20 to 42, at 0.5 they
        // span 25 to 47 with alpha factor 0.7. The factor 1.4 keeps them at full strength until
        // about 0.71.
        if (kill > 0)
            ticks((20 + 10 * (1 - kill)) * k, (42 + 10 * (1 - kill)) * k, 5 * k, Faded(pal.kill, kill * 1.4f));
        // The added 0.4 keeps a fading hit visible until its strength reaches zero, when the ticks
        // vanish at once.
        if (hit > 0) ticks(14 * k, 26 * k, 3 * k, Faded(pal.hit, 0.4f + hit));
    }

    if (Transform* self = robot.get()) {
        const Vector2 centre = corner + Vector2(box.width, box.height) * 0.5f;
        // The wedges lie on an ellipse inset from the window's edges: 1280 by 720 gives radii of
        // 618 and 338.
        const float rx = box.width * 0.5f - 22 * k, ry = box.height * 0.5f - 22 * k;
        for (const Damage& d : damage_) {
            // Falls evenly from 1 at the shot to 0 after damageSeconds; a renewed entry starts
            // again at 1.
            float a = static_cast<float>(1 - (now - d.time) / damageSeconds);
            float bearing = CombatCues::DamageBearing(view->transform()->forward(), self->position(), d.from);
            Color col = Faded(pal.damage, a);
            // An arrowhead near the edge on the side the shot came from, pointing out at the
            // shooter, with a bar across its back.
            float b = glm::radians(bearing);
            // Bearing 0 places the wedge at the top and 90 at the right, the same convention as
            // Arrow.
            Vector2 out{std::sin(b), -std::cos(b)}, across{std::cos(b), std::sin(b)};
            Vector2 tip = centre + Vector2(out.x * rx, out.y * ry);
            // At k 1 the arrowhead is 30 deep and 52 wide, and the bar's centre line runs 36
            // behind the tip, 68 long.
            Vector2 back = tip - out * (30 * k);
            s.Tri(tip, back + across * (26 * k), back - across * (26 * k), col);
            s.Bar(back - out * (6 * k) + across * (34 * k), back - out * (6 * k) - across * (34 * k), 6 * k, col);
        }
    }
    // Nothing above reaches the painter before this call, so a new shape has to be added ahead of
    // it.
    s.Flush();
}

void CombatHud::Register(TypeRegistry& r) {
    r.Type<CombatHud>("CombatHud")
        .Field("sight", &CombatHud::sight)
        .Field("robot", &CombatHud::robot)
        .Field("launcher", &CombatHud::launcher)
        .Field("killSound", &CombatHud::killSound)
        .Field("markRange", &CombatHud::markRange)
        .Field("edgeMargin", &CombatHud::edgeMargin)
        .Field("damageSeconds", &CombatHud::damageSeconds)
        .Field("markHeight", &CombatHud::markHeight);
}
