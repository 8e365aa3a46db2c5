/*
 * Builds a display copy of a robot and turns it. Awake copies the prefab's "Model" branch into new
 * prefab data, strips and reskins that description, and only then instantiates it under this
 * object. Because the edits come before the build, the robot's own prefab stays unchanged and its
 * behaviours never start in the preview.
 */
#include "menus/RobotPreview.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneData.h"
#include "platform/core/Time.h"

namespace {
void Reskin(ObjectDesc& desc, const std::string& from, const std::string& to) {
    // Only a "material" field whose text equals `from` exactly is changed; other materials keep
    // their names.
    for (auto& c : desc.components)
        for (auto& [name, value] : c.fields)
            if (name == "material" && value.IsString() && value.AsString() == from) value = Value(to);
    for (auto& child : desc.children) Reskin(child, from, to);
}

/// A preview is only looked at: it keeps the meshes and drops the robot's behaviours (its
/// weapons among them), whose references point at parts of the whole robot.
void KeepLooks(ObjectDesc& desc) {
    std::erase_if(desc.components,
                  [](const ComponentDesc& c) { return c.type != "MeshRenderer" && c.type != "SkinnedMeshRenderer"; });
    for (auto& child : desc.children) KeepLooks(child);
}
}

void RobotPreview::Awake() {
    if (!robotPrefab) return;
    const ObjectDesc* model = nullptr;
    for (auto& child : robotPrefab.data()->root.children)
        if (child.name == "Model") model = &child;
    if (!model) {
        Debug::Log("RobotPreview " + gameObject()->Path() + ": prefab " + robotPrefab.name() + " has no Model child");
        return;
    }
    auto data = std::make_shared<PrefabData>();
    data->name = robotPrefab.name() + ".Model";
    data->file = robotPrefab.data()->file;
    data->root = *model;
    data->root.prefabRoot = true;
    // The model's offset inside the robot is cleared so that it stands at this object's own
    // position.
    data->root.position = {0, 0, 0};
    KeepLooks(data->root);
    if (!skin.empty()) Reskin(data->root, bodyMaterial, skin);
    model_ = Instantiate(Prefab(data), transform()->position(), transform()->rotation(), transform());
}

void RobotPreview::Update() {
    // Without a built model there is nothing to turn. At 30 degrees per second a frame of 0.02 s
    // adds 0.6 degrees.
    if (model_)
        model_->transform()->Rotate(Vector3(0, turnSpeed * Time::unscaledDeltaTime(), 0), Transform::Space::World);
}

void RobotPreview::Register(TypeRegistry& r) {
    r.Type<RobotPreview>("RobotPreview")
        .Field("robotPrefab", &RobotPreview::robotPrefab)
        .Field("skin", &RobotPreview::skin)
        .Field("bodyMaterial", &RobotPreview::bodyMaterial)
        .Field("turnSpeed", &RobotPreview::turnSpeed);
}
