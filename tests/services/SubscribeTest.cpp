#include "ServicesFixture.h"
#include "services/Subscribe.h"

namespace {

TEST(SubscribeEmailTest, TheAddressPatternFollowsItsRules) {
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
        go->SetActive(false);
        form = go->AddComponent<Subscribe>();
        form->brand = Brand::Kids;
        form->Window = Child(go, "Window");
        form->ErrorMessage = Child(form->Window.get(), "Error", false);
        form->ErrorMessage->AddComponent<Text>();
        Child(form->ErrorMessage.get(), "Timeout")->AddComponent<Text>();
        form->SubmitButton = Child(form->Window.get(), "Submit")->AddComponent<Button>();
        form->SubscribeButton = Child(go, "Open")->AddComponent<Button>();
        age = Field<Dropdown>("Age");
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
    form->Submit();
    EXPECT_EQ(Error(), "Please Fill all Require fields for subscription.");
    age->value = 2;
    form->AgeSelection(age);
    EXPECT_EQ(form->age, "30");
    EXPECT_FALSE(Marker(age));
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
    PlayerPrefs::SetInt("Subscription", 1);
    form->TermsAndConditions();
    EXPECT_FALSE(form->SubmitButton->interactable);
}

TEST_F(SubscribeTest, NoNetworkStopsBeforeTheRequest) {
    form->userName = "Jo";
    form->gender = "male";
    form->age = "18";
    form->email = "jo@example.com";
    Application::internetReachable = false;
    form->Submit();
    Application::internetReachable = true;
    EXPECT_EQ(Error(), "No Internet Connection! Try later.");
    EXPECT_FALSE(PlayerPrefs::HasKey("Subscription"));
}

}
