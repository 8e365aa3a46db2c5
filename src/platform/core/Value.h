#pragma once
#include <string>
#include <utility>
#include <vector>

/// A value read from scene data or typed in a scenario: the engine's own small tree of null,
/// booleans, numbers, strings, lists and maps, so that JSON stays in the loader.
class Value {
public:
    enum class Kind { Null, Bool, Number, String, List, Map };
    /// How deep lists and maps may nest in a data file; deeper is refused by the reader (each
    /// level costs a recursive call later, and no data of the game comes near it: a scene's
    /// objects nested 64 deep take some 130 levels).
    static constexpr int MaxDepth = 256;

    Value() = default;
    Value(bool b) : kind_(Kind::Bool), bool_(b) {}
    Value(int n) : kind_(Kind::Number), number_(n) {}
    Value(long n) : kind_(Kind::Number), number_(static_cast<double>(n)) {}
    Value(long long n) : kind_(Kind::Number), number_(static_cast<double>(n)) {}
    Value(double n) : kind_(Kind::Number), number_(n) {}
    Value(float n) : kind_(Kind::Number), number_(n) {}
    Value(const char* s) : kind_(Kind::String), string_(s) {}
    Value(std::string s) : kind_(Kind::String), string_(std::move(s)) {}
    static Value List(std::vector<Value> items = {});
    static Value Map(std::vector<std::pair<std::string, Value>> entries = {});

    Kind kind() const { return kind_; }
    bool IsNull() const { return kind_ == Kind::Null; }
    bool IsBool() const { return kind_ == Kind::Bool; }
    bool IsNumber() const { return kind_ == Kind::Number; }
    bool IsString() const { return kind_ == Kind::String; }
    bool IsList() const { return kind_ == Kind::List; }
    bool IsMap() const { return kind_ == Kind::Map; }

    bool AsBool() const { return bool_; }
    double AsNumber() const { return number_; }
    const std::string& AsString() const { return string_; }
    const std::vector<Value>& AsList() const { return list_; }
    std::vector<Value>& AsList() { return list_; }
    const std::vector<std::pair<std::string, Value>>& AsMap() const { return map_; }
    std::vector<std::pair<std::string, Value>>& AsMap() { return map_; }
    /// The entry of a map, or null when absent.
    const Value* Get(const std::string& key) const;
    void Set(const std::string& key, Value v);

    /// "a number", "a string" ...: for error messages.
    static const char* KindName(Kind k);
    const char* KindName() const { return KindName(kind_); }
    /// Compact JSON-like text.
    std::string ToString() const;
    /// Reads the text of a scenario argument: numbers, true/false, null, "quoted", [lists],
    /// {maps}; any other bare word is a string. Returns false on malformed input.
    static bool Parse(const std::string& text, Value& out, std::string* error = nullptr);

    bool operator==(const Value& o) const;

private:
    Kind kind_ = Kind::Null;
    bool bool_ = false;
    double number_ = 0;
    std::string string_;
    std::vector<Value> list_;
    std::vector<std::pair<std::string, Value>> map_;
};
