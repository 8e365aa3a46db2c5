/*
 * Looks up the session's level in one table of member pointers, so that picking a person up and
 * hiding them again work on the same fields. SwitchPersons copies the looks of the first lying
 * person to the carried one, then hides the lying and shows the carried. HidePersonInHand asks the
 * table again, with the session's level at that moment and not the stored currentLevel. A level
 * without an entry gets empty slots, and then no object is touched.
 */
#include "missions/PersonSwitchingHandler.h"

#include "missions/MissionSteps.h"
#include "platform/core/Registry.h"
#include "platform/render/Renderer.h"
#include "session/GameConstants.h"

using P = PersonSwitchingHandler;

// Level and slot numbers differ: level 4 uses the level5 fields and level 10 the level1 fields,
// while levels 14 to 17 use the slot one below their own number. Levels 15 to 17 have two lying
// persons but a single carried one.
P::Slots P::SlotsOf(int level) {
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
            // An empty list and a null inHand; callers must test inHand before they dereference
            // it.
            return {};
    }
}

// Matches parts by the exact names of their objects: the carried "Body" takes the material of the
// lying "Torso", "Legs" that of "Leg". A carried part that is not in the table, or whose
// counterpart is not found, keeps the material it had.
void P::DressLike(GameObject* carried, const GameObject* lying) {
    if (!carried || !lying) return;
    // The carried copy's parts and the part of a lying person that gives each its look.
    static const std::pair<const char*, const char*> kLooks[] = {
        {"Body", "Torso"}, {"Arm", "Arm"}, {"Head", "Head"}, {"Hair", "Hair"}, {"Legs", "Leg"}};
    auto lyingParts = lying->GetComponentsInChildren<Renderer>(true);
    for (Renderer* part : carried->GetComponentsInChildren<Renderer>(true)) {
        for (const auto& [mine, theirs] : kLooks) {
            if (part->gameObject()->name != mine) continue;
            // A source with the right name but no material is passed over and the search goes on;
            // the first one that has a material wins.
            for (Renderer* source : lyingParts)
                if (source->gameObject()->name == theirs && source->material) {
                    part->material = source->material;
                    break;
                }
        }
    }
}

void P::SwitchPersons() {
    currentLevel = GameConstants::currentLevel;
    Slots slots = SlotsOf(currentLevel);
    // The one carried copy serves every level: dressed as the person it stands for, the
    // officer is carried off as an officer.
    if (slots.inHand && !slots.lying.empty()) DressLike((this->*slots.inHand).get(), (this->*slots.lying[0]).get());
    for (auto field : slots.lying) MissionSteps::Show(this->*field, false);
    if (slots.inHand) MissionSteps::Show(this->*slots.inHand, true);
}

void P::HidePersonInHand() {
    // Each transport level hides the civilian that its own pick-up put in the hand.
    Slots slots = SlotsOf(GameConstants::currentLevel);
    // The slot follows the level now in the session, so this must run while that is still the
    // level of the pick-up: at 15 it hides level14PersonInHand, at 16 level15PersonInHand. On
    // levels below 15 or above 17 the carried person stays as they are.
    if (GameConstants::currentLevel >= 15 && GameConstants::currentLevel <= 17 && slots.inHand)
        MissionSteps::Show(this->*slots.inHand, false);
}

void PersonSwitchingHandler::Register(TypeRegistry& r) {
    using P = PersonSwitchingHandler;
    // The registered names carry slot numbers as well: level7LyingPerson is the one SlotsOf gives
    // to level 9.
    r.Type<P>("PersonSwitchingHandler")
        .Field("level1LyingPerson", &P::level1LyingPerson)
        .Field("level1PersonInHand", &P::level1PersonInHand)
        .Field("level2LyingPerson", &P::level2LyingPerson)
        .Field("level2PersonInHand", &P::level2PersonInHand)
        .Field("level3LyingPerson", &P::level3LyingPerson)
        .Field("level3PersonInHand", &P::level3PersonInHand)
        .Field("level4LyingPerson", &P::level4LyingPerson)
        .Field("level4PersonInHand", &P::level4PersonInHand)
        .Field("level5LyingPerson", &P::level5LyingPerson)
        .Field("level5PersonInHand", &P::level5PersonInHand)
        .Field("level6LyingPerson", &P::level6LyingPerson)
        .Field("level6PersonInHand", &P::level6PersonInHand)
        .Field("level7LyingPerson", &P::level7LyingPerson)
        .Field("level7PersonInHand", &P::level7PersonInHand)
        .Field("level8LyingPerson", &P::level8LyingPerson)
        .Field("level8PersonInHand", &P::level8PersonInHand)
        .Field("level9LyingPerson", &P::level9LyingPerson)
        .Field("level9PersonInHand", &P::level9PersonInHand)
        .Field("level13LyingPerson", &P::level13LyingPerson)
        .Field("level13PersonInHand", &P::level13PersonInHand)
        .Field("level14LyingPerson1", &P::level14LyingPerson1)
        .Field("level14LyingPerson2", &P::level14LyingPerson2)
        .Field("level14PersonInHand", &P::level14PersonInHand)
        .Field("level15LyingPerson1", &P::level15LyingPerson1)
        .Field("level15LyingPerson2", &P::level15LyingPerson2)
        .Field("level15PersonInHand", &P::level15PersonInHand)
        .Field("level16LyingPerson1", &P::level16LyingPerson1)
        .Field("level16LyingPerson2", &P::level16LyingPerson2)
        .Field("level16PersonInHand", &P::level16PersonInHand)
        .State("currentLevel", &P::currentLevel)
        .Op("SwitchPersons", &P::SwitchPersons)
        .Op("HidePersonInHand", &P::HidePersonInHand);
}
