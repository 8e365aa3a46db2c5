/*
 * Registers the mask by name, with no fields of its own.
 */
#include "platform/ui/RectMask2D.h"

#include "platform/core/Registry.h"

void RectMask2D::Register(TypeRegistry& r) { r.Type<RectMask2D>("RectMask2D"); }
