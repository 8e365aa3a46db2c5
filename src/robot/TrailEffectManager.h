#pragma once
#include "platform/core/Object.h"
#include "platform/render/TrailRenderer.h"

/// Makes the trail of a trail renderer on its object breathe around 0.1 s.
class TrailEffectManager : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    Ref<TrailRenderer> trailRender;
    /// The trail is growing (false: shrinking).
    bool isMoveUp = false;

    void Start() override;
    /// Runs the growing or the shrinking routine, as isMoveUp says.
    void Breathe();
    Routine DecreaseTrail();
    Routine IncreaseTrail();
};
