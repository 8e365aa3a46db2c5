/*
 * Runs three explosions in turn from a single routine, with one index for the wait, the explosion,
 * the car and its burnt shell. With the default waits of 2 s the blasts come at 2, 5 and 8 s, and
 * each car is swapped 0.5 s after its blast.
 */
#include "missions/CarBlastHandler.h"

#include "missions/MissionSteps.h"
#include "platform/core/Registry.h"

using MissionSteps::Show;

namespace {
// A list with fewer than three entries is allowed: the absent one is skipped while the sound and
// the waits still run.
void ShowEntry(const std::vector<Ref<GameObject>>& list, size_t i, bool on) {
    if (i < list.size()) Show(list[i], on);
}
}

void CarBlastHandler::Start() { StartRoutine(explodeCars()); }

Routine CarBlastHandler::explodeCars() {
    const float waits[3] = {explosion1Time, explosion2Time, explosion3Time};
    for (size_t i = 0; i < 3; ++i) {
        co_await Wait(waits[i]);
        ShowEntry(explosion, i, true);
        if (auto* s = MissionSteps::Sound()) s->PlayBlastSound();
        co_await Wait(0.5);
        ShowEntry(cars, i, false);
        ShowEntry(burnedCars, i, true);
        co_await Wait(0.5);
    }
}

void CarBlastHandler::Register(TypeRegistry& r) {
    r.Type<CarBlastHandler>("CarBlastHandler")
        .Field("cars", &CarBlastHandler::cars)
        .Field("burnedCars", &CarBlastHandler::burnedCars)
        .Field("explosion", &CarBlastHandler::explosion)
        .Field("explosion1Time", &CarBlastHandler::explosion1Time)
        .Field("explosion2Time", &CarBlastHandler::explosion2Time)
        .Field("explosion3Time", &CarBlastHandler::explosion3Time);
}
