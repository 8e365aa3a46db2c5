#pragma once
#include "platform/core/Object.h"

class LevelHandler;

/// Covers the gap between the loading panel and the level's opening: once the loading panel has
/// gone, the curtain stays up until the level's own objects are live, so that the player never
/// sees the robot waiting on the square where the scene keeps it.
class OpeningCurtain : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    Ref<GameObject> curtain;
    /// The loading panel the curtain follows.
    Ref<GameObject> loading;
    Ref<LevelHandler> levelHandler;
    /// The loading panel has been seen up.
    bool loadingSeen = false;
    /// The level's objects are live: the curtain has had its turn.
    bool done = false;

    /// Whether the curtain is wanted now, and the flags for the next frame.
    static bool Wanted(bool loadingUp, bool levelLive, bool& loadingSeen, bool& done);

    void LateUpdate() override;
};
