/*
 * Passes a button press on to the menus' shared click helper and keeps no state.
 */
#include "menus/Testing.h"

#include "menus/MenuCommon.h"
#include "platform/core/Registry.h"

void Testing::ButtonClicked() { Menus::Click(); }

void Testing::Register(TypeRegistry& r) { r.Type<Testing>("Testing").Op("ButtonClicked", &Testing::ButtonClicked); }
