/*
 * Keeps the marker colours in one constant table and hands out references to its rows. Current
 * reads the player's option on each call, so a changed palette shows the next time a caller asks.
 */
#include "gameplay/MarkerPalette.h"

#include "platform/store/PlayerOptions.h"

const MarkerPalette& MarkerPalette::For(int palette) {
    // Each row follows the member order of MarkerPalette, so reordering the members means
    // reordering the rows. Being static, the rows outlive every reference returned.
    static const MarkerPalette palettes[3] = {
        {{1.0f, 0.29f, 0.25f, 0.95f},
         {1.0f, 0.76f, 0.23f, 1},
         {0.24f, 0.86f, 0.52f, 0.95f},
         {1, 1, 1, 1},
         {1.0f, 0.29f, 0.25f, 1},
         {0.92f, 0.18f, 0.16f, 0.85f}},
        {{1.0f, 0.55f, 0.1f, 0.95f},
         {1.0f, 0.9f, 0.3f, 1},
         {0.23f, 0.63f, 1.0f, 0.95f},
         {1, 1, 1, 1},
         {1.0f, 0.55f, 0.1f, 1},
         {1.0f, 0.5f, 0.05f, 0.85f}},
        {{1.0f, 0.25f, 0.82f, 0.95f},
         {1, 1, 1, 1},
         {0.12f, 0.84f, 0.78f, 0.95f},
         {1, 1, 1, 1},
         {1.0f, 0.25f, 0.82f, 1},
         {0.95f, 0.2f, 0.75f, 0.85f}},
    };
    return palettes[palette >= 0 && palette < 3 ? palette : 0];
}

const MarkerPalette& MarkerPalette::Current() { return For(PlayerOptions::Current().palette); }
