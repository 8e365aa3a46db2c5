#pragma once
#include "platform/core/Object.h"
#include "platform/physics/Physics.h"

class HeroCtrl;

/// View mode of the follow camera; this game uses ThirdPerson and Orbit.
enum class CameraState : int32_t { FirstPerson = 0, ThirdPerson = 1, Orbit = 2 };

/// This frame's touch input of the camera.
struct CamInput {
    float mX = 0;
    float mY = 0;
    float mSW = 0;
};

/// Places the game camera behind and above the robot it sits on: follows the robot's yaw while
/// the stick moves, orbits freely while it rests, and pulls in when a wall is in the way.
class HeroCamera : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    int collisionLayers = Physics::AllLayers;
    float heroHeight = 2;
    float heroDistance = 5;
    float minDistance = 2;
    float maxDistance = 10;
    int zoomRate = 200;
    float zoomDampening = 5;
    float xSpeed = 200;
    float ySpeed = 200;
    bool invertMouseY = false;
    float rotationDampening = 3;
    float offsetFromWall = 0.1f;
    bool useIdleOrbit = true;
    CameraState camState = CameraState::ThirdPerson;
    Ref<Transform> cam;
    Ref<Transform> hero;
    int minAngleY = -50;
    int maxAngleY = 60;
    float xAngl = 0;
    float yAngl = 0;
    float curDist = 0;
    float desDist = 0;
    float finalDist = 0;
    Ref<HeroCtrl> hCtrl;
    CamInput camInput;

    void Start() override;
    /// Every frame after movement and animation: places the camera.
    void LateUpdate() override;

private:
    void Place(bool orbit);
};
