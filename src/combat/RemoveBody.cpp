/*
 * Queues the object's destruction on enabling, using the delay held then.
 */
#include "combat/RemoveBody.h"

void RemoveBody::OnEnable() { Destroy(gameObject(), bodyStayTime); }
