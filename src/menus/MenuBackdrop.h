#pragma once
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

/// The main menu's live backdrop: the city seen from a slowly circling camera, with the robot
/// the player last chose standing in it. Only a run that draws shows it: without a renderer the
/// flat backdrop stays and nothing is built, so headless runs load and step as before.
class MenuBackdrop : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    /// The backdrop's own city (no traffic, people or navigation): inactive in the data, woken
    /// here one frame after the menu first shows, so that the menu's first frame is not kept
    /// waiting for the build.
    Ref<GameObject> city;
    /// The camera and what it circles; shown together with the city.
    Ref<GameObject> stage;
    /// The camera's pivot: turns around the vertical axis.
    Ref<GameObject> orbit;
    /// One robot preview per robot, in the robot screen's order; the chosen one is shown.
    std::vector<Ref<GameObject>> robots;
    /// The flat pictures drawn instead of the city; hidden while the city shows.
    std::vector<Ref<GameObject>> flat;
    /// Shown with the city: the soft dim band that keeps the buttons legible over it.
    std::vector<Ref<GameObject>> overlay;
    /// Degrees per second of the camera's circling (real time); still with reduce motion.
    float orbitSpeed = 4;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    /// The city shows behind the menu.
    bool live() const { return live_; }

private:
    Routine Wake();
    void Show(bool on);
    bool live_ = false;
};
