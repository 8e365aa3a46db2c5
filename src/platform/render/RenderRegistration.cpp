/*
 * Enters the BlendMode names and the rendering components in the registry that TypeRegistry::Get
 * returns, through each class's own Register.
 */
#include "platform/render/RenderRegistration.h"

#include "platform/core/Registry.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/TracerRenderer.h"
#include "platform/render/TrailRenderer.h"

void RegisterRenderTypes() {
    TypeRegistry& r = TypeRegistry::Get();
    r.Enum<BlendMode>({"Opaque", "Transparent", "Additive"});
    // Renderer is entered before MeshRenderer and SkinnedMeshRenderer, which name it as their base
    // and add no fields of their own.
    Renderer::Register(r);
    MeshRenderer::Register(r);
    SkinnedMeshRenderer::Register(r);
    Camera::Register(r);
    Light::Register(r);
    RenderSettings::Register(r);
    ParticleSystem::Register(r);
    TrailRenderer::Register(r);
    TracerRenderer::Register(r);
}
