#pragma once
#include "platform/core/Object.h"

/// Clips the drawing and the pointer hits of its children to its rectangle (its bounds on
/// screen when rotated).
class RectMask2D : public Behaviour {
public:
    static void Register(TypeRegistry& r);
};
