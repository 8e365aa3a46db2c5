#pragma once
// What App.cpp and AppReplays.cpp share: the engine's modules as the app holds them, and where
// the player's data folder is. Internal to src/app.
#include <memory>
#include <string>

#include "platform/ads/LocalAdService.h"
#include "platform/anim/AnimationModule.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/Engine.h"
#include "platform/input/InputModule.h"
#include "platform/nav/NavModule.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/ParticleModule.h"
#include "platform/render/RenderModule.h"
#include "platform/render/Window.h"
#include "platform/tween/TweenModule.h"
#include "platform/ui/UiModule.h"

/// The engine's subsystems as this run uses them. Where each runs in the frame is its own
/// declaration (EngineModule::Steps); the engine logs the resolved order once at start.
struct AppModules {
    std::unique_ptr<Window> window;
    InputModule input;
    PhysicsModule physics;
    NavModule nav;
    TweenModule tweens;
    AnimationModule animation;
    ParticleModule particles;
    std::unique_ptr<AudioModule> audio;
    UiModule ui;
    LocalAdService ads;
    std::unique_ptr<RenderModule> render;

    void AddTo(Engine& engine) {
        for (EngineModule* m : std::initializer_list<EngineModule*>{&input, &physics, &nav, &tweens, &animation,
                                                                    &particles, audio.get(), &ads, &ui, render.get()})
            if (m) engine.AddModule(m);
    }
};

/// The player's data folder when the command line names none: XDG_DATA_HOME/skyguard, else
/// ~/.local/share/skyguard.
std::string DefaultDataDir();
/// This build's version, which a replay must have been recorded by.
const char* GameVersion();
