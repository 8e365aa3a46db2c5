#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/DataReader.h"
#include "platform/core/Mathf.h"
#include "platform/core/Value.h"

/// One component of an object as the scene file gives it.
struct ComponentDesc {
    std::string type;
    std::vector<std::pair<std::string, Value>> fields;
};

/// One object of a scene or prefab file, with prefab instances already expanded.
struct ObjectDesc {
    std::string name = "GameObject";
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vector3 position{0, 0, 0};
    Vector3 euler{0, 0, 0};
    Vector3 scale{1, 1, 1};
    std::vector<ComponentDesc> components;
    std::vector<ObjectDesc> children;
    /// The root of a prefab copy: "./" references inside it start here.
    bool prefabRoot = false;
};

/// A parsed scene file: its root objects in file order.
struct SceneDesc {
    std::string name;
    std::string file;
    std::vector<ObjectDesc> roots;
};

struct PrefabData {
    std::string name;
    std::string file;
    ObjectDesc root;
};

/// A scene or prefab that cannot be loaded; the message names the file, the object path and
/// the field.
class SceneLoadError : public DataError {
public:
    using DataError::DataError;
};

/// Reading scene and prefab files (JSON). Parsed files are cached by path and modification time;
/// any thread may read them.
namespace SceneFiles {
/// The assets folder (scenes/, prefabs/, ...).
void SetAssetsRoot(const std::string& dir);
const std::string& AssetsRoot();
/// Reads assets/scenes/NAME.json. Throws SceneLoadError.
std::shared_ptr<const SceneDesc> LoadScene(const std::string& name);
/// Reads a scene from any path. Throws SceneLoadError.
std::shared_ptr<const SceneDesc> LoadSceneFile(const std::string& path);
/// Reads assets/prefabs/NAME.json. Throws SceneLoadError.
std::shared_ptr<const PrefabData> LoadPrefab(const std::string& name);
/// Parses JSON text as a scene (for tests and generated content). Throws SceneLoadError.
std::shared_ptr<const SceneDesc> ParseScene(const std::string& text, const std::string& fileLabel);
/// Starts reading the named scenes, and the prefabs in them, on a worker thread while the game
/// does other things (opens its window); a load of one of them waits for the worker's copy.
/// Errors are left for that load to report. `andThen`, when given, runs on the worker after.
void ReadAhead(const std::vector<std::string>& scenes, std::function<void()> andThen = nullptr);
/// Waits for the worker ReadAhead started.
void FinishReadAhead();
/// Forgets every parsed file (after FinishReadAhead).
void ClearCache();
}
