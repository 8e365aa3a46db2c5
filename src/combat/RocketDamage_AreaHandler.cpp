#include "combat/RocketDamage_AreaHandler.h"

#include "combat/CharacterDamage.h"
#include "platform/core/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "session/SoundManager.h"

void RocketDamage_AreaHandler::OnTriggerEnter(Collider& other) {
    // A missile's collider may sit on a part of it: the body's object carries the tag.
    GameObject* entering = other.gameObject();
    if (!entering->CompareTag("Rocket"))
        if (Rigidbody* body = other.attachedRigidbody()) entering = body->gameObject();
    if (!entering->CompareTag("Rocket")) return;
    if (isEnemy)
        if (auto* target = gameObject()->GetComponentInParent<CharacterDamage>())
            target->ApplyDamage(200, Vector3(0), Vector3(0), transform(), true, false, nullptr, 0);
    StartRoutine(DestroyMissile(entering));
}

Routine RocketDamage_AreaHandler::DestroyMissile(Ref<GameObject> missile) {
    if (GameObject* m = missile.get()) {
        // The missile is built of several meshes: all of them vanish at once, and its exhaust
        // stops, while its smoke already in the air drifts away.
        for (Renderer* r : m->GetComponentsInChildren<Renderer>()) r->SetEnabled(false);
        for (ParticleSystem* p : m->GetComponentsInChildren<ParticleSystem>()) p->emission = false;
    }
    if (auto* s = SoundManager::instance.get()) s->PlayBlastSound();
    co_await Wait(1);
    if (GameObject* m = missile.get()) Destroy(m);
}

void RocketDamage_AreaHandler::Register(TypeRegistry& r) {
    r.Type<RocketDamage_AreaHandler>("RocketDamage_AreaHandler").Field("isEnemy", &RocketDamage_AreaHandler::isEnemy);
}
