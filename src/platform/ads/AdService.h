#pragma once
#include "platform/core/Event.h"

class AdProvider;

/// The ad-mediation service the game calls. The game's only listener of its notifications is
/// the scene router. Calls go to the installed provider (the local service on desktop); with
/// none installed nothing is ever available and every request is dropped.
class AdService {
public:
    using RewardedVideoCompleted = Event<>;
    /// Raised when the player has watched a rewarded video to its end (never when closed early).
    static inline RewardedVideoCompleted OnRewardedVideoCompleted;
    using RewardedVideoClosed = Event<>;
    /// Raised when the player closes a rewarded video before its end: the offer is over, unpaid.
    static inline RewardedVideoClosed OnRewardedVideoClosed;
    using InitializationSucceeded = Event<>;
    /// Raised some time after Initialize, once the service is ready to load videos.
    static inline InitializationSucceeded OnInitializationSucceeded;

    /// Starts the service with the player's data-consent answer.
    static void Initialize(bool userConsent);
    static bool IsRewardedVideoAvailable(int placement);
    /// Shows the loaded video of the placement over everything; does nothing if none is ready.
    static void ShowRewardedVideo(int placement);
    /// Asks for a video for the placement; it becomes available later, or never (no fill).
    static void LoadRewardedVideo(int placement);

    /// The provider that serves the calls; providers install themselves.
    static void SetProvider(AdProvider* provider);
    static AdProvider* Provider();
};
