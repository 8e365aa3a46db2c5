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
    /// Why there was no answer (time-out, refused connection, bad certificate, an answer cut
    /// off or larger than the request allows...).
    std::string error;
};

/// One blocking HTTP request over libcurl on the calling thread (callers that must not stall
/// run it on a thread of their own). https is verified against the system's certificates;
/// redirects are not followed; the time-out bounds the whole request. An answer is only one that
/// arrived whole: a reply cut off, or a body past `maxBodyBytes`, is no answer.
class HttpClient {
public:
    struct Request {
        std::string url;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        long timeoutMs = 3000;
        /// The longest body the caller will take; a longer one ends the transfer as a failure.
        size_t maxBodyBytes = 64 * 1024;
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
