#pragma once

/// Registers every component type of the engine and the game, once, before any scene loads.
void RegisterAllTypes();
