/*
 * Gathers the registration of the menu types into one call, so that startup code needs to know a
 * single function and not every screen.
 */
#include "menus/MenusRegistration.h"

#include "menus/AboutUsHandler.h"
#include "menus/DailyAwardHandler.h"
#include "menus/LevelSelectionScript.h"
#include "menus/MainMenuHandler.h"
#include "menus/MenuBackdrop.h"
#include "menus/OptionsScreen.h"
#include "menus/RateUsHandler.h"
#include "menus/ReplayListScreen.h"
#include "menus/RobotPreview.h"
#include "menus/RobotSelectionHandler.h"
#include "menus/Testing.h"
#include "menus/handleRateUs.h"
#include "menus/settings.h"
#include "platform/core/Registry.h"

void RegisterMenusTypes() {
    // Taken by reference, so every call below adds to the one shared registry. A new menu type
    // needs its own line here as well as its static Register method.
    TypeRegistry& r = TypeRegistry::Get();
    OptionsScreen::Register(r);
    DailyAwardHandler::Register(r);
    MainMenuHandler::Register(r);
    settings::Register(r);
    RateUsHandler::Register(r);
    handleRateUs::Register(r);
    AboutUsHandler::Register(r);
    Testing::Register(r);
    LevelSelectionScript::Register(r);
    RobotSelectionHandler::Register(r);
    RobotPreview::Register(r);
    MenuBackdrop::Register(r);
    ReplayListScreen::Register(r);
    ReplayNamePanel::Register(r);
}
