/*
 * Holds a value that is null, a boolean, a number, a string, a list or a map, and converts it to
 * and from a compact JSON-like text. The kind decides which stored member counts, for printing as
 * for comparing. Maps are kept as a sequence of pairs, so entry order is preserved and lookups
 * scan from the front. Parsing is a recursive descent that also accepts unquoted words, and text
 * that goes on after its first value is taken whole as one string.
 */
#include "platform/core/Value.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

Value Value::List(std::vector<Value> items) {
    Value v;
    v.kind_ = Kind::List;
    v.list_ = std::move(items);
    return v;
}

// Takes the entries as they come, without merging equal keys; Get then finds the first of them.
Value Value::Map(std::vector<std::pair<std::string, Value>> entries) {
    Value v;
    v.kind_ = Kind::Map;
    v.map_ = std::move(entries);
    return v;
}

// The pointer leads into this value's own entries, so a later Set that adds a key can invalidate
// it. Null means the key is absent.
const Value* Value::Get(const std::string& key) const {
    for (auto& [k, v] : map_)
        if (k == key) return &v;
    return nullptr;
}

// Turns a value of another kind into a map. A replaced key keeps its place and a new one goes to
// the end, which shows in ToString and matters to ==.
void Value::Set(const std::string& key, Value v) {
    kind_ = Kind::Map;
    for (auto& [k, old] : map_)
        if (k == key) {
            old = std::move(v);
            return;
        }
    map_.emplace_back(key, std::move(v));
}

const char* Value::KindName(Kind k) {
    switch (k) {
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return "a boolean";
        case Kind::Number:
            return "a number";
        case Kind::String:
            return "a string";
        case Kind::List:
            return "a list";
        case Kind::Map:
            return "an object";
    }
    return "?";
}

// Escapes just the quote, the backslash and the newline, the same three that Parser needs to
// restore the string.
static void Quote(std::string& out, const std::string& s) {
    out += '"';
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    out += '"';
}

std::string Value::ToString() const {
    std::string out;
    switch (kind_) {
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return bool_ ? "true" : "false";
        case Kind::Number: {
            // Whole numbers print without a point or exponent: 3.0 gives "3". The bound keeps the
            // cast within long long and sends infinity to the other format; NaN goes there too, as
            // it never equals itself.
            if (std::floor(number_) == number_ && std::fabs(number_) < 1e15) {
                char buf[32];
                std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(number_));
                return buf;
            }
            char buf[40];
            // Nine significant digits: 1234567.891 prints as 1234567.89, so a number read back
            // from text may differ slightly.
            std::snprintf(buf, sizeof buf, "%.9g", number_);
            return buf;
        }
        case Kind::String:
            Quote(out, string_);
            return out;
        case Kind::List:
            out = "[";
            for (size_t i = 0; i < list_.size(); ++i) {
                if (i) out += ",";
                out += list_[i].ToString();
            }
            return out + "]";
        case Kind::Map:
            out = "{";
            for (size_t i = 0; i < map_.size(); ++i) {
                if (i) out += ",";
                Quote(out, map_[i].first);
                out += ':';
                out += map_[i].second.ToString();
            }
            return out + "}";
    }
    return out;
}

// Numbers compare exactly, and maps compare entry by entry in order: {"a":1,"b":2} is not equal to
// {"b":2,"a":1}.
bool Value::operator==(const Value& o) const {
    if (kind_ != o.kind_) return false;
    switch (kind_) {
        case Kind::Null:
            return true;
        case Kind::Bool:
            return bool_ == o.bool_;
        case Kind::Number:
            return number_ == o.number_;
        case Kind::String:
            return string_ == o.string_;
        case Kind::List:
            return list_ == o.list_;
        case Kind::Map:
            return map_ == o.map_;
    }
    return false;
}

namespace {
// One cursor, i, is shared by all nesting levels. A successful ParseValue leaves it just past the
// value, so the caller goes on with the separator; after a failure, error holds the reason.
struct Parser {
    const std::string& s;
    size_t i = 0;
    std::string error;

    void Skip() {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    }
    // Returns false so that callers can report and leave in one statement. Columns count from 1.
    bool Fail(const std::string& what) {
        error = what + " at column " + std::to_string(i + 1);
        return false;
    }
    bool ParseValue(Value& out, bool topLevel) {
        Skip();
        if (i >= s.size()) return Fail("a value is missing");
        char c = s[i];
        if (c == '"') {
            std::string str;
            ++i;
            while (i < s.size() && s[i] != '"') {
                if (s[i] == '\\' && i + 1 < s.size()) {
                    ++i;
                    // Undoes Quote: n stands for a newline, and any other escaped character stands
                    // for itself.
                    str += s[i] == 'n' ? '\n' : s[i];
                } else {
                    str += s[i];
                }
                ++i;
            }
            if (i >= s.size()) return Fail("an unclosed quote");
            ++i;
            out = Value(str);
            return true;
        }
        if (c == '[') {
            ++i;
            std::vector<Value> items;
            Skip();
            // Without this test "[]" would enter the loop, read an empty bare word before the
            // bracket and give a list of one empty string.
            if (i < s.size() && s[i] == ']') {
                ++i;
                out = Value::List();
                return true;
            }
            for (;;) {
                Value item;
                if (!ParseValue(item, false)) return false;
                items.push_back(std::move(item));
                Skip();
                if (i < s.size() && s[i] == ',') {
                    ++i;
                    continue;
                }
                if (i < s.size() && s[i] == ']') {
                    ++i;
                    break;
                }
                return Fail("',' or ']' expected");
            }
            out = Value::List(std::move(items));
            return true;
        }
        if (c == '{') {
            ++i;
            Value map = Value::Map();
            Skip();
            // An empty map needs its own way out as well: the loop would take an empty word as the
            // key and then miss the ':'.
            if (i < s.size() && s[i] == '}') {
                ++i;
                out = map;
                return true;
            }
            for (;;) {
                Value key;
                // Keys may be bare words, as in {a:1}, but a word that reads as a number, boolean
                // or null must be quoted: {1:2} is refused. This message replaces the one from the
                // nested call.
                if (!ParseValue(key, false) || !key.IsString()) return Fail("a key expected");
                Skip();
                if (i >= s.size() || s[i] != ':') return Fail("':' expected");
                ++i;
                Value v;
                if (!ParseValue(v, false)) return false;
                // A repeated key keeps its first place and takes the last value: {a:1,b:2,a:3}
                // becomes {a:3,b:2}.
                map.Set(key.AsString(), std::move(v));
                Skip();
                if (i < s.size() && s[i] == ',') {
                    ++i;
                    continue;
                }
                if (i < s.size() && s[i] == '}') {
                    ++i;
                    break;
                }
                return Fail("',' or '}' expected");
            }
            out = std::move(map);
            return true;
        }
        // A bare word: up to a delimiter (inside lists) or the end (at the top level).
        size_t start = i;
        while (i < s.size() && (topLevel || (s[i] != ',' && s[i] != ']' && s[i] != '}' && s[i] != ':'))) ++i;
        // Spaces do not end a word, so "two words" stays one string; those before a delimiter are
        // trimmed below.
        std::string word = s.substr(start, i - start);
        while (!word.empty() && std::isspace(static_cast<unsigned char>(word.back()))) word.pop_back();
        if (word == "true")
            out = Value(true);
        else if (word == "false")
            out = Value(false);
        else if (word == "null")
            out = Value();
        else {
            char* end = nullptr;
            double d = std::strtod(word.c_str(), &end);
            // strtod must use up the word: "1e3" is 1000, while "12abc" stays text. An empty word
            // has to be excluded by name, as its end pointer would match too.
            if (!word.empty() && end == word.c_str() + word.size() &&
                !std::isspace(static_cast<unsigned char>(word[0])))
                out = Value(d);
            else
                out = Value(word);
        }
        return true;
    }
};
}

// Succeeds for loose text but not for a broken structure: "a, b" stops at the comma and becomes
// the string "a, b", while "[1" fails. On failure out keeps its old value, because ParseValue
// assigns it only once a value is complete; error may be null.
bool Value::Parse(const std::string& text, Value& out, std::string* error) {
    Parser p{text, 0, {}};
    if (!p.ParseValue(out, false)) {
        if (error) *error = p.error;
        return false;
    }
    p.Skip();
    if (p.i != text.size()) {
        // Not a single value: the whole text is one bare string.
        out = Value(text);
    }
    return true;
}
