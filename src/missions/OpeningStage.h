#pragma once
#include <random>
#include <vector>

#include "platform/core/Object.h"

class Animation;
class PathFollower;
class WaypointPath;

/// Brings an opening to life around its camera for as long as the camera is live: the actors'
/// shots fly as streaks from their muzzles, the city's people near the scene run from it, and the
/// city's cars stay clear of the people in the scene and of the lens.
///
/// Everything it does is for the eye and is undone when the camera goes: a car is only held in
/// its looks (its body, collider and route carry on as they would, so it is where it would have
/// been when play begins), people go back to walking their own route, and the shots hurt nobody.
/// Its numbers come from a generator of its own, never from the game's.
class OpeningStage : public Behaviour {
public:
    static void Register(TypeRegistry& r);

    /// The muzzle-flash nodes of the actors who fire: each time a flash lights (its scale grows
    /// from nothing) a round flies along the gun's barrel.
    std::vector<Ref<Transform>> shooters;
    /// Metres a round flies when it meets nothing.
    float shotRange = 45;
    /// How far a round strays from the barrel's line, as a slope.
    float shotSpread = 0.035f;

    /// Where the trouble is: people run from it, and cars keep `sceneRadius` metres off it.
    Vector3 threat{0, 0, 0};
    float sceneRadius = 8;
    /// The city's pedestrians (children with a path follower and an animation player).
    Ref<GameObject> people;
    /// People closer than this to the threat run off.
    float fleeRadius = 32;
    float runSpeed = 4.2f;
    /// The city's traffic (children with a path follower).
    Ref<GameObject> traffic;
    /// People in the scene no car may come near, and how near.
    std::vector<Ref<Transform>> victims;
    float victimRadius = 6;
    /// How deep in front of the lens the view is kept clear; 0: as far as the threat and `sceneRadius`.
    float sightDepth = 0;
    /// How deep behind the lens cars are kept back too: the lens moves and turns as the opening
    /// plays, and a car stopped just behind it would come into view.
    float behindLens = 10;
    /// Metres a car takes to stop once it nears a kept-clear place.
    float brakeDistance = 8;
    /// Metres a held car stays off a kept-clear place (a car's length, so that no part of it shows
    /// at the edge of the view).
    float clearance = 4.5f;
    /// Gaps kept between cars stopped one behind the other.
    float queueGap = 6.5f;

    /// Rounds fired, people running and cars held in this opening.
    int shotsFired = 0;
    int peopleFleeing = 0;
    int carsHeld = 0;

    // The rules, free of the scene so that they can be checked on their own.
    /// Whether `p` lies in the view of a lens at `lens` looking along `forward` (only its heading on
    /// the ground counts), `depth` metres deep and `halfWidth` (the tangent of half the
    /// horizontal field) wide, with a strip `behind` metres deep behind the lens (as wide as the view
    /// is `behind` metres out), all widened by `margin` on every side.
    static bool InSight(Vector3 lens, Vector3 forward, float halfWidth, float depth, float behind, float margin,
                        Vector3 p);
    /// Whether `p` is on the ground within `radius` of `centre`.
    static bool Near(Vector3 centre, float radius, Vector3 p);
    /// Metres a car going `speed` covers `t` seconds after it starts braking to stop in `distance`.
    static float BrakeTravel(float speed, float distance, float t);
    /// +1 to run on along a route from `at` towards point `toward`, -1 to run back the other way:
    /// whichever takes the person away from `threat`.
    static int FleeWay(Vector3 at, Vector3 toward, Vector3 threat);
    /// Moves `at` by `metres` along a route's points heading for `points[toward]`, stepping `way`
    /// (+1 or -1) through the points; wraps on a closed route, halts at an open route's ends.
    static void Walk(const std::vector<Vector3>& points, bool closed, int way, int& toward, Vector3& at, float metres);

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Shooter {
        Ref<Transform> muzzle;
        bool lit = false;
    };
    struct Runner {
        Ref<GameObject> person;
        std::vector<Vector3> points;
        bool closed = false;
        int toward = 0;
        int way = 1;
    };
    struct Piece {
        Ref<Transform> node;
        Vector3 position;
        Quaternion rotation;
    };
    struct Car {
        Ref<GameObject> car;
        /// In a kept-clear place when the opening began: it may drive out, and is held only
        /// once it has.
        bool startedInside = false;
        bool held = false;
        Vector3 stopFrom{0, 0, 0};
        Quaternion heading{1, 0, 0, 0};
        float speed = 0;
        float stopIn = 0;
        float braking = 0;
        /// Its looks (every child without a collider) as the car's prefab placed them.
        std::vector<Piece> looks;
    };

    bool KeptClear(Vector3 p, float margin) const;
    void Fire(Transform& muzzle);
    void StartRunning(GameObject& person, PathFollower& follower, const WaypointPath& route);
    void Hold(Car& c);
    void ShowHeld(Car& c, float dt);

    std::vector<Shooter> shooters_;
    std::vector<Runner> runners_;
    std::vector<Car> cars_;
    std::minstd_rand rng_{20270104};
    Vector3 lens_{0, 0, 0};
    Vector3 lensForward_{0, 0, 1};
    float halfWidth_ = 0.6f;
    float depth_ = 0;
};
