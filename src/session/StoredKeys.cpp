/*
 * Keeps one table of stored keys and serves reads from it. A caller takes a key from the list or
 * looks it up by name, then hands it to the read, which asks PlayerPrefs with the getter for that
 * key's kind and the default from the table.
 */
#include "session/StoredKeys.h"

#include "platform/store/PlayerPrefs.h"
#include "session/MyPlayerPrefs.h"

const std::vector<StoredKeys::Key>& StoredKeys::All() {
    // Built on the first call and kept until the program ends, so the pointers the lookup hands
    // out stay valid.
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
        {MyPlayerPrefs::sysString, Kind::String, Value()},
        {MyPlayerPrefs::differnce, Kind::String, Value()},
        {MyPlayerPrefs::musicValue, Kind::Float, Value(0.4)},
        {MyPlayerPrefs::fxValue, Kind::Float, Value(0.8)},
        {MyPlayerPrefs::FIRST_TIME, Kind::Int, Value(0)},
        {MyPlayerPrefs::RateUs, Kind::Int, Value(0)},
        {MyPlayerPrefs::RateIt, Kind::Int, Value(1)},
        {MyPlayerPrefs::Subscription, Kind::Int, Value(0)},
        {MyPlayerPrefs::ConsentAccepted, Kind::Int, Value(0)},
        {MyPlayerPrefs::ConsentAnswer, Kind::Int, Value(0)},
        {MyPlayerPrefs::ConsentValue, Kind::Int, Value(0)},
        {MyPlayerPrefs::Tutorial_Done, Kind::Int, Value(0)},
    };
    return keys;
}

// Exact, case-sensitive match; an unknown name gives null, so check the result before passing it
// on to Read.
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
            // A null default has no text to take, so its kind is tested first and an absent key
            // then reads as empty text.
            return Value(PlayerPrefs::GetString(key.name, key.fallback.IsString() ? key.fallback.AsString() : ""));
    }
    return Value();
}
