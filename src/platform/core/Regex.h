#pragma once
#include <memory>
#include <string>

namespace re2 {
class RE2;
}

/// A regular expression in RE2's syntax, matched in linear time over UTF-8 text. `\w` and the
/// other classes are widened to Unicode: word characters are letters of any script, digits and
/// the underscore.
class Regex {
public:
    explicit Regex(const std::string& pattern);
    ~Regex();
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;
    bool ok() const;
    /// Why the pattern does not compile; empty when it does.
    std::string error() const;
    /// Whether the whole text matches.
    bool FullMatch(const std::string& text) const;

    /// The pattern with the classes \w, \d and \s replaced by their Unicode forms.
    static std::string Unicode(const std::string& pattern);

private:
    std::unique_ptr<re2::RE2> re_;
};
