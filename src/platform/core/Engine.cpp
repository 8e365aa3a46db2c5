/*
 * Runs the game frame from a fixed table of stages and owns the scene's objects from building to
 * destruction. Objects are linked into the tree first and activated later; a behaviour made live
 * joins live_ and, until it has started, waits in pendingStart_ for RunStarts. Destroy and
 * LoadScene only record a request, which the frame carries out after LateUpdate, destroys before
 * the scene load. Disabled behaviours leave null holes in live_, so that a pass walking it by
 * index stays valid until CompactLive closes them. Scenes and prefabs share one builder, which
 * puts off reference lookups until the objects exist.
 */
#include "platform/core/Engine.h"

#include <algorithm>

#include "platform/core/Application.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/StartupTrace.h"
#include "platform/core/Time.h"

namespace {
Engine* current = nullptr;
}

Engine::Engine() {
    current = this;
    Time::Reset();
}

Engine::~Engine() {
    // The scene goes first, while current still points here, so that hooks run by the teardown can
    // use Engine::Get(). Modules are called from UnloadScene too, so a module must outlive the
    // engine or be removed before this.
    UnloadScene();
    routines_.Clear();
    if (current == this) current = nullptr;
}

// Needs a living engine, as the pointer is followed without a test; ask Exists() where that is not
// certain.
Engine& Engine::Get() { return *current; }
bool Engine::Exists() { return current != nullptr; }

namespace {
// Derived from Draw being the last enumerator (8 + 1 = 9). A phase added after Draw would index
// past the end of schedule_.
constexpr size_t kPhaseCount = static_cast<size_t>(FramePhase::Draw) + 1;
}

const char* FramePhaseName(FramePhase p) {
    switch (p) {
        case FramePhase::Input:
            return "Input";
        case FramePhase::Physics:
            return "Physics";
        case FramePhase::Navigation:
            return "Navigation";
        case FramePhase::Tweens:
            return "Tweens";
        case FramePhase::Animation:
            return "Animation";
        case FramePhase::Effects:
            return "Effects";
        case FramePhase::Services:
            return "Services";
        case FramePhase::Audio:
            return "Audio";
        case FramePhase::Draw:
            return "Draw";
    }
    return "?";
}

// Adding a module twice has no effect. Steps are sorted into their phase as they arrive: "b" at
// place 0, "a" at place 0 and "c" at place -1 run as c, a, b. Steps equal in place and name keep
// the order they were added in.
void Engine::AddModule(EngineModule* m) {
    if (std::find(modules_.begin(), modules_.end(), m) != modules_.end()) return;
    modules_.push_back(m);
    // Sizes the table on the first call and changes nothing later. Until then schedule_ is empty,
    // which is why RunPhase and FrameOrder test for that before indexing.
    schedule_.resize(kPhaseCount);
    for (FrameStep& step : m->Steps()) {
        auto& phase = schedule_[static_cast<size_t>(step.phase)];
        phase.push_back({m, std::move(step)});
        std::stable_sort(phase.begin(), phase.end(), [](const ScheduledStep& a, const ScheduledStep& b) {
            if (a.step.place != b.step.place) return a.step.place < b.step.place;
            return a.step.name < b.step.name;
        });
    }
}

// RunPhase walks a phase's vector while its steps run, so a step must not remove a module, or add
// one, that has steps in the phase now running.
void Engine::RemoveModule(EngineModule* m) {
    std::erase(modules_, m);
    for (auto& phase : schedule_) std::erase_if(phase, [m](const ScheduledStep& s) { return s.module == m; });
}

void Engine::RunPhase(FramePhase phase) {
    if (schedule_.empty()) return;
    for (auto& s : schedule_[static_cast<size_t>(phase)]) s.step.run();
}

// One frame, in order. Engine::Frame runs this table and Engine::FrameOrder prints it, so the
// order the log names is the order that runs. A stage is a phase of the modules' steps or one of
// the engine's own: the behaviours' hooks and the bookkeeping between them.
struct Engine::Stage {
    enum Kind { Phase, Starts, FixedSteps, FixedUpdate, Update, Routines, LateUpdate, Destroys, SceneLoad } kind;
    const char* name;  // for the engine's own stages; a phase is named by FramePhaseName
    FramePhase phase = FramePhase::Input;
};

namespace {
using Stage = Engine::Stage;
// What each fixed step runs: "fixed steps (FixedUpdate, Physics [...])" in the log.
constexpr Stage kFixedStep[] = {
    {Stage::FixedUpdate, "FixedUpdate"},
    {Stage::Phase, nullptr, FramePhase::Physics},
};
// Start comes before the fixed steps, so a behaviour waiting at that point is started before its
// first FixedUpdate. A scene loaded here is followed by Audio and Draw in the same frame, while
// its behaviours wait for the next frame's Start.
constexpr Stage kFrame[] = {
    {Stage::Phase, nullptr, FramePhase::Input},
    {Stage::Starts, "Start"},
    {Stage::FixedSteps, "fixed steps"},
    {Stage::Update, "Update"},
    {Stage::Routines, "routines"},
    {Stage::Phase, nullptr, FramePhase::Navigation},
    {Stage::Phase, nullptr, FramePhase::Tweens},
    {Stage::Phase, nullptr, FramePhase::Animation},
    {Stage::Phase, nullptr, FramePhase::Effects},
    {Stage::Phase, nullptr, FramePhase::Services},
    {Stage::LateUpdate, "LateUpdate"},
    {Stage::Destroys, "destroys"},
    {Stage::SceneLoad, "scene load"},
    {Stage::Phase, nullptr, FramePhase::Audio},
    {Stage::Phase, nullptr, FramePhase::Draw},
};
}  // namespace

// Walks the same tables as RunStage. A phase without steps still appears, with empty brackets, as
// in "Tweens []".
std::string Engine::FrameOrder() const {
    auto name = [this](const Stage& s) {
        if (s.kind != Stage::Phase) return std::string(s.name);
        std::string out = FramePhaseName(s.phase);
        out += " [";
        if (!schedule_.empty()) {
            const auto& steps = schedule_[static_cast<size_t>(s.phase)];
            for (size_t i = 0; i < steps.size(); ++i) out += (i ? ", " : "") + steps[i].step.name;
        }
        return out + "]";
    };
    std::string fixed;
    for (const Stage& s : kFixedStep) fixed += (fixed.empty() ? "" : ", ") + name(s);
    std::string out = "Frame order: ";
    for (const Stage& s : kFrame) {
        // Comparing addresses finds the table's first row, which gets no comma before it.
        if (&s != kFrame) out += ", ";
        out += name(s);
        if (s.kind == Stage::FixedSteps) out += " (" + fixed + ")";
    }
    return out;
}

size_t Engine::LiveBehaviourCount() const { return live_.size() - liveNulls_; }

// The index kept in the behaviour lets MakeNotLive find its entry without a search. Only a
// behaviour that has not started is queued, so enabling it again later does not bring a second
// Start.
void Engine::MakeLive(Behaviour* b) {
    b->live_ = true;
    b->liveIndex_ = static_cast<int>(live_.size());
    live_.push_back(b);
    if (!b->started_) pendingStart_.emplace_back(b);
}

// Leaves a hole instead of erasing, since shifting the entries would make a running ForEachStarted
// skip one. With live_ = [A, B, C], disabling B gives [A, null, C] and liveNulls_ = 1, so
// LiveBehaviourCount returns 2. The index test makes a call for a behaviour not in the list
// harmless to it.
void Engine::MakeNotLive(Behaviour* b) {
    b->live_ = false;
    if (b->liveIndex_ >= 0 && static_cast<size_t>(b->liveIndex_) < live_.size() && live_[b->liveIndex_] == b) {
        live_[b->liveIndex_] = nullptr;
        ++liveNulls_;
    }
    b->liveIndex_ = -1;
    routines_.StopAll(b);
}

// Must not run during a ForEachStarted pass, which has already taken the list's size. Holes are
// erased before the indices are rewritten, because the loop follows each pointer: [A, null, C]
// becomes [A, C] and C's index goes from 2 to 1.
void Engine::CompactLive() {
    if (liveNulls_ == 0) return;
    std::erase(live_, nullptr);
    for (size_t i = 0; i < live_.size(); ++i) live_[i]->liveIndex_ = static_cast<int>(i);
    liveNulls_ = 0;
}

// A negative index, or one at or past the end, appends. With three roots, -1 and 3 both append,
// and 1 inserts before the second.
void Engine::AddRoot(Transform* t, int index) {
    if (index < 0 || static_cast<size_t>(index) >= roots_.size()) {
        roots_.push_back(t);
    } else {
        roots_.insert(roots_.begin() + index, t);
    }
}

void Engine::RemoveRoot(Transform* t) { std::erase(roots_, t); }

// The map owns the object under its own address as key. The raw pointer is taken before the move
// and stays valid until Free erases the entry.
GameObject* Engine::Adopt(std::unique_ptr<GameObject> go) {
    GameObject* raw = go.get();
    objects_[raw] = std::move(go);
    return raw;
}

// The object is linked to its parent or the roots while inactive, and SetActive(true) comes last,
// so code run by the activation finds it in its place in the tree.
GameObject* Engine::CreateObject(const std::string& name, Transform* parent) {
    auto go = std::make_unique<GameObject>();
    go->name = name;
    GameObject* raw = Adopt(std::move(go));
    raw->activeSelf_ = false;
    if (parent) {
        raw->transform_->parent_ = parent;
        parent->children_.push_back(raw->transform_);
    } else {
        AddRoot(raw->transform_);
    }
    raw->SetActive(true);
    return raw;
}

void Engine::RunStarts() {
    // Start may enable further behaviours: keep going until none is waiting.
    while (!pendingStart_.empty()) {
        // The queue is moved out because Start may add to it, which would invalidate the loop.
        // Additions form the next batch.
        auto batch = std::move(pendingStart_);
        pendingStart_.clear();
        for (auto& ref : batch) {
            Behaviour* b = ref.get();
            // A reference is empty once its behaviour is destroyed. A behaviour disabled and
            // enabled again before its Start is queued twice; the second entry is dropped here.
            if (!b || b->started_) continue;
            if (!b->live_) continue;  // disabled before it started: it starts when enabled again
            // Set before the call, so that a Start that disables and enables its own behaviour
            // does not queue it again.
            b->started_ = true;
            b->Start();
        }
    }
}

void Engine::RunStage(const Stage& s) {
    switch (s.kind) {
        case Stage::Phase:
            RunPhase(s.phase);
            break;
        case Stage::Starts:
            RunStarts();
            break;
        // Whole fixed steps are taken out of the time gathered so far and the rest is carried
        // over. With a step of 0.02 s and frames of 0.05 s, the first frame runs two steps and
        // keeps 0.01, and the second has 0.06 and runs three. The 1e-9 keeps rounding from putting
        // off a step that is due. The step length must be positive for the loop to end.
        case Stage::FixedSteps: {
            const double fixed = Time::fixedDeltaTime();
            fixedAccumulator_ += Time::deltaTime();
            while (fixedAccumulator_ + 1e-9 >= fixed) {
                fixedAccumulator_ -= fixed;
                Time::SetInFixedStep(true);
                for (const Stage& step : kFixedStep) RunStage(step);
                Time::SetInFixedStep(false);
                // What a step enabled starts before the next step (or Update) sees it.
                RunStarts();
            }
            RunStarts();
            break;
        }
        case Stage::FixedUpdate:
            ForEachStarted(&Behaviour::FixedUpdate);
            break;
        case Stage::Update:
            ForEachStarted(&Behaviour::Update);
            break;
        case Stage::Routines:
            routines_.Tick();
            break;
        case Stage::LateUpdate:
            ForEachStarted(&Behaviour::LateUpdate);
            break;
        case Stage::Destroys:
            ProcessDestroys(false);
            // Compaction follows the destroys so that the holes they leave are closed in the same
            // frame.
            CompactLive();
            break;
        case Stage::SceneLoad:
            LoadPendingScene();
            break;
    }
}

void Engine::ForEachStarted(void (Behaviour::*hook)()) {
    // Behaviours made live during the pass wait for the next one.
    const size_t n = live_.size();
    // Entries are read again by index each time, because a hook may grow live_ and move its
    // storage, or null an entry further on.
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = live_[i];
        if (b && b->started_) (b->*hook)();
    }
}

void Engine::LoadPendingScene() {
    if (pendingScene_.empty()) return;
    // The request is taken and cleared before loading, so a LoadScene call made by the new scene
    // as it wakes is kept and served on the next frame.
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    try {
        LoadSceneNow(name);
    } catch (const SceneLoadError& e) {
        if (onSceneLoadFailed) {
            onSceneLoadFailed(e);
        } else {
            Debug::Log(e.what());
        }
    }
}

void Engine::Frame(double unscaledDt) {
    Time::BeginFrame(unscaledDt);
    for (const Stage& s : kFrame) {
        if (!drawFrames && s.kind == Stage::Phase && s.phase == FramePhase::Draw) continue;
        RunStage(s);
    }
}

void Engine::DrawOnly() { RunPhase(FramePhase::Draw); }

// Works on a copy of references, as a handler may enable, disable or destroy behaviours and so
// change live_ during the walk. Holes and behaviours destroyed meanwhile are skipped by the test
// in the loop.
void Engine::BroadcastFocus(bool hasFocus) {
    std::vector<Ref<Behaviour>> live(live_.begin(), live_.end());
    for (auto& b : live)
        if (b) b->OnApplicationFocus(hasFocus);
}

void Engine::BroadcastQuit() {
    std::vector<Ref<Behaviour>> live(live_.begin(), live_.end());
    for (auto& b : live)
        if (b) b->OnApplicationQuit();
    Application::RunQuitHooks();
}

// Queues only; null and dead objects are ignored and a negative delay counts as 0. Even without a
// delay the object lives on until the Destroys stage. A call at time 10 with delay 2 is due at 12
// and served by the first frame that reaches it.
void Engine::Destroy(Object* obj, double delay) {
    if (!obj || !obj->IsAlive()) return;
    if (dynamic_cast<Transform*>(obj)) {
        Debug::Log("Destroy: a transform cannot be destroyed; destroy its object instead");
        return;
    }
    pendingDestroy_.push_back({obj->Handle(), obj, Time::time() + std::max(0.0, delay)});
}

// Due entries are moved out before any is destroyed, because OnDestroy may call Destroy and add to
// pendingDestroy_. Such a new request waits for the next pass.
void Engine::ProcessDestroys(bool all) {
    if (pendingDestroy_.empty()) return;
    const double now = Time::time();
    std::vector<PendingDestroy> due;
    std::erase_if(pendingDestroy_, [&](const PendingDestroy& p) {
        if (p.handle.expired()) return true;
        if (all || p.due <= now + 1e-9) {
            due.push_back(p);
            return true;
        }
        return false;
    });
    bool any = false;
    for (auto& p : due) {
        // An earlier entry may have freed this one, as when a parent and its child are both queued
        // or one object is queued twice. The raw pointer may be used only while the handle lives.
        if (p.handle.expired()) continue;
        any = true;
        if (auto* go = dynamic_cast<GameObject*>(p.obj)) {
            DestroyObjectNow(go);
        } else if (auto* c = dynamic_cast<Component*>(p.obj)) {
            DestroyComponentNow(c);
        }
    }
    if (any) EventBase::CompactAll();
}

// Goes through the whole subtree, parents before children, before Free releases any of it, so a
// hook can still reach the rest of the tree. Behaviours that never awoke get no OnDestroy. The
// child list is copied because a hook may change it.
void Engine::CallOnDestroy(GameObject* go) {
    for (auto& c : go->components_) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            routines_.StopAll(b);
            if (b->awoken_) b->OnDestroy();
        }
    }
    for (Transform* t : std::vector<Transform*>(go->transform_->children_)) CallOnDestroy(t->gameObject_);
}

// Releases children before their parent. Resetting the handles makes outside references expire,
// and the erase at the end deletes the object, so go must not be used after this returns.
void Engine::Free(GameObject* go) {
    for (Transform* t : go->transform_->children_) {
        t->parent_ = nullptr;
        Free(t->gameObject_);
    }
    go->transform_->children_.clear();
    for (auto& c : go->components_) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) routines_.StopAll(b);
        c->handle_.reset();
    }
    go->handle_.reset();
    objects_.erase(go);
}

void Engine::DestroyObjectNow(GameObject* go) {
    // The whole subtree is marked before the first OnDestroy, so a nested attempt to destroy part
    // of it from such a hook ends here.
    if (go->destroying_) return;
    // Deactivation comes first, while the tree is still linked and nothing in it has been told of
    // its destruction.
    if (go->activeInHierarchy()) {
        go->Deactivate();
    }
    std::function<void(GameObject*)> mark = [&](GameObject* g) {
        g->destroying_ = true;
        for (Transform* t : g->transform_->children_) mark(t->gameObject_);
    };
    mark(go);
    CallOnDestroy(go);
    Transform* t = go->transform_;
    if (t->parent_) {
        std::erase(t->parent_->children_, t);
        t->parent_ = nullptr;
    } else {
        RemoveRoot(t);
    }
    Free(go);
}

void Engine::DestroyComponentNow(Component* c) {
    GameObject* go = c->gameObject_;
    // A transform is refused because the object's place in the tree hangs on it; it goes only with
    // its object.
    if (!go || c == go->transform_) return;
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        if (b->live_) {
            MakeNotLive(b);
            b->OnDisable();
        }
        // Stops routines a second time, since OnDisable ran after MakeNotLive and may have started
        // new ones.
        routines_.StopAll(b);
        if (b->awoken_) b->OnDestroy();
    }
    if (c->IsAlive()) c->SetActivated(false);
    c->handle_.reset();
    std::erase_if(go->components_, [&](const std::unique_ptr<Component>& p) { return p.get() == c; });
}

// Visits a parent before its children. The root list is copied, so fn may add or reorder roots,
// but child lists are walked in place and the pointers are raw: fn must not change the children of
// an object being visited or free objects.
void Engine::ForEachObject(const std::function<void(GameObject*)>& fn) const {
    std::function<void(Transform*)> walk = [&](Transform* t) {
        fn(t->gameObject_);
        for (Transform* c : t->children_) walk(c);
    };
    for (Transform* r : std::vector<Transform*>(roots_)) walk(r);
}

// "/A/B/C" is split into the root name "A" and the rest "B/C", which Transform::Find resolves;
// "/A" gives the root itself. Roots may share a name, so when one lacks the rest the search goes
// on to the next. A path without a leading slash gives null.
GameObject* Engine::FindByPath(const std::string& path) const {
    if (path.empty() || path[0] != '/') return nullptr;
    size_t start = 1;
    size_t slash = path.find('/', start);
    std::string first = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    for (Transform* r : roots_) {
        if (r->gameObject_->name != first) continue;
        if (slash == std::string::npos) return r->gameObject_;
        Transform* t = r->Find(path.substr(slash + 1));
        if (t) return t->gameObject_;
    }
    return nullptr;
}

// A later request in the same frame replaces an earlier one, and an empty name counts as no
// request.
void Engine::LoadScene(const std::string& name) { pendingScene_ = name; }

void Engine::UnloadScene() {
    for (auto* m : modules_) m->SceneUnloading();
    // Disable everything first, so that no OnDestroy sees a half-destroyed scene that is still
    // running, then destroy.
    for (Transform* r : std::vector<Transform*>(roots_)) {
        if (r->gameObject_->activeInHierarchy()) r->gameObject_->Deactivate();
    }
    // The roots are copied because DestroyObjectNow removes each from roots_ as it goes.
    for (Transform* r : std::vector<Transform*>(roots_)) DestroyObjectNow(r->gameObject_);
    // Delayed destroys and waiting starts belong to the old scene and must not carry over into the
    // next.
    pendingDestroy_.clear();
    pendingStart_.clear();
    CompactLive();
    EventBase::CompactAll();
}

void Engine::LoadSceneNow(const std::string& name) {
    auto desc = SceneFiles::LoadScene(name);
    StartupTrace::Mark("read:" + name);
    LoadSceneNow(*desc);
    StartupTrace::Mark("woke:" + name);
}

/// Builds objects from descriptions and resolves their references once all of them exist.
class BuildContext : public LoadContext {
public:
    std::string file;
    // Root of the innermost prefab being read, or null outside one. Paths beginning with "." are
    // resolved from it.
    Transform* scopeRoot = nullptr;
    std::vector<std::function<void()>> deferred;
    std::string where;  // object path and field of the value being read

    // "." is the prefab's root, "./A/B" is looked up below it and "/A/B" from the scene's roots.
    // Outside a prefab "." gives null, and "./A" loses its dot and is looked up as "/A".
    GameObject* FindObject(const std::string& path) override {
        Engine& e = Engine::Get();
        if (path == ".") return scopeRoot ? scopeRoot->gameObject() : nullptr;
        if (path.starts_with("./")) {
            if (!scopeRoot) return e.FindByPath(path.substr(1));
            Transform* t = scopeRoot->Find(path.substr(2));
            return t ? t->gameObject() : nullptr;
        }
        return e.FindByPath(path);
    }
    Prefab FindPrefab(const std::string& name) override {
        try {
            return Prefab(SceneFiles::LoadPrefab(name));
        } catch (const SceneLoadError& err) {
            // Changed into a FieldError so that the code reading the field catches it and adds the
            // file, object and field.
            throw FieldError(std::string("prefab \"") + name + "\" cannot be loaded: " + err.what());
        }
    }
    // Keeps the place and scope by value, as both will have moved on when the function runs. The
    // context itself is held by pointer and must outlive the list. A deferred function must not
    // defer another, because the loaders walk the list while running it.
    void Defer(std::function<void(LoadContext&)> fn) override {
        std::string at = where;
        Transform* scope = scopeRoot;
        deferred.push_back([fn = std::move(fn), at, scope, this] {
            scopeRoot = scope;
            try {
                fn(*this);
            } catch (const FieldError& err) {
                throw SceneLoadError(file + ": " + at + ": " + err.what());
            }
        });
    }
};

// Writes the active flag directly and activates nothing, so no hook runs while the tree is
// incomplete. On an exception the partial object stays linked; the callers find it through roots_
// and destroy it.
GameObject* Engine::Build(const ObjectDesc& desc, Transform* parent, const std::string& file, BuildContext& ctx) {
    auto owned = std::make_unique<GameObject>();
    GameObject* go = Adopt(std::move(owned));
    go->name = desc.name;
    go->tag = desc.tag;
    go->layer = desc.layer;
    go->activeSelf_ = desc.active;
    Transform* t = go->transform_;
    t->localPosition = desc.position;
    t->localRotation = Quat::Euler(desc.euler);
    t->localScale = desc.scale;
    if (parent) {
        t->parent_ = parent;
        parent->children_.push_back(t);
    } else {
        AddRoot(t);
    }
    std::string path = go->Path();
    // Saved because prefabs can nest: the inner root is the scope for its own components and
    // children, and the outer one applies again for the siblings that follow.
    Transform* outerScope = ctx.scopeRoot;
    if (desc.prefabRoot) ctx.scopeRoot = t;
    // Components are read before the object's children are built, so a reference to a child can be
    // resolved only through Defer.
    for (const ComponentDesc& cd : desc.components) {
        const TypeInfo* info = TypeRegistry::Get().Find(cd.type);
        if (!info || !info->create)
            throw SceneLoadError(file + ": " + path + ": unknown component type \"" + cd.type + "\"");
        Component* c = info->create().release();
        c->gameObject_ = go;
        go->components_.emplace_back(c);
        for (auto& [fieldName, value] : cd.fields) {
            const FieldInfo* f = info->FindField(fieldName);
            if (!f) throw SceneLoadError(file + ": " + path + ": " + cd.type + "." + fieldName + ": unknown field");
            // Set before the read, because Defer copies it for errors raised later.
            ctx.where = path + ": " + cd.type + "." + fieldName;
            try {
                f->read(*c, value, ctx);
            } catch (const FieldError& err) {
                throw SceneLoadError(file + ": " + ctx.where + ": " + err.what());
            }
        }
    }
    for (const ObjectDesc& child : desc.children) Build(child, t, file, ctx);
    ctx.scopeRoot = outerScope;
    return go;
}

// The old scene is gone before the first new object is built, so paths resolve only among new
// objects. Deferred references run after the last root is built and before any activation.
void Engine::LoadSceneNow(const SceneDesc& desc) {
    UnloadScene();
    BuildContext ctx;
    ctx.file = desc.file;
    std::vector<GameObject*> built;
    try {
        for (const ObjectDesc& root : desc.roots) {
            GameObject* go = Build(root, nullptr, desc.file, ctx);
            built.push_back(go);
        }
        for (auto& fn : ctx.deferred) fn();
    } catch (const SceneLoadError&) {
        // Never run a half-read scene: throw away what was built, without calling anything.
        for (GameObject* go : built) {
            if (go->IsAlive()) {
                go->activeSelf_ = false;
            }
        }
        // Walks roots_ because the root whose Build threw is linked there but is not in built.
        // Clearing the flag makes its tree inactive, so DestroyObjectNow skips Deactivate, and as
        // nothing awoke no OnDestroy runs.
        for (Transform* r : std::vector<Transform*>(roots_)) {
            r->gameObject_->activeSelf_ = false;
            DestroyObjectNow(r->gameObject_);
        }
        sceneName_.clear();
        throw;
    }
    sceneName_ = desc.name;
    StartupTrace::Mark("built:" + desc.name);
    // Roots were built with their file flags but nothing has been activated yet: activate in
    // file order, so that objects active in the file get Awake and OnEnable in that order.
    std::vector<Ref<GameObject>> refs(built.begin(), built.end());
    // Held as references because waking one root may destroy another. The flag is read again for
    // the same reason: it may have been cleared since the build.
    for (auto& r : refs) {
        GameObject* go = r.get();
        if (go && go->activeSelf_) go->Activate();
    }
    for (auto* m : modules_) m->SceneLoaded();
    if (onSceneLoaded) onSceneLoaded(sceneName_);
}

GameObject* Engine::Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                                Transform* parent) {
    if (!prefab) {
        Debug::Log("Instantiate: the template is missing");
        return nullptr;
    }
    const PrefabData* data = prefab.data();
    BuildContext ctx;
    ctx.file = data->file;
    // A copy, since the active flag is changed below and the prefab's data must stay as it is for
    // later copies.
    ObjectDesc root = data->root;
    bool active = root.active;
    root.active = false;
    GameObject* go = nullptr;
    // Build appends the copy as a root, so after a failure the roots from this index on are the
    // partial copy: with 3 roots before, those from index 3.
    const size_t rootsBefore = roots_.size();
    try {
        go = Build(root, nullptr, data->file, ctx);
        for (auto& fn : ctx.deferred) fn();
    } catch (const SceneLoadError& err) {
        Debug::Log(err.what());
        // All or nothing: a copy that failed halfway leaves nothing behind. It was built
        // inactive, so nothing of it has run.
        std::vector<Transform*> partial(roots_.begin() + static_cast<std::ptrdiff_t>(rootsBefore), roots_.end());
        for (Transform* r : partial) {
            r->gameObject_->activeSelf_ = false;
            DestroyObjectNow(r->gameObject_);
        }
        return nullptr;
    }
    Transform* t = go->transform_;
    if (parent) {
        RemoveRoot(t);
        t->parent_ = parent;
        parent->children_.push_back(t);
    }
    t->SetPosition(position);
    t->SetRotation(rotation);
    // Comes last, so that Awake and OnEnable see the final parent, position and rotation.
    if (active) go->SetActive(true);
    return go;
}

void SceneManager::LoadScene(const std::string& name) { Engine::Get().LoadScene(name); }

GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    return Engine::Get().Instantiate(prefab, position, rotation, parent);
}
