#include "platform/native/ToastPlugin.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneData.h"
#include "platform/native/NativeBridge.h"
#include "platform/native/Toast.h"

namespace {
Ref<GameObject> current;
}

void ToastPlugin::Install(const std::string& className) {
    NativeBridge::Register(className, "showToast", [](const std::vector<Value>& args) {
        if (args.size() != 1 || !args[0].IsString()) {
            Debug::Log("NativeBridge: showToast takes one text");
            return;
        }
        showToast(args[0].AsString());
    });
}

void ToastPlugin::showToast(const std::string& message, double forSeconds) {
    Debug::Log("Toast: " + message);
    if (!Engine::Exists()) return;
    GameObject* go = current.get();
    // A toast whose time ran out this frame is already on its way out: draw a fresh one.
    Toast* shown = go ? go->GetComponent<Toast>() : nullptr;
    if (!shown || shown->remaining <= 1e-9) {
        try {
            go = Instantiate(Prefab(SceneFiles::LoadPrefab("Toast")));
        } catch (const SceneLoadError& e) {
            Debug::Log(std::string("Toast: the toast cannot be drawn: ") + e.what());
            return;
        }
        // A prefab that reads but does not build gives no object (Instantiate logs why).
        if (!go) {
            Debug::Log("Toast: the toast cannot be drawn: the Toast prefab did not build");
            return;
        }
        current = go;
    }
    if (auto* toast = go->GetComponent<Toast>()) toast->Show(message, forSeconds);
}

GameObject* ToastPlugin::Current() { return current.get(); }
