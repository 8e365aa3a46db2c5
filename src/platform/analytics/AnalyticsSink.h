#pragma once
#include <optional>
#include <string>
#include <variant>

/// One analytics event as the service sends it.
struct AnalyticsEvent {
    std::string name;
    /// The optional named parameter: an integer or a text.
    std::optional<std::string> parameterName;
    std::variant<std::monostate, long long, std::string> parameterValue;
    /// The data-consent value the service held when the event was logged.
    int consent = 0;
};

/// Where analytics events go: a published package on phones, LocalAnalyticsSink on desktop,
/// fakes in tests. Write throws AnalyticsError when the event cannot be kept.
class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void Write(const AnalyticsEvent& event) = 0;
};
