/*
 * Stamps events with the current consent value and passes them to a sink chosen at the moment of
 * sending. The LogEvent overloads differ only in the parameter they fill in, and Send does the
 * rest.
 */
#include "platform/analytics/AnalyticsService.h"

#include <memory>

#include "platform/analytics/LocalAnalyticsSink.h"
#include "platform/core/Application.h"

namespace {
AnalyticsSink* installed = nullptr;
int consent = 0;

AnalyticsSink* Sink() {
    if (installed) return installed;
    if (Application::dataPath.empty()) return nullptr;
    // The data folder may change between runs of tests; follow it.
    static std::unique_ptr<LocalAnalyticsSink> local;
    const std::string path = Application::dataPath + "/analytics.jsonl";
    // The local sink is kept between events and rebuilt only when the path differs from the one it
    // was made for.
    if (!local || local->path() != path) local = std::make_unique<LocalAnalyticsSink>(path);
    return local.get();
}

void Send(AnalyticsEvent e) {
    // Replaces the 0 that the LogEvent overloads put in this field, so they need not know about
    // consent.
    e.consent = consent;
    if (AnalyticsSink* s = Sink()) s->Write(e);
}
}

void AnalyticsService::LogEvent(const std::string& name) { Send({name, std::nullopt, {}, 0}); }

void AnalyticsService::LogEvent(const std::string& name, const std::string& parameter, long long value) {
    Send({name, parameter, value, 0});
}

void AnalyticsService::LogEvent(const std::string& name, const std::string& parameter, const std::string& value) {
    Send({name, parameter, value, 0});
}

void AnalyticsService::SetConsent(int value) { consent = value; }

int AnalyticsService::Consent() { return consent; }

void AnalyticsService::SetSink(AnalyticsSink* sink) { installed = sink; }
