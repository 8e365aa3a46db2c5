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
    /// Set by the app: makes the options real (headless runs leave it empty).
    static inline std::function<void(const PlayerOptions&)> applier;

    static constexpr const char* kPrefix = "options.";
};
