/*
 * Keeps the tree of game objects and decides when their behaviours wake, go live and stop. A
 * GameObject owns its components, while transforms link to each other through plain pointers.
 * SetActive and SetParent walk the subtree with Activate or Deactivate; SetEnabled and
 * AddComponentObject handle a single component. In each case the engine is told before OnEnable or
 * OnDisable runs. Those callbacks may destroy, disable or move things, so the walks go over copied
 * Ref lists and test the state again after a call. World poses are worked out from local values on
 * demand, up the parent chain.
 */
#include "platform/core/Object.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Routine.h"

// The handle points back at this object. Event listeners keep a weak pointer to their owner's
// handle and skip the call once it has expired.
Object::Object() : handle_(std::make_shared<Object*>(this)) {}

Object::~Object() = default;

void Object::Destroy(Object* obj, double delay) {
    // A null object is ignored, and so is a call made when no engine exists, for example during
    // shutdown.
    if (obj && Engine::Exists()) Engine::Get().Destroy(obj, delay);
}

void Object::Destroy(const Ref<GameObject>& obj, double delay) { Destroy(obj.get(), delay); }

GameObject::GameObject() {
    auto t = std::make_unique<Transform>();
    t->gameObject_ = this;
    // transform_ is a borrowed pointer; components_ owns the Transform and holds it as its first
    // entry.
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

// True only if this object and each of its ancestors have their own flag on.
bool GameObject::activeInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent_)
        if (!t->gameObject_->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value || destroying_) return;
    Transform* p = transform_->parent_;
    bool parentActive = !p || p->gameObject_->activeInHierarchy();
    activeSelf_ = value;
    if (value) {
        // Under an inactive parent only the flag changes; the parent's own Activate reaches this
        // object later.
        if (parentActive) Activate();
    } else if (parentActive || transform_->activated_) {
        // activeSelf is already false: callbacks see the object as inactive, as they should.
        // An ancestor being switched off right now (whose OnDisable turns this one off) has
        // already looked at this object's flag and will pass it by: its behaviours go off here,
        // or they would stay live in an inactive, later freed, hierarchy.
        Deactivate();
    }
}

// Brings this object and its switched-on children to life, components before children. Callers set
// the flag or the parent link first, because the walk checks activeInHierarchy again at each step
// and skips the rest once a callback has switched the object off.
void GameObject::Activate() {
    std::vector<Ref<Component>> comps;
    for (auto& c : components_) comps.emplace_back(c.get());
    for (auto& ref : comps) {
        Component* c = ref.get();
        if (!c || !activeInHierarchy()) continue;
        c->SetActivated(true);
        if (auto* b = dynamic_cast<Behaviour*>(c)) {
            if (!b->awoken_) {
                // Set before the call, so that a nested activation from inside Awake cannot run
                // Awake a second time.
                b->awoken_ = true;
                b->Awake();
            }
            // Awake may have destroyed the component, disabled it, switched the object off or
            // already made the behaviour live; OnEnable must follow in none of these cases.
            if (ref.get() && b->enabled_ && !b->live_ && activeInHierarchy()) {
                Engine::Get().MakeLive(b);
                b->OnEnable();
            }
        }
    }
    std::vector<Ref<Transform>> kids(transform_->children_.begin(), transform_->children_.end());
    for (auto& k : kids) {
        Transform* t = k.get();
        // A callback may have moved the child to another parent, which then decides its state.
        if (t && t->parent_ == transform_ && t->gameObject_->activeSelf_ && activeInHierarchy())
            t->gameObject_->Activate();
    }
}

// Mirror of Activate: stops live behaviours, then goes down into the children. The children's own
// flags are left alone, so they come back when this object is activated again.
void GameObject::Deactivate() {
    std::vector<Ref<Component>> comps;
    for (auto& c : components_) comps.emplace_back(c.get());
    for (auto& ref : comps) {
        Component* c = ref.get();
        if (!c) continue;
        if (auto* b = dynamic_cast<Behaviour*>(c)) {
            if (b->live_) {
                Engine::Get().MakeNotLive(b);
                b->OnDisable();
            }
        }
        // OnDisable may have destroyed the component, so the raw pointer is used only after the
        // Ref confirms it.
        if (ref.get()) c->SetActivated(false);
    }
    std::vector<Ref<Transform>> kids(transform_->children_.begin(), transform_->children_.end());
    for (auto& k : kids) {
        Transform* t = k.get();
        if (t && t->parent_ == transform_ && t->gameObject_->activeSelf_) t->gameObject_->Deactivate();
    }
}

// Takes ownership and, on an active object, runs Awake and OnEnable before returning. On an
// inactive object both wait for Activate. Returns null if the component was destroyed by its own
// callbacks.
Component* GameObject::AddComponentObject(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    Ref<Component> ref(raw);
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    if (activeInHierarchy()) {
        raw->SetActivated(true);
        if (auto* b = dynamic_cast<Behaviour*>(raw)) {
            b->awoken_ = true;
            b->Awake();
            if (ref.get() && b->enabled_ && activeInHierarchy() && !b->live_) {
                Engine::Get().MakeLive(b);
                b->OnEnable();
            }
        }
    }
    return ref.get();
}

Component* GameObject::AddComponent(const std::string& typeName) {
    const TypeInfo* info = TypeRegistry::Get().Find(typeName);
    // An unknown type name, or a type registered without a creator, yields null.
    if (!info || !info->create) return nullptr;
    return AddComponentObject(info->create());
}

Component* GameObject::GetComponent(const std::string& typeName) const {
    for (auto& c : components_) {
        // Compares the name of the type the registry reports for the component, so asking for a
        // base type's name does not find a derived component.
        const TypeInfo* t = TypeRegistry::Get().TypeOf(*c);
        if (t && t->name == typeName) return c.get();
    }
    return nullptr;
}

GameObject* GameObject::Create(const std::string& name) { return Engine::Get().CreateObject(name); }

// Returns the first active match in the engine's order, or null. A name containing a slash is
// treated as a path.
GameObject* GameObject::Find(std::string_view nameOrPath) {
    std::string key(nameOrPath);
    GameObject* found = nullptr;
    bool isPath = key.find('/') != std::string::npos;
    Engine::Get().ForEachObject([&](GameObject* go) {
        if (found || !go->activeInHierarchy()) return;
        if (isPath) {
            std::string p = go->Path();
            // "/A/B" has to be the whole path from the root, while "A/B" also matches the end of a
            // longer one such as "/X/A/B". The slash put in front keeps "A/B" from matching
            // "/XA/B".
            if (p == (key[0] == '/' ? key : "/" + key) || (p.size() > key.size() && p.ends_with("/" + key))) found = go;
        } else if (go->name == key) {
            found = go;
        }
    });
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    Engine::Get().ForEachObject([&](GameObject* go) {
        if (!found && go->tag == tag && go->activeInHierarchy()) found = go;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    Engine::Get().ForEachObject([&](GameObject* go) {
        if (go->tag == tag && go->activeInHierarchy()) out.push_back(go);
    });
    return out;
}

std::string GameObject::Path() const {
    std::string p;
    // Climbs from the object to its root, putting each name in front: "/Hand", "/Arm/Hand",
    // "/Body/Arm/Hand".
    for (const Transform* t = transform_; t; t = t->parent_) p = "/" + t->gameObject_->name + p;
    return p;
}

Transform* Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name; }
const std::string& Component::tag() const { return gameObject_->tag; }
bool Component::CompareTag(std::string_view t) const { return gameObject_->tag == t; }
const TypeInfo* Component::Type() const { return TypeRegistry::Get().TypeOf(*this); }

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    // Root transforms have no parent list, so their order comes from the engine. The result is -1
    // if the transform is in neither list.
    const auto& list = parent_ ? parent_->children_ : Engine::Get().roots();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// Goes down one level for each part: "Arm/Hand" looks for Arm among the direct children, then for
// Hand among Arm's. Inactive objects are found too, and a part without a match gives null.
Transform* Transform::Find(std::string_view nameOrPath) const {
    const Transform* cur = this;
    size_t start = 0;
    while (cur && start <= nameOrPath.size()) {
        size_t slash = nameOrPath.find('/', start);
        std::string_view part =
            nameOrPath.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject_->name == part) {
                // The first child with the name wins; later ones of the same name are not tried.
                next = c;
                break;
            }
        cur = next;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur == this ? nullptr : cur);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// Moves this transform under newParent, or among the roots when it is null. Without
// worldPositionStays the local values are kept, so the object moves along with its new parent's
// frame.
void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // Climbing from the new parent must not meet this transform, or the tree would become a loop
    // and the walks up to the root would never end.
    for (Transform* t = newParent; t; t = t->parent_) {
        if (t == this) {
            Debug::Log("SetParent: " + gameObject_->Path() + " cannot go under " + newParent->gameObject_->Path() +
                       (newParent == this ? ", itself" : ", one of its own children") + "; it stays where it is");
            return;
        }
    }
    GameObject* go = gameObject_;
    bool wasActive = go->activeInHierarchy();
    // The world pose has to be read before the links change, since it is computed through the old
    // parent.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    if (parent_) {
        std::erase(parent_->children_, this);
    } else {
        Engine::Get().RemoveRoot(this);
    }
    parent_ = newParent;
    if (parent_) {
        parent_->children_.push_back(this);
    } else {
        Engine::Get().AddRoot(this);
    }
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vec3::one;
        // A world scale of 2 under a parent scaled by 4 becomes 0.5. An axis on which the parent's
        // scale is zero cannot be divided and takes the world value.
        localScale = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z};
    }
    // Activity is compared only after links and pose are final, so callbacks see the object in its
    // new place.
    bool nowActive = go->activeInHierarchy();
    if (wasActive && !nowActive) go->Deactivate();
    if (!wasActive && nowActive) go->Activate();
}

Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition) : localPosition; }

void Transform::SetPosition(const Vector3& p) { localPosition = parent_ ? parent_->InverseTransformPoint(p) : p; }

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation : localRotation; }

void Transform::SetRotation(const Quaternion& q) {
    // Removes the parent's rotation from q. Normalising stops rounding errors from building up
    // over repeated updates.
    localRotation = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

// Multiplies scales axis by axis and ignores rotation, so it is only approximate when a rotated
// child sits under an unevenly scaled parent.
Vector3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale : localScale; }

Matrix4x4 Transform::localToWorldMatrix() const {
    // Read from right to left: scale, then rotate, then move. The parent's matrix is applied last,
    // and the whole chain is recomputed on each call.
    Matrix4x4 local = glm::translate(Matrix4x4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                      glm::scale(Matrix4x4(1.0f), localScale);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1.0f)); }

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(worldToLocalMatrix() * Vector4(p, 1.0f));
}

void Transform::Rotate(const Vector3& euler, Space space) {
    Quaternion q = Quat::Euler(euler);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; on the left, as below, about
        // the world's.
        localRotation = glm::normalize(localRotation * q);
    } else {
        SetRotation(q * rotation());
    }
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    Vector3 d = target - position();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation is left as
    // it is.
    if (Vec3::SqrMagnitude(d) < 1e-12f) return;
    SetRotation(Quat::LookRotation(d, worldUp));
}

Behaviour::~Behaviour() = default;

bool Behaviour::isActiveAndEnabled() const { return enabled_ && live_; }

void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // Only the flag is stored here for an inactive object; Activate reads enabled_ when the object
    // comes on.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || gameObject_->destroying_) return;
    if (value && !live_) {
        Engine::Get().MakeLive(this);
        OnEnable();
    } else if (!value && live_) {
        Engine::Get().MakeNotLive(this);
        OnDisable();
    }
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    if (!gameObject_ || !gameObject_->activeInHierarchy()) {
        Debug::Log("StartRoutine: '" + (gameObject_ ? gameObject_->name : std::string("?")) +
                   "' is inactive; the routine was not started");
        // The caller gets an empty handle, and the routine passed in is dropped.
        return {};
    }
    return Engine::Get().routines().Start(this, std::move(routine));
}

void Behaviour::StopRoutine(const RoutineHandle& handle) { Engine::Get().routines().Stop(handle); }

void Behaviour::StopAllRoutines() { Engine::Get().routines().StopAll(this); }

namespace {
// The name is taken by value so that the coroutine holds its own copy during the wait. `self` is a
// bare pointer used after the wait, so the routine must not be resumed once that behaviour is
// gone.
Routine InvokeLater(Behaviour* self, std::string operation, double delay) {
    co_await Wait(delay);
    if (!CallOperation(*self, operation))
        Debug::Log("Invoke: no operation " + operation + " on '" + self->name() + "'");
}
}

void Behaviour::Invoke(const std::string& operation, double delay) {
    // Goes through StartRoutine, so on an inactive object the call is logged and nothing is
    // scheduled.
    StartRoutine(InvokeLater(this, operation, delay));
}
