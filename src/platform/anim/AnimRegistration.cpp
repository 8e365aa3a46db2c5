/*
 * Describes the two animation players and their enumerations to the type registry, so that scene
 * data can set their fields and call their operations by name.
 */
#include "platform/anim/AnimRegistration.h"

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/core/Registry.h"

void RegisterAnimTypes() {
    TypeRegistry& r = TypeRegistry::Get();
    r.Enum<WrapMode>({"Default", "Once", "Loop", "PingPong", "ClampForever"});
    // The list holds names alone, so their order must match the enumerators: Normal first, then
    // UnscaledTime.
    r.Enum<AnimatorUpdateMode>({"Normal", "UnscaledTime"});
    // Stop is overloaded, so the cast picks the form without arguments, which stops every state.
    r.Type<Animation>("Animation")
        .Field("clip", &Animation::clip)
        .Field("clips", &Animation::clips)
        .Field("playAutomatically", &Animation::playAutomatically)
        .Field("wrapMode", &Animation::wrapMode)
        .Field("updateMode", &Animation::updateMode)
        .Op("Stop", static_cast<void (Animation::*)()>(&Animation::Stop))
        .Op("Rewind", &Animation::Rewind);
    // Enabling goes through a getter and SetEnabled rather than a plain member.
    r.Type<Animator>("Animator")
        .Field("runtimeAnimatorController", &Animator::runtimeAnimatorController)
        .Field("avatar", &Animator::avatar)
        .Field("applyRootMotion", &Animator::applyRootMotion)
        .Field("speed", &Animator::speed)
        .Field("updateMode", &Animator::updateMode)
        // An animator may wait switched off in the scene until something starts it.
        .Field("enabled", static_cast<bool (Animator::*)() const>(&Behaviour::enabled),
               static_cast<void (Animator::*)(bool)>(&Behaviour::SetEnabled))
        .Op("SetTrigger", &Animator::SetTrigger)
        .Op("ResetTrigger", &Animator::ResetTrigger);
}
