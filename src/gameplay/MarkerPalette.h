#pragma once
#include "platform/core/Mathf.h"

/// The colours of the fight's marks on the HUD (enemies, the rocket's target, people to carry,
/// hits, kills, the damage warning and the radar's blips), in one place so that a colour-blind
/// palette can replace them all at once.
struct MarkerPalette {
    Color enemy{1.0f, 0.29f, 0.25f, 0.95f};
    Color rocketTarget{1.0f, 0.76f, 0.23f, 1.0f};
    Color person{0.24f, 0.86f, 0.52f, 0.95f};
    Color hit{1, 1, 1, 1};
    Color kill{1.0f, 0.29f, 0.25f, 1};
    Color damage{0.92f, 0.18f, 0.16f, 0.85f};

    /// The palette the HUD draws with now.
    static MarkerPalette& Current() {
        static MarkerPalette palette;
        return palette;
    }
};
