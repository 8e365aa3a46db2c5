#pragma once
#include <functional>

#include "platform/core/Event.h"
#include "platform/core/Object.h"

/// The buttons of the level-complete, tutorial-end and level-failed panels: they set the
/// session flags that route the next scene start, then ask the coordinator to reload.
class LevelEndHandler : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    using NextButtonPressed = Event<>;
    using RestartButtonPressed = Event<>;
    static inline NextButtonPressed OnNextPressed;
    /// Restart or home.
    static inline RestartButtonPressed OnRestartPressed;

    void NextClicked();
    void RestartClicked();
    void HomeClicked();
    /// Asks for a rewarded video that unlocks the next level.
    void WatchVideoClicked();
    /// Shows the replay of the run that just ended (the app plays it in place of the game).
    void WatchReplayClicked();
    /// Set by the app: plays the replay of this run. Unset (tests, tools), the button does nothing.
    static inline std::function<void()> watchReplay;
    /// The router hands over the completed video asked for by WatchVideoClicked.
    void RewardedVideoComplete();
};
