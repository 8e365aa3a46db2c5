#pragma once
#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"

class NPCRegistry;

/// The enemies on the HUD's mini-map: a dot for each living enemy, placed as the map's own
/// markers are (by its offset from the robot, turned with the view) and held at the rim when
/// out of range. On the map's disc; its centre is the robot.
class RadarBlips : public Behaviour, public UiPaintable {
public:
    static void Register(TypeRegistry& r);
    Ref<Transform> player;
    /// The view whose heading is up on the map; none: north is up.
    Ref<Transform> view;
    /// Metres from the robot to the map's rim.
    float range = 90;
    /// Reference units from the map's centre to its rim.
    float radius = 80;
    /// Reference units across a dot.
    float dotSize = 9;

    void Paint(UiPainter& painter) override;

private:
    Ref<NPCRegistry> registry_;
};
