#pragma once
#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"

/// A blip on the HUD's mini-map for a point of the city: placed by the point's offset from the
/// robot, turned with the view so that up on the map is where the camera looks, and held at the
/// rim (pointing the way) while the point is out of the map's range. Drawn only while the map
/// is shown.
class MapMarker : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    /// The point in the city this blip stands for.
    Ref<Transform> target;
    /// The robot, the map's centre.
    Ref<Transform> player;
    /// The view whose heading is up on the map (the player's camera); none: north is up.
    Ref<Transform> view;
    /// The map's disc on the HUD; its centre is the robot.
    Ref<RectTransform> mapArea;
    /// Metres from the robot to the map's rim.
    float range = 120;
    /// Reference units from the map's centre to its rim.
    float radius = 78;

    void LateUpdate() override;

    /// Where on the map (from its centre, in reference units) a point `offset` metres from the
    /// robot lies, seen with the given heading (degrees about y).
    static Vector2 MapOffset(Vector3 offset, float headingDegrees, float range, float radius);
};
