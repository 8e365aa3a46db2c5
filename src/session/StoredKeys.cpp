#include "session/StoredKeys.h"

#include "platform/store/PlayerPrefs.h"
#include "session/MyPlayerPrefs.h"

const std::vector<StoredKeys::Key>& StoredKeys::All() {
    static const std::vector<Key> keys = {
        {MyPlayerPrefs::LevelsUnlocked, Kind::Int, Value(1)},
        {MyPlayerPrefs::coins, Kind::Int, Value(0)},
        {MyPlayerPrefs::totalCoinsEarned, Kind::Int, Value(0)},
        {MyPlayerPrefs::robot1, Kind::Int, Value(0)},
        {MyPlayerPrefs::robot2, Kind::Int, Value(0)},
        {MyPlayerPrefs::robot3, Kind::Int, Value(0)},
        {MyPlayerPrefs::robot4, Kind::Int, Value(0)},
        {MyPlayerPrefs::RobotSelectionFirstTime, Kind::Int, Value(0)},
        {MyPlayerPrefs::playingForTheFirstTime, Kind::Int, Value(0)},
        {"sysString", Kind::String, Value()},
        {"differnce", Kind::String, Value()},
        {MyPlayerPrefs::musicValue, Kind::Float, Value(0.4)},
        {MyPlayerPrefs::fxValue, Kind::Float, Value(0.8)},
        {"FIRST_TIME", Kind::Int, Value(0)},
        {"RateUs", Kind::Int, Value(0)},
        {"RateIt", Kind::Int, Value(1)},
        {"Subscription", Kind::Int, Value(0)},
        {"ConsentAccepted", Kind::Int, Value(0)},
        {"ConsentValue", Kind::Int, Value(0)},
        {"Tutorial_Done", Kind::Int, Value(0)},
    };
    return keys;
}

const StoredKeys::Key* StoredKeys::Find(const std::string& name) {
    for (auto& k : All())
        if (k.name == name) return &k;
    return nullptr;
}

Value StoredKeys::Read(const Key& key) {
    switch (key.kind) {
        case Kind::Int:
            return Value(PlayerPrefs::GetInt(key.name, static_cast<int>(key.fallback.AsNumber())));
        case Kind::Float:
            return Value(
                static_cast<double>(PlayerPrefs::GetFloat(key.name, static_cast<float>(key.fallback.AsNumber()))));
        case Kind::String:
            return Value(PlayerPrefs::GetString(key.name, key.fallback.IsString() ? key.fallback.AsString() : ""));
    }
    return Value();
}
