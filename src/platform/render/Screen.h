#pragma once

/// The size in pixels of what the game draws to: the window's drawable area, or the size given
/// on the command line in headless runs (1280x720 unless told otherwise).
class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    /// Set by the window when it opens or is resized, and by the app for headless runs.
    static void SetSize(int w, int h) {
        width_ = w > 0 ? w : 1;
        height_ = h > 0 ? h : 1;
    }

private:
    static inline int width_ = 1280;
    static inline int height_ = 720;
};
