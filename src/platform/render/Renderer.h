#pragma once
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/render/Bounds.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

/// Draws a mesh with its materials at its object's transform while enabled on an active object.
class Renderer : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    std::shared_ptr<Mesh> mesh;
    /// Used for every sub-mesh that `materials` does not cover.
    std::shared_ptr<Material> material;
    /// Material i draws sub-mesh i.
    std::vector<std::shared_ptr<Material>> materials;
    bool castShadows = true;
    bool receiveShadows = true;
    /// Never moves or changes (city blocks, scenery): its shadow is drawn once into the sun's
    /// map of still things instead of every frame.
    bool isStatic = false;

    /// The material of sub-mesh i (null when there is none: drawn with the default look).
    const std::shared_ptr<Material>& MaterialFor(int subMesh) const;
    /// Gives this renderer its own copy of its first material, so that a change shows on this
    /// renderer only, and returns it.
    Material* InstanceMaterial();
    /// The world-space box around the mesh.
    Bounds WorldBounds() const;

    /// Every renderer enabled on an active object, in no particular order.
    static const std::vector<Renderer*>& All();

    void OnEnable() override;
    void OnDisable() override;
    ~Renderer() override = 0;

private:
    int slot_ = -1;
};

/// A renderer of a mesh (scenery, props, generated city blocks).
class MeshRenderer : public Renderer {
public:
    static void Register(TypeRegistry& r);
};

/// The robot's renderer: switched on and off, its material's texture swapped for the skins.
class SkinnedMeshRenderer : public Renderer {
public:
    static void Register(TypeRegistry& r);
};
