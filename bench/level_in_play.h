// What the benchmarks that play a level share: an operation called on a scene object, as a
// button press would, and the way from boot through a level's opening to the game in play.
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>

#include "app/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/core/Value.h"

namespace LevelInPlay {

inline void Call(const char* path, const char* type, const char* operation, const Value* arg = nullptr) {
    GameObject* go = Engine::Get().FindByPath(path);
    if (Component* c = go ? go->GetComponent(type) : nullptr) CallOperation(*c, operation, arg);
}

inline bool MissionDialogUp() {
    GameObject* dialog = Engine::Get().FindByPath("/Hud/ObjectiveDialog");
    return dialog && dialog->activeInHierarchy();
}

/// Runs frames through the loading panel and the level's opening scene until the mission dialog
/// is up (a minute at most), closes it and runs half a second more, so that what follows is the
/// game in play with the in-play HUD and the robot's own camera. onFrame gets each waiting
/// frame's wall time in milliseconds. False, said on stderr under the benchmark's name, when the
/// dialog does not come up or does not close.
inline bool Enter(App& app, const char* bench, const std::function<void(double)>& onFrame = {}) {
    for (int i = 0; i < 60 * 60 && !MissionDialogUp(); ++i) {
        auto t = std::chrono::steady_clock::now();
        app.Frame();
        if (onFrame) onFrame(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count());
    }
    if (!MissionDialogUp()) {
        std::fprintf(stderr, "%s: the mission dialog did not come up within 60 s\n", bench);
        return false;
    }
    Call("/Hud/ObjectiveDialog", "ObjectiveDialogueHandler", "OkButtonClicked");
    for (int i = 0; i < 30; ++i) app.Frame();
    if (MissionDialogUp()) {
        std::fprintf(stderr, "%s: the mission dialog did not close\n", bench);
        return false;
    }
    return true;
}

}  // namespace LevelInPlay
