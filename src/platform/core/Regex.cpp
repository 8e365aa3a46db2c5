/*
 * Rewrites a pattern's classes for Unicode, hands the result to RE2 and answers whole-text
 * matches. A pattern that does not compile raises nothing here: ok() turns false, error() gives
 * RE2's reason and FullMatch() returns false.
 */
#include "platform/core/Regex.h"

#include <re2/re2.h>

std::string Regex::Unicode(const std::string& pattern) {
    // RE2's \w is ASCII only; the Unicode classes are spelled out, inside and outside brackets.
    std::string out;
    bool inClass = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '\\' && i + 1 < pattern.size()) {
            // Takes the escaped character along with the backslash, so an escaped bracket never
            // toggles inClass.
            char n = pattern[++i];
            const char* body = nullptr;
            if (n == 'w') body = "\\p{L}\\p{M}\\p{Nd}\\p{Pc}";
            if (n == 'd') body = "\\p{Nd}";
            if (n == 's') body = "\\s";
            if (body && n != 's') {
                // Outside brackets the class needs its own pair, inside it joins the existing one:
                // \d+ becomes [\p{Nd}]+, while [\d.] becomes [\p{Nd}.].
                out += inClass ? std::string(body) : "[" + std::string(body) + "]";
            } else {
                out += c;
                out += n;
            }
            continue;
        }
        if (c == '[' && !inClass)
            inClass = true;
        else if (c == ']' && inClass)
            inClass = false;
        out += c;
    }
    return out;
}

Regex::Regex(const std::string& pattern) {
    RE2::Options options;
    options.set_encoding(RE2::Options::EncodingUTF8);
    options.set_log_errors(false);
    re_ = std::make_unique<re2::RE2>(Unicode(pattern), options);
}

Regex::~Regex() = default;

bool Regex::ok() const { return re_->ok(); }

std::string Regex::error() const { return re_->ok() ? "" : re_->error(); }

bool Regex::FullMatch(const std::string& text) const { return re_->ok() && RE2::FullMatch(text, *re_); }
