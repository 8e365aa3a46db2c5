/*
 * Wraps shared, read-only prefab data in a small value type: copies share one PrefabData, a
 * default-constructed Prefab tests false, and equality compares the data pointer, not the content.
 */
#pragma once
#include <memory>
#include <string>

struct PrefabData;

/// A template in assets/prefabs/, copied into the scene by Instantiate.
class Prefab {
public:
    Prefab() = default;
    explicit Prefab(std::shared_ptr<const PrefabData> data) : data_(std::move(data)) {}
    explicit operator bool() const { return static_cast<bool>(data_); }
    const std::string& name() const;
    const PrefabData* data() const { return data_.get(); }
    bool operator==(const Prefab& o) const { return data_ == o.data_; }

private:
    std::shared_ptr<const PrefabData> data_;
};
