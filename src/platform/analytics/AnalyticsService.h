#pragma once
#include <string>

class AnalyticsSink;

/// The analytics service the game reports to. Events go to the installed sink; with none
/// installed, to a LocalAnalyticsSink writing `<Application::dataPath>/analytics.jsonl` once a
/// data folder is set, else nowhere. Every LogEvent throws AnalyticsError when the sink fails.
class AnalyticsService {
public:
    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const std::string& parameter, long long value);
    static void LogEvent(const std::string& name, const std::string& parameter, const std::string& value);

    /// The player's data-consent value, sent with every event from now on.
    static void SetConsent(int value);
    static int Consent();

    /// Sends events here from now on (null: back to the local sink); the caller keeps it alive.
    static void SetSink(AnalyticsSink* sink);
};
