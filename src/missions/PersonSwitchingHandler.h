#pragma once
#include <vector>

#include "platform/core/Object.h"

/// Swaps the person lying in the city for the copy in the robot's hand when the robot picks
/// them up, and hides the carried person again when a transport level takes them off the robot.
/// The numbers in the field names are slots, not level numbers: SlotsOf maps a level to them.
class PersonSwitchingHandler : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    Ref<GameObject> level1LyingPerson, level1PersonInHand;
    Ref<GameObject> level2LyingPerson, level2PersonInHand;
    Ref<GameObject> level3LyingPerson, level3PersonInHand;
    Ref<GameObject> level4LyingPerson, level4PersonInHand;
    Ref<GameObject> level5LyingPerson, level5PersonInHand;
    Ref<GameObject> level6LyingPerson, level6PersonInHand;
    /// Level 9's guarded man: a slot of our own, so that his pick-up puts him in the hand too.
    Ref<GameObject> level7LyingPerson, level7PersonInHand;
    Ref<GameObject> level8LyingPerson, level8PersonInHand;
    Ref<GameObject> level9LyingPerson, level9PersonInHand;
    Ref<GameObject> level13LyingPerson, level13PersonInHand;
    Ref<GameObject> level14LyingPerson1, level14LyingPerson2, level14PersonInHand;
    Ref<GameObject> level15LyingPerson1, level15LyingPerson2, level15PersonInHand;
    Ref<GameObject> level16LyingPerson1, level16LyingPerson2, level16PersonInHand;
    /// The session's level, taken at each switch.
    int currentLevel = 0;

    /// Gives the carried copy's parts the looks (materials) of the lying person's parts.
    static void DressLike(GameObject* carried, const GameObject* lying);

    /// The persons a level's pick-up hides and the one it puts in the hand.
    struct Slots {
        std::vector<Ref<GameObject> PersonSwitchingHandler::*> lying;
        Ref<GameObject> PersonSwitchingHandler::*inHand = nullptr;
    };
    /// The fields the pick-up of `level` uses; none for a level without a rescue.
    static Slots SlotsOf(int level);

    /// The robot has taken the person: the lying one(s) go, the carried one shows.
    void SwitchPersons();
    /// A transport level takes the carried civilian off the robot (levels 15 to 17).
    void HidePersonInHand();
};
