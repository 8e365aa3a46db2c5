/*
 * Checks that what other parts look up by name is present in the type registry once
 * RegisterAllTypes has run. One test finds operations through their type's entry; the other
 * reaches a static field through its read and write functions and compares the result with the
 * variable itself.
 */
#include <gtest/gtest.h>

#include "app/Registration.h"
#include "platform/core/Registry.h"
#include "platform/core/TimeSpan.h"
#include "session/GameConstants.h"

namespace {
// Operations that level data, animation events, scenarios and the debug console start by name,
// and that no button happens to bind: a missing one would only show as a silent no-op.
TEST(Registration, OperationsCalledByNameAreRegistered) {
    RegisterAllTypes();
    const struct {
        const char* type;
        std::vector<const char*> operations;
    } cases[] = {
        {"GamePlayManager", {"SetStartPosition", "SetPickUpPosition", "SetYAxis", "ShowControls", "RocketFired"}},
        {"RobotBattleHandler", {"HandlerCutScene"}},
        {"TutorialHandler",
         {"StartTutorial", "FadeInOut", "TouchPadTutorial", "PointerToFlyHandler", "CompleteLevel", "FadeAndReset"}},
    };
    for (const auto& c : cases) {
        const TypeInfo* info = TypeRegistry::Get().Find(c.type);
        ASSERT_NE(info, nullptr) << c.type;
        for (const char* op : c.operations) EXPECT_NE(info->FindOperation(op), nullptr) << c.type << "." << op;
    }
}

TEST(Registration, TheDailyRewardsCountIsASessionFieldInItsTextForm) {
    RegisterAllTypes();
    const auto* statics = TypeRegistry::Get().FindStatics("GameConstants");
    ASSERT_NE(statics, nullptr);
    const StaticFieldInfo* difference = nullptr;
    // The statics are a plain list, so the field is searched for by name, and a null pointer
    // afterwards means it was never registered.
    for (const auto& f : *statics)
        if (f.name == "difference") difference = &f;
    ASSERT_NE(difference, nullptr);
    difference->read(Value("1.02:03:04"));
    EXPECT_EQ(GameConstants::difference.ToString(), "1.02:03:04");
    EXPECT_EQ(difference->write(), Value("1.02:03:04"));
    EXPECT_THROW(difference->read(Value("a day")), FieldError);
    // The field is static and was changed above, so the session state is reset for later tests in
    // the same process.
    GameConstants::ResetForNewRun();
}
}
