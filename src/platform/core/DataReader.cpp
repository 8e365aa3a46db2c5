/*
 * Turns JSON text into a Value tree and reads that tree back with errors that say where a value
 * went wrong. Json::Parse streams the text through ValueBuilder, which fills the tree directly and
 * stops at the first refusal. DataNode then walks the tree, lengthening its path with each key or
 * index. The DataValues conversions know no place: they throw FieldError, and DataNode::Convert
 * rethrows it as a DataError with file and path. Nodes only point into the tree, so the Value that
 * Parse returned must outlive every node made from it.
 */
#include "platform/core/DataReader.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace DataValues {
double Number(const Value& v) {
    if (!v.IsNumber()) throw FieldError(std::string("expected a number, found ") + v.KindName());
    return v.AsNumber();
}

namespace {
// Entries the list leaves out stay 0, so a caller that passes a smaller minN has to look at the
// list's length to tell an absent entry from a written 0, as Colour does for alpha.
template <size_t N>
std::array<float, N> Numbers(const Value& v, size_t minN = N) {
    if (!v.IsList()) throw FieldError("expected a list of " + std::to_string(N) + " numbers, found " + v.KindName());
    const auto& l = v.AsList();
    // The upper bound also keeps the loop below inside `out`, which has exactly N places.
    if (l.size() < minN || l.size() > N)
        throw FieldError("expected a list of " + std::to_string(minN) + (minN == N ? "" : " to " + std::to_string(N)) +
                         " numbers, found a list of " + std::to_string(l.size()));
    std::array<float, N> out{};
    for (size_t i = 0; i < l.size(); ++i) {
        if (!l[i].IsNumber())
            throw FieldError("entry " + std::to_string(i) + ": expected a number, found " + l[i].KindName());
        out[i] = static_cast<float>(l[i].AsNumber());
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}

Vector2 Vec2(const Value& v) {
    auto n = Numbers<2>(v);
    return {n[0], n[1]};
}

Vector3 Vec3(const Value& v) {
    auto n = Numbers<3>(v);
    return {n[0], n[1], n[2]};
}

Vector4 Vec4(const Value& v) {
    auto n = Numbers<4>(v);
    return {n[0], n[1], n[2], n[3]};
}

Color Colour(const Value& v) {
    if (v.IsString()) {
        const std::string& s = v.AsString();
        // The size is tested first, so s[0] is never read from an empty string; the lengths count
        // the '#'.
        bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
        for (size_t i = 1; ok && i < s.size(); ++i) ok = HexDigit(s[i]) >= 0;
        if (!ok) throw FieldError("expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"" + s + "\"");
        // Runs only after every digit has passed the check above, so HexDigit's -1 never enters
        // the sum. In "#ff8000", byte(3) reads "80": 8 * 16 + 0 = 128, and 128 / 255 is about
        // 0.502.
        auto byte = [&](size_t i) { return static_cast<float>(HexDigit(s[i]) * 16 + HexDigit(s[i + 1])) / 255.0f; };
        return {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
    }
    if (!v.IsList())
        throw FieldError(std::string("expected a colour [r, g, b, a] or \"#rrggbb\", found ") + v.KindName());
    auto n = Numbers<4>(v, 3);
    return {n[0], n[1], n[2], v.AsList().size() == 4 ? n[3] : 1.0f};
}

int Flags(const Value& v, const std::vector<std::pair<std::string, int>>& members) {
    int all = 0;
    std::string names;
    // Collects every bit that has a name, for the numeric check, and the list of names that the
    // error messages show.
    for (auto& [n, bits] : members) {
        all |= bits;
        names += (names.empty() ? "" : ", ") + n;
    }
    auto byName = [&](const std::string& name) {
        for (auto& [n, bits] : members)
            if (n == name) return bits;
        throw FieldError("no flag named \"" + name + "\" (" + names + ")");
    };
    if (v.IsNumber()) {
        const double n = v.AsNumber();
        // The range is tested before the cast, so the int conversion cannot overflow. The mask
        // then catches gaps between members: with bits 1, 2 and 8, `all` is 11, so 4 is in range
        // but 4 & ~11 leaves 4 and is refused.
        if (std::floor(n) != n || n < 0 || n > all || (static_cast<int>(n) & ~all))
            throw FieldError("flags " + v.ToString() + " name bits that have no member (" + names + ")");
        return static_cast<int>(n);
    }
    if (v.IsString()) {
        int bits = 0;
        const std::string& s = v.AsString();
        // `<=` gives an empty string or a trailing '|' one last empty part, which byName refuses
        // unless a member has an empty name. For "A | B" the parts are "A " and " B", trimmed
        // before the lookup; `at` then becomes 6, past the size of 5, and the loop ends.
        for (size_t at = 0; at <= s.size();) {
            size_t end = s.find('|', at);
            if (end == std::string::npos) end = s.size();
            std::string part = s.substr(at, end - at);
            while (!part.empty() && part.front() == ' ') part.erase(0, 1);
            while (!part.empty() && part.back() == ' ') part.pop_back();
            bits |= byName(part);
            at = end + 1;
        }
        return bits;
    }
    // An empty list gives 0. Entries are looked up whole, neither trimmed nor split at '|'.
    if (v.IsList()) {
        int bits = 0;
        for (size_t i = 0; i < v.AsList().size(); ++i) {
            const Value& e = v.AsList()[i];
            if (!e.IsString()) throw FieldError("entry " + std::to_string(i) + ": expected a flag name");
            bits |= byName(e.AsString());
        }
        return bits;
    }
    throw FieldError(std::string("expected flag names (" + names + "), found ") + v.KindName());
}

}

namespace {
// Builds the Value as the parser reads, with no tree of its own in between.
class ValueBuilder {
public:
    using json = nlohmann::json;
    explicit ValueBuilder(Value& root) : root_(root) {}

    bool null() { return Put(Value()); }
    bool boolean(bool b) { return Put(Value(b)); }
    // Whole numbers are kept as doubles, so those beyond 2^53 may be rounded: 9007199254740993
    // becomes 9007199254740992.
    bool number_integer(json::number_integer_t n) { return Put(Value(static_cast<double>(n))); }
    bool number_unsigned(json::number_unsigned_t n) { return Put(Value(static_cast<double>(n))); }
    bool number_float(json::number_float_t n, const std::string&) { return Put(Value(n)); }
    bool string(std::string& s) { return Put(Value(std::move(s))); }
    bool binary(json::binary_t&) { return Fail("binary values are not JSON text"); }
    bool start_object(std::size_t) { return Open(Value::Map()); }
    bool key(std::string& k) {
        Value& map = *stack_.back();
        for (auto& [name, v] : map.AsMap())
            if (name == k) return Fail("\"" + k + "\" is given twice");
        // The key goes in with a null value first; Slot then finds it as the map's last entry, and
        // Put or Open overwrites it.
        map.AsMap().emplace_back(std::move(k), Value());
        return true;
    }
    bool end_object() {
        stack_.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return Open(Value::List()); }
    bool end_array() { return end_object(); }
    // A number too large for a double arrives here as well, as an out_of_range error with the same
    // bracketed start.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        // nlohmann's text starts "[json.exception.parse_error.101] ": keep what follows.
        std::string what = e.what();
        auto pos = what.find("] ");
        error_ = "not valid JSON: " + (pos == std::string::npos ? what : what.substr(pos + 2));
        return false;
    }

    const std::string& error() const { return error_; }

private:
    // Where the next value goes: the root, the end of a list or the last key of a map.
    Value* Slot() {
        if (stack_.empty()) return &root_;
        Value& top = *stack_.back();
        if (top.IsList()) {
            // Asking for a slot already adds an entry, so Slot must be called just once for each
            // value.
            top.AsList().emplace_back();
            return &top.AsList().back();
        }
        return &top.AsMap().back().second;
    }
    bool Put(Value v) {
        *Slot() = std::move(v);
        return true;
    }
    bool Open(Value v) {
        // The outermost list or map counts as level one: MaxDepth of them may be open at once, and
        // the next is refused before it takes a slot.
        if (stack_.size() >= static_cast<size_t>(Value::MaxDepth))
            return Fail("nested deeper than " + std::to_string(Value::MaxDepth) + " levels");
        Value* slot = Slot();
        *slot = std::move(v);
        // Pushes the address inside the tree, not `v`, which has been moved from: the entries that
        // follow must land in the tree.
        stack_.push_back(slot);
        return true;
    }
    bool Fail(const std::string& what) {
        error_ = Place() + what;
        return false;
    }
    // The path to the value being read, up to its innermost key: objects[0].components[1].points.
    std::string Place() const {
        std::string path, upToKey;
        for (size_t i = 0; i < stack_.size(); ++i) {
            const Value& v = *stack_[i];
            if (v.IsMap()) {
                // A map that was just opened has no key yet, so the path ends at what encloses it.
                if (v.AsMap().empty()) break;
                path += (path.empty() ? "" : ".") + v.AsMap().back().first;
                upToKey = path;
            } else {
                path += "[" + std::to_string(v.AsList().empty() ? 0 : v.AsList().size() - 1) + "]";
            }
        }
        // Indexes after the last key are dropped: inside points[2] the text is still "points: ".
        // With no key on the way it is empty.
        return upToKey.empty() ? "" : upToKey + ": ";
    }

    Value& root_;
    // The open lists and maps, outermost first. Pointers stay valid: only the innermost one grows.
    std::vector<Value*> stack_;
    std::string error_;
};
}

namespace Json {
Value Parse(const std::string& text, const std::string& file) {
    Value root;
    ValueBuilder builder(root);
    // A callback that returns false ends the parse, and the builder then holds the reason; the
    // half-built root is dropped with the throw.
    if (!nlohmann::json::sax_parse(text, &builder)) throw DataError(file + ": " + builder.error());
    return root;
}
}

// The copy points at the same value and keeps top_, so it reads as before. Paths of entries taken
// from it carry the label too.
DataNode DataNode::Named(const std::string& label) const {
    DataNode n = *this;
    n.where_ += " " + label;
    return n;
}

void DataNode::Fail(const std::string& what) const {
    throw DataError(file_ + ": " + (where_.empty() ? "" : where_ + ": ") + what);
}

void DataNode::Expect(Value::Kind kind) const {
    if (value_->kind() != kind)
        Fail(std::string("expected ") + Value::KindName(kind) + ", found " + value_->KindName());
}

// Looks only for keys that should not be there; a missing one shows when operator[] asks for it.
// Returns the node so that reads can be chained.
const DataNode& DataNode::Keys(std::initializer_list<std::string_view> allowed) const {
    Expect(Value::Kind::Map);
    for (auto& [k, v] : value_->AsMap()) {
        if (k == "comment" || (top_ && k == "generated")) {
            if (!v.IsString()) (*this)[k].Fail(std::string("expected a string, found ") + v.KindName());
            continue;
        }
        bool known = false;
        for (auto a : allowed) known = known || a == k;
        if (!known) (*this)[k].Fail("unknown field");
    }
    return *this;
}

const DataNode& DataNode::Map() const {
    Expect(Value::Kind::Map);
    return *this;
}

// False, not a failure, when the value is no map, so the readers with a fallback return it there
// too. A key written with null counts as present and does not get the fallback.
bool DataNode::Has(std::string_view key) const {
    if (!value_->IsMap()) return false;
    for (auto& [k, v] : value_->AsMap())
        if (k == key) return true;
    return false;
}

DataNode DataNode::operator[](std::string_view key) const {
    Expect(Value::Kind::Map);
    std::string where = where_.empty() ? std::string(key) : where_ + "." + std::string(key);
    for (auto& [k, v] : value_->AsMap())
        if (k == key) return DataNode(v, file_, std::move(where));
    // Names the map that lacks the key, not a path to the key: layers[0]: "freq" is missing.
    DataNode(*value_, file_, where_).Fail("\"" + std::string(key) + "\" is missing");
}

size_t DataNode::Size() const {
    Expect(Value::Kind::List);
    return value_->AsList().size();
}

// `index` must be below Size(): past the end, at() throws std::out_of_range, which is no DataError
// and names no place.
DataNode DataNode::operator[](size_t index) const {
    Expect(Value::Kind::List);
    return DataNode(value_->AsList().at(index), file_, where_ + "[" + std::to_string(index) + "]");
}

std::vector<std::pair<std::string, DataNode>> DataNode::Entries() const {
    Expect(Value::Kind::Map);
    std::vector<std::pair<std::string, DataNode>> out;
    for (auto& [k, v] : value_->AsMap()) {
        // Leaves out the same keys that Keys lets through, so a name chosen by the file cannot be
        // "comment", nor "generated" at the top: such an entry would not be listed.
        if (k == "comment" || (top_ && k == "generated")) continue;
        out.emplace_back(k, DataNode(v, file_, where_.empty() ? k : where_ + "." + k));
    }
    return out;
}

double DataNode::Number() const {
    return Convert([&] { return DataValues::Number(*value_); });
}

double DataNode::NumberIn(double lo, double hi) const {
    const double v = Number();
    // Both ends are allowed. The negated test also refuses NaN, for which each comparison is
    // false.
    if (!(v >= lo && v <= hi))
        Fail("must be from " + Value(lo).ToString() + " to " + Value(hi).ToString() + ", not " + Value(v).ToString());
    return v;
}

bool DataNode::Bool() const {
    Expect(Value::Kind::Bool);
    return value_->AsBool();
}

// The reference leads into the tree, not into this node, so it outlives a temporary node but not
// the tree.
const std::string& DataNode::String() const {
    Expect(Value::Kind::String);
    return value_->AsString();
}
