#pragma once
#include <cmath>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Mathf.h"
#include "platform/core/Value.h"

/// A value that does not fit where it is written ("expected a number, found a string"); whoever
/// reads it adds the file, the place and the field.
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A data file that cannot be used. The message names the file, the place inside it and the
/// field: `assets/sounds/hit.json: layers[0].freq: expected a number, found a string`.
class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The conversions every reader shares (data files, registered fields, scenario arguments): each
/// checks the value's kind and range and throws FieldError without a place.
namespace DataValues {
double Number(const Value& v);
/// A whole number that fits T: "expected a whole number from 0 to 255, found 300".
template <class T>
T Whole(const Value& v);
/// [x, y], [x, y, z], [x, y, z, w].
Vector2 Vec2(const Value& v);
Vector3 Vec3(const Value& v);
Vector4 Vec4(const Value& v);
/// [r, g, b], [r, g, b, a] (0..1), "#rrggbb" or "#rrggbbaa".
Color Colour(const Value& v);
/// A flag set: a member name, names joined by '|', a list of names, or a number whose bits are
/// all named. `members` gives each name its bits; a name for 0 ("None") may be among them.
int Flags(const Value& v, const std::vector<std::pair<std::string, int>>& members);
}

/// JSON text to a Value, for every data file: keys stay in file order, a key given twice, a
/// number beyond the double range and nesting deeper than Value::MaxDepth are refused. Throws
/// DataError naming the file (and, when nesting is too deep, the place).
namespace Json {
Value Parse(const std::string& text, const std::string& file);
}

/// A place in a data file: the file, the path from the top of it ("layers[0].filter") and the
/// value found there. Reading a value of the wrong kind or an unknown key fails with a DataError
/// that names all three.
class DataNode {
public:
    /// The top of a file.
    DataNode(const Value& value, std::string file) : value_(&value), file_(std::move(file)), top_(true) {}
    /// A value somewhere in `file`, at a place written by the reader ("/Robot: transform").
    DataNode(const Value& value, std::string file, std::string where)
        : value_(&value), file_(std::move(file)), where_(std::move(where)) {}

    const Value& value() const { return *value_; }
    const std::string& file() const { return file_; }
    const std::string& where() const { return where_; }
    /// This place with a name after it, for messages: tracks[2] "Hips".
    DataNode Named(const std::string& label) const;
    [[noreturn]] void Fail(const std::string& what) const;

    /// A map whose keys are all in `allowed`; "comment" (text) is allowed everywhere and
    /// "generated" (text: the tool that wrote the file) at the top of a file.
    const DataNode& Keys(std::initializer_list<std::string_view> allowed) const;
    /// The same for maps whose keys are names chosen by the file (palette entries).
    const DataNode& Map() const;
    bool Has(std::string_view key) const;
    /// The entry under `key`; fails when there is none.
    DataNode operator[](std::string_view key) const;
    /// A list: its length and entries.
    size_t Size() const;
    DataNode operator[](size_t index) const;
    /// The entries of a map (comment and stamp left out) in file order.
    std::vector<std::pair<std::string, DataNode>> Entries() const;

    double Number() const;
    float Float() const { return static_cast<float>(Number()); }
    /// A number from lo to hi.
    double NumberIn(double lo, double hi) const;
    template <class T>
    T Whole() const {
        return Convert([&] { return DataValues::Whole<T>(*value_); });
    }
    bool Bool() const;
    const std::string& String() const;
    Vector2 Vec2() const {
        return Convert([&] { return DataValues::Vec2(*value_); });
    }
    Vector3 Vec3() const {
        return Convert([&] { return DataValues::Vec3(*value_); });
    }
    Vector4 Vec4() const {
        return Convert([&] { return DataValues::Vec4(*value_); });
    }
    Color Colour() const {
        return Convert([&] { return DataValues::Colour(*value_); });
    }
    /// One of the names, as its value: Named<Wave>({{"sine", Wave::Sine}, ...}).
    template <class E>
    E Choice(std::initializer_list<std::pair<const char*, E>> names) const {
        const std::string& s = String();
        std::string all;
        for (auto& [n, e] : names) {
            if (s == n) return e;
            all += all.empty() ? n : std::string(", ") + n;
        }
        Fail("\"" + s + "\" is not one of " + all);
    }

    /// Optional entries: the fallback when the key is absent.
    double Number(std::string_view key, double fallback) const { return Has(key) ? (*this)[key].Number() : fallback; }
    float Float(std::string_view key, float fallback) const { return Has(key) ? (*this)[key].Float() : fallback; }
    bool Bool(std::string_view key, bool fallback) const { return Has(key) ? (*this)[key].Bool() : fallback; }
    std::string String(std::string_view key, const std::string& fallback) const {
        return Has(key) ? (*this)[key].String() : fallback;
    }

    /// Runs `read` (a FieldError it throws becomes a DataError naming this place).
    template <class F>
    auto Convert(F&& read) const -> decltype(read()) {
        try {
            return read();
        } catch (const FieldError& e) {
            Fail(e.what());
        }
    }

private:
    void Expect(Value::Kind kind) const;
    const Value* value_;
    std::string file_;
    std::string where_;
    bool top_ = false;
};

template <class T>
T DataValues::Whole(const Value& v) {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
    const double n = Number(v);
    if (std::floor(n) != n) throw FieldError("expected a whole number, found " + v.ToString());
    // Bounds as doubles: the upper one is exclusive, so that 2^63 is refused for a 64-bit field.
    const double lo = static_cast<double>(std::numeric_limits<T>::min());
    const double hiExclusive = static_cast<double>(std::numeric_limits<T>::max() / 2 + 1) * 2.0;
    if (n < lo || n >= hiExclusive)
        throw FieldError("expected a whole number from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
                         std::to_string(std::numeric_limits<T>::max()) + ", found " + v.ToString());
    return static_cast<T>(n);
}
