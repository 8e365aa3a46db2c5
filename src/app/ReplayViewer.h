#pragma once
#include <string>
#include <vector>

#include "menus/ReplayListScreen.h"
#include "platform/core/Mathf.h"
#include "platform/core/Ref.h"

union SDL_Event;
class Camera;
class GameObject;

/// Watching a replay in a window: the player's own controls (read from the devices directly,
/// since the game's input is the recording's), the pace, and the view it is drawn from. Nothing
/// here touches what the replayed game reads: its own camera goes on as recorded, and the views
/// are drawn by a camera of the viewer's that is switched on only while a frame is drawn.
///
/// Keys: Space pause, . (period) one frame on while paused, - and + (or [ ]) slower and faster
/// (0.25x to 4x), Left and Right ten seconds back and on, 1 the robot's camera, 2 a free camera
/// (W A S D, Q E, the mouse with a button held, or a pad's sticks), 3 the director's camera (it
/// cuts to each kill, rescue and explosion), H the HUD, S (pad Start) saves it under a name,
/// Escape ends the replay.
class ReplayViewer {
public:
    enum class View { Robot, Free, Director };

    void HandleEvent(const SDL_Event& e);
    /// Recorded frames to run now for `realSeconds` of wall time, given the next frames' steps.
    double speed() const { return speed_; }
    bool paused() const { return paused_; }
    /// Takes a pending single step (once).
    bool TakeStep();
    /// Seconds to jump by (negative: back), once; 0 when none is asked for.
    double TakeJump();
    bool quitRequested() const { return quit_; }
    /// The save panel is up: the keys type into it (Return saves, Escape leaves it; a pad's A
    /// takes the name given, B leaves it), and playback waits.
    /// The suggested name stands until the player edits it: the first typed text replaces it,
    /// an editing key (arrows, Home, End, Backspace, Delete) starts from it.
    void SetNaming(ReplayNamePanel* panel) {
        naming_ = panel;
        suggestionUntouched_ = true;
    }
    bool naming() const { return static_cast<bool>(naming_); }
    /// S was pressed: keep this replay among the player's saved ones (once).
    bool TakeSave() {
        bool s = save_;
        save_ = false;
        return s;
    }
    View view() const { return view_; }
    void SetView(View v);
    bool hudShown() const { return hudShown_; }
    void SetHudShown(bool shown) { hudShown_ = shown; }

    /// After each replayed frame: what the director cuts to.
    void Watch();
    /// Before drawing: moves the free camera by `realSeconds` and switches the viewer's camera on
    /// for a view other than the robot's. After drawing: off again.
    void BeforeDraw(double realSeconds);
    void AfterDraw();
    /// What the view shows now, for the window title and the log ("director: kill").
    std::string Describe() const;

private:
    void HandleNaming(const SDL_Event& e);
    Ref<ReplayNamePanel> naming_;
    bool suggestionUntouched_ = false;
    Camera* ViewCamera();
    bool PlaceFreeCamera();
    View view_ = View::Robot;
    double speed_ = 1;
    bool paused_ = false, step_ = false, quit_ = false, hudShown_ = true, save_ = false;
    double jump_ = 0;
    Ref<Camera> camera_;
    // The free camera.
    bool freePlaced_ = false;
    Vector3 freePos_{0, 0, 0};
    float yaw_ = 0, pitch_ = 15;
    bool dragging_ = false;
    // The director.
    std::vector<Ref<GameObject>> enemies_;
    std::vector<Ref<GameObject>> explosions_;
    std::string shot_ = "robot";
    Vector3 shotTarget_{0, 0, 0};
    Vector3 shotFrom_{0, 0, 0};
    double shotUntil_ = 0;
    int logListener_ = 0;
    bool rescueSeen_ = false;

public:
    ReplayViewer();
    ~ReplayViewer();
    ReplayViewer(const ReplayViewer&) = delete;
    ReplayViewer& operator=(const ReplayViewer&) = delete;
};
