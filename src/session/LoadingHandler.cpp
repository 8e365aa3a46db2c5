#include "session/LoadingHandler.h"

#include "platform/core/Registry.h"
#include "platform/ui/Image.h"

void LoadingHandler::Start() { StartRoutine(LoadIt()); }

Routine LoadingHandler::LoadIt() {
    // The last step may take the opacity below 0; the overlay draws that as transparent.
    while (LoadingLayer && LoadingLayer->color.a > 0.0f) {
        LoadingLayer->color.a -= alphaDecreaseAmount;
        co_await Wait(0.05);
    }
}

void LoadingHandler::Register(TypeRegistry& r) {
    r.Type<LoadingHandler>("LoadingHandler")
        .Field("LoadingLayer", &LoadingHandler::LoadingLayer)
        .Field("alphaDecreaseAmount", &LoadingHandler::alphaDecreaseAmount);
}
