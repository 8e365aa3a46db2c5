/*
 * Hands the input layer one table of seven actions, each row giving the id, a readable label, the
 * default key and the default pad button, in that order.
 */
#include "session/GameActions.h"

#include "platform/input/InputActions.h"

void GameActions::Define() {
    InputActions::Define({
        {"fly", "Take off / land", "Space", "Pad a"},
        {"fire", "Fire the minigun", "F", "Pad rightshoulder"},
        {"rocket", "Launch a rocket", "R", "Pad leftshoulder"},
        {"pickup", "Pick up a person", "E", "Pad x"},
        {"equip", "Equip weapons", "Q", "Pad y"},
        {"climb", "Climb (in flight)", "Left Shift", "Pad righttrigger"},
        {"descend", "Descend (in flight)", "Left Ctrl", "Pad lefttrigger"},
    });
}
