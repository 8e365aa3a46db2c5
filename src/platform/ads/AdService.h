#pragma once
#include "platform/core/Event.h"

/// The ad-mediation service the game calls. The game's only listener of its notifications is
/// the scene router.
class AdService {
public:
    using RewardedVideoCompleted = Event<>;
    /// Raised when the player has watched a rewarded video to its end (never when closed early).
    static inline RewardedVideoCompleted OnRewardedVideoCompleted;
};
