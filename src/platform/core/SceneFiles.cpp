/*
 * Turns JSON scene and prefab text into object trees, with prefab references replaced by copies,
 * and shares the parsed results between threads. File loads go through Cached, which returns an
 * entry whose modification time still matches, or reads the text and hands it to a Parser.
 * ReadObject calls LoadPrefab when it meets a prefab reference, so loader and parser recurse into
 * each other, and the per-thread Chain carries names and depth through that recursion. The
 * read-ahead worker uses the same load functions and so fills the same cache, which is why it is
 * joined before the root changes or the cache is emptied.
 */
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "platform/core/AssetName.h"
#include "platform/core/DataReader.h"
#include "platform/core/SceneData.h"
#include "platform/core/TextFile.h"

namespace {
// Read without a lock, so the root may change only while no other thread is loading.
std::string& Root() {
    static std::string root = "assets";
    return root;
}

// The data is type-erased so that scenes and prefabs share one map. Cached casts it back to the
// type its caller asks for, so a given path must be read as the same kind each time.
struct CacheEntry {
    std::filesystem::file_time_type mtime;
    std::shared_ptr<const void> data;
};
struct FileCache {
    // Guards entries and parsing. It is not held while a file is read or parsed.
    std::mutex mutex;
    std::condition_variable parsed;
    std::map<std::string, CacheEntry> entries;
    // Paths some thread is parsing now: others wait for its copy rather than parse again.
    std::set<std::string> parsing;
    // Not covered by the mutex, so only one thread at a time may start or join the worker.
    std::thread readAhead;
    // Destroying a std::thread that is still joinable ends the program, and the worker uses the
    // members above, so it is joined before they go.
    ~FileCache() {
        if (readAhead.joinable()) readAhead.join();
    }
};
FileCache& Cache() {
    static FileCache cache;
    return cache;
}

// The prefabs being read, outermost first, and the object depth reached in the files that
// refer to them: a prefab that contains itself, directly or through others, is refused with
// the chain instead of being read until the stack runs out.
struct PrefabChain {
    std::vector<std::string> names;
    // Object levels above the file being read, summed over the files that led to it. Each
    // reference adds its own depth plus one: an object at depth 2 raises this by 3 while its
    // prefab is read.
    int depth = 0;
};
PrefabChain& Chain() {
    static thread_local PrefabChain chain;
    return chain;
}
// Depths count from 0, so an object at depth 64 is accepted and one at 65 is refused.
constexpr int kMaxObjectDepth = 64;

// Levels below an object: 0 for one without children, 2 for one with a grandchild at the deepest.
int Height(const ObjectDesc& d) {
    int h = 0;
    for (auto& c : d.children) h = std::max(h, Height(c) + 1);
    return h;
}

class Parser {
public:
    explicit Parser(std::string file) : file_(std::move(file)) {}

    // An empty path is left out of the message, as for errors about the file's top level or a root
    // object whose name is not known yet.
    [[noreturn]] void Fail(const std::string& path, const std::string& what) {
        throw SceneLoadError(file_ + ": " + (path.empty() ? "" : path + ": ") + what);
    }

    // A value of an object, named in messages as "/A/B: field".
    DataNode At(const Value& v, const std::string& path, const std::string& field) const {
        return DataNode(v, file_, path.empty() ? field : path + ": " + field);
    }

    // Changes only the parts that are given. The others keep what d already holds, which is the
    // defaults for a new object or the prefab's values for a copy.
    void ReadTransform(const Value& j, ObjectDesc& d, const std::string& path) {
        if (!j.IsMap()) Fail(path, std::string("transform: expected an object, found ") + j.KindName());
        for (auto& [k, v] : j.AsMap()) {
            if (k == "position")
                d.position = At(v, path, "transform.position").Vec3();
            else if (k == "rotation")
                d.euler = At(v, path, "transform.rotation").Vec3();
            else if (k == "scale")
                d.scale = At(v, path, "transform.scale").Vec3();
            else
                Fail(path, "transform." + k + ": unknown field");
        }
    }

    // {"type": "Rigidbody", "mass": 2}: the class under "type", every other key a field. A class
    // with a field of its own named "type" (Light) is written {"component": "Light", "type": ...}.
    ComponentDesc ReadComponent(const Value& j, const std::string& path) {
        if (!j.IsMap()) Fail(path, std::string("components: expected an object, found ") + j.KindName());
        ComponentDesc c;
        // When "component" is present, "type" is an ordinary field: {"component": "Light", "type":
        // "Spot"} gives the class Light with one field, type.
        const char* typeKey = j.Get("component") ? "component" : "type";
        const Value* t = j.Get(typeKey);
        if (!t || !t->IsString()) Fail(path, "components: an entry has no \"type\"");
        c.type = t->AsString();
        // The map holds at least the class key by now, so the subtraction cannot wrap below zero.
        c.fields.reserve(j.AsMap().size() - 1);
        for (auto& [k, v] : j.AsMap())
            if (k != typeKey) c.fields.emplace_back(k, v);
        return c;
    }

    // Applies the entry j on top of whatever d holds: defaults for a new object, or an existing
    // object of the copy when called from ReadOverrides. Keys that are absent leave d as it is,
    // while "prefab" replaces d as a whole and so is handled before the other keys.
    void ReadObject(const Value& j, ObjectDesc& d, const std::string& parentPath, int depth, bool fileTop = false) {
        // Depth counts across prefab files, so that a long chain of prefabs is bounded too.
        if (depth + Chain().depth > kMaxObjectDepth)
            Fail(parentPath, "objects nested more than " + std::to_string(kMaxObjectDepth) + " deep");
        if (!j.IsMap()) Fail(parentPath, std::string("expected an object, found ") + j.KindName());
        if (const Value* prefab = j.Get("prefab")) {
            if (!prefab->IsString()) Fail(parentPath, "prefab: expected a string");
            const std::string& name = prefab->AsString();
            // Refused here, where the file and the object are known, not by the loader below.
            if (!IsAssetName(name)) Fail(parentPath, "prefab: \"" + name + "\" is not a prefab name");
            auto& chain = Chain();
            // The chain holds the prefabs this thread is inside. If A contains B and B refers to
            // A, names is A, B at this point and the message shows "A -> B -> A".
            if (std::find(chain.names.begin(), chain.names.end(), name) != chain.names.end()) {
                std::string cycle;
                for (auto& n : chain.names) cycle += n + " -> ";
                Fail(parentPath, "prefab: \"" + name + "\" contains itself (" + cycle + name + ")");
            }
            chain.depth += depth + 1;
            std::shared_ptr<const PrefabData> p;
            try {
                p = SceneFiles::LoadPrefab(name);
            } catch (...) {
                // The chain outlives the exception because it belongs to the thread. Without this
                // step, later loads on the same thread would start too deep and be refused
                // wrongly.
                chain.depth -= depth + 1;
                throw;
            }
            chain.depth -= depth + 1;
            // A prefab read before (from the cache) still counts with its own depth.
            if (depth + chain.depth + Height(p->root) > kMaxObjectDepth)
                Fail(parentPath,
                     "objects nested more than " + std::to_string(kMaxObjectDepth) + " deep (prefab \"" + name + "\")");
            // A deep copy, so the changes below stay out of the cached prefab that other loads
            // share. It brings the prefab's name, children and prefabRoot flag along.
            d = p->root;
        }
        // The name is settled before the other keys, because the path used in their messages and
        // passed on to children is built from it. Without a "name" key the object keeps the
        // prefab's name or the default.
        if (const Value* n = j.Get("name")) {
            if (!n->IsString()) Fail(parentPath, "name: expected a string");
            d.name = n->AsString();
        }
        // A slash separates names in object paths and in override keys, so a name containing one
        // could not be addressed.
        if (d.name.empty() || d.name.find('/') != std::string::npos)
            Fail(parentPath, "name: \"" + d.name + "\" is not a valid object name");
        const std::string path = parentPath + "/" + d.name;
        // Marks the existing components that an entry has already changed, so repeated types pair
        // up in order. With two Colliders in the prefab and three in the entry, the first two
        // override them in turn and the third is appended. The size is fixed here, so components
        // appended below are not matched by later entries.
        std::vector<bool> merged(d.components.size(), false);
        for (auto& [k, v] : j.AsMap()) {
            // A comment is for whoever reads the file, the stamp says which tool wrote it: text.
            if (k == "comment" || (fileTop && k == "generated")) {
                if (!v.IsString()) Fail(path, k + ": expected a string");
                continue;
            }
            if (k == "name" || k == "prefab") continue;
            if (k == "tag") {
                d.tag = At(v, path, "tag").String();
            } else if (k == "layer") {
                // The floor comparison refuses fractions such as 2.5, and also NaN, which is
                // unequal to itself. What passes converts to int exactly.
                if (!v.IsNumber() || std::floor(v.AsNumber()) != v.AsNumber() || v.AsNumber() < 0 || v.AsNumber() > 31)
                    Fail(path, "layer: expected a whole number 0 to 31");
                d.layer = static_cast<int>(v.AsNumber());
            } else if (k == "active") {
                d.active = At(v, path, "active").Bool();
            } else if (k == "transform") {
                ReadTransform(v, d, path);
            } else if (k == "components") {
                if (!v.IsList()) Fail(path, "components: expected a list");
                for (auto& cj : v.AsList()) {
                    ComponentDesc c = ReadComponent(cj, path);
                    // On a prefab instance, an entry of a type the prefab has overrides its fields.
                    bool done = false;
                    for (size_t i = 0; i < merged.size() && !done; ++i) {
                        if (!merged[i] && d.components[i].type == c.type) {
                            merged[i] = true;
                            for (auto& [fk, fv] : c.fields) {
                                bool replaced = false;
                                for (auto& [ok, ov] : d.components[i].fields)
                                    if (ok == fk) {
                                        // Replaces the whole value; a list or map in the field is
                                        // not merged with the old one.
                                        ov = fv;
                                        replaced = true;
                                    }
                                if (!replaced) d.components[i].fields.emplace_back(fk, fv);
                            }
                            done = true;
                        }
                    }
                    if (!done) d.components.push_back(std::move(c));
                }
            } else if (k == "overrides") {
                ReadOverrides(v, d, path, depth);
            } else if (k == "children") {
                if (!v.IsList()) Fail(path, "children: expected a list");
                // New children follow those that came with the prefab, so the existing size counts
                // too.
                d.children.reserve(d.children.size() + v.AsList().size());
                for (auto& cj : v.AsList()) {
                    ObjectDesc child;
                    ReadObject(cj, child, path, depth + 1);
                    d.children.push_back(std::move(child));
                }
            } else {
                Fail(path, k + ": unknown field");
            }
        }
    }

    /// On a prefab instance: {"A/B": {...}} changes the copy's object A/B as an instance entry
    /// changes the copy's root (fields of its components, more components, transform, active,
    /// tag, layer, children), so that the scene can fill in references of nested objects.
    void ReadOverrides(const Value& v, ObjectDesc& d, const std::string& path, int depth) {
        // Each key is walked from the children of d, one name per step, and the entry is then
        // applied to the object found. Target points into the children of its parent, and
        // ReadObject adds children only to the target itself, so the pointer stays valid during
        // the call.
        if (!v.IsMap()) Fail(path, "overrides: expected an object of relative paths");
        for (auto& [rel, oj] : v.AsMap()) {
            ObjectDesc* target = &d;
            size_t at = 0;
            // For "A/B" the steps take "A" (at 0, end 1) and "B" (at 2, end 3), then at becomes 4
            // and the loop ends. The <= lets an empty key or a trailing slash yield an empty part,
            // which matches no child and is reported.
            while (at <= rel.size()) {
                size_t end = rel.find('/', at);
                if (end == std::string::npos) end = rel.size();
                const std::string part = rel.substr(at, end - at);
                ObjectDesc* next = nullptr;
                for (auto& c : target->children)
                    if (c.name == part) next = &c;
                if (!next) Fail(path, "overrides: no object \"" + rel + "\" in the copy");
                target = next;
                at = end + 1;
            }
            // A prefab here would replace the object being changed, and a name would make it
            // differ from the path that found it.
            if (!oj.IsMap() || oj.Get("name") || oj.Get("prefab"))
                Fail(path, "overrides: \"" + rel + "\" must be an object without name or prefab");
            const std::string full = path + "/" + rel;
            // ReadObject appends the object's own name to the path it receives, so the last part
            // is cut off: for "/Car/Body/Wheel" it gets "/Car/Body".
            ReadObject(oj, *target, full.substr(0, full.rfind('/')), depth + 1);
        }
    }

    // The shared reader's errors leave as this reader's own, for whoever loads scenes.
    template <class F>
    auto Reading(F&& read) -> decltype(read()) {
        try {
            return read();
        } catch (const SceneLoadError&) {
            // Has to come before the DataError handler, which would also match this derived type.
            // Errors from a nested prefab pass through with the file name they already carry.
            throw;
        } catch (const DataError& e) {
            throw SceneLoadError(e.what());
        }
    }

    std::shared_ptr<SceneDesc> Scene(const std::string& text, const std::string& name) {
        return Reading([&] { return SceneOf(text, name); });
    }

    std::shared_ptr<PrefabData> PrefabFile(const std::string& text, const std::string& name) {
        return Reading([&] { return PrefabOf(text, name); });
    }

private:
    std::shared_ptr<SceneDesc> SceneOf(const std::string& text, const std::string& name) {
        Value j = Json::Parse(text, file_);
        auto desc = std::make_shared<SceneDesc>();
        desc->file = file_;
        // The default, which a string under "name" in the file replaces.
        desc->name = name;
        if (!j.IsMap()) Fail("", "a scene file holds an object with \"objects\"");
        for (auto& [k, v] : j.AsMap()) {
            if (k == "objects") {
                if (!v.IsList()) Fail("", "objects: expected a list");
                desc->roots.reserve(v.AsList().size());
                for (auto& oj : v.AsList()) {
                    ObjectDesc o;
                    ReadObject(oj, o, "", 0);
                    desc->roots.push_back(std::move(o));
                }
            } else if (k == "name") {
                if (v.IsString()) desc->name = v.AsString();
            } else if (k == "comment" || k == "generated") {
                if (!v.IsString()) Fail("", k + ": expected a string");
            } else {
                Fail("", k + ": unknown field");
            }
        }
        return desc;
    }

    std::shared_ptr<PrefabData> PrefabOf(const std::string& text, const std::string& name) {
        Value j = Json::Parse(text, file_);
        auto p = std::make_shared<PrefabData>();
        p->name = name;
        p->file = file_;
        ReadObject(j, p->root, "", 0, true);
        // ReadObject copies this flag with the rest of the root, so each instance of the prefab is
        // marked as well.
        p->root.prefabRoot = true;
        return p;
    }

    std::string file_;
};

std::string ReadFile(const std::string& path) {
    std::string text, why;
    if (!TextFile::Read(path, TextFile::kMaxDataBytes, text, why))
        throw SceneLoadError(path + ": cannot be read: " + why);
    return text;
}

// Returns the shared copy of a file, or parses it and stores the result. Concurrent top-level
// loads of one path wait for a single parse, and a failed parse is not stored.
template <class T, class F>
std::shared_ptr<const T> Cached(const std::string& path, F parse) {
    std::error_code ec;
    // Taken before the text is read. If the file changes in between, the entry carries the older
    // time, so the next load sees a difference and reads it again.
    auto mtime = std::filesystem::last_write_time(path, ec);
    if (ec) throw SceneLoadError(path + ": cannot be read");
    FileCache& cache = Cache();
    std::unique_lock lock(cache.mutex);
    for (;;) {
        auto it = cache.entries.find(path);
        if (it != cache.entries.end() && it->second.mtime == mtime)
            return std::static_pointer_cast<const T>(it->second.data);
        // A file read inside another one parses its own copy rather than wait: two threads
        // waiting on each other's files could otherwise hang on a prefab that contains itself.
        if (!cache.parsing.count(path) || !Chain().names.empty()) break;
        // Every wake-up checks the map again. If the other thread failed, the path is neither
        // stored nor being parsed, so this thread parses it and gets the error itself.
        cache.parsed.wait(lock);
    }
    cache.parsing.insert(path);
    // The parse callback may load prefabs, which come back into this function and lock the same
    // non-recursive mutex, so it must be free here.
    lock.unlock();
    std::shared_ptr<const T> data;
    try {
        data = parse(ReadFile(path));
    } catch (...) {
        lock.lock();
        // Without this, threads waiting for the path would sleep forever.
        cache.parsing.erase(path);
        cache.parsed.notify_all();
        throw;
    }
    lock.lock();
    cache.parsing.erase(path);
    // Replaces an outdated entry if there is one. Callers that still hold the old data keep it
    // alive through their own pointers.
    cache.entries[path] = {mtime, data};
    cache.parsed.notify_all();
    return data;
}
}

namespace SceneFiles {
void SetAssetsRoot(const std::string& dir) {
    // The worker builds its paths from the root, so it has to end before the string changes.
    FinishReadAhead();
    Root() = dir;
    ClearCache();
}

const std::string& AssetsRoot() { return Root(); }

std::shared_ptr<const SceneDesc> LoadSceneFile(const std::string& path) {
    // The default scene name is the file name without its extension: "assets/scenes/Main.json"
    // gives "Main".
    std::string name = std::filesystem::path(path).stem().string();
    return Cached<SceneDesc>(path, [&](const std::string& text) { return Parser(path).Scene(text, name); });
}

std::shared_ptr<const SceneDesc> LoadScene(const std::string& name) {
    if (!IsAssetName(name)) throw SceneLoadError("scene name \"" + name + "\" is not valid");
    return LoadSceneFile(Root() + "/scenes/" + name + ".json");
}

std::shared_ptr<const PrefabData> LoadPrefab(const std::string& name) {
    if (!IsAssetName(name)) throw SceneLoadError("prefab name \"" + name + "\" is not valid");
    std::string path = Root() + "/prefabs/" + name + ".json";
    return Cached<PrefabData>(path, [&](const std::string& text) {
        // Runs only when the file is really parsed, so a cache hit leaves the chain alone. The
        // name is removed on both ways out; one left behind would make a later load on this thread
        // report a cycle that does not exist.
        auto& names = Chain().names;
        names.push_back(name);
        try {
            auto p = Parser(path).PrefabFile(text, name);
            names.pop_back();
            return p;
        } catch (...) {
            names.pop_back();
            throw;
        }
    });
}

// The text itself is not cached and the label is not opened, but prefabs it refers to are loaded
// from the assets folder and cached as usual.
std::shared_ptr<const SceneDesc> ParseScene(const std::string& text, const std::string& fileLabel) {
    return Parser(fileLabel).Scene(text, std::filesystem::path(fileLabel).stem().string());
}

void ReadAhead(const std::vector<std::string>& scenes, std::function<void()> andThen) {
    // Assigning to a std::thread that is still joinable ends the program, so an earlier worker is
    // joined first. The new one holds its own copy of the names, so the caller's list may go away.
    FinishReadAhead();
    Cache().readAhead = std::thread([scenes, andThen = std::move(andThen)] {
        for (const std::string& name : scenes) {
            try {
                LoadScene(name);
            } catch (const SceneLoadError&) {
                // The game's own load reads it again and reports what is wrong.
            }
        }
        if (andThen) andThen();
    });
}

// Does nothing when no worker was started or it was already joined. It must not be called from the
// worker, and so not from andThen, because a thread cannot join itself.
void FinishReadAhead() {
    if (Cache().readAhead.joinable()) Cache().readAhead.join();
}

void ClearCache() {
    FileCache& cache = Cache();
    // Joined before the lock is taken: the worker needs the same mutex to finish its loads, so
    // waiting for it with the mutex held would hang.
    FinishReadAhead();
    std::lock_guard lock(cache.mutex);
    cache.entries.clear();
}
}
