/*
 * Finds the RectTransform on a graphic's own object and registers the two fields that derived
 * types inherit.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/Registry.h"
#include "platform/ui/RectTransform.h"

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

void Graphic::Register(TypeRegistry& r) {
    r.Type<Graphic>("Graphic").Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}
