#pragma once

/// Registers the renderer's components (MeshRenderer, SkinnedMeshRenderer, Camera, Light,
/// RenderSettings, ParticleSystem, TrailRenderer) and enumerations, for scene files and scenarios.
void RegisterRenderTypes();
