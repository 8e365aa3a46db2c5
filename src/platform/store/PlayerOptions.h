#pragma once
#include <functional>
#include <string>

/// The player's desktop options: window, picture and look controls. They live in the store
/// under keys of their own ("options.*"), beside the game's keys; the options screen edits
/// them, Save keeps them and Apply hands them to whoever makes them real (the app: window,
/// renderer, frame loop and input).
struct PlayerOptions {
    bool fullscreen = false;
    /// Display for fullscreen, 0 the first.
    int display = 0;
    /// Window size when not fullscreen.
    int windowWidth = 1280;
    int windowHeight = 720;
    /// Share of the window's size the world is drawn at (0.25..1); 0 lets the game choose (lower
    /// on a software rasteriser).
    float renderScale = 0;
    /// Frames per second at most; 0 for no cap.
    int frameCap = 0;
    bool vsync = true;
    /// Factors on the look speed of mouse and touch drags, and of the right stick (0.2..3).
    float lookSensitivity = 1;
    float stickSensitivity = 1;
    bool invertY = false;

    /// Accessibility. Text size as a factor on every text (1..1.5).
    float textScale = 1;
    /// Colours of the sight, the HUD and the markers: 0 the game's own, 1 safe for red-green
    /// colour blindness (blue and orange), 2 safe for blue-yellow colour blindness (teal and
    /// magenta). With 1 and 2 the sight's states also differ in shape.
    int palette = 0;
    /// Captions for sound cues and opening scenes.
    bool captions = false;
    /// Flying lasts while the fly key is held, instead of a press taking off and the next landing.
    bool holdToFly = false;
    /// A press of fire starts firing and the next stops it, instead of firing while held.
    bool toggleFire = false;
    /// No camera shake and no slow-motion zoom.
    bool reduceMotion = false;
    /// Opaque, outlined HUD panels and texts.
    bool highContrast = false;

    /// The stored options; values out of range (a hand-edited store) are brought into range.
    static PlayerOptions Load();
    /// Writes every option to the store.
    void Save() const;
    /// Brings every value into its range.
    void Clamp();
    bool operator==(const PlayerOptions&) const = default;

    /// The options in force now (Load at start-up, then every Apply).
    static PlayerOptions& Current();
    /// Makes `o` current, stores it and calls the applier.
    static void Apply(const PlayerOptions& o);
    /// Makes the stored options current again and applies them, writing nothing (the store was
    /// changed behind the options' back: scenarios, tests).
    static void Reload();
    /// Set by the app: makes the options real (headless runs leave it empty).
    static inline std::function<void(const PlayerOptions&)> applier;

    static constexpr const char* kPrefix = "options.";
};
