#pragma once
#include "platform/core/Object.h"

/// Fades and locks a whole UI subtree: its alpha multiplies every colour below it, and with
/// `interactable` false or `blocksRaycasts` false nothing below takes the pointer.
class CanvasGroup : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    /// Starts afresh instead of combining with the groups above.
    bool ignoreParentGroups = false;
};
