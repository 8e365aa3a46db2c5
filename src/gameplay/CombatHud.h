#pragma once
#include <memory>
#include <vector>

#include "combat/CombatCues.h"
#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"

class AudioClip;
class NPCRegistry;
class RectTransform;

/// What the HUD tells the player about the fight, drawn over the sight and the world: a hit mark
/// on the sight for each frame of fire that strikes and a larger one (with a sound) for a kill;
/// a mark over each enemy in range and each person to carry, seen through buildings, and an
/// arrow at the screen's edge for those off screen; the target the next rocket will go for; a
/// red wedge at the edge on the side a shot at the robot came from. Only the robot's own camera
/// gets the marks: an opening's camera films without them.
class CombatHud : public Behaviour, public UiPaintable {
public:
    static void Register(TypeRegistry& r);
    /// The minigun's sight, whose centre the hit marks surround.
    Ref<RectTransform> sight;
    Ref<Transform> robot;
    /// While shown, the enemy nearest to it is marked as the rocket's target.
    Ref<GameObject> launcher;
    /// Played at each kill (none: silent).
    std::shared_ptr<AudioClip> killSound;
    /// Enemies farther than this from the robot get no mark.
    float markRange = 140;
    /// Window pixels between the screen's edge and the arrows.
    float edgeMargin = 56;
    /// Seconds a damage wedge shows.
    float damageSeconds = 1.2f;
    /// Metres above an enemy's origin where its mark floats.
    float markHeight = 2.4f;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void Paint(UiPainter& painter) override;

private:
    void OnHit(GameObject* enemy);
    void OnKill();
    void OnShot(Vector3 from, Vector3 to, bool struckPlayer);

    struct Target {
        Vector3 position;
        int kind;  // 0 enemy, 1 rocket target, 2 person
    };
    struct Damage {
        Vector3 from;
        double time;
    };
    CombatCues::HitMarks marks_;
    std::vector<Target> targets_;
    std::vector<Damage> damage_;
    double nextScan_ = 0;
    std::vector<Ref<Transform>> people_;
    Ref<NPCRegistry> registry_;
};
