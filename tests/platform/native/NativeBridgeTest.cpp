/*
 * Tests calls made by class and operation name through NativeBridge, and the toast plugin that is
 * reached that way. Operations are registered in a global table, so the tests unregister their
 * class at the end; failed calls are checked by their logged messages.
 */
#include "platform/ServicesFixture.h"
#include "platform/native/NativeBridge.h"
#include "platform/native/Toast.h"
#include "platform/native/ToastPlugin.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

using NativeBridgeTest = LocalAdsTest;

TEST_F(NativeBridgeTest, CallsReachTheRegisteredOperationWithTheirArguments) {
    std::vector<Value> got;
    NativeBridge::Register("test.Plugin", "echo", [&](const std::vector<Value>& args) { got = args; });
    EXPECT_TRUE(NativeBridge::CallStatic("test.Plugin", "echo", "hi", 3));
    EXPECT_EQ(got, (std::vector<Value>{Value("hi"), Value(3)}));

    // An unknown operation and an unknown class both return false but log different messages.
    EXPECT_FALSE(NativeBridge::CallStatic("test.Plugin", "missing"));
    EXPECT_FALSE(NativeBridge::CallStatic("test.Other", "echo"));
    EXPECT_EQ(Count("NativeBridge: test.Plugin has no static operation missing"), 1);
    EXPECT_EQ(Count("NativeBridge: no native class test.Other"), 1);
    NativeBridge::Unregister("test.Plugin");
    EXPECT_FALSE(NativeBridge::Has("test.Plugin", "echo"));
}

TEST_F(NativeBridgeTest, AToastShowsItsTextAtTheBottomForItsTimeAndANewOneReplacesIt) {
    ToastPlugin::Install("test.Utils");
    // With game time almost stopped, the toast must still run out on unscaled time.
    Time::SetTimeScale(0.00001f);
    ASSERT_TRUE(NativeBridge::CallStatic("test.Utils", "showToast", "First"));
    Run(0.1);
    GameObject* go = ToastPlugin::Current();
    ASSERT_NE(go, nullptr);
    auto* toast = go->GetComponent<Toast>();
    EXPECT_EQ(toast->message->text, "First");
    UiRect box = toast->message->rectTransform()->WindowRect();
    // Window y grows downwards, so the box must start below 576 of 720.
    EXPECT_GT(box.y, 0.8f * 720) << "drawn at the bottom of the screen";

    Run(2.0);
    NativeBridge::CallStatic("test.Utils", "showToast", "Second");
    // The second text restarts the timer: 4.1 seconds after the first call the toast still shows,
    // and it is gone 2.6 seconds after the second.
    Run(2.0);
    EXPECT_EQ(ToastPlugin::Current(), go) << "one toast on screen at a time";
    EXPECT_EQ(toast->message->text, "Second");
    Run(0.6);
    EXPECT_EQ(ToastPlugin::Current(), nullptr);
    EXPECT_EQ(Count("Toast: First"), 1);
    EXPECT_EQ(Count("Toast: Second"), 1);

    NativeBridge::CallStatic("test.Utils", "showToast", 5);
    EXPECT_EQ(Count("NativeBridge: showToast takes one text"), 1);
    NativeBridge::Unregister("test.Utils");
}

}
