#include "combat/HomingMissile_Launcher.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/physics/Collision.h"
#include "platform/tween/Tween.h"

void HomingMissile_Launcher::Start() {
    auto enemies = GameObject::FindGameObjectsWithTag("Enemy");
    enemiesInScene.assign(enemies.begin(), enemies.end());
    rocketLauncher = GameObject::FindWithTag("Launcher");
    noTarget = GameObject::FindWithTag("RocketDistraction");
    fireRocket();

    // The first leg runs along world z whatever the robot's heading; only its small x and y
    // offsets scale with the frame time.
    Vector3 from = rocketLauncher ? rocketLauncher->transform()->position() : transform()->position();
    float dt = Time::deltaTime();
    Vector3 p{from.x + 10 * dt, from.y + static_cast<float>(Random::Range(10, 13)) * dt,
              from.z + static_cast<float>(Random::Range(10, 12))};
    Tween::MoveTo(gameObject(), p, 0.5f, Easing::OutExpo, "onCompletePart1");
}

void HomingMissile_Launcher::LateUpdate() { fireRocket(); }

void HomingMissile_Launcher::fireRocket() {
    if (!enemiesInScene.empty() && enemiesInScene.front())
        closestTarget = findClosestTarget();
    else
        closestTarget = noTarget;
}

GameObject* HomingMissile_Launcher::findClosestTarget() {
    GameObject* launcher = rocketLauncher.get();
    Vector3 from = launcher ? launcher->transform()->position() : transform()->position();
    float best = INFINITY;
    for (const Ref<GameObject>& entry : enemiesInScene) {
        GameObject* e = entry.get();
        if (!e) continue;
        float d = Vec3::Distance(e->transform()->position(), from);
        if (d < best) {
            temp = e;
            best = d;
        }
    }
    return temp.get();
}

void HomingMissile_Launcher::onCompletePart1() {
    // With neither an enemy nor a distraction object there is nowhere to go: the missile stays
    // where its first leg ended.
    GameObject* target = closestTarget.get();
    if (!target) return;
    Vector3 at = target->transform()->position();
    transform()->LookAt(at);
    Tween::MoveTo(gameObject(), at, 1.0f, Easing::OutExpo);
}

void HomingMissile_Launcher::OnCollisionEnter(Collision& collision) {
    GameObject* other = collision.gameObject;
    // An enemy's collider may sit on a child of its body: the body's object carries the tag.
    if (other && !other->CompareTag("Enemy") && collision.transform) other = collision.transform->gameObject();
    if (other && other->CompareTag("Enemy")) ApplyDamage(other);
    CreateExplosion();
}

void HomingMissile_Launcher::ApplyDamage(Ref<GameObject> enemy) { RocketFired.Raise(enemy.get(), this); }

void HomingMissile_Launcher::CreateExplosion() {
    if (!explosion) return;
    // The blast plays out in a few seconds; its copy goes with it.
    Destroy(Instantiate(explosion, transform()->position(), transform()->rotation()), 4.0);
}

void HomingMissile_Launcher::DestroyGameobject() { Destroy(gameObject()); }

void HomingMissile_Launcher::Register(TypeRegistry& r) {
    r.Type<HomingMissile_Launcher>("HomingMissile_Launcher")
        .State("closestTarget", &HomingMissile_Launcher::closestTarget)
        .State("rocketLauncher", &HomingMissile_Launcher::rocketLauncher)
        .Field("explosion", &HomingMissile_Launcher::explosion)
        .State("noTarget", &HomingMissile_Launcher::noTarget)
        .State("enemiesInScene", &HomingMissile_Launcher::enemiesInScene)
        .State("temp", &HomingMissile_Launcher::temp)
        .Op("fireRocket", &HomingMissile_Launcher::fireRocket)
        .Op("onCompletePart1", &HomingMissile_Launcher::onCompletePart1)
        .Op("ApplyDamage", &HomingMissile_Launcher::ApplyDamage)
        .Op("CreateExplosion", &HomingMissile_Launcher::CreateExplosion)
        .Op("DestroyGameobject", &HomingMissile_Launcher::DestroyGameobject);
}
