#pragma once
#include "platform/anim/Animation.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

/// A heist: an opening scene filmed by its own camera shows the criminals at work (and, on a level
/// with officers, an officer being shot); then the real criminals are let loose as enemies. The
/// coordinator calls ShowPickingPosition once all of them are dead.
///
/// How a heist level is laid out: tools/gen_heists.py writes one prefab per level, HeistN, that
/// tools/gen_gameplay_scene.py puts under /LevelHandler/LevelN as "Heist". It holds this handler
/// and the children CutSceneCam (inactive; drawn over the robot's camera while shown),
/// DummyCriminals (enemy figures without brain or gun, playing heistGunmanFiring, -Watch or
/// -Running, some on waypoint paths), RealCriminals (inactive enemy prefabs of tools/gen_enemies.py;
/// "Hunter" ones go for the robot at once), on levels with officers DummyOfficers (one with the
/// clip "GotShot", this handler's OfficerToDie) and RealOfficers (inactive), and on levels that end
/// in a rescue PickUp and Destination (the rescue markers of tools/gen_missions.py). The level's
/// LevelModel counts RealCriminals in criminalCount; gen_heists.py also gives the robot's start and
/// pick-up poses, the person switch's lying person and the coordinator's field of the level.
class HiestHandler : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    using ShowObjective = Event<>;
    static inline ShowObjective ShowLevelObjective;

    Ref<GameObject> cutSceneCam;
    Ref<GameObject> dummyCriminals;
    /// The criminals as enemies; hidden while the opening scene plays.
    Ref<GameObject> realCriminals;
    /// Length of the opening scene in seconds; the officer is shot 2.5 s before its end.
    float delayTime = 5;
    /// The level also has police officers.
    bool isDualLevel = false;
    Ref<GameObject> dummyOfficers;
    Ref<GameObject> realOfficers;
    /// The pick-up point shown once every criminal is dead.
    Ref<GameObject> pickingPosition;
    /// The officer shot in the opening scene; plays "GotShot".
    Ref<Animation> OfficerToDie;

    /// Starts the opening scene, once per scene load.
    void OnEnable() override;
    void ShowPickingPosition();
    /// Starts (true) or stops (false) the opening-scene sound of the current level.
    void SetSound(bool check);
    Routine PoliceStationHandling();

private:
    bool openingStarted_ = false;
};
