/*
 * Registers the animation components; the WrapMode names follow the order of its enumerators and
 * must change with them.
 */
#include "platform/anim/AnimRegistration.h"

#include "platform/anim/Animation.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/core/Registry.h"

void RegisterAnimTypes() {
    TypeRegistry& r = TypeRegistry::Get();
    r.Enum<WrapMode>({"Default", "Once", "Loop", "PingPong", "ClampForever"});
    Animation::Register(r);
    Animator::Register(r);
}
