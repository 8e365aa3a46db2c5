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

/// A subsystem (physics, animation, audio, renderer, input) hooked into the frame.
class EngineModule {
public:
    virtual ~EngineModule() = default;
    /// First in the frame: read devices, update axes.
    virtual void Input() {}
    /// Inside each fixed step, after every FixedUpdate: step and report contacts.
    virtual void FixedStep(float /*dt*/) {}
    /// After Update and the due routines: animation, root motion, IK.
    virtual void Animate() {}
    /// Last in the frame.
    virtual void Render() {}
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

    /// One frame of `unscaledDt` seconds, in the order: input; fixed steps (FixedUpdate, physics
    /// step, contacts); Update; due routines; animation; LateUpdate; deferred destroys and a
    /// requested scene load; rendering.
    void Frame(double unscaledDt);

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
    /// Calls OnApplicationQuit on every enabled behaviour.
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
    std::vector<EngineModule*> modules_;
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
