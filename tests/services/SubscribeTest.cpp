/*
 * Tests the newsletter form, from field checks and the JSON body to the request and its stored
 * result. The fixture builds the form's controls in code, wires them while the object is inactive
 * and then activates it. Request tests point the endpoint setting at a small socket server on its
 * own thread, which can hold its reply so that a test sees the form while it is sending. A
 * subscription counts only through the "Subscription" preference, and each outcome is read from
 * the log.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ServicesFixture.h"
#include "platform/store/PlayerPrefs.h"
#include "services/Subscribe.h"

namespace {

TEST(SubscribeEmailTest, TheAddressPatternFollowsItsRules) {
    // The last group takes two or three characters: "io" and "com" pass, "c" and "info" do not.
    // Length counts characters, not bytes, since the two characters of "рф" take four bytes in
    // UTF-8. The case ending in a newline requires the pattern to cover the whole text.
    const std::pair<const char*, bool> cases[] = {
        {"player@example.com", true},
        {"first.last-name@mail-host.co.uk", true},
        {"a_b@host.io", true},
        {"zoë@exämple.de", true},
        {"名前@例え.日本", true},
        {"дмитрий@почта.рф", true},
        {"player@example.info", false},  // last group of four
        {"player@localhost", false},     // no dot after the at sign
        {"player@example.c", false},
        {"@example.com", false},
        {"player@@example.com", false},
        {"pla yer@example.com", false},
        {"player@exa.mple.com.", false},
        {"player@example.com\n", false},
        {"", false},
    };
    for (auto [text, valid] : cases) EXPECT_EQ(Subscribe::IsValidEmail(text), valid) << text;
}

TEST(SubscribeBodyTest, MembersInOrderWithoutSpacesAndWithStandardEscapes) {
    Subscribe form;
    form.userName = "Jo \"Ace\" \\ O'Neil\t\n\x01\x1f é";
    form.age = "30";
    form.gender = "female";
    form.AppName = "Skyguard";
    form.email = "jo@example.com";
    form._brand = "skyguard";
    form._platform = "android";
    EXPECT_EQ(form.Body(),
              "{\"name\":\"Jo \\\"Ace\\\" \\\\ O'Neil\\t\\n\\u0001\\u001F é\",\"age\":\"30\",\"gender\":\"female\","
              "\"game\":\"Skyguard\",\"email\":\"jo@example.com\",\"brand\":\"skyguard\",\"platform\":\"android\"}");
    // The result includes the surrounding quotes, and the slash stays unescaped.
    EXPECT_EQ(Subscribe::JsonString("\b\f\r/"), "\"\\b\\f\\r/\"");
}

/// The form's controls built in code, on the fixture's engine.
class SubscribeTest : public GameServicesTest {
protected:
    void SetUp() override {
        GameServicesTest::SetUp();
        std::string toml = "[subscription]\nendpoint = \"http://127.0.0.1:9\"\n";
        for (int i = 0; i < 7; ++i)
            toml += "[[brands]]\ncode = \"brand" + std::to_string(i) + "\"\nprivacy = \"https://p" + std::to_string(i) +
                    ".test/\"\n";
        std::string error;
        ASSERT_TRUE(Settings::LoadText(toml, error)) << error;
        GameObject* go = GameObject::Create("Newsletter");
        // Keeps the form from starting before its brand and controls are assigned.
        go->SetActive(false);
        form = go->AddComponent<Subscribe>();
        form->brand = Brand::Kids;
        form->Window = Child(go, "Window");
        form->ErrorMessage = Child(form->Window.get(), "Error", false);
        form->ErrorMessage->AddComponent<Text>();
        Child(form->ErrorMessage.get(), "Timeout")->AddComponent<Text>();
        form->SubmitButton = Child(form->Window.get(), "Submit")->AddComponent<Button>();
        form->SubscribeButton = Child(go, "Open")->AddComponent<Button>();
        // Must come after Window is assigned, because Field hangs the control under it.
        age = Field<Dropdown>("Age");
        // Entry 0 is the prompt, not an age.
        age->options = {"Choose", "18", "30", "50"};
        go->SetActive(true);
        Run(1.0 / 60);
    }
    GameObject* Child(GameObject* parent, const std::string& name, bool active = true) {
        GameObject* c = GameObject::Create(name);
        c->transform()->SetParent(parent->transform());
        c->SetActive(active);
        return c;
    }
    // The order of the children matters: Marker reads the third one by index. It starts hidden, so
    // a visible marker means that the form turned it on.
    template <class T>
    T* Field(const std::string& name) {
        GameObject* f = Child(form->Window.get(), name);
        Child(f, "Label");
        Child(f, "Hint");
        Child(f, "Marker", false);
        return f->AddComponent<T>();
    }
    bool Marker(Component* c) { return c->transform()->GetChild(2)->gameObject()->activeSelf(); }
    std::string Error() { return form->ErrorMessage->GetComponent<Text>()->text; }

    Subscribe* form = nullptr;
    Dropdown* age = nullptr;
};

TEST_F(SubscribeTest, SetUpTakesTheBrandRowAndTheProductName) {
    EXPECT_EQ(form->_brand, "brand3");
    EXPECT_EQ(form->PrivacyLink, "https://p3.test/");
    EXPECT_EQ(form->AppName, "Skyguard");
    EXPECT_EQ(form->_platform, "android");
    EXPECT_EQ(form->gender, "None");
    EXPECT_EQ(form->age, "None");
}

TEST_F(SubscribeTest, EveryFieldIsRequiredAndThePromptKeepsAnEarlierChoice) {
    form->userName = "Jo";
    form->gender = "male";
    form->email = "jo@example.com";
    // Age still holds "None" from the start, so this submission must be refused although the other
    // fields are filled.
    form->Submit();
    EXPECT_EQ(Error(), "Please Fill all Require fields for subscription.");
    age->value = 2;
    form->AgeSelection(age);
    EXPECT_EQ(form->age, "30");
    EXPECT_FALSE(Marker(age));
    // Going back to the prompt shows the marker but must not erase the "30" chosen before.
    age->value = 0;
    form->AgeSelection(age);
    EXPECT_EQ(form->age, "30");
    EXPECT_TRUE(Marker(age));
    EXPECT_EQ(lines.back(), "Age: 30");
}

TEST_F(SubscribeTest, AnInvalidAddressKeepsTheOldOneAndShowsTheMessage) {
    auto* email = Field<InputField>("Email");
    email->text = "jo@example.com";
    form->EmailEditing(email);
    // Has no dot after the at sign, so it fails the pattern.
    email->text = "jo@example";
    form->EmailEditing(email);
    EXPECT_EQ(form->email, "jo@example.com");
    EXPECT_EQ(Error(), "Invalid Email! Kindly Correct your Email Address");
    EXPECT_TRUE(form->ErrorMessage->activeSelf());
    EXPECT_TRUE(Marker(email));
}

TEST_F(SubscribeTest, TheTermsBoxGatesSubmit) {
    form->TermsAndConditions();
    EXPECT_TRUE(form->SubmitButton->interactable);
    EXPECT_EQ(lines.back(), "TermsAndConditions: True");
    form->TermsAndConditions();
    EXPECT_FALSE(form->SubmitButton->interactable);
    // With a subscription already stored, ticking the box for the third call must leave the button
    // disabled.
    PlayerPrefs::SetInt("Subscription", 1);
    form->TermsAndConditions();
    EXPECT_FALSE(form->SubmitButton->interactable);
}

TEST_F(SubscribeTest, NoNetworkStopsBeforeTheRequest) {
    form->userName = "Jo";
    form->gender = "male";
    form->age = "18";
    form->email = "jo@example.com";
    // A static switch shared by all tests, so it is set back right after Submit and before the
    // checks. The fields are valid, leaving the network as the only obstacle.
    Application::internetReachable = false;
    form->Submit();
    Application::internetReachable = true;
    EXPECT_EQ(Error(), "No Internet Connection! Try later.");
    EXPECT_FALSE(PlayerPrefs::HasKey("Subscription"));
}
}

namespace {
/// A server on 127.0.0.1 that answers one request with the bytes it is given, then hangs up.
class CannedServer {
public:
    // Binds to port 0, left by the zeroed address, so the system picks a free port, and
    // getsockname then reads it for Url. Listening starts before the thread does, so a client can
    // connect even if accept has not been reached yet.
    explicit CannedServer(std::string reply) : reply_(std::move(reply)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        ::listen(fd_, 4);
        thread_ = std::thread([this] {
            int c = ::accept(fd_, nullptr, nullptr);
            // Accept fails when the destructor shuts the socket down without any client having
            // connected, and the thread then ends.
            if (c < 0) return;
            std::string request;
            char buf[4096];
            // The whole request: headers, then as many bytes as Content-Length says.
            for (;;) {
                size_t end = request.find("\r\n\r\n");
                if (end != std::string::npos) {
                    size_t at = request.find("Content-Length: ");
                    size_t length = at == std::string::npos ? 0 : std::stoul(request.substr(at + 16));
                    // The 4 is the blank line's "\r\n\r\n", and 16 above is the length of
                    // "Content-Length: ". With headers ending at offset 100 and a length of 50,
                    // the request is complete at 154 bytes. A missing length counts as 0.
                    if (request.size() >= end + 4 + length) break;
                }
                ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, static_cast<size_t>(n));
            }
            while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // A send may take fewer bytes than offered, so the loop goes on from what was sent.
            // MSG_NOSIGNAL turns a client that has hung up, as after an oversized answer, into an
            // error return instead of a signal that ends the process.
            for (size_t sent = 0; sent < reply_.size();) {
                ssize_t n =
                    ::send(c, reply_.data() + sent, std::min<size_t>(65536, reply_.size() - sent), MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
            ::close(c);
        });
    }
    // The order prevents a hang: releasing frees a thread that holds its answer, shutting the
    // socket down wakes one still in accept, and only then is the thread joined. Destroying an
    // unjoined thread would terminate the program.
    ~CannedServer() {
        release = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    /// Cleared, the server holds its answer until it is set again.
    std::atomic<bool> release{true};

private:
    std::string reply_;
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// Content-Length follows from the body. Any extra header must bring its own line ending, because
// the Connection header is appended directly after it.
std::string Reply(const std::string& statusLine, const std::string& body, const std::string& extra = "") {
    return "HTTP/1.1 " + statusLine + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extra +
           "Connection: close\r\n\r\n" + body;
}
}

// A server once answered with a gigabyte (the game froze 10 s and took 3 GB), forged log lines
// through its body, and had a reply cut off mid-header, a redirect or "no content" stored as a
// subscription; the player's name and address went to the log. The form sends off the game
// thread and only a whole, successful answer subscribes.
TEST_F(SubscribeTest, OnlyAWholeSuccessfulAnswerSubscribesAndNoAnswerReachesTheLogRaw) {
    struct Case {
        const char* what;
        std::string reply;
        bool subscribed;
        // Null where the exact log line is not fixed; the case must still log one outcome.
        const char* line;
    };
    // In the forged case the three control characters are shown as "?", so the body stays on one
    // log line and still counts 30 bytes. The two oversized replies carry 1,048,576 bytes against
    // a limit of 4096: one announces its length, while the other ends only when the connection
    // closes.
    const Case cases[] = {
        {"a plain success", Reply("200 OK", "subscribed"), true,
         "Subscription sent: HTTP status 200, 10 bytes: \"subscribed\""},
        {"a forged log line in the body", Reply("200 OK", "ok\nSubscription sent: forged\r\n"), true,
         "Subscription sent: HTTP status 200, 30 bytes: \"ok?Subscription sent: forged??\""},
        {"a redirect", Reply("302 Found", "", "Location: https://elsewhere.test/\r\n"), false,
         "Subscription failed: HTTP status 302, 0 bytes: \"\""},
        {"no content", "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n", false,
         "Subscription failed: HTTP status 204, 0 bytes: \"\""},
        {"an error status", Reply("500 Internal Server Error", "boom"), false,
         "Subscription failed: HTTP status 500, 4 bytes: \"boom\""},
        {"a reply cut off mid-header", "HTTP/1.1 200 OK\r\nContent-Ty", false,
         "Subscription failed: the answer was cut off before its headers ended"},
        {"a body cut off", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort", false, nullptr},
        {"an answer far past the limit", Reply("200 OK", std::string(1 << 20, 'x')), false,
         "Subscription failed: the answer is larger than 4096 bytes"},
        {"an unannounced answer past the limit",
         "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(1 << 20, 'x'), false,
         "Subscription failed: the answer is larger than 4096 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerPrefs::DeleteAll();
        lines.clear();
        CannedServer server(c.reply);
        // Set before Submit, and the server answers only after a request, so the reply cannot slip
        // out early.
        server.release = false;
        Settings::Set("subscription.endpoint", server.Url());
        form->userName = "Jo Private";
        form->gender = "male";
        form->age = "18";
        form->email = "jo.private@example.com";
        form->Submit();
        // The game goes on while the server has not answered.
        EXPECT_TRUE(form->Sending());
        Run(0.1);
        EXPECT_TRUE(form->Sending());
        server.release = true;
        // Bounds the wait by real time, so a form that never finishes fails the check below
        // instead of looping forever.
        auto start = std::chrono::steady_clock::now();
        while (form->Sending() && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) Run(1.0 / 60);
        EXPECT_FALSE(form->Sending());
        EXPECT_EQ(PlayerPrefs::GetInt("Subscription", 0), c.subscribed ? 1 : 0);
        if (c.line) {
            EXPECT_EQ(Count(c.line), 1) << ::testing::PrintToString(lines);
        }
        // Each case must log one outcome line, neither none nor two. The loop also checks that no
        // line holds the player's name or address, and that the forged text never stands as a line
        // of its own.
        int summaries = 0;
        for (const auto& l : lines) {
            EXPECT_EQ(l.find("Private"), std::string::npos) << l;
            EXPECT_EQ(l.find("jo.private"), std::string::npos) << l;
            EXPECT_NE(l, "Subscription sent: forged");
            summaries += l.starts_with("Subscription sent: ") || l.starts_with("Subscription failed: ");
        }
        EXPECT_EQ(summaries, 1) << ::testing::PrintToString(lines);
    }
}

TEST_F(SubscribeTest, AnEndpointOverPlainHttpElsewhereIsRefusedBeforeAnythingIsSent) {
    form->userName = "Jo";
    form->gender = "male";
    form->age = "18";
    form->email = "jo@example.com";
    // Plain http worked for the loopback server above, so this host differs in not being local.
    // The fields are valid, so the refusal can come only from the endpoint.
    Settings::Set("subscription.endpoint", "http://newsletter.example");
    form->Submit();
    EXPECT_FALSE(form->Sending());
    EXPECT_EQ(Count("Subscription failed: the endpoint http://newsletter.example is not https; the form is not sent"),
              1);
    EXPECT_FALSE(PlayerPrefs::HasKey("Subscription"));
}
