/*
 * Binds two behaviour types and their data fields to string names in the shared type registry; the
 * names are keys for scene data, so they must stay stable.
 */
#include "missions/MissionsTypes.h"

#include "missions/TrafficController.h"
#include "missions/TrafficHandler.h"
#include "platform/core/Registry.h"

void RegisterMissionsTypes() {
    TypeRegistry& r = TypeRegistry::Get();
    r.Type<TrafficController>("TrafficController")
        .Field("car", &TrafficController::car)
        .Field("wheelAnims", &TrafficController::wheelAnims);
    r.Type<TrafficHandler>("TrafficHandler")
        .Field("trafficCars", &TrafficHandler::trafficCars)
        .Field("civilians", &TrafficHandler::civilians);
}
