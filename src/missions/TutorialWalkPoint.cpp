/*
 * Passes the player's first entry into a trigger on to the tutorial, with `isLevelComplete`
 * choosing which step ends.
 */
#include "missions/TutorialWalkPoint.h"

#include "missions/MissionSteps.h"
#include "missions/TutorialHandler.h"
#include "platform/core/Registry.h"

void TutorialWalkPoint::OnTriggerEnter(Collider& other) {
    if (!MissionSteps::IsPlayer(other) || once) return;
    // Set before the handler is looked up, so an entry with no handler linked still uses up the
    // point.
    once = true;
    TutorialHandler* handler = tutorialHandler.get();
    if (!handler) return;
    if (isLevelComplete)
        handler->FinalPointReached();
    else
        handler->JoyStickTutorialEnd();
}

void TutorialWalkPoint::Register(TypeRegistry& r) {
    r.Type<TutorialWalkPoint>("TutorialWalkPoint")
        .State("once", &TutorialWalkPoint::once)
        .Field("tutorialHandler", &TutorialWalkPoint::tutorialHandler)
        .Field("isLevelComplete", &TutorialWalkPoint::isLevelComplete);
}
