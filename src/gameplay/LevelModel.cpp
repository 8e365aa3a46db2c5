/*
 * Registers the level description's members under their names; LevelHandler copies kind, objective
 * and start position when enabled, but reads the picking position and enemy count only when
 * announcing them.
 */
#include "gameplay/LevelModel.h"

#include "platform/core/Registry.h"

void LevelModel::Register(TypeRegistry& r) {
    r.Type<LevelModel>("LevelModel")
        .Field("isShootingLevel", &LevelModel::isShootingLevel)
        .Field("isRescueLevel", &LevelModel::isRescueLevel)
        .Field("isDualLevel", &LevelModel::isDualLevel)
        .Field("objectiveText", &LevelModel::objectiveText)
        .Field("startPosition", &LevelModel::startPosition)
        .Field("pickingPosition", &LevelModel::pickingPosition)
        .Field("criminalCount", &LevelModel::criminalCount);
}
