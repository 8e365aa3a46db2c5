/*
 * Keeps the list of enabled renderers and answers which material and bounds each one has. OnEnable
 * and OnDisable maintain the list, with slot_ holding each renderer's own index in it; All exposes
 * it directly, so enabling or disabling renderers while walking it changes it underfoot.
 */
#include "platform/render/Renderer.h"
#include "platform/core/Registry.h"

namespace {
std::vector<Renderer*>& Live() {
    static std::vector<Renderer*> live;
    return live;
}
}

Renderer::~Renderer() = default;

const std::vector<Renderer*>& Renderer::All() { return Live(); }

// Tries the sub-mesh's own entry, then `material`, then the first entry. The result refers to a
// member, so it changes when that member is assigned.
const std::shared_ptr<Material>& Renderer::MaterialFor(int subMesh) const {
    if (subMesh >= 0 && static_cast<size_t>(subMesh) < materials.size() && materials[subMesh])
        return materials[subMesh];
    if (material) return material;
    return materials.empty() ? material : materials.front();
}

Material* Renderer::InstanceMaterial() {
    // The clone is made before the assignments below, because `current` may refer to the very
    // pointer they replace.
    auto& current = MaterialFor(0);
    auto copy = current ? current->Clone() : Material::Create("Default (Instance)", Color{});
    if (!materials.empty()) materials[0] = copy;
    material = copy;
    return copy.get();
}

Bounds Renderer::WorldBounds() const {
    // Without a mesh the box shrinks to the object's position.
    if (!mesh) return {transform()->position(), Vec3::zero};
    return mesh->bounds.Transformed(transform()->localToWorldMatrix());
}

void Renderer::OnEnable() {
    // Swap-remove keeps enabling and disabling O(1) for a city of thousands of renderers.
    slot_ = static_cast<int>(Live().size());
    Live().push_back(this);
}

void Renderer::OnDisable() {
    auto& live = Live();
    // The test makes a second disable, or one without an enable, harmless.
    if (slot_ >= 0 && static_cast<size_t>(slot_) < live.size() && live[slot_] == this) {
        // With A, B, C listed, disabling A moves C to slot 0 and leaves C, B. The moved renderer's
        // slot_ must follow it, or its own removal would fail the test above.
        live[slot_] = live.back();
        live[slot_]->slot_ = slot_;
        live.pop_back();
    }
    slot_ = -1;
}

void Renderer::Register(TypeRegistry& r) {
    r.Type<Renderer>("Renderer")
        .Field("mesh", &Renderer::mesh)
        .Field("material", &Renderer::material)
        .Field("materials", &Renderer::materials)
        .Field("castShadows", &Renderer::castShadows)
        .Field("receiveShadows", &Renderer::receiveShadows)
        .Field("isStatic", &Renderer::isStatic);
}

void MeshRenderer::Register(TypeRegistry& r) { r.Type<MeshRenderer>("MeshRenderer").Base<Renderer>(); }

void SkinnedMeshRenderer::Register(TypeRegistry& r) {
    r.Type<SkinnedMeshRenderer>("SkinnedMeshRenderer").Base<Renderer>();
}
