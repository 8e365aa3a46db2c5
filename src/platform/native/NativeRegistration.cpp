/*
 * Describes Toast to the type registry by name, with remaining entered as state rather than as a
 * field.
 */
#include "platform/native/NativeRegistration.h"

#include "platform/core/Registry.h"
#include "platform/native/Toast.h"
#include "platform/ui/Text.h"

void RegisterNativeTypes() {
    TypeRegistry::Get()
        .Type<Toast>("Toast")
        .Field("message", &Toast::message)
        .Field("duration", &Toast::duration)
        .State("remaining", &Toast::remaining);
}
