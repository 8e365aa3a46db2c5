// The browser's HTTP client: emscripten's fetch, blocking like the desktop's. A page's main
// thread may not wait on a request with a time-out, so the request runs on a worker thread of
// the page's pool while the caller waits for it, exactly as long as the desktop would.
#include <emscripten.h>
#include <emscripten/fetch.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/core/Application.h"
#include "platform/net/HttpClient.h"

HttpResponse HttpClient::Post(const Request& request) {
    HttpResponse out;
    if (!request.url.starts_with("https://") && !request.url.starts_with("http://")) {
        out.error = "only http and https links are sent";
        return out;
    }
    std::thread worker([&request, &out] {
        std::vector<const char*> headers;
        for (const auto& [name, value] : request.headers) {
            headers.push_back(name.c_str());
            headers.push_back(value.c_str());
        }
        headers.push_back(nullptr);
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, "POST");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_SYNCHRONOUS;
        attr.requestHeaders = headers.data();
        attr.requestData = request.body.data();
        attr.requestDataSize = request.body.size();
        attr.timeoutMSecs = request.timeoutMs > 0 ? static_cast<unsigned long>(request.timeoutMs) : 0;
        auto start = std::chrono::steady_clock::now();
        emscripten_fetch_t* fetch = emscripten_fetch(&attr, request.url.c_str());
        auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        if (!fetch) {
            out.error = "the request could not be made";
            return;
        }
        // The browser reports every failure (refused, no route, blocked by its rules) as status 0.
        if (fetch->status == 0) {
            out.error = request.timeoutMs > 0 && took.count() >= request.timeoutMs
                            ? "timed out after " + std::to_string(request.timeoutMs) + " ms"
                            : std::string("the browser could not reach ") + Network::HostOf(request.url);
        } else {
            out.answered = true;
            out.status = fetch->status;
            out.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
        }
        emscripten_fetch_close(fetch);
    });
    worker.join();
    return out;
}

bool Network::IsReachable(const std::string&) {
    if (!Application::internetReachable) return false;
    return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0;
}
