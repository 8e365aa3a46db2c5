#pragma once
#include "platform/core/Object.h"

/// Marks the root of a robot battle's opening scene; it has no data and does nothing itself.
class RobotBattleCutSceneHandler : public Behaviour {
public:
    static void Register(TypeRegistry& r);
};
