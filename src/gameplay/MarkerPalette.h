#pragma once
#include "platform/core/Mathf.h"

/// The colours of the fight's marks on the HUD (enemies, the rocket's target, people to carry,
/// hits, kills, the damage warning and the radar's blips), in one place, one set per colour
/// palette of the player's options.
struct MarkerPalette {
    Color enemy;
    Color rocketTarget;
    Color person;
    Color hit;
    Color kill;
    Color damage;

    /// 0 the game's own, 1 safe for red-green colour blindness (blue and orange), 2 safe for
    /// blue-yellow colour blindness (teal and magenta); out of range: the game's own.
    static const MarkerPalette& For(int palette);
    /// The palette of the player's options now.
    static const MarkerPalette& Current();
};
