/*
 * Smoke check that a new object without a parent is active.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"

TEST(Core, Smoke) {
    Engine e;
    auto* go = GameObject::Create("A");
    EXPECT_TRUE(go->activeInHierarchy());
}
