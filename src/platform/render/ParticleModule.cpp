#include "platform/render/ParticleModule.h"

#include "platform/core/Time.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"

void ParticleModule::Animate() {
    float dt = Time::deltaTime();
    // A system's Simulate can emit into a child that is not in the list yet; copy first.
    auto systems = ParticleSystem::All();
    for (auto* ps : systems) ps->Simulate(dt);
    auto trails = TrailRenderer::All();
    for (auto* t : trails) t->Sample(Time::time());
}
