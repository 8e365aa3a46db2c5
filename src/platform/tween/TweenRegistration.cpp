/*
 * Gives the easing curves their text names in the shared TypeRegistry.
 */
#include "platform/tween/TweenRegistration.h"

#include "platform/core/Registry.h"
#include "platform/tween/Tween.h"

void RegisterTweenTypes() {
    TypeRegistry& r = TypeRegistry::Get();
    // The names carry no values, so they must stand in the order of Easing's enumerators; a new
    // curve takes the same place in both lists.
    r.Enum<Easing>({"Linear",    "InQuad",    "OutQuad",    "InOutQuad",   "InCubic",   "OutCubic",   "InOutCubic",
                    "InQuart",   "OutQuart",  "InOutQuart", "InQuint",     "OutQuint",  "InOutQuint", "InSine",
                    "OutSine",   "InOutSine", "InExpo",     "OutExpo",     "InOutExpo", "InCirc",     "OutCirc",
                    "InOutCirc", "InBounce",  "OutBounce",  "InOutBounce", "InElastic", "OutElastic", "InOutElastic",
                    "InBack",    "OutBack",   "InOutBack"});
}
