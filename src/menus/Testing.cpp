/*
 * Passes the button's click to the shared menu click and nothing else.
 */
#include "menus/Testing.h"

#include "menus/MenuCommon.h"

void Testing::ButtonClicked() { Menus::Click(); }
