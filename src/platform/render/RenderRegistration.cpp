/*
 * Fills the type registry with the names of the render enums and components, tying each string to
 * a C++ type or member so that code holding the registry can reach them by name. Nothing here runs
 * by itself: the entries exist once RegisterRenderTypes has been called, so the call has to
 * precede lookups of these types. Enums go in first, then the components, each as one chain of
 * calls on its own entry. Settings go in through Field, run-time readings through State and
 * callable actions through Op.
 */
#include "platform/render/RenderRegistration.h"

#include "platform/core/Registry.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/TrailRenderer.h"

void RegisterRenderTypes() {
    // The reference matters: plain auto would ask for a copy, and the entries below would not
    // reach the object that Get returns.
    auto& r = TypeRegistry::Get();
    // These calls pass names without values, so position is all that ties a name to an enumerator.
    // "Additive" stands third, at index 2 counting from zero; a name inserted before it would move
    // it to 3. Keep each list in step with its enum's declaration.
    r.Enum<BlendMode>({"Opaque", "Transparent", "Additive"});
    r.Enum<CameraClearFlags>({"Skybox", "SolidColor", "Depth", "Nothing"});
    r.Enum<LightType>({"Directional", "Point"});
    r.Enum<LightShadows>({"None", "Hard", "Soft"});
    r.Enum<FogMode>({"Linear", "Exponential", "ExponentialSquared"});
    r.Enum<ParticleShape>({"Cone", "Sphere"});
    r.Enum<ParticleSimulationSpace>({"Local", "World"});

    // The strings are separate from the member pointers: renaming a C++ member without updating
    // its pointer stops the build, while changing a string compiles and breaks whoever looks up
    // the old name.
    r.Type<Renderer>("Renderer")
        .Field("mesh", &Renderer::mesh)
        .Field("material", &Renderer::material)
        .Field("materials", &Renderer::materials)
        .Field("castShadows", &Renderer::castShadows)
        .Field("receiveShadows", &Renderer::receiveShadows)
        .Field("isStatic", &Renderer::isStatic);
    // The derived types add no entries of their own and name Renderer as their base, so its six
    // fields are listed once, above.
    r.Type<MeshRenderer>("MeshRenderer").Base<Renderer>();
    r.Type<SkinnedMeshRenderer>("SkinnedMeshRenderer").Base<Renderer>();

    // Perspective and orthographic settings are both registered, whatever the value of
    // orthographic.
    r.Type<Camera>("Camera")
        .Field("depth", &Camera::depth)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("targetTexture", &Camera::targetTexture);

    r.Type<Light>("Light")
        .Field("type", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("shadows", &Light::shadows)
        .Field("shadowStrength", &Light::shadowStrength)
        .Field("range", &Light::range);

    // Density and both distances are registered for every fogMode, so switching mode changes no
    // entry here.
    r.Type<RenderSettings>("RenderSettings")
        .Field("ambientLight", &RenderSettings::ambientLight)
        .Field("fog", &RenderSettings::fog)
        .Field("fogMode", &RenderSettings::fogMode)
        .Field("fogColor", &RenderSettings::fogColor)
        .Field("fogDensity", &RenderSettings::fogDensity)
        .Field("fogStartDistance", &RenderSettings::fogStartDistance)
        .Field("fogEndDistance", &RenderSettings::fogEndDistance)
        .Field("skyTop", &RenderSettings::skyTop)
        .Field("skyHorizon", &RenderSettings::skyHorizon)
        .Field("skyBottom", &RenderSettings::skyBottom);

    // Op takes the address of a method, so giving Play, Stop, Clear or Emit an overload can make
    // that address ambiguous; a cast would then have to pick one. Default arguments are not
    // carried by a method pointer either.
    r.Type<ParticleSystem>("ParticleSystem")
        .Field("emission", &ParticleSystem::emission)
        .Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("startRandomness", &ParticleSystem::startRandomness)
        .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
        .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
        .Field("gravity", &ParticleSystem::gravity)
        .Field("drag", &ParticleSystem::drag)
        .Field("shape", &ParticleSystem::shape)
        .Field("shapeAngle", &ParticleSystem::shapeAngle)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("simulationSpace", &ParticleSystem::simulationSpace)
        .Field("material", &ParticleSystem::material)
        .State("isPlaying", &ParticleSystem::isPlaying)
        .State("particleCount", &ParticleSystem::particleCount)
        .Op("Play", &ParticleSystem::Play)
        .Op("Stop", &ParticleSystem::Stop)
        .Op("Clear", &ParticleSystem::Clear)
        .Op("Emit", &ParticleSystem::Emit);

    // Clear here is a separate entry from the particle system's Clear: the same string serves both
    // because each belongs to its own type's chain.
    r.Type<TrailRenderer>("TrailRenderer")
        .Field("time", &TrailRenderer::time)
        .Field("startWidth", &TrailRenderer::startWidth)
        .Field("endWidth", &TrailRenderer::endWidth)
        .Field("startColor", &TrailRenderer::startColor)
        .Field("endColor", &TrailRenderer::endColor)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .Field("emitting", &TrailRenderer::emitting)
        .Field("material", &TrailRenderer::material)
        .State("positionCount", &TrailRenderer::positionCount)
        .Op("Clear", &TrailRenderer::Clear);
}
