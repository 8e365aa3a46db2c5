/*
 * Builds event names and sends them to the analytics service together with the current consent
 * value. The public logging functions run their work inside Guarded, so an exception ends as a log
 * line and the caller carries on. Level events get their names from LevelName and go out through
 * Send, while the currency and item events call the service themselves because they carry extra
 * values.
 */
#include "services/CustomAnalytics.h"

#include <exception>
#include <functional>

#include "platform/analytics/AnalyticsService.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/store/PlayerPrefs.h"
#include "session/MyPlayerPrefs.h"

namespace {
// Takes the string by value, so the caller's text stays as it was.
std::string Underscored(std::string s) {
    for (char& c : s)
        if (c == ' ') c = '_';
    return s;
}

void Log(const std::string& line) { Debug::Log("Analytics: " + line); }

/// Runs one logging operation; analytics must never interrupt play.
void Guarded(const std::function<void()>& body) {
    // The body includes the consent lookup and the building of the name, so a failure there is
    // caught as well. The second handler takes whatever is not derived from std::exception.
    try {
        body();
    } catch (const std::exception& e) {
        Log(std::string("Error in Analytics: ") + e.what());
    } catch (...) {
        Log("Error in Analytics: unknown error");
    }
}

void Send(const std::string& name) {
    // Consent is passed on before the event, so a change picked up by getConsentValue already
    // applies to this one.
    AnalyticsService::SetConsent(CustomAnalytics::getConsentValue());
    AnalyticsService::LogEvent(name);
}

std::string LevelName(const char* prefix, const std::string& level, const std::string& levelNo) {
    // Only the level has its spaces replaced: "level_failed_", "Sky City" and "7" give
    // "level_failed_Sky_City_7".
    return std::string(prefix) + Underscored(level) + "_" + levelNo;
}
}

void CustomAnalytics::logDesignEvent(const std::string& eventName) {
    Guarded([&] {
        std::string name = Underscored(eventName);
        Send(name);
        // Logged after sending, so a name in the log means that Send returned without throwing.
        Log(name);
    });
}

void CustomAnalytics::logLevelStarted(const std::string& level, const std::string& levelNo) {
    Guarded([&] {
        std::string name = LevelName("level_started_", level, levelNo);
        Send(name);
        Log(name);
        Log("logLevelStarted:" + Underscored(level) + ":" + levelNo);
    });
}

// The world is left out of the event: this overload sends the same name as the one with two
// arguments.
void CustomAnalytics::logLevelStarted(const std::string&, const std::string& level, const std::string& levelNo) {
    Guarded([&] {
        std::string name = LevelName("level_started_", level, levelNo);
        Send(name);
        Log(name);
    });
}

void CustomAnalytics::logLevelFailed(const std::string& level, const std::string& levelNo) {
    Guarded([&] {
        std::string name = LevelName("level_failed_", level, levelNo);
        Send(name);
        Log(name);
    });
}

void CustomAnalytics::logLevelFailed(const std::string& world, const std::string& level, const std::string& levelNo) {
    Guarded([&] {
        std::string name = LevelName("level_failed_", level, levelNo);
        Send(name);
        Log(name);
        // The world appears only in this log line, not in the event sent.
        Log("logLevelFailed:" + world + ":" + Underscored(level) + ":" + levelNo);
    });
}

void CustomAnalytics::logLevelCompleted(const std::string& level, const std::string& levelNo) {
    Guarded([&] {
        std::string name = LevelName("level_completed_", level, levelNo);
        Send(name);
        Log(name);
    });
}

void CustomAnalytics::logLevelCompleted(const std::string&, const std::string& level, const std::string& levelNo) {
    Guarded([&] {
        std::string name = LevelName("level_completed_", level, levelNo);
        Send(name);
        Log(name);
    });
}

void CustomAnalytics::spent_virtual_currency(const std::string& currency, int amount) {
    Guarded([&] {
        AnalyticsService::SetConsent(getConsentValue());
        AnalyticsService::LogEvent("spend_virtual_currency", currency, static_cast<long long>(amount));
    });
}

void CustomAnalytics::earn_virtual_currency(const std::string& currency, int amount) {
    Guarded([&] {
        AnalyticsService::SetConsent(getConsentValue());
        AnalyticsService::LogEvent("earn_virtual_currency", currency, static_cast<long long>(amount));
    });
}

void CustomAnalytics::upgrade_item(const std::string& name, const std::string& details) {
    Guarded([&] {
        AnalyticsService::SetConsent(getConsentValue());
        AnalyticsService::LogEvent("item_updrade", name, details);
    });
}

int CustomAnalytics::getConsentValue() {
    // The initial -1 is below 2, so the first call reads the store. A missing entry gives 0, which
    // is read again next time, so a value stored later in the session is noticed.
    if (ConsentValue < 2) ConsentValue = PlayerPrefs::GetInt(MyPlayerPrefs::ConsentValue, 0);
    return ConsentValue;
}

std::string CustomAnalytics::LevelEventName(const std::string& prefix, int level) {
    return prefix + std::to_string(level) + "1";
}

void CustomAnalytics::Register(TypeRegistry& r) {
    r.Type<CustomAnalytics>("CustomAnalytics").Op("logDesignEvent", &CustomAnalytics::LogDesignEventOp);
    r.Statics("CustomAnalytics").Field("ConsentValue", &CustomAnalytics::ConsentValue);
}
