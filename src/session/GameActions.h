#pragma once

/// The game's rebindable actions (the HUD's buttons) with their default keys and pad buttons.
/// The HUD's shortcuts and the test ground name them as "action:ID".
class GameActions {
public:
    /// Defines them with the engine's input (after the store is open: it reads the bindings).
    static void Define();
};
