// The browser's HTTP client, blocking the calling thread like the desktop's. The page's main
// thread can neither wait for an answer (its event loop is the one that would deliver it) nor
// lend its event loop to a request (a scenario runs inside one frame call and never gives it
// back), so requests are sent from a thread of the game's own (callers already send from one):
// it hands the request to a small worker of its own, which has an event loop of its own, and
// waits for the worker's verdict on shared memory. The worker asks with fetch: redirects are
// not followed, as on the desktop, and the answer is read as it arrives, so that one past the
// cap is cut off there instead of being taken whole first.
#include <emscripten.h>
#include <emscripten/threading.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"

namespace {
// Sends one POST and waits for it. Returns the status (0 when there was no answer); *body gets
// the answer's bytes (malloc'd, *bodySize long) unless it is longer than maxBody, *error a
// malloc'd reason when there is no answer ("timeout", "redirected", "too large", "unreachable").
// clang-format off
// Through the page's HTTP worker (src/app/main/web.js), with the mailbox at `box`. Returns as
// XhrPost does, or -1 when the worker never answered.
EM_JS(int, WorkerPost, (int* box, const char* url, const char* headers, const char* data, int dataSize,
                        int timeoutMs, int maxBody, char** body, int* bodySize, char** error), {
    function text(s) {
        var n = lengthBytesUTF8(s) + 1;
        var p = _malloc(n);
        stringToUTF8(s, p, n);
        return p;
    }
    HEAP32[body >> 2] = 0;
    HEAP32[bodySize >> 2] = 0;
    HEAP32[error >> 2] = 0;
    var m = box >> 2;
    while (Atomics.compareExchange(HEAP32, m + 1, 0, 1) !== 0) Atomics.wait(HEAP32, m + 1, 1, 100);
    var answer = _malloc(Math.max(1, maxBody));
    HEAP32[m + 2] = url;
    HEAP32[m + 3] = headers;
    HEAP32[m + 4] = data;
    HEAP32[m + 5] = dataSize;
    HEAP32[m + 6] = timeoutMs;
    HEAP32[m + 7] = answer;
    HEAP32[m + 8] = maxBody;
    Atomics.store(HEAP32, m, 1);
    Atomics.notify(HEAP32, m);
    // The worker keeps the time; this is only a backstop should it have stopped.
    Atomics.wait(HEAP32, m, 1, timeoutMs > 0 ? timeoutMs + 5000 : Infinity);
    // Without an answer the mailbox (and the buffer the worker may yet write) is left as it is.
    if (Atomics.load(HEAP32, m) !== 2) return -1;
    var status = HEAP32[m + 9], reason = HEAP32[m + 10], length = HEAP32[m + 11];
    if (reason === 0 && status !== 0 && length > 0) {
        HEAP32[body >> 2] = answer;
        HEAP32[bodySize >> 2] = length;
    } else {
        _free(answer);
    }
    if (reason !== 0 || status === 0)
        HEAP32[error >> 2] = text(["unreachable", "timeout", "redirected", "too large", "unreachable"][reason] || "unreachable");
    Atomics.store(HEAP32, m, 0);
    Atomics.store(HEAP32, m + 1, 0);
    Atomics.notify(HEAP32, m + 1);
    return reason === 0 ? status : 0;
});

// The synchronous request on the calling thread, for browsers the worker cannot serve: it
// follows redirects by itself (and reports them as no answer) and reads an answer whole before
// the cap is applied.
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

// The page's HTTP worker's mailbox (16 words, zeroed), made on the main thread as the program
// starts; null where the page could not make the worker.
int* StartWorker() {
    if (!emscripten_is_main_runtime_thread()) return nullptr;
    int* box = static_cast<int*>(std::calloc(16, sizeof(int)));
    if (box && EM_ASM_INT({ return Module.skyguardStartHttp ? Module.skyguardStartHttp($0) : 0; }, box)) return box;
    std::free(box);
    return nullptr;
}
std::atomic<int*> mailbox{StartWorker()};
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
    // The answer comes through a buffer made for it beforehand: a browser takes at most this much.
    constexpr size_t kMostInBrowser = 16 * 1024 * 1024;
    const int maxBody = static_cast<int>(std::min(request.maxBodyBytes, kMostInBrowser));
    char* body = nullptr;
    char* error = nullptr;
    int bodySize = 0;
    const auto start = std::chrono::steady_clock::now();
    int status = -1;
    if (int* box = mailbox.load())
        status = WorkerPost(box, request.url.c_str(), headers.c_str(), request.body.data(),
                            static_cast<int>(request.body.size()), static_cast<int>(request.timeoutMs), maxBody, &body,
                            &bodySize, &error);
    if (status == -1 && mailbox.exchange(nullptr)) {
        // This request has run out its time; the next ones go the synchronous way.
        Debug::Log("HTTP: the page's worker did not answer; requests go without it from now on");
        status = 0;
        error = static_cast<char*>(std::malloc(8));
        std::memcpy(error, "timeout", 8);
    } else if (status == -1) {
        status =
            XhrPost(request.url.c_str(), headers.c_str(), request.body.data(), static_cast<int>(request.body.size()),
                    static_cast<int>(request.timeoutMs), maxBody, &body, &bodySize, &error);
    }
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
