#pragma once
#include "platform/core/Object.h"

class Image;
class Text;
class Button;

/// The full-screen "video" of the local ad service: a progress bar fills and a countdown runs
/// over `duration` seconds of real time (the game's time scale does not touch it). At the end it
/// raises AdService::OnRewardedVideoCompleted once and goes away; Close before that ends it with
/// no reward.
class AdVideoPanel : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    Ref<Image> progressBar;
    Ref<Text> countdown;
    Ref<Button> closeButton;
    /// Seconds the video plays; the ad service sets it from `ads.video_s`.
    double duration = 5.0;
    /// Real seconds played so far.
    double elapsed = 0.0;
    bool finished = false;

    /// Restarts the video with this length.
    void Play(double seconds);
    void Start() override;
    void Update() override;
    /// The close button: ends the video; before its end no reward follows.
    void Close();

private:
    void Refresh();
};
