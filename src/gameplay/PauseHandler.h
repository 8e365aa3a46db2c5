#pragma once
#include "platform/core/Event.h"
#include "platform/core/Object.h"

/// The pause panel's buttons; it sits on the panel itself.
class PauseHandler : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    using RestartButtonPressed = Event<>;
    using ShowControls = Event<GameObject*>;
    /// Restart or home: the coordinator reloads the scene.
    static inline RestartButtonPressed OnRestartPressed;
    /// Resume: the HUD should close the pause panel (given) and show the controls.
    static inline ShowControls ShowGameControls;

    void ResumeClicked();
    void RestartClicked();
    void HomeClicked();
};
