#pragma once
#include <string>
#include <utility>
#include <vector>

/// What came of an HTTP request.
struct HttpResponse {
    /// The server answered (with any status); false on a network failure.
    bool answered = false;
    long status = 0;
    std::string body;
    /// Why there was no answer (time-out, refused connection, bad certificate...).
    std::string error;
};

/// One blocking HTTP request over libcurl on the calling thread. https is verified against the
/// system's certificates; redirects are not followed; the time-out bounds the whole request.
class HttpClient {
public:
    struct Request {
        std::string url;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        long timeoutMs = 3000;
    };
    static HttpResponse Post(const Request& request);
};

/// Whether a network is reachable: the app's own flag (tests may clear it) and, on desktops,
/// a network interface that is up. A link to this machine itself (localhost, 127.x, ::1) needs only
/// the loopback interface; any other needs one that is not loopback.
class Network {
public:
    static bool IsReachable(const std::string& url = "");
    /// The host part of an http(s) URL, lower-case; empty when there is none.
    static std::string HostOf(const std::string& url);
};
