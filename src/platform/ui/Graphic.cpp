/*
 * Looks the element's RectTransform up anew on each call, without caching.
 */
#include "platform/ui/Graphic.h"

#include "platform/ui/RectTransform.h"

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }
