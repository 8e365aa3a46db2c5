// The browser's HTTP client: emscripten's fetch, blocking like the desktop's. A browser honours
// a request's time-out only when the request runs asynchronously, and the page's main thread
// cannot wait for an asynchronous answer, so requests go to a thread of their own that stays
// alive between them, while the caller waits for the answer or the time-out.
#include <emscripten.h>
#include <emscripten/fetch.h>
#include <emscripten/threading.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Application.h"
#include "platform/net/HttpClient.h"

namespace {
using Clock = std::chrono::steady_clock;

// One request and what came of it; shared by the caller and the request thread, so that a
// caller that stopped waiting leaves nothing dangling.
struct Exchange {
    HttpClient::Request request;
    std::vector<const char*> headers;
    HttpResponse response;
    Clock::time_point start;
    std::atomic<bool> done{false};
};
using Held = std::shared_ptr<Exchange>;

void Finish(emscripten_fetch_t* fetch) {
    auto* held = static_cast<Held*>(fetch->userData);
    Exchange& x = **held;
    long took =
        static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - x.start).count());
    // The browser reports every failure (refused, no route, blocked by its rules, time-out)
    // as status 0.
    if (fetch->status == 0) {
        x.response.error = x.request.timeoutMs > 0 && took >= x.request.timeoutMs
                               ? "timed out after " + std::to_string(took) + " ms"
                               : "the browser could not reach " + Network::HostOf(x.request.url) + " (after " +
                                     std::to_string(took) + " ms)";
    } else {
        x.response.answered = true;
        x.response.status = fetch->status;
        x.response.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
    }
    x.done = true;
    emscripten_fetch_close(fetch);
    delete held;
}

// Runs on the request thread.
void Start(Held* held) {
    Exchange& x = **held;
    for (const auto& [name, value] : x.request.headers) {
        x.headers.push_back(name.c_str());
        x.headers.push_back(value.c_str());
    }
    x.headers.push_back(nullptr);
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "POST");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.requestHeaders = x.headers.data();
    attr.requestData = x.request.body.data();
    attr.requestDataSize = x.request.body.size();
    attr.timeoutMSecs = x.request.timeoutMs > 0 ? static_cast<unsigned long>(x.request.timeoutMs) : 0;
    attr.userData = held;
    attr.onsuccess = Finish;
    attr.onerror = Finish;
    if (!emscripten_fetch(&attr, x.request.url.c_str())) {
        x.response.error = "the request could not be made";
        x.done = true;
        delete held;
    }
}

void* RequestThread(void*) {
    // Returns to the thread's event loop, where requests arrive and their answers come in.
    emscripten_exit_with_live_runtime();
}

pthread_t TheRequestThread() {
    static pthread_t thread;
    static std::once_flag once;
    std::call_once(once, [] { pthread_create(&thread, nullptr, RequestThread, nullptr); });
    return thread;
}
}

HttpResponse HttpClient::Post(const Request& request) {
    if (!request.url.starts_with("https://") && !request.url.starts_with("http://")) {
        HttpResponse out;
        out.error = "only http and https links are sent";
        return out;
    }
    auto x = std::make_shared<Exchange>();
    x->request = request;
    x->start = Clock::now();
    emscripten_dispatch_to_thread_async(TheRequestThread(), EM_FUNC_SIG_VI, Start, nullptr, new Held(x));
    // The browser ends a request at its time-out; the caller stops waiting a little later in
    // any case, should the answer never come back from the request thread.
    const auto limit = std::chrono::milliseconds(request.timeoutMs > 0 ? request.timeoutMs + 1000 : 120000);
    while (!x->done) {
        if (Clock::now() - x->start > limit) {
            HttpResponse out;
            out.error = "timed out after " +
                        std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(limit).count()) + " ms";
            return out;
        }
        std::this_thread::yield();
    }
    return x->response;
}

bool Network::IsReachable(const std::string&) {
    if (!Application::internetReachable) return false;
    return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0;
}
