#include "menus/RobotPreview.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneData.h"
#include "platform/core/Time.h"

namespace {
void Reskin(ObjectDesc& desc, const std::string& from, const std::string& to) {
    for (auto& c : desc.components)
        for (auto& [name, value] : c.fields)
            if (name == "material" && value.IsString() && value.AsString() == from) value = Value(to);
    for (auto& child : desc.children) Reskin(child, from, to);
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
    data->root.position = {0, 0, 0};
    if (!skin.empty()) Reskin(data->root, bodyMaterial, skin);
    model_ = Instantiate(Prefab(data), transform()->position(), transform()->rotation(), transform());
}

void RobotPreview::Update() {
    if (model_)
        model_->transform()->Rotate(Vector3(0, turnSpeed * Time::unscaledDeltaTime(), 0), Transform::Space::World);
}
