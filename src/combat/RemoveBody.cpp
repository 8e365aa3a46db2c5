/*
 * Hands the delay to Destroy itself, so no per-frame code counts it.
 */
#include "combat/RemoveBody.h"
#include "platform/core/Registry.h"

void RemoveBody::OnEnable() { Destroy(gameObject(), bodyStayTime); }

void RemoveBody::Register(TypeRegistry& r) {
    r.Type<RemoveBody>("RemoveBody").Field("bodyStayTime", &RemoveBody::bodyStayTime);
}
