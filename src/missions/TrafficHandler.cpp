/*
 * Picks by level number which cars to switch off, once, after a five-second wait; level 10 also
 * hides the civilians before that wait. HiddenCars works on numbers alone, and the routine applies
 * its answer to the objects.
 */
#include "missions/TrafficHandler.h"

#include "platform/core/Registry.h"
#include "session/GameConstants.h"

void TrafficHandler::Start() { StartRoutine(HandleTrafficCars(GameConstants::currentLevel)); }

std::vector<int> TrafficHandler::HiddenCars(int level, int count) {
    std::vector<int> hidden;
    switch (level) {
        case 0:
        case 9:
            // Cars 0 and 1 stay: a count of 5 hides 2, 3 and 4, and a count of 2 or less hides
            // none.
            for (int i = 2; i < count; ++i) hidden.push_back(i);
            break;
        case 2:
            hidden = {0, 1};
            break;
        case 3:
            hidden = {3};
            break;
        case 5:
            hidden = {2, 3, 4};
            break;
        case 16:
            hidden = {2};
            break;
        default:
            break;
    }
    // The fixed lists may name cars the scene lacks: level 5 with a count of 4 starts as {2, 3, 4}
    // and keeps {2, 3}. The routine indexes `trafficCars` without a check and relies on this.
    std::erase_if(hidden, [count](int i) { return i >= count; });
    return hidden;
}

Routine TrafficHandler::HandleTrafficCars(int level) {
    if (level == 10)
        for (auto& person : civilians)
            if (GameObject* go = person.get()) go->SetActive(false);
    co_await Wait(5);
    for (int i : HiddenCars(level, static_cast<int>(trafficCars.size())))
        if (GameObject* go = trafficCars[i].get()) go->SetActive(false);
}

void TrafficHandler::Register(TypeRegistry& r) {
    r.Type<TrafficHandler>("TrafficHandler")
        .Field("trafficCars", &TrafficHandler::trafficCars)
        .Field("civilians", &TrafficHandler::civilians);
}
