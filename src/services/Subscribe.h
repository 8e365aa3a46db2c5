#pragma once
#include <memory>
#include <string>

#include "platform/core/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

/// The publisher brands a build can belong to, in the order of the [[brands]] settings rows.
enum class Brand { Skyguard, Studio, Arcade, Kids, Mobile, Labs, World };
enum class Platform { android, iOS };

/// The newsletter form: name, age band, gender, e-mail and the terms box, checked on the device
/// and sent once as JSON in an HTTP POST to the [subscription] endpoint. After one successful
/// submission the form is never offered again.
class Subscribe : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    Brand brand = Brand::Skyguard;
    Platform platform = Platform::android;
    Ref<GameObject> Window;
    /// A text of its own (most messages) and a first child with a text (the time-out message).
    Ref<GameObject> ErrorMessage;
    Ref<Button> SubmitButton;
    Ref<GameObject> BackgroundWorking;
    Ref<Button> SubscribeButton;
    std::string AppName;
    std::string _platform;
    std::string PrivacyLink;
    std::string userName;
    std::string gender = "None";
    std::string email;
    std::string age = "None";
    bool termsAndConditions = false;
    std::string _brand;

    static constexpr const char* Path = "/ads_mgmt/controllers/set_subscription.php";
    static constexpr const char* AcceptHeader =
        "Accept=text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
    static constexpr long TimeoutMs = 3000;

    /// The form's set-up, once, when it first becomes active.
    void Start() override;
    /// Takes the answer of a request sent earlier, once it has come.
    void Update() override;

    void Register();
    void Cancel();
    void Submit();
    void NameEditing(Ref<InputField> field);
    void AgeSelection(Ref<Dropdown> dropdown);
    void GenderSelection(Ref<Dropdown> dropdown);
    void EmailEditing(Ref<InputField> field);
    void TermsAndConditions();
    void OpenPrivacyPage();
    /// Sends the form on a thread of its own (the busy panel shows meanwhile); Update takes
    /// the answer, which comes within the time-out.
    void SendingHTTPRequest();
    /// True while a request is on its way.
    bool Sending() const { return pending_ != nullptr; }
    /// The longest answer the form reads: the server's reply is only logged, as a summary.
    static constexpr size_t MaxAnswerBytes = 4096;

    static bool IsValidEmail(const std::string& text);
    /// The request body: seven string members in a fixed order, no spaces.
    std::string Body() const;
    /// A JSON string literal of UTF-8 text, with the standard escapes.
    static std::string JsonString(const std::string& text);

    /// The one log line an answer gives: status, size and the start of the body, with
    /// anything that is not printable replaced, so that a server cannot write lines of its own.
    static std::string AnswerSummary(long status, const std::string& body);

private:
    struct Pending;
    std::shared_ptr<Pending> pending_;
    void TakeAnswer(const struct HttpResponse& response);
    void ShowError(const std::string& message);
    static void Marker(GameObject* control, bool show);
};
