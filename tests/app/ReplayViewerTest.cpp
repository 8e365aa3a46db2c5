#include <SDL.h>

#include "app/ReplayViewer.h"
#include "menus/MenusRegistration.h"
#include "menus/ReplayListScreen.h"
#include "platform/core/Prefab.h"
#include "platform/native/NativeRegistration.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiModule.h"
#include "platform/ui/UiRegistration.h"
#include "support/GameTest.h"

namespace {

SDL_Event Key(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    return e;
}
SDL_Event Typed(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    return e;
}
SDL_Event Pad(Uint8 button) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = button;
    return e;
}

// While a watched replay's save panel is up, the viewer's keys edit the name (the game's own
// input is the recording's and never reaches it), Return or a pad's A saves what stands, Escape
// or B leaves without saving; none of it moves the replay on or changes the view.
class ReplayViewerNaming : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        SceneFiles::SetAssetsRoot(SKYGUARD_SOURCE_DIR "/assets");
        RegisterUiTypes();
        RegisterNativeTypes();
        RegisterMenusTypes();
        engine.AddModule(&ui);
    }
    /// Shows the panel with `suggested`, feeds the events, and returns what was saved.
    std::optional<std::string> Name(const std::string& suggested, const std::vector<SDL_Event>& events) {
        std::optional<std::string> saved;
        ReplayNamePanel* panel = ReplayNamePanel::Show(suggested, [&](const std::string& n) { saved = n; });
        EXPECT_NE(panel, nullptr);
        viewer.SetNaming(panel);
        for (const SDL_Event& e : events) viewer.HandleEvent(e);
        EXPECT_FALSE(viewer.naming());
        EXPECT_FALSE(viewer.paused());
        EXPECT_FALSE(viewer.quitRequested());
        EXPECT_EQ(viewer.view(), ReplayViewer::View::Robot);
        engine.Frame(1.0 / 60);
        return saved;
    }
    UiModule ui;
    ReplayViewer viewer;
};

TEST_F(ReplayViewerNaming, KeysAndPadEditAcceptOrLeaveTheName) {
    EXPECT_EQ(Name("level3 2027-01-04", {Key(SDLK_BACKSPACE), Key(SDLK_BACKSPACE), Typed("05"), Key(SDLK_SPACE),
                                         Typed(" best"), Key(SDLK_p), Key(SDLK_RETURN)}),
              "level3 2027-01-05 best");
    EXPECT_EQ(Name("level3", {Key(SDLK_HOME), Typed("my "), Key(SDLK_END), Key(SDLK_ESCAPE)}), std::nullopt);
    // Typing straight away replaces the suggestion; an editing key first keeps it.
    EXPECT_EQ(Name("level1 2027-01-04 20-31", {Typed("night"), Typed(" 1"), Key(SDLK_RETURN)}), "night 1");
    EXPECT_EQ(Name("level1", {Key(SDLK_END), Typed(" night"), Key(SDLK_RETURN)}), "level1 night");
    // A pad player keeps the name given.
    EXPECT_EQ(Name("level8 rescue", {Pad(SDL_CONTROLLER_BUTTON_Y), Pad(SDL_CONTROLLER_BUTTON_A)}), "level8 rescue");
    EXPECT_EQ(Name("level8", {Pad(SDL_CONTROLLER_BUTTON_B)}), std::nullopt);
}

}
