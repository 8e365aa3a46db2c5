#pragma once
#include <string>
#include <vector>

/// The game's settings: assets/settings.toml, overridden key by key by the --settings file.
/// Keys are dotted paths ("ads.video_s", "links.privacy"); arrays of tables are reached by index
/// ("brands.0.code").
class Settings {
public:
    /// Reads the base file and the optional override file. Returns false with a message naming
    /// the file and what is wrong.
    static bool Load(const std::string& baseFile, const std::string& overrideFile, std::string& error);
    /// Parses settings text (tests).
    static bool LoadText(const std::string& text, std::string& error);
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static double GetNumber(const std::string& key, double fallback = 0);
    static bool GetBool(const std::string& key, bool fallback = false);
    /// Number of entries of an array of tables ("brands").
    static int Count(const std::string& key);
    static void Set(const std::string& key, const std::string& value);
    static void SetNumber(const std::string& key, double value);
    static void SetBool(const std::string& key, bool value);
    static void Clear();
};
