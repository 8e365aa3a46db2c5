#pragma once

/// Layers the weapons rely on.
namespace CombatLayers {
/// The ignore-raycast layer: shells, missiles and rocket-damage areas live here, so that the
/// minigun's aiming line passes through them.
constexpr int Effects = 2;
/// The player robot's layer.
constexpr int Player = 8;
/// Shells and missiles leave the robot that throws them without knocking against it.
void KeepEffectsOffThePlayer();
}
