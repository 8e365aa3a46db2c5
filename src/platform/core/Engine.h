#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Prefab.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneData.h"

/// The phases of a frame in the order they run; the behaviours' hooks run between them
/// (see Engine::Frame). Each is named after what runs in it.
enum class FramePhase {
    Input,       ///< first: devices and axes, then the UI takes the pointer
    Physics,     ///< each fixed step, after every FixedUpdate: the step, triggers and collisions
    Navigation,  ///< after Update and the due routines: agents move along their paths
    Tweens,      ///< moves over time and their end calls
    Animation,   ///< clips and controllers, root motion (OnAnimatorMove), IK (OnAnimatorIK)
    Effects,     ///< particles
    Services,    ///< timers of the local services (the ad service)
    Audio,       ///< after LateUpdate and the scene load: sources follow their objects
    Draw,        ///< last: the UI's draw list, then the world and the UI on screen
};
const char* FramePhaseName(FramePhase p);

/// One piece of work a module does each frame, in its phase, at its place among that phase's
/// steps (lower first; equal places run by name).
struct FrameStep {
    FramePhase phase;
    int place = 0;
    /// How the logged frame order names it.
    std::string name;
    std::function<void()> run;
};

/// A subsystem (physics, animation, audio, renderer, input) hooked into the frame. Where it runs
/// is said by the module itself, in Steps(); the order modules are added in does not matter.
class EngineModule {
public:
    virtual ~EngineModule() = default;
    /// The module's work in the frame; read once, when the module is added.
    virtual std::vector<FrameStep> Steps() = 0;
    /// Before every object of the scene is destroyed, and after the new scene is active.
    virtual void SceneUnloading() {}
    virtual void SceneLoaded() {}
};

/// The engine: owns the scene's objects, runs the frame in its fixed order and loads scenes.
/// One exists at a time; Engine::Get() reaches it.
class Engine {
public:
    Engine();
    ~Engine();
    static Engine& Get();
    static bool Exists();

    void AddModule(EngineModule* m);
    void RemoveModule(EngineModule* m);
    /// The resolved order of one frame, with every module's steps in their phases: one line,
    /// as the app logs it at start.
    std::string FrameOrder() const;

    /// One frame of `unscaledDt` seconds: the Input phase; Start of newly live behaviours; each
    /// fixed step (every FixedUpdate, then the Physics phase); every Update; the due routines;
    /// the Navigation, Tweens, Animation, Effects and Services phases; every LateUpdate; deferred
    /// destroys and a requested scene load; the Audio and Draw phases.
    void Frame(double unscaledDt);
    /// While false, frames skip the Draw phase (a replay running ahead draws only where it stops).
    bool drawFrames = true;
    /// The Draw phase alone, on the state as it is: a paused replay seen from another camera.
    void DrawOnly();

    GameObject* CreateObject(const std::string& name, Transform* parent = nullptr);
    const std::vector<Transform*>& roots() const { return roots_; }
    void Destroy(Object* obj, double delay);
    /// Copies a prefab into the scene, active if the prefab's root is.
    GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr);

    /// Loads a scene at the end of this frame: every object is disabled and destroyed, then
    /// the named scene is built.
    void LoadScene(const std::string& name);
    /// Replaces the scene now. Throws SceneLoadError and leaves an empty scene if it fails.
    void LoadSceneNow(const std::string& name);
    void LoadSceneNow(const SceneDesc& desc);
    /// Destroys every object.
    void UnloadScene();
    const std::string& sceneName() const { return sceneName_; }
    /// Called with the scene name after each scene load (the app and the scenario runner).
    std::function<void(const std::string&)> onSceneLoaded;
    /// A scene load requested during the frame failed; the app stops on it.
    std::function<void(const SceneLoadError&)> onSceneLoadFailed;

    /// Every object in scene order (depth-first from the roots).
    void ForEachObject(const std::function<void(GameObject*)>& fn) const;
    /// Resolves "/A/B/C" from the scene root (active or not).
    GameObject* FindByPath(const std::string& path) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        ForEachObject([&](GameObject* go) {
            if (!includeInactive && !go->activeInHierarchy()) return;
            for (auto* c : go->GetComponents<T>()) out.push_back(c);
        });
        return out;
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        auto all = FindObjectsOfType<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }

    RoutineScheduler& routines() { return routines_; }
    size_t ObjectCount() const { return objects_.size(); }
    size_t LiveBehaviourCount() const;
    size_t PendingDestroyCount() const { return pendingDestroy_.size(); }

    /// Calls OnApplicationFocus on every enabled behaviour (the app does on focus changes).
    void BroadcastFocus(bool hasFocus);
    /// Calls OnApplicationQuit on every enabled behaviour, then the application's quit hooks.
    void BroadcastQuit();

    /// Asks the app to stop after this frame.
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    /// Engine-internal bookkeeping called by objects.
    void MakeLive(Behaviour* b);
    void MakeNotLive(Behaviour* b);
    void AddRoot(Transform* t, int index = -1);
    void RemoveRoot(Transform* t);
    GameObject* Adopt(std::unique_ptr<GameObject> go);
    void DestroyComponentNow(Component* c);

private:
    struct PendingDestroy {
        std::weak_ptr<Object*> handle;
        Object* obj;
        double due;
    };
    void RunStarts();
    void ProcessDestroys(bool all);
    void DestroyObjectNow(GameObject* go);
    void CallOnDestroy(GameObject* go);
    void Free(GameObject* go);
    void CompactLive();
    GameObject* Build(const ObjectDesc& desc, Transform* parent, const std::string& file, class BuildContext& ctx);

    std::unordered_map<GameObject*, std::unique_ptr<GameObject>> objects_;
    std::vector<Transform*> roots_;
    std::vector<Behaviour*> live_;
    size_t liveNulls_ = 0;
    std::vector<Ref<Behaviour>> pendingStart_;
    std::vector<PendingDestroy> pendingDestroy_;
    void RunPhase(FramePhase phase);

public:
    /// One entry of the frame's table of stages (Engine.cpp).
    struct Stage;

private:
    void RunStage(const Stage& stage);
    void ForEachStarted(void (Behaviour::*hook)());
    void LoadPendingScene();
    std::vector<EngineModule*> modules_;
    struct ScheduledStep {
        EngineModule* module;
        FrameStep step;
    };
    /// Per phase, in running order.
    std::vector<std::vector<ScheduledStep>> schedule_;
    RoutineScheduler routines_;
    double fixedAccumulator_ = 0;
    std::string sceneName_;
    std::string pendingScene_;
    bool quitRequested_ = false;
    friend class BuildContext;
};

/// Requests a scene load at the end of the frame.
namespace SceneManager {
void LoadScene(const std::string& name);
}

/// Copies a prefab into the scene.
GameObject* Instantiate(const Prefab& prefab, const Vector3& position = Vec3::zero,
                        const Quaternion& rotation = Quat::identity, Transform* parent = nullptr);
