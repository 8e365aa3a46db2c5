#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/core/Mathf.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

class GameObject;
class Transform;
class Component;
class Behaviour;
class Collider;
class Collision;
class Engine;
class TypeInfo;
class TypeRegistry;

/// Base of everything the scene owns. Its handle expires when the engine destroys it, which is
/// what makes every Ref<T> to it read as null.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::weak_ptr<Object*> Handle() const { return handle_; }
    /// False once the engine has destroyed it (or while it is being torn down).
    bool IsAlive() const { return static_cast<bool>(handle_); }

    /// Destroys a game object (with its children and components) or one component at the end of
    /// this frame, or after `delay` seconds of scaled time.
    static void Destroy(Object* obj, double delay = 0.0);
    static void Destroy(const Ref<GameObject>& obj, double delay = 0.0);

private:
    friend class Engine;
    std::shared_ptr<Object*> handle_;
};

/// A scene object: name, tag, layer, active flag, a transform and components.
class GameObject final : public Object {
public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform* transform() const { return transform_; }
    GameObject* gameObject() { return this; }

    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every parent active.
    bool activeInHierarchy() const;
    /// Activation is immediate: Awake (first time) and OnEnable run, for this object and its
    /// active children in child order, before SetActive(true) returns; OnDisable likewise.
    void SetActive(bool value);
    bool CompareTag(std::string_view t) const { return tag == t; }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* p = dynamic_cast<T*>(c.get())) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
        return out;
    }
    /// Depth-first, this object first; inactive children only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    /// Adds a component; on an active object it gets Awake and OnEnable at once.
    template <class T>
    T* AddComponent() {
        return static_cast<T*>(AddComponentObject(std::make_unique<T>()));
    }
    /// Adds a component of a registered type by its type name; null if the name is unknown.
    Component* AddComponent(const std::string& typeName);
    Component* GetComponent(const std::string& typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Creates an empty, active object at the root of the current scene.
    static GameObject* Create(const std::string& name = "GameObject");
    /// The first active object of that name (or path "A/B/C") in scene order.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    /// Path from the scene root, like "/UI/Hud/FireButton".
    std::string Path() const;

    GameObject();
    ~GameObject() override;

private:
    friend class Engine;
    friend class Transform;
    friend class Behaviour;
    Component* AddComponentObject(std::unique_ptr<Component> c);
    void Activate();
    void Deactivate();

    bool activeSelf_ = true;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    bool destroying_ = false;
};

/// Something attached to a game object.
class Component : public Object {
public:
    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;
    template <class T>
    T* GetComponent() const {
        return gameObject_->GetComponent<T>();
    }
    /// The registered type of this component, or null for an unregistered one.
    const TypeInfo* Type() const;

    /// Engine-internal: called when the component's object becomes active in the hierarchy and
    /// when it stops being so (before destruction too). Engine components (colliders, renderers,
    /// audio sources) attach to their subsystem here.
    virtual void OnActivated() {}
    virtual void OnDeactivated() {}

    /// Engine-internal: runs OnActivated/OnDeactivated once per change, never twice in a row.
    void SetActivated(bool on) {
        if (on == activated_) return;
        activated_ = on;
        if (on)
            OnActivated();
        else
            OnDeactivated();
    }

protected:
    friend class GameObject;
    friend class Engine;
    GameObject* gameObject_ = nullptr;

private:
    bool activated_ = false;
};

/// Position, rotation and scale relative to the parent; the parent and the ordered children.
class Transform final : public Component {
public:
    Vector3 localPosition{0, 0, 0};
    Quaternion localRotation{1, 0, 0, 0};
    Vector3 localScale{1, 1, 1};

    Transform* parent() const { return parent_; }
    /// Reparents; keeps the world pose when `worldPositionStays` (as the editor does).
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    /// A direct child by name, or a path of names "A/B".
    Transform* Find(std::string_view nameOrPath) const;
    Transform* root();

    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return Quat::EulerAngles(rotation()); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Quat::Euler(e)); }
    Vector3 localEulerAngles() const { return Quat::EulerAngles(localRotation); }
    void SetLocalEulerAngles(const Vector3& e) { localRotation = Quat::Euler(e); }
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vec3::forward; }
    Vector3 right() const { return rotation() * Vec3::right; }
    Vector3 up() const { return rotation() * Vec3::up; }
    /// Turns so that forward points along `f`.
    void SetForward(const Vector3& f) { SetRotation(Quat::LookRotation(f)); }

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }

    enum class Space { World, Self };
    void Rotate(const Vector3& euler, Space space = Space::Self);
    void LookAt(const Vector3& target, const Vector3& worldUp = Vec3::up);

private:
    friend class GameObject;
    friend class Engine;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

/// A component with an enabled flag and the hooks the engine calls.
class Behaviour : public Component {
public:
    ~Behaviour() override;
    bool enabled() const { return enabled_; }
    /// Enabling an active behaviour runs OnEnable at once, disabling runs OnDisable.
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    /// Once, when the object is first activated (even if the behaviour is disabled).
    virtual void Awake() {}
    /// Each time the behaviour becomes enabled on an active object.
    virtual void OnEnable() {}
    /// Once, before the first Update (and before the first FixedUpdate) after it is enabled.
    virtual void Start() {}
    /// Every frame, after the fixed steps.
    virtual void Update() {}
    /// Every fixed step of 0.02 s of scaled time, before the physics step.
    virtual void FixedUpdate() {}
    /// Every frame, after Update, routines and animation.
    virtual void LateUpdate() {}
    /// Each time it stops being enabled on an active object, and before OnDestroy.
    virtual void OnDisable() {}
    /// Once, when destroyed (only if Awake ran).
    virtual void OnDestroy() {}
    /// After the physics step of a fixed step, for this object's colliders and triggers.
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(Collision&) {}
    /// In the Animation phase: root-motion deltas are handed over here. A behaviour that
    /// overrides it takes over applying root motion from its object's animator.
    virtual void OnAnimatorMove() { animatorMoveDefault_ = true; }
    /// In the Animation phase, after OnAnimatorMove, once per animator layer with IK.
    virtual void OnAnimatorIK(int /*layer*/) {}
    /// When the application is about to quit.
    virtual void OnApplicationQuit() {}
    /// When the window gains or loses the focus, or the app is sent to or back from the
    /// background; called at the start of the next frame on every enabled behaviour.
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}

    /// Starts a timed routine owned by this behaviour: it runs at once up to its first wait.
    /// Nothing starts on an inactive object (the log says so).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    /// Calls a registered operation by name after `delay` seconds of scaled time.
    void Invoke(const std::string& operation, double delay);

private:
    friend class Engine;
    friend class GameObject;
    friend class RoutineScheduler;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;     // OnEnable ran and OnDisable has not
    bool started_ = false;  // Start ran
    int liveIndex_ = -1;    // slot in the scene's list of live behaviours
    std::vector<std::weak_ptr<RoutineState>> routines_;
    bool animatorMoveDefault_ = false;

public:
    /// Engine-internal: the routines this behaviour owns.
    std::vector<std::weak_ptr<RoutineState>>& OwnedRoutines() { return routines_; }
    /// Engine-internal: set by the default OnAnimatorMove, so that the animator learns the
    /// behaviour leaves root motion to it.
    bool& AnimatorMoveDefaultRan() { return animatorMoveDefault_; }
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* c = GetComponent<T>()) return c;
    for (Transform* child : transform_->children()) {
        if (!includeInactive && !child->gameObject()->activeSelf()) continue;
        if (auto* c = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return c;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (auto* c : GetComponents<T>()) out.push_back(c);
    for (Transform* child : transform_->children()) {
        if (!includeInactive && !child->gameObject()->activeSelf()) continue;
        for (auto* c : child->gameObject()->GetComponentsInChildren<T>(includeInactive)) out.push_back(c);
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->transform_->parent() ? g->transform_->parent()->gameObject() : nullptr)
        if (auto* c = g->GetComponent<T>()) return c;
    return nullptr;
}
