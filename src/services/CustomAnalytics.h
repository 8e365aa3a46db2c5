#pragma once
#include <string>

#include "platform/core/Object.h"

/// Every analytics event of the game goes through here, which fixes how its name is built.
/// All operations are static and never let a failure out (it is logged); a component of this
/// type only gives UI buttons something to bind logDesignEvent to.
class CustomAnalytics : public Component {
public:
    static void Register(TypeRegistry& r);
    /// The cached consent value; -1 until read.
    static inline int ConsentValue = -1;

    /// Sends the name with every space replaced by "_".
    static void logDesignEvent(const std::string& eventName);
    static void logLevelStarted(const std::string& level, const std::string& levelNo);
    static void logLevelStarted(const std::string& world, const std::string& level, const std::string& levelNo);
    static void logLevelFailed(const std::string& level, const std::string& levelNo);
    static void logLevelFailed(const std::string& world, const std::string& level, const std::string& levelNo);
    static void logLevelCompleted(const std::string& level, const std::string& levelNo);
    static void logLevelCompleted(const std::string& world, const std::string& level, const std::string& levelNo);
    static void spent_virtual_currency(const std::string& currency, int amount);
    static void earn_virtual_currency(const std::string& currency, int amount);
    static void upgrade_item(const std::string& name, const std::string& details);
    /// The stored "ConsentValue", read afresh on every call until a value of 2 or more is read,
    /// which is kept from then on.
    static int getConsentValue();

    /// The name of a result-panel event: prefix + level in decimal + "1" ("User_LevelPause_", 12
    /// gives "User_LevelPause_121").
    static std::string LevelEventName(const std::string& prefix, int level);

private:
    friend void RegisterServicesTypes();
    void LogDesignEventOp(std::string eventName) { logDesignEvent(eventName); }
};
