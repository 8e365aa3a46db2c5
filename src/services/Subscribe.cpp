#include "services/Subscribe.h"

#include <cstdio>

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
}

void Subscribe::Start() {
    userName = "";
    gender = "None";
    email = "";
    age = "None";
    termsAndConditions = false;
    AppName = Application::productName();
    _platform = platform == Platform::iOS ? "iOS" : "android";
    int row = static_cast<int>(brand);
    if (row < Settings::Count("brands")) {
        _brand = Settings::GetString("brands." + std::to_string(row) + ".code");
        PrivacyLink = Settings::GetString("brands." + std::to_string(row) + ".privacy");
    } else {
        Debug::Log("Subscribe: settings have no brands row " + std::to_string(row));
    }
    if (Subscribed()) {
        ShowButton(SubscribeButton, false);
        ShowButton(SubmitButton, false);
    }
}

void Subscribe::Register() {
    Show(Window, true);
    Show(ErrorMessage, false);
    Show(BackgroundWorking, false);
}

void Subscribe::Cancel() { Show(Window, false); }

void Subscribe::Marker(GameObject* control, bool show) {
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
    Debug::Log("UserName: " + field->text);
}

void Subscribe::AgeSelection(Ref<Dropdown> dropdown) {
    if (!dropdown) return;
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
    Debug::Log("Email: " + email);
}

bool Subscribe::IsValidEmail(const std::string& text) {
    static const Regex pattern(R"(^([\w\.\-]+)@([\w\-]+)((\.(\w){2,3})+)$)");
    return pattern.FullMatch(text);
}

void Subscribe::TermsAndConditions() {
    termsAndConditions = !termsAndConditions;
    if (SubmitButton) SubmitButton->SetInteractable(termsAndConditions && !Subscribed());
    Debug::Log(std::string("TermsAndConditions: ") + (termsAndConditions ? "True" : "False"));
}

void Subscribe::OpenPrivacyPage() { Application::OpenURL(PrivacyLink); }

std::string Subscribe::JsonString(const std::string& text) {
    std::string out = "\"";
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
    Debug::Log(Body());
    if (gender == "None" || userName.empty() || age == "None" || email.empty()) {
        ShowError("Please Fill all Require fields for subscription.");
        return;
    }
    std::string endpoint = Settings::GetString("subscription.endpoint");
    if (!Network::IsReachable(endpoint)) {
        ShowError("No Internet Connection! Try later.");
        return;
    }
    Show(ErrorMessage, false);
    Show(BackgroundWorking, true);
    SendingHTTPRequest();
}

void Subscribe::SendingHTTPRequest() {
    std::string endpoint = Settings::GetString("subscription.endpoint");
    while (!endpoint.empty() && endpoint.back() == '/') endpoint.pop_back();
    HttpClient::Request request;
    request.url = endpoint + Path;
    request.headers = {{"Content-Type", "application/json"}, {"Accept", AcceptHeader}};
    request.body = Body();
    request.timeoutMs = TimeoutMs;
    Debug::Log(request.body);
    Debug::Log(request.url);
    HttpResponse response = HttpClient::Post(request);
    if (response.answered && response.status == 408) {
        if (ErrorMessage && ErrorMessage->transform()->childCount() > 0) {
            SetText(ErrorMessage.get(), "");
            SetText(ErrorMessage->transform()->GetChild(0)->gameObject(), "Connection Timeout! Try again.");
        }
        Show(BackgroundWorking, false);
        Show(ErrorMessage, true);
        return;
    }
    // An error status is a failure like no answer at all: nothing is stored and the player may
    // send again once the window is reopened.
    if (!response.answered || response.status >= 400) {
        std::string why = response.answered ? "HTTP status " + std::to_string(response.status) : response.error;
        std::printf("Subscription failed: %s\n", why.c_str());
        std::fflush(stdout);
        Debug::Log("Subscription failed: " + why);
        return;
    }
    Debug::Log(response.body);
    std::printf("%s\n", response.body.c_str());
    std::fflush(stdout);
    ShowButton(SubscribeButton, false);
    ShowButton(SubmitButton, false);
    PlayerPrefs::SetInt(MyPlayerPrefs::Subscription, 1);
    Show(Window, false);
    Show(BackgroundWorking, false);
}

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
