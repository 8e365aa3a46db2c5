#pragma once
#include <string>

/// True for a name that data may use for an asset file (scene, prefab, clip, sound, texture,
/// material, sprite, city map): not empty, not absolute, no "..", no backslash and no NUL, so
/// that it stays inside its folder of assets/. Subfolders ("robots/Head") are allowed.
inline bool IsAssetName(const std::string& name) {
    return !name.empty() && name.front() != '/' && name.find("..") == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

/// A field naming a file by its path under the assets root ("city/Downtown.navmesh"). Scene
/// data is checked with IsAssetName as it is read, so that no field reaches outside assets/;
/// empty means none.
struct AssetFileName {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const AssetFileName&) const = default;
};
