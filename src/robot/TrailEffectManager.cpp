/*
 * Makes the trail's time swing up and down in an endless loop: Breathe starts one of the two
 * routines, which changes the time by 0.05, waits and calls Breathe again.
 */
#include "robot/TrailEffectManager.h"

#include "platform/core/Registry.h"
#include "platform/render/TrailRenderer.h"

void TrailEffectManager::Start() {
    trailRender = GetComponent<TrailRenderer>();
    Breathe();
}

void TrailEffectManager::Breathe() {
    if (isMoveUp)
        StartRoutine(IncreaseTrail());
    else
        StartRoutine(DecreaseTrail());
}

Routine TrailEffectManager::DecreaseTrail() {
    if (TrailRenderer* t = trailRender.get()) {
        // A step that finds the limit reached only flips isMoveUp, so each turn costs one wait
        // with the trail unchanged.
        if (t->time > 0.1f)
            t->time -= 0.05f;
        else
            isMoveUp = true;
    }
    co_await Wait(0.1);
    Breathe();
}

Routine TrailEffectManager::IncreaseTrail() {
    if (TrailRenderer* t = trailRender.get()) {
        if (t->time < 0.1f)
            t->time += 0.05f;
        else
            isMoveUp = false;
    }
    co_await Wait(0.1);
    Breathe();
}

void TrailEffectManager::Register(TypeRegistry& r) {
    r.Type<TrailEffectManager>("TrailEffectManager")
        .State("trailRender", &TrailEffectManager::trailRender)
        .State("isMoveUp", &TrailEffectManager::isMoveUp);
}
