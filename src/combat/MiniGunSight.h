#pragma once
#include <vector>

#include "platform/core/Object.h"

class HeroCamera;
class MiniGun_FireScript_Handler;

/// Keeps the HUD's minigun sight over the point the gun aims at: where its aiming line struck
/// this frame, or the line's end in open sky. Its marks (the crosshairs and indicators that the
/// gun switches) show only while the gun is mounted and the robot's camera draws the world
/// from behind the robot (not while it frames a kill).
class MiniGunSight : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    Ref<MiniGun_FireScript_Handler> miniGun;
    Ref<GameObject> marks;

    /// After the gun's aiming line and the camera have moved.
    void LateUpdate() override;

private:
    /// The player's palette on the marks: colours safe for colour blindness, and the firing
    /// crosshair turned into an X so that the two states differ in shape as well.
    void ApplyPalette(int palette);
    struct Mark {
        Ref<GameObject> object;
        Color color;
        Quaternion rotation;
    };
    std::vector<Mark> marks_;
    int palette_ = -1;
    Ref<HeroCamera> follow_;
};
