#pragma once
#include <stdexcept>

/// An analytics event that could not be sent; the text says why.
class AnalyticsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
