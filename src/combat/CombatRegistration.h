#pragma once

/// Registers the weapons and enemies of this folder for scene files and scenarios.
void RegisterCombatTypes();
