/*
 * Recomputes the blip on each late update from the current target, player and heading, so no
 * position is carried from frame to frame.
 */
#include "missions/MapMarker.h"

#include <cmath>

#include "platform/core/Registry.h"
#include "platform/ui/Graphic.h"

Vector2 MapMarker::MapOffset(Vector3 offset, float headingDegrees, float range, float radius) {
    const float a = headingDegrees * 3.14159265f / 180.0f;
    // Turn the offset into the view's frame: its right is +x on the map, its forward +y.
    const float right = offset.x * std::cos(a) - offset.z * std::sin(a);
    // With a heading of 90 and an offset of 10 m along +x, right is 0 and ahead is 10, so the
    // point lies straight up on the map.
    const float ahead = offset.x * std::sin(a) + offset.z * std::cos(a);
    Vector2 p{right / range * radius, ahead / range * radius};
    const float len = std::sqrt(p.x * p.x + p.y * p.y);
    // Shortens the offset but keeps its direction: at the default sizes a point 240 m ahead gives
    // 156 units and is pulled back to 78.
    if (len > radius) p *= radius / len;
    return p;
}

void MapMarker::LateUpdate() {
    RectTransform* self = GetComponent<RectTransform>();
    RectTransform* area = mapArea.get();
    const bool shown = area && area->gameObject()->activeInHierarchy() && target && player;
    // The graphics are switched instead of the object, which has to stay active for LateUpdate to
    // run and bring the blip back.
    for (auto* g : gameObject()->GetComponentsInChildren<Graphic>(true)) g->SetEnabled(shown);
    if (!shown || !self) return;
    const float heading = view ? view->eulerAngles().y : 0.0f;
    self->SetPosition(area->position() + MapOffset(target->position() - player->position(), heading, range, radius));
}

void MapMarker::Register(TypeRegistry& r) {
    r.Type<MapMarker>("MapMarker")
        .Field("target", &MapMarker::target)
        .Field("player", &MapMarker::player)
        .Field("view", &MapMarker::view)
        .Field("mapArea", &MapMarker::mapArea)
        .Field("range", &MapMarker::range)
        .Field("radius", &MapMarker::radius);
}
