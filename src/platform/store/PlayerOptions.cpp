/*
 * Keeps the player's settings in range, stored and in force. Load reads them from PlayerPrefs and
 * clamps them; Apply clamps, replaces the shared Current copy, saves and calls the applier; Reload
 * replaces Current from the store and calls the applier without saving. Until one of these two
 * runs, Current holds the defaults.
 */
#include "platform/store/PlayerOptions.h"

#include <algorithm>
#include <cmath>

#include "platform/store/PlayerPrefs.h"

namespace {
// Load and Save both build their keys here, so changing the prefix leaves values saved under the
// old one unread.
std::string Key(const char* name) { return std::string(PlayerOptions::kPrefix) + name; }

// std::clamp lets a NaN through, as every comparison with it is false, so this has to run first.
// Infinity takes the fallback too, not the nearest limit.
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
}

void PlayerOptions::Clamp() {
    display = std::clamp(display, 0, 15);
    windowWidth = std::clamp(windowWidth, 320, 16384);
    windowHeight = std::clamp(windowHeight, 240, 16384);
    renderScale = Finite(renderScale, 0);
    // Zero is a value of its own outside the range, and negatives become it: -1 gives 0, 0.1 gives
    // 0.25 and 2 gives 1. The frame cap works alike, with 5 raised to 15.
    renderScale = renderScale <= 0 ? 0 : std::clamp(renderScale, 0.25f, 1.0f);
    frameCap = frameCap <= 0 ? 0 : std::clamp(frameCap, 15, 1000);
    lookSensitivity = std::clamp(Finite(lookSensitivity, 1), 0.2f, 3.0f);
    stickSensitivity = std::clamp(Finite(stickSensitivity, 1), 0.2f, 3.0f);
    textScale = std::clamp(Finite(textScale, 1), 1.0f, 1.5f);
    palette = std::clamp(palette, 0, 2);
}

PlayerOptions PlayerOptions::Load() {
    // An untouched object supplies the fallbacks, so the defaults are written only in the class.
    PlayerOptions d;
    PlayerOptions o;
    o.fullscreen = PlayerPrefs::GetInt(Key("fullscreen"), d.fullscreen) != 0;
    o.display = PlayerPrefs::GetInt(Key("display"), d.display);
    o.windowWidth = PlayerPrefs::GetInt(Key("windowWidth"), d.windowWidth);
    o.windowHeight = PlayerPrefs::GetInt(Key("windowHeight"), d.windowHeight);
    o.renderScale = PlayerPrefs::GetFloat(Key("renderScale"), d.renderScale);
    o.frameCap = PlayerPrefs::GetInt(Key("frameCap"), d.frameCap);
    o.vsync = PlayerPrefs::GetInt(Key("vsync"), d.vsync) != 0;
    o.lookSensitivity = PlayerPrefs::GetFloat(Key("lookSensitivity"), d.lookSensitivity);
    o.stickSensitivity = PlayerPrefs::GetFloat(Key("stickSensitivity"), d.stickSensitivity);
    o.invertY = PlayerPrefs::GetInt(Key("invertY"), d.invertY) != 0;
    o.textScale = PlayerPrefs::GetFloat(Key("textScale"), d.textScale);
    o.palette = PlayerPrefs::GetInt(Key("palette"), d.palette);
    o.captions = PlayerPrefs::GetInt(Key("captions"), d.captions) != 0;
    o.holdToFly = PlayerPrefs::GetInt(Key("holdToFly"), d.holdToFly) != 0;
    o.toggleFire = PlayerPrefs::GetInt(Key("toggleFire"), d.toggleFire) != 0;
    o.reduceMotion = PlayerPrefs::GetInt(Key("reduceMotion"), d.reduceMotion) != 0;
    o.highContrast = PlayerPrefs::GetInt(Key("highContrast"), d.highContrast) != 0;
    // Stored values may be out of range, so they are clamped before anyone sees them.
    o.Clamp();
    return o;
}

// Writes the fields as they stand, without clamping; Apply calls it on a clamped copy. A new
// option needs the same name here and in Load.
void PlayerOptions::Save() const {
    PlayerPrefs::SetInt(Key("fullscreen"), fullscreen);
    PlayerPrefs::SetInt(Key("display"), display);
    PlayerPrefs::SetInt(Key("windowWidth"), windowWidth);
    PlayerPrefs::SetInt(Key("windowHeight"), windowHeight);
    PlayerPrefs::SetFloat(Key("renderScale"), renderScale);
    PlayerPrefs::SetInt(Key("frameCap"), frameCap);
    PlayerPrefs::SetInt(Key("vsync"), vsync);
    PlayerPrefs::SetFloat(Key("lookSensitivity"), lookSensitivity);
    PlayerPrefs::SetFloat(Key("stickSensitivity"), stickSensitivity);
    PlayerPrefs::SetInt(Key("invertY"), invertY);
    PlayerPrefs::SetFloat(Key("textScale"), textScale);
    PlayerPrefs::SetInt(Key("palette"), palette);
    PlayerPrefs::SetInt(Key("captions"), captions);
    PlayerPrefs::SetInt(Key("holdToFly"), holdToFly);
    PlayerPrefs::SetInt(Key("toggleFire"), toggleFire);
    PlayerPrefs::SetInt(Key("reduceMotion"), reduceMotion);
    PlayerPrefs::SetInt(Key("highContrast"), highContrast);
}

PlayerOptions& PlayerOptions::Current() {
    // Built on the first call. Writing through the returned reference skips the clamping, the
    // saving and the applier.
    static PlayerOptions current;
    return current;
}

void PlayerOptions::Apply(const PlayerOptions& o) {
    // The argument stays untouched, and the applier runs last, when Current and the saved values
    // already agree with what it is given.
    PlayerOptions clamped = o;
    clamped.Clamp();
    Current() = clamped;
    clamped.Save();
    if (applier) applier(clamped);
}

void PlayerOptions::Reload() {
    Current() = Load();
    if (applier) applier(Current());
}
