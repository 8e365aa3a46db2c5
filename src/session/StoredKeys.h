#pragma once
#include <string>
#include <vector>

#include "platform/core/Value.h"

/// The complete table of stored keys with their kinds and the default every reader passes.
/// The scenario runner reads keys through it, as the game reads them.
class StoredKeys {
public:
    enum class Kind { Int, Float, String };
    struct Key {
        std::string name;
        Kind kind;
        /// The default when absent; null where it is computed at read time ("sysString",
        /// "differnce").
        Value fallback;
    };
    static const std::vector<Key>& All();
    static const Key* Find(const std::string& name);
    /// The value as the game reads it: the stored value, or the default when absent.
    static Value Read(const Key& key);
};
