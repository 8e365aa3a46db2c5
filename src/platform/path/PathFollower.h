#pragma once
#include <string>

#include "platform/core/Object.h"
#include "platform/path/WaypointPath.h"

/// Moves its object along a WaypointPath at a speed (scripted cars and people): start, stop,
/// pause for a time or until resumed, resume. Moves in Update, on scaled time.
class PathFollower : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    Ref<WaypointPath> path;
    /// Metres per second.
    float speed = 5;
    /// At the end of an open path, jump back to its first point and go on.
    bool loop = false;
    /// Face the direction of travel.
    bool orientToPath = true;
    /// Degrees per second of turning towards the direction of travel; 0 turns at once.
    float turnSpeed = 0;
    /// Start following when the behaviour starts.
    bool followOnStart = false;
    /// Called on every behaviour of `endTarget` (default: this object) that has it, each time the
    /// follower reaches the last point of an open path; empty for none.
    std::string endOperation;
    Ref<GameObject> endTarget;

    /// The point being headed for.
    int currentIndex = 0;
    bool isFollowing = false;
    bool isPaused = false;
    /// Metres moved since the start.
    float distanceTravelled = 0;

    /// Starts moving (towards the first point, after a Stop or at first); while following it only
    /// lifts a pause.
    void StartFollowing();
    /// Stops and rewinds: the next start heads for the first point again.
    void Stop();
    /// Holds still for `seconds` of scaled time, or until Resume() when `seconds` is 0 or less.
    void Pause(float seconds);
    void Resume();
    void SetSpeed(float metresPerSecond) { speed = metresPerSecond; }
    /// How far along the path it is, 0 to 1 (of one lap for a closed path).
    float progress() const;
    /// Seconds left of a timed pause (0 when not in one).
    float pauseRemaining() const { return timedPause_ ? pauseLeft_ : 0.0f; }

    void Start() override;
    void Update() override;

private:
    void Face(const Vector3& heading, float dt);
    float pauseLeft_ = 0;
    bool timedPause_ = false;
    bool warned_ = false;
};
