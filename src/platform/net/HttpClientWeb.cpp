// The browser's HTTP client: a synchronous XMLHttpRequest on the calling thread, blocking like
// the desktop's. The page's main thread can neither wait for an asynchronous answer (its event
// loop is the one that would deliver it) nor put a time-out on a synchronous request, and a
// thread it would start for the purpose needs that same event loop to come alive, which a
// scenario running inside one frame call never gives back. A worker thread may block on a
// synchronous request with a time-out and needs nothing from the main thread, so that is where
// requests run: callers already send from a thread of their own.
#include <emscripten.h>
#include <emscripten/threading.h>

#include <chrono>
#include <cstdlib>

#include "platform/core/Application.h"
#include "platform/net/HttpClient.h"

namespace {
// Sends one POST and waits for it. Returns the status (0 when there was no answer); *body gets
// the answer's bytes (malloc'd, *bodySize long) unless it is longer than maxBody, *error a
// malloc'd reason when there is no answer.
// clang-format off
EM_JS(int, XhrPost, (const char* url, const char* headers, const char* data, int dataSize, int timeoutMs,
                     int maxBody, char** body, int* bodySize, char** error), {
    function text(s) {
        var n = lengthBytesUTF8(s) + 1;
        var p = _malloc(n);
        stringToUTF8(s, p, n);
        return p;
    }
    HEAP32[body >> 2] = 0;
    HEAP32[bodySize >> 2] = 0;
    HEAP32[error >> 2] = 0;
    var address = UTF8ToString(url);
    var xhr = new XMLHttpRequest();
    try {
        xhr.open("POST", address, false);
        xhr.responseType = "arraybuffer";
        if (timeoutMs > 0) xhr.timeout = timeoutMs;
        var lines = UTF8ToString(headers).split(String.fromCharCode(10));
        for (var i = 0; i + 1 < lines.length; i += 2) xhr.setRequestHeader(lines[i], lines[i + 1]);
        // The heap is shared between threads, and a request takes no view of shared memory.
        xhr.send(HEAPU8.slice(data, data + dataSize));
    } catch (e) {
        HEAP32[error >> 2] = text(e && e.name === "TimeoutError" ? "timeout" : "unreachable");
        return 0;
    }
    if (xhr.status === 0) {
        HEAP32[error >> 2] = text("unreachable");
        return 0;
    }
    // The browser follows redirects by itself; the desktop never does, so an answer from
    // elsewhere is no answer.
    var asked = address;
    try {
        asked = new URL(address).href;
    } catch (e) {
    }
    if (xhr.responseURL && xhr.responseURL !== asked) {
        HEAP32[error >> 2] = text("redirected");
        return 0;
    }
    var bytes = new Uint8Array(xhr.response || new ArrayBuffer(0));
    if (bytes.length > maxBody) {
        HEAP32[error >> 2] = text("too large");
        return 0;
    }
    if (bytes.length > 0) {
        var p = _malloc(bytes.length);
        HEAPU8.set(bytes, p);
        HEAP32[body >> 2] = p;
        HEAP32[bodySize >> 2] = bytes.length;
    }
    return xhr.status;
});
// clang-format on
}

HttpResponse HttpClient::Post(const Request& request) {
    HttpResponse out;
    if (!request.url.starts_with("https://") && !request.url.starts_with("http://")) {
        out.error = "only http and https links are sent";
        return out;
    }
    if (emscripten_is_main_runtime_thread()) {
        out.error = "the page's main thread cannot wait for an answer: send from a thread of its own";
        return out;
    }
    std::string headers;
    for (const auto& [name, value] : request.headers) headers += name + "\n" + value + "\n";
    const int maxBody = request.maxBodyBytes > 0x7fffffff ? 0x7fffffff : static_cast<int>(request.maxBodyBytes);
    char* body = nullptr;
    char* error = nullptr;
    int bodySize = 0;
    const auto start = std::chrono::steady_clock::now();
    int status =
        XhrPost(request.url.c_str(), headers.c_str(), request.body.data(), static_cast<int>(request.body.size()),
                static_cast<int>(request.timeoutMs), maxBody, &body, &bodySize, &error);
    const long took = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    if (body) {
        out.body.assign(body, static_cast<size_t>(bodySize));
        std::free(body);
    }
    if (status != 0) {
        out.answered = true;
        out.status = status;
        return out;
    }
    const std::string why = error ? error : "unreachable";
    std::free(error);
    out.body.clear();
    // The browser reports every failure (refused, no route, blocked by its rules, cut off) alike.
    if (why == "timeout")
        out.error = "timed out after " + std::to_string(took) + " ms";
    else if (why == "redirected")
        out.error = "the server sent the request on to another address";
    else if (why == "too large")
        out.error = "the answer is larger than " + std::to_string(request.maxBodyBytes) + " bytes";
    else
        out.error =
            "the browser could not reach " + Network::HostOf(request.url) + " (after " + std::to_string(took) + " ms)";
    return out;
}

bool Network::IsReachable(const std::string&) {
    if (!Application::internetReachable) return false;
    return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0;
}
