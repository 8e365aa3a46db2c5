/*
 * Maps the session's level to pointers-to-members, so that one piece of code can hide and show the
 * right objects for every level. SwitchPersons and HidePersonInHand both go through SlotsOf, which
 * keeps the pick-up and the later hand-over on the same carried person.
 */
#include "missions/PersonSwitchingHandler.h"

#include "missions/MissionSteps.h"
#include "session/GameConstants.h"

using P = PersonSwitchingHandler;

P::Slots P::SlotsOf(int level) {
    // Field numbers and levels differ: level 4 uses the level5 fields, and level 10 the level1
    // fields. Levels 15 to 17 list two lying persons but one carried person.
    switch (level) {
        case 2:
            return {{&P::level2LyingPerson}, &P::level2PersonInHand};
        case 4:
            return {{&P::level5LyingPerson}, &P::level5PersonInHand};
        case 6:
            return {{&P::level3LyingPerson}, &P::level3PersonInHand};
        case 7:
            return {{&P::level4LyingPerson}, &P::level4PersonInHand};
        case 8:
            return {{&P::level6LyingPerson}, &P::level6PersonInHand};
        case 9:
            return {{&P::level7LyingPerson}, &P::level7PersonInHand};
        case 10:
            return {{&P::level1LyingPerson}, &P::level1PersonInHand};
        case 12:
            return {{&P::level8LyingPerson}, &P::level8PersonInHand};
        case 13:
            return {{&P::level9LyingPerson}, &P::level9PersonInHand};
        case 14:
            return {{&P::level13LyingPerson}, &P::level13PersonInHand};
        case 15:
            return {{&P::level14LyingPerson1, &P::level14LyingPerson2}, &P::level14PersonInHand};
        case 16:
            return {{&P::level15LyingPerson1, &P::level15LyingPerson2}, &P::level15PersonInHand};
        case 17:
            return {{&P::level16LyingPerson1, &P::level16LyingPerson2}, &P::level16PersonInHand};
        default:
            // An empty list and a null inHand make both callers do nothing for other levels.
            return {};
    }
}

void P::SwitchPersons() {
    currentLevel = GameConstants::currentLevel;
    Slots slots = SlotsOf(currentLevel);
    for (auto field : slots.lying) MissionSteps::Show(this->*field, false);
    if (slots.inHand) MissionSteps::Show(this->*slots.inHand, true);
}

void P::HidePersonInHand() {
    // Each transport level hides the civilian that its own pick-up put in the hand.
    Slots slots = SlotsOf(GameConstants::currentLevel);
    // Level 14 also has a carried person, but lies outside this range, so that person stays in the
    // hand.
    if (GameConstants::currentLevel >= 15 && GameConstants::currentLevel <= 17 && slots.inHand)
        MissionSteps::Show(this->*slots.inHand, false);
}
