#pragma once
#include <string>

class GameObject;

/// The desktop class of the game's native utility plug-in: its "showToast"(text) draws the text
/// as a short message at the bottom of the screen (prefab Toast) and writes "Toast: " + text to
/// the log. A new toast replaces the one on screen.
class ToastPlugin {
public:
    /// Registers the plug-in's operations with NativeBridge under the class name the game uses.
    static void Install(const std::string& className);
    static void showToast(const std::string& message) { showToast(message, seconds); }
    /// The same, staying on screen for that many seconds of real time.
    static void showToast(const std::string& message, double forSeconds);
    /// The toast on screen, or null.
    static GameObject* Current();
    /// How long a toast stays, in seconds of real time.
    static inline double seconds = 2.5;
};
