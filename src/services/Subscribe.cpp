/*
 * Collects a short form, checks it and posts it as JSON, one request at a time. The editing
 * handlers keep accepted values in members, and Submit checks those, the endpoint and the
 * connection before SendingHTTPRequest gives a copy of the request to a detached thread. That
 * thread and the game thread share only a Pending record, which Update polls until the response
 * can go to TakeAnswer. Success stores the subscription flag, which keeps the buttons hidden at
 * later starts. Start has to run before the form is used, because it sets the defaults that Submit
 * compares with.
 */
#include "services/Subscribe.h"

#include <cstdio>
#include <mutex>
#include <thread>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Regex.h"
#include "platform/core/Registry.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/store/PlayerPrefs.h"
#include "session/MyPlayerPrefs.h"

namespace {
void Show(const Ref<GameObject>& obj, bool on) {
    if (obj) obj->SetActive(on);
}

void ShowButton(const Ref<Button>& b, bool on) {
    if (b) b->gameObject()->SetActive(on);
}

void SetText(GameObject* obj, const std::string& message) {
    if (!obj) return;
    if (auto* t = obj->GetComponent<Text>()) t->text = message;
}

bool Subscribed() { return PlayerPrefs::GetInt(MyPlayerPrefs::Subscription, 0) != 0; }

// The player's name and address never reach the log: a line shows only whether one was given.
std::string Hidden(const std::string& personal) { return personal.empty() ? "" : "(hidden)"; }

// Text from outside (a server's answer, a client's error) as one short printable line.
std::string Printable(const std::string& text, size_t max) {
    std::string out;
    for (unsigned char c : text) {
        // Tested before adding, so the dots appear only when something is cut: with max 80, a text
        // of 80 bytes comes back without them, and one of 81 gives 80 characters and "...".
        if (out.size() >= max) return out + "...";
        // Control bytes could start a line of their own or drive a terminal; anything past ASCII
        // may be broken UTF-8.
        out += c < 0x20 || c >= 0x7f ? '?' : static_cast<char>(c);
    }
    return out;
}

// Plain http would send the player's address in the clear: only a server on this very machine
// (the tests' stand-in) may be reached that way.
bool SafeEndpoint(const std::string& endpoint) {
    if (endpoint.starts_with("https://")) return true;
    std::string host = Network::HostOf(endpoint);
    return endpoint.starts_with("http://") && (host == "localhost" || host.starts_with("127.") || host == "::1");
}

void Console(const std::string& line) {
    // Standard output gets the line as well as the log; the flush makes it visible at once even
    // when output goes to a pipe.
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}
}

/// A request on its way: the sending thread fills it, Update reads it.
struct Subscribe::Pending {
    // Guards done and response. Both sides hold the record through a shared pointer, so the thread
    // can still finish writing if the component is gone by then.
    std::mutex mutex;
    bool done = false;
    HttpResponse response;
};

void Subscribe::Start() {
    userName = "";
    // "None" stands for not chosen yet; Submit tests for this exact word here and in age.
    gender = "None";
    email = "";
    age = "None";
    termsAndConditions = false;
    AppName = Application::productName();
    _platform = platform == Platform::iOS ? "iOS" : "android";
    // The numeric value of brand is the row number in the "brands" settings, so the order of the
    // enum and the order of the rows have to stay in step.
    int row = static_cast<int>(brand);
    if (row < Settings::Count("brands")) {
        _brand = Settings::GetString("brands." + std::to_string(row) + ".code");
        PrivacyLink = Settings::GetString("brands." + std::to_string(row) + ".privacy");
    } else {
        // Without a row, _brand and PrivacyLink keep the values they had.
        Debug::Log("Subscribe: settings have no brands row " + std::to_string(row));
    }
    if (Subscribed()) {
        ShowButton(SubscribeButton, false);
        ShowButton(SubmitButton, false);
    }
}

void Subscribe::Register() {
    // Opening also resets both panels, which is how the busy panel goes away after an answer that
    // was not taken.
    Show(Window, true);
    Show(ErrorMessage, false);
    Show(BackgroundWorking, false);
}

void Subscribe::Cancel() { Show(Window, false); }

void Subscribe::Marker(GameObject* control, bool show) {
    // The marker is the control's third child, so the order of children in the scene matters. A
    // control with fewer than three is left alone.
    if (!control || control->transform()->childCount() < 3) return;
    control->transform()->GetChild(2)->gameObject()->SetActive(show);
}

void Subscribe::ShowError(const std::string& message) {
    if (ErrorMessage) {
        SetText(ErrorMessage.get(), message);
        // The two texts share the panel: only one message shows at a time.
        if (ErrorMessage->transform()->childCount() > 0)
            SetText(ErrorMessage->transform()->GetChild(0)->gameObject(), "");
    }
    Show(ErrorMessage, true);
}

void Subscribe::NameEditing(Ref<InputField> field) {
    if (!field) return;
    Marker(field->gameObject(), field->text.empty());
    userName = field->text;
    Debug::Log("UserName: " + Hidden(field->text));
}

void Subscribe::AgeSelection(Ref<Dropdown> dropdown) {
    if (!dropdown) return;
    // The empty first entry lines the indexes up with the dropdown values: value 2 gives "30". The
    // range test below keeps that entry from being read.
    static const char* bands[] = {nullptr, "18", "30", "50"};
    if (dropdown->value >= 1 && dropdown->value <= 3) {
        age = bands[dropdown->value];
        Marker(dropdown->gameObject(), false);
    } else {
        Marker(dropdown->gameObject(), true);
    }
    Debug::Log("Age: " + age);
}

void Subscribe::GenderSelection(Ref<Dropdown> dropdown) {
    if (!dropdown) return;
    if (dropdown->value == 1 || dropdown->value == 2) {
        gender = dropdown->value == 1 ? "male" : "female";
        Marker(dropdown->gameObject(), false);
    } else {
        Marker(dropdown->gameObject(), true);
    }
    Debug::Log("Gender" + gender);
}

void Subscribe::EmailEditing(Ref<InputField> field) {
    if (!field) return;
    if (IsValidEmail(field->text)) {
        email = field->text;
        Show(ErrorMessage, false);
        Marker(field->gameObject(), false);
    } else {
        ShowError("Invalid Email! Kindly Correct your Email Address");
        Marker(field->gameObject(), true);
    }
    Debug::Log("Email: " + Hidden(email));
}

bool Subscribe::IsValidEmail(const std::string& text) {
    // Static, so the pattern is built once. The dotted group may repeat, so a domain ending in
    // .co.uk passes, while a domain without a dot fails.
    static const Regex pattern(R"(^([\w\.\-]+)@([\w\-]+)((\.(\w){2,3})+)$)");
    return pattern.FullMatch(text);
}

void Subscribe::TermsAndConditions() {
    // Flips the flag without reading the control, so the two agree only if the control starts
    // unticked, as Start assumes.
    termsAndConditions = !termsAndConditions;
    // An existing subscription keeps the button disabled whatever the tick says.
    if (SubmitButton) SubmitButton->SetInteractable(termsAndConditions && !Subscribed());
    Debug::Log(std::string("TermsAndConditions: ") + (termsAndConditions ? "True" : "False"));
}

void Subscribe::OpenPrivacyPage() { Application::OpenURL(PrivacyLink); }

std::string Subscribe::JsonString(const std::string& text) {
    std::string out = "\"";
    // Unsigned, so that bytes of UTF-8 text do not compare as negative, and so below 0x20, in the
    // default case; they pass through unchanged.
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04X", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

std::string Subscribe::Body() const {
    std::string out = "{";
    // Pointers, so the values are read from this object without copying. All seven members are
    // written as strings, empty ones included, in this order.
    const std::pair<const char*, const std::string*> members[] = {
        {"name", &userName}, {"age", &age},      {"gender", &gender},     {"game", &AppName},
        {"email", &email},   {"brand", &_brand}, {"platform", &_platform}};
    bool first = true;
    for (auto& [key, value] : members) {
        if (!first) out += ",";
        first = false;
        out += JsonString(key) + ":" + JsonString(*value);
    }
    return out + "}";
}

void Subscribe::Submit() {
    // The body as sent, without the two personal members' values.
    Subscribe shown;
    shown.userName = Hidden(userName);
    shown.email = Hidden(email);
    shown.age = age;
    shown.gender = gender;
    shown.AppName = AppName;
    shown._brand = _brand;
    shown._platform = _platform;
    Debug::Log(shown.Body());
    // One request at a time: a second press while the first is on its way does nothing.
    if (pending_) return;
    if (gender == "None" || userName.empty() || age == "None" || email.empty()) {
        ShowError("Please Fill all Require fields for subscription.");
        return;
    }
    std::string endpoint = Settings::GetString("subscription.endpoint");
    // Checked before the reachability test, so a refused endpoint is not contacted at all. The
    // reason goes to the log and console, not to the error panel.
    if (!SafeEndpoint(endpoint)) {
        std::string line =
            "Subscription failed: the endpoint " + Printable(endpoint, 200) + " is not https; the form is not sent";
        Debug::Log(line);
        Console(line);
        return;
    }
    if (!Network::IsReachable(endpoint)) {
        ShowError("No Internet Connection! Try later.");
        return;
    }
    Show(ErrorMessage, false);
    Show(BackgroundWorking, true);
    SendingHTTPRequest();
}

void Subscribe::SendingHTTPRequest() {
    // Trailing slashes are dropped before Path is appended, so an endpoint written with or without
    // them gives the same URL.
    std::string endpoint = Settings::GetString("subscription.endpoint");
    while (!endpoint.empty() && endpoint.back() == '/') endpoint.pop_back();
    HttpClient::Request request;
    request.url = endpoint + Path;
    request.headers = {{"Content-Type", "application/json"}, {"Accept", AcceptHeader}};
    request.body = Body();
    request.timeoutMs = TimeoutMs;
    request.maxBodyBytes = MaxAnswerBytes;
    Debug::Log(request.url);
    auto pending = std::make_shared<Pending>();
    // Set before the thread starts; from here on Submit refuses further presses and Update has
    // something to poll.
    pending_ = pending;
    // Off the game thread: the frame goes on (the busy panel shows) for as long as the server takes.
    std::thread([pending, request] {
        // The post runs before the lock is taken. Holding the mutex during the network call would
        // make Update, and with it the frame, wait for the server.
        HttpResponse response = HttpClient::Post(request);
        std::lock_guard<std::mutex> lock(pending->mutex);
        pending->response = std::move(response);
        pending->done = true;
    }).detach();
}

void Subscribe::Update() {
    if (!pending_) return;
    HttpResponse response;
    {
        std::lock_guard<std::mutex> lock(pending_->mutex);
        // Not finished yet: the lock is released on return and the next frame looks again.
        if (!pending_->done) return;
        response = std::move(pending_->response);
    }
    // The inner block has already released the lock, which matters because this may drop the last
    // reference and destroy the mutex. Clearing it before the answer is handled also lets Submit
    // accept a new request.
    pending_.reset();
    TakeAnswer(response);
}

std::string Subscribe::AnswerSummary(long status, const std::string& body) {
    // The byte count is that of the whole body, though only its first 80 bytes are quoted: status
    // 500 with the body "oops" gives HTTP status 500, 4 bytes: "oops".
    return "HTTP status " + std::to_string(status) + ", " + std::to_string(body.size()) + " bytes: \"" +
           Printable(body, 80) + "\"";
}

void Subscribe::TakeAnswer(const HttpResponse& response) {
    // A timeout reported by the server is the one failure shown in the error panel. It uses the
    // child text and clears the panel's own, the reverse of ShowError.
    if (response.answered && response.status == 408) {
        Debug::Log("Subscription failed: " + AnswerSummary(response.status, response.body));
        if (ErrorMessage && ErrorMessage->transform()->childCount() > 0) {
            SetText(ErrorMessage.get(), "");
            SetText(ErrorMessage->transform()->GetChild(0)->gameObject(), "Connection Timeout! Try again.");
        }
        Show(BackgroundWorking, false);
        Show(ErrorMessage, true);
        return;
    }
    // Only a whole answer that says it took the form counts: an error status, a redirect, "no
    // content" or no answer at all is a failure, nothing is stored, and the player may send
    // again once the window is reopened.
    bool taken = response.answered && response.status >= 200 && response.status < 300 && response.status != 204;
    if (!taken) {
        // Without an answer there is no status or body to quote, so the client's error text is
        // used, cut at 200 bytes.
        std::string line = "Subscription failed: " + (response.answered ? AnswerSummary(response.status, response.body)
                                                                        : Printable(response.error, 200));
        Debug::Log(line);
        Console(line);
        return;
    }
    std::string line = "Subscription sent: " + AnswerSummary(response.status, response.body);
    Debug::Log(line);
    Console(line);
    ShowButton(SubscribeButton, false);
    ShowButton(SubmitButton, false);
    // From now on Subscribed is true, so Start hides both buttons and TermsAndConditions no longer
    // enables submitting.
    PlayerPrefs::SetInt(MyPlayerPrefs::Subscription, 1);
    Show(Window, false);
    Show(BackgroundWorking, false);
}

// The cast on the "Register" operation picks the member function that opens the window, since this
// static function shares its name.
void Subscribe::Register(TypeRegistry& r) {
    r.Enum<Brand>({"Skyguard", "Studio", "Arcade", "Kids", "Mobile", "Labs", "World"});
    r.Enum<Platform>({"android", "iOS"});
    r.Type<Subscribe>("Subscribe")
        .Field("brand", &Subscribe::brand)
        .Field("platform", &Subscribe::platform)
        .Field("Window", &Subscribe::Window)
        .Field("ErrorMessage", &Subscribe::ErrorMessage)
        .Field("SubmitButton", &Subscribe::SubmitButton)
        .Field("BackgroundWorking", &Subscribe::BackgroundWorking)
        .Field("SubscribeButton", &Subscribe::SubscribeButton)
        .State("AppName", &Subscribe::AppName)
        .State("_platform", &Subscribe::_platform)
        .State("PrivacyLink", &Subscribe::PrivacyLink)
        .State("userName", &Subscribe::userName)
        .State("gender", &Subscribe::gender)
        .State("email", &Subscribe::email)
        .State("age", &Subscribe::age)
        .State("termsAndConditions", &Subscribe::termsAndConditions)
        .State("_brand", &Subscribe::_brand)
        .Op("Register", static_cast<void (Subscribe::*)()>(&Subscribe::Register))
        .Op("Cancel", &Subscribe::Cancel)
        .Op("Submit", &Subscribe::Submit)
        .Op("NameEditing", &Subscribe::NameEditing)
        .Op("AgeSelection", &Subscribe::AgeSelection)
        .Op("GenderSelection", &Subscribe::GenderSelection)
        .Op("EmailEditing", &Subscribe::EmailEditing)
        .Op("TermsAndConditions", &Subscribe::TermsAndConditions)
        .Op("OpenPrivacyPage", &Subscribe::OpenPrivacyPage)
        .Op("SendingHTTPRequest", &Subscribe::SendingHTTPRequest);
}
