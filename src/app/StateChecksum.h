#pragma once
#include <array>
#include <cstdint>

#include "platform/input/ReplayFile.h"

/// Hashes of what a player would notice first if a replay went its own way: the robot's pose,
/// its health, the enemies alive and where they stand, the coins and the level timer.
namespace StateChecksum {
std::array<uint32_t, kChecksumParts> Take();
}
