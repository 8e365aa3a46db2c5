/*
 * Turns the player's first entry into this trigger into the end of the walking or the flying step.
 */
#include "missions/TutorialWalkPoint.h"

#include "missions/MissionSteps.h"
#include "missions/TutorialHandler.h"

void TutorialWalkPoint::OnTriggerEnter(Collider& other) {
    if (!MissionSteps::IsPlayer(other) || once) return;
    // Set before the handler is looked up, so an entry without a handler also uses up the point.
    once = true;
    TutorialHandler* handler = tutorialHandler.get();
    if (!handler) return;
    if (isLevelComplete)
        handler->FinalPointReached();
    else
        handler->JoyStickTutorialEnd();
}
