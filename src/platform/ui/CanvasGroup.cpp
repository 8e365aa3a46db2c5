/*
 * Makes the group's settings known to the type registry by name; the class itself only holds these
 * values.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/Registry.h"

void CanvasGroup::Register(TypeRegistry& r) {
    r.Type<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}
