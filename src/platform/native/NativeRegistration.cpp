/*
 * Passes the shared TypeRegistry to Toast, which describes its own fields.
 */
#include "platform/native/NativeRegistration.h"

#include "platform/core/Registry.h"
#include "platform/native/Toast.h"

void RegisterNativeTypes() {
    TypeRegistry& r = TypeRegistry::Get();
    Toast::Register(r);
}
