/*
 * Keeps settings in one process-wide table that maps dotted keys to text, number or boolean
 * values. Loading parses TOML, flattens the tree into a temporary map, checks that map against the
 * table and only then moves it in, so refused text adds no values. The base file has to go in
 * before the override, because the check compares kinds with what the table already holds. The
 * getters read the same table, and array lengths sit in a second map filled during flattening.
 */
#include "platform/core/Settings.h"

#include <toml++/toml.h>
#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>
#include <string_view>
#include <variant>

#include "platform/core/TextFile.h"

namespace {
using Entry = std::variant<std::string, double, bool>;
// Built on the first call, so it is ready even for code that runs during static initialisation.
std::map<std::string, Entry>& Table() {
    static std::map<std::string, Entry> table;
    return table;
}
std::map<std::string, int>& Counts() {
    static std::map<std::string, int> counts;
    return counts;
}

// Walks the tree and joins names and array indexes with dots: brands = [{code = "a"}] stores
// "brands.0.code" = "a" and a count of 1 for "brands". Dates and times match no branch and get no
// entry.
void Flatten(const toml::node& node, const std::string& prefix, std::map<std::string, Entry>& out) {
    if (auto* t = node.as_table()) {
        for (auto& [k, v] : *t)
            Flatten(v, prefix.empty() ? std::string(k.str()) : prefix + "." + std::string(k.str()), out);
    } else if (auto* a = node.as_array()) {
        int& count = Counts()[prefix];
        // An override merges by index and removes nothing, so the count never shrinks: two entries
        // over a base of three still leave "brands.2" in the table, and the count stays 3.
        count = std::max(count, static_cast<int>(a->size()));
        for (size_t i = 0; i < a->size(); ++i) Flatten(*a->get(i), prefix + "." + std::to_string(i), out);
    } else if (auto s = node.value<std::string>()) {
        out[prefix] = *s;
    } else if (auto b = node.as_boolean()) {
        out[prefix] = b->get();
    } else if (auto d = node.value<double>()) {
        // Integers arrive here too and become doubles, so 3 in one file and 3.0 in the other are
        // the same kind to Check.
        out[prefix] = *d;
    }
}

// The cases follow the order of the alternatives in Entry; reordering the variant means reordering
// these.
const char* KindName(const Entry& e) {
    switch (e.index()) {
        case 0:
            return "a text";
        case 1:
            return "a number";
        default:
            return "true or false";
    }
}

// Texts are quoted so that a message tells the text "5" from the number 5.
std::string Shown(const Entry& e) {
    if (auto* s = std::get_if<std::string>(&e)) return "\"" + *s + "\"";
    if (auto* b = std::get_if<bool>(&e)) return *b ? "true" : "false";
    std::ostringstream out;
    out << std::get<double>(e);
    return out.str();
}

// Every value is checked before any is taken: a key of the base file keeps its kind in an
// override, numbers are finite, and timings (keys ending in "_s") are not negative.
bool Check(const std::string& file, const std::map<std::string, Entry>& read, std::string& error) {
    for (auto& entry : read) {
        const std::string& key = entry.first;
        const Entry& value = entry.second;
        auto fail = [&](const std::string& expected) {
            error = file + ": " + key + ": expected " + expected + ", found " + Shown(value);
            return false;
        };
        // A key the table lacks may have any kind. That covers the whole base file, since Load
        // empties the table first.
        if (auto it = Table().find(key); it != Table().end() && it->second.index() != value.index())
            return fail(KindName(it->second));
        if (auto* d = std::get_if<double>(&value)) {
            // TOML can spell inf and nan. NaN has to be caught here, because the comparison with 0
            // below is false for it.
            if (!std::isfinite(*d)) return fail("a finite number");
            if (key.ends_with("_s") && *d < 0) return fail("a number of seconds, 0 or more");
        }
    }
    return true;
}

bool ParseInto(const std::string& file, std::string& error) {
    std::string text, why;
    if (!TextFile::Read(file, TextFile::kMaxSmallBytes, text, why)) {
        error = file + ": cannot be read: " + why;
        return false;
    }
    std::map<std::string, Entry> read;
    try {
        toml::table t = toml::parse(text, std::string_view(file));
        Flatten(t, "", read);
    } catch (const toml::parse_error& e) {
        error = file + ": " + std::string(e.description()) + " (line " + std::to_string(e.source().begin.line) + ")";
        return false;
    }
    if (!Check(file, read, error)) return false;
    // The whole file has passed by now, so no check can stop this half way. Keys the file does not
    // name keep their values.
    for (auto& [k, v] : read) Table()[k] = std::move(v);
    return true;
}
}

bool Settings::Load(const std::string& baseFile, const std::string& overrideFile, std::string& error) {
    // Kinds left from an earlier load would otherwise be held against the new base file. If the
    // override then fails, the base values stay loaded.
    Clear();
    if (!ParseInto(baseFile, error)) return false;
    if (!overrideFile.empty() && !ParseInto(overrideFile, error)) return false;
    return true;
}

// Does not clear first: the text is laid over the current table and must agree with the kinds
// there.
bool Settings::LoadText(const std::string& text, std::string& error) {
    std::map<std::string, Entry> read;
    try {
        toml::table t = toml::parse(text);
        Flatten(t, "", read);
    } catch (const toml::parse_error& e) {
        error = std::string(e.description());
        return false;
    }
    if (!Check("settings", read, error)) return false;
    for (auto& [k, v] : read) Table()[k] = std::move(v);
    return true;
}

// Kinds are not converted: a key holding the number 5 gives the fallback here.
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

// The setters bypass Check and may change a key's kind; a later LoadText is then compared with the
// new kind.
void Settings::Set(const std::string& key, const std::string& value) { Table()[key] = value; }
void Settings::SetNumber(const std::string& key, double value) { Table()[key] = value; }
void Settings::SetBool(const std::string& key, bool value) { Table()[key] = value; }

// Both maps go together, or Count would report arrays whose entries are gone.
void Settings::Clear() {
    Table().clear();
    Counts().clear();
}
