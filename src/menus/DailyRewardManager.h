#pragma once
#include "platform/core/Event.h"
#include "platform/core/Object.h"

/// The daily coin reward's clock. Raises OnClaimReward when a reward falls due.
class DailyRewardManager : public Behaviour {
public:
    using ClaimReward = Event<>;
    static inline ClaimReward OnClaimReward;
};
