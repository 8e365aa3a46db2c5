/*
 * Draws the enemy dots by rebuilding one triangle list on every Paint and handing it to the
 * painter in a single call. Positions come from the registry's NPCs relative to the player, and
 * MapMarker::MapOffset turns them into map offsets.
 */
#include "gameplay/RadarBlips.h"

#include <cmath>

#include "combat/AI.h"
#include "combat/NPCRegistry.h"
#include "gameplay/MarkerPalette.h"
#include "missions/MapMarker.h"
#include "platform/core/Registry.h"
#include "platform/ui/UiPainter.h"

void RadarBlips::Paint(UiPainter& painter) {
    Transform* self = player.get();
    // Found by name, which walks the whole scene: once, not every frame.
    if (!registry_) registry_ = NPCRegistry::Find();
    // Still null if the search found nothing; nothing is drawn then, and the next Paint searches
    // again.
    NPCRegistry* registry = registry_.get();
    if (!self || !registry) return;
    const float heading = view ? view->eulerAngles().y : 0.0f;
    const Vector2 centre = painter.frame().rect.center();
    const Color colour = MarkerPalette::Current().enemy;
    const float r = dotSize * 0.5f;
    std::vector<UiVertex> v;
    for (const Ref<AI>& npc : registry->Npcs) {
        AI* ai = npc.get();
        // The registry can hold emptied references, NPCs that are not enemies and inactive ones,
        // so each is checked before it gets a dot.
        if (!ai || !ai->gameObject()->CompareTag("Enemy") || !ai->gameObject()->activeInHierarchy()) continue;
        Vector2 p =
            centre + MapMarker::MapOffset(ai->transform()->position() - self->position(), heading, range, radius);
        // A small octagon: round enough at this size.
        for (int i = 0; i < 8; ++i) {
            // The step is an eighth of a full turn in radians, so eight triangles around the
            // centre p close the dot. That makes 24 vertices for each enemy.
            float a0 = i * 0.785398f, a1 = (i + 1) * 0.785398f;
            v.push_back({p, {0, 0}, colour});
            v.push_back({p + Vector2(std::cos(a0), std::sin(a0)) * r, {0, 0}, colour});
            v.push_back({p + Vector2(std::cos(a1), std::sin(a1)) * r, {0, 0}, colour});
        }
    }
    painter.Triangles(v, nullptr);
}

void RadarBlips::Register(TypeRegistry& r) {
    r.Type<RadarBlips>("RadarBlips")
        .Field("player", &RadarBlips::player)
        .Field("view", &RadarBlips::view)
        .Field("range", &RadarBlips::range)
        .Field("radius", &RadarBlips::radius)
        .Field("dotSize", &RadarBlips::dotSize);
}
