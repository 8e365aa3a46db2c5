#include "platform/core/Settings.h"

#include <toml++/toml.h>
#include <cstdint>
#include <map>
#include <string_view>
#include <variant>

namespace {
using Entry = std::variant<std::string, double, bool>;
std::map<std::string, Entry>& Table() {
    static std::map<std::string, Entry> table;
    return table;
}
std::map<std::string, int>& Counts() {
    static std::map<std::string, int> counts;
    return counts;
}

void Flatten(const toml::node& node, const std::string& prefix) {
    if (auto* t = node.as_table()) {
        for (auto& [k, v] : *t) Flatten(v, prefix.empty() ? std::string(k.str()) : prefix + "." + std::string(k.str()));
    } else if (auto* a = node.as_array()) {
        int& count = Counts()[prefix];
        count = std::max(count, static_cast<int>(a->size()));
        for (size_t i = 0; i < a->size(); ++i) Flatten(*a->get(i), prefix + "." + std::to_string(i));
    } else if (auto s = node.value<std::string>()) {
        Table()[prefix] = *s;
    } else if (auto b = node.as_boolean()) {
        Table()[prefix] = b->get();
    } else if (auto d = node.value<double>()) {
        Table()[prefix] = *d;
    }
}

bool ParseInto(const std::string& file, std::string& error) {
    try {
        toml::table t = toml::parse_file(std::string_view(file));
        Flatten(t, "");
        return true;
    } catch (const toml::parse_error& e) {
        error = file + ": " + std::string(e.description()) + " (line " + std::to_string(e.source().begin.line) + ")";
        return false;
    }
}
}

bool Settings::Load(const std::string& baseFile, const std::string& overrideFile, std::string& error) {
    Clear();
    if (!ParseInto(baseFile, error)) return false;
    if (!overrideFile.empty() && !ParseInto(overrideFile, error)) return false;
    return true;
}

bool Settings::LoadText(const std::string& text, std::string& error) {
    try {
        toml::table t = toml::parse(text);
        Flatten(t, "");
        return true;
    } catch (const toml::parse_error& e) {
        error = std::string(e.description());
        return false;
    }
}

std::string Settings::GetString(const std::string& key, const std::string& fallback) {
    auto it = Table().find(key);
    if (it == Table().end()) return fallback;
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return fallback;
}

double Settings::GetNumber(const std::string& key, double fallback) {
    auto it = Table().find(key);
    if (it == Table().end()) return fallback;
    if (auto* d = std::get_if<double>(&it->second)) return *d;
    return fallback;
}

bool Settings::GetBool(const std::string& key, bool fallback) {
    auto it = Table().find(key);
    if (it == Table().end()) return fallback;
    if (auto* b = std::get_if<bool>(&it->second)) return *b;
    return fallback;
}

int Settings::Count(const std::string& key) {
    auto it = Counts().find(key);
    return it == Counts().end() ? 0 : it->second;
}

void Settings::Set(const std::string& key, const std::string& value) { Table()[key] = value; }
void Settings::SetNumber(const std::string& key, double value) { Table()[key] = value; }
void Settings::SetBool(const std::string& key, bool value) { Table()[key] = value; }

void Settings::Clear() {
    Table().clear();
    Counts().clear();
}
