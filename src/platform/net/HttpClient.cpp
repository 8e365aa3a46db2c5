/*
 * Sends one POST through libcurl and blocks until it ends, then tells whether a network is there
 * at all. Post gives both callbacks the same Sink: Header notes whether the reply's headers were
 * complete, Collect gathers the body up to the limit. Only after curl_easy_perform returns does
 * Post read the Sink and decide between an answer and an error text.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <cctype>
#include <memory>
#include <mutex>
#include <string_view>

#include "platform/core/Application.h"

namespace {
// Lives on Post's stack and points into its result, so it is valid only while that transfer runs.
struct Sink {
    std::string* body;
    size_t limit;
    bool overflowed = false;
    // The empty line that ends the headers: without it a reply was cut off before its body,
    // which libcurl otherwise takes for a whole answer with no body.
    bool headersEnded = false;
};

size_t Header(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    std::string_view line(data, size * count);
    // An interim reply such as 100 Continue ends with an empty line too, so each status line
    // starts the wait afresh.
    if (line.starts_with("HTTP/")) sink->headersEnded = false;
    if (line == "\r\n" || line == "\n") sink->headersEnded = true;
    return size * count;
}

size_t Collect(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    // A body of exactly the limit passes. With 65000 bytes held and a limit of 65536, a further
    // 1000 bytes are refused whole.
    if (sink->body->size() + size * count > sink->limit) {
        // Returning short makes libcurl stop the transfer at once: nothing past the limit is read.
        sink->overflowed = true;
        return 0;
    }
    sink->body->append(data, size * count);
    return size * count;
}

void GlobalInit() {
    static std::once_flag once;
    // Posts may start on several threads at once; call_once makes the others wait until libcurl is
    // set up.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
}

HttpResponse HttpClient::Post(const Request& request) {
    GlobalInit();
    HttpResponse out;
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        out.error = "the HTTP client cannot start";
        return out;
    }
    curl_slist* list = nullptr;
    // curl_slist_append copies the text, so the temporary string may go right after the call.
    for (auto& [name, value] : request.headers) list = curl_slist_append(list, (name + ": " + value).c_str());
    // libcurl would otherwise add "Expect: 100-continue" to larger bodies and wait for it.
    list = curl_slist_append(list, "Expect:");
    // libcurl keeps only the pointer to this list, so it must live until the transfer is over.
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> headers(list, curl_slist_free_all);
    char errorText[CURL_ERROR_SIZE] = {0};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // The body is not copied either: the request must outlive the transfer. The explicit size
    // below lets it hold zero bytes.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, request.timeoutMs);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, request.timeoutMs);
    // Keeps libcurl from using signals for time-outs, which would disturb a program with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    Sink sink{&out.body, request.maxBodyBytes};
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, Header);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &sink);
    // A length announced past the limit is refused before any of the body is read (libcurl
    // bounds the headers itself).
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    CURLcode code = curl_easy_perform(c);
    if (code != CURLE_OK) {
        // Collect's short return reaches us as a general write error, so the flag is checked first
        // to name the real reason.
        out.error = sink.overflowed || code == CURLE_FILESIZE_EXCEEDED
                        ? "the answer is larger than " + std::to_string(request.maxBodyBytes) + " bytes"
                        : (errorText[0] ? errorText : curl_easy_strerror(code));
        out.body.clear();
        return out;
    }
    if (!sink.headersEnded) {
        out.error = "the answer was cut off before its headers ended";
        out.body.clear();
        return out;
    }
    // A status such as 404 or 500 still counts as answered; callers must look at status
    // themselves.
    out.answered = true;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &out.status);
    return out;
}

bool Network::IsReachable(const std::string& url) {
    if (!Application::internetReachable) return false;
    std::string host = HostOf(url);
    bool local = host == "localhost" || host.starts_with("127.") || host == "::1";
    ifaddrs* list = nullptr;
    // If the interfaces cannot be listed, the network counts as reachable and the request itself
    // will tell.
    if (getifaddrs(&list) != 0) return true;
    bool up = false;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || !(a->ifa_flags & IFF_UP)) continue;
        if ((a->ifa_flags & IFF_LOOPBACK) && !local) continue;
        up = true;
        break;
    }
    freeifaddrs(list);
    return up;
}
