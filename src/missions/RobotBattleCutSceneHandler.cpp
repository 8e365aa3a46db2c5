/*
 * Makes the marker type known to the registry, with no fields.
 */
#include "missions/RobotBattleCutSceneHandler.h"

#include "platform/core/Registry.h"

void RobotBattleCutSceneHandler::Register(TypeRegistry& r) {
    r.Type<RobotBattleCutSceneHandler>("RobotBattleCutSceneHandler");
}
