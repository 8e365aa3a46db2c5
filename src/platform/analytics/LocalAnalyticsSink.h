#pragma once
#include <string>

#include "platform/analytics/AnalyticsSink.h"

/// Appends each event as one JSON object per line to a file, flushed before Write returns:
/// {"name": ..., "parameter": {"name": ..., "value": ...}, "consent": N, "time": "...Z"}
/// ("parameter" only when the event has one; the time is UTC with milliseconds).
class LocalAnalyticsSink : public AnalyticsSink {
public:
    explicit LocalAnalyticsSink(std::string path) : path_(std::move(path)) {}
    void Write(const AnalyticsEvent& event) override;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};
