/*
 * Switches its own object off at the start if the tutorial is stored as done; otherwise an
 * entering player car freezes the linked car's body and enables the button's animator.
 */
#include "missions/Tutorial_Show_Enabler.h"

#include "platform/anim/Animator.h"
#include "platform/core/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/PlayerPrefs.h"
#include "session/MyPlayerPrefs.h"

void Tutorial_Show_Enabler::Start() {
    // With nothing stored the value reads as 0, so a new player keeps the trigger.
    if (PlayerPrefs::GetInt(MyPlayerPrefs::Tutorial_Done, 0) == 1) gameObject()->SetActive(false);
}

void Tutorial_Show_Enabler::OnTriggerEnter(Collider& other) {
    // The tag is checked on the root object, so a collider nested deep inside the car counts too.
    if (!other.transform()->root()->gameObject()->CompareTag("PlayerCar")) return;
    if (GameObject* c = car.get())
        if (auto* body = c->GetComponent<Rigidbody>()) body->SetIsKinematic(true);
    if (GameObject* b = transformButton.get())
        if (auto* animator = b->GetComponent<Animator>()) animator->SetEnabled(true);
}

void Tutorial_Show_Enabler::Register(TypeRegistry& r) {
    r.Type<Tutorial_Show_Enabler>("Tutorial_Show_Enabler")
        .Field("transformButton", &Tutorial_Show_Enabler::transformButton)
        .Field("car", &Tutorial_Show_Enabler::car);
}
