#!/usr/bin/env python3
"""Writes the heists at the bank, the museum, in the streets and on the rooftops (levels 11 to 14):
one prefab per level (assets/prefabs/HeistN.json, placed under /LevelHandler/LevelN as "Heist") with its opening scene (camera, criminals and
officers acting with clips), its armed criminals, its wounded person and its rescue markers. The
robot's start and pick-up poses and the persons the robot carries are read by
tools/gen_gameplay_scene.py. Run from the repository root: python3 tools/gen_heists2.py
"""
import copy
import os

import gen_enemies as en
import gen_missions as gm
from gen_missions import HAND, bystander, camera, cell, destination, lying, mesh, obj, path, person, pick_up

ROOT = gm.ROOT
POSES = {}
PERSONS = {}


def base(n):
    return f"/LevelHandler/Level{n}/Heist"


def node_at(tree, names):
    """The node of a model found by its child names from the root."""
    for name in names:
        tree = next(c for c in tree["children"] if c["name"] == name)
    return tree


def crook_model(look, bag=None):
    """A gunman's figure for the opening scene; `bag` puts loot in the left hand."""
    model = copy.deepcopy(en.gunman_model(en.LOOKS[look]))
    if bag:
        hand = node_at(model, ["Hips", "Torso", "ArmL", "ForeArmL"])
        hand["children"].append(mesh("Loot", "box" if bag != "sack" else "sphere", "heistLoot" if bag == "sack"
                                     else "heistPainting", (0, -0.42, 0.06), (0.34, 0.44, 0.3) if bag == "sack"
                                     else (0.08, 0.7, 0.9)))
    return model


def crook(name, pos, yaw, look, clip, route=None, speed=4.5, bag=None):
    """A criminal of the opening scene: no brain, only a clip and, for a runner, a path."""
    comps = [{"type": "Animation", "clip": clip, "playAutomatically": True}]
    if route:
        comps.insert(0, {"type": "PathFollower", "path": route, "speed": speed, "orientToPath": True,
                         "turnSpeed": 360, "followOnStart": True})
    return obj(name, pos, (0, yaw, 0), components=comps, children=[crook_model(look, bag)])


def officer(name, pos, yaw, clip="personWorry", shot=False):
    """A police officer in navy with a cap; `shot` is the one who plays "GotShot" on cue."""
    o = person(name, pos, yaw, "navy", components=[{"type": "Animation", "clip": "GotShot" if shot else clip,
                                                     "playAutomatically": not shot}])
    body = node_at(o["children"][0], ["Body"])
    body["children"] += [mesh("Cap", "cylinder", "heistPoliceCap", (0, 0.9, 0), (0.3, 0.07, 0.3)),
                         mesh("Peak", "box", "heistPoliceCap", (0, 0.87, 0.15), (0.22, 0.03, 0.12)),
                         mesh("Badge", "box", "heistBadge", (0.1, 0.45, 0.125), (0.07, 0.08, 0.02))]
    return o


def police_car(name, pos, yaw):
    """A patrol car: the city's white car with a blue and red light bar."""
    return {"prefab": "CarWhite", "name": name, "transform": gm.tr(pos, (0, yaw, 0)), "children": [
        mesh("LightBarBlue", "box", "missionSiren", (-0.3, 1.62, -0.2), (0.55, 0.14, 0.28)),
        mesh("LightBarRed", "box", "missionAmbulanceStripe", (0.3, 1.62, -0.2), (0.55, 0.14, 0.28))]}


def getaway_van(name, pos, yaw, route=None, speed=9):
    return gm.van(name, pos, yaw, "heistVan", "heistVanStripe", "heistVan", path=route, speed=speed, follow=True)


def squad(name, template, posts, towards, comment, y=0.2):
    """The real criminals: enemies at their posts, each facing the way the robot comes in."""
    men = []
    for i, rc in enumerate(posts):
        pos = cell(rc[0], rc[1], y if len(rc) == 2 else rc[2])
        men.append({"prefab": template, "name": f"Gunman{i}",
                    "transform": {"position": pos, "rotation": [0, en.facing(rc[:2], towards), 0]}})
    return obj(name, comment=comment, children=men)


def handler(b, delay, dual, officer_to_die=None, real_criminals=None):
    h = {"type": "HiestHandler", "cutSceneCam": b + "/CutSceneCam", "dummyCriminals": b + "/DummyCriminals",
         "realCriminals": real_criminals or b + "/RealCriminals", "delayTime": delay, "isDualLevel": dual,
         "pickingPosition": b + "/PickUp" if dual else None}
    if dual:
        h["dummyOfficers"] = b + "/DummyOfficers"
        h["realOfficers"] = b + "/RealOfficers"
    if officer_to_die:
        h["OfficerToDie"] = officer_to_die + ":Animation"
    return {k: v for k, v in h.items() if v is not None}


def materials():
    mats = {
        "heistVan": {"color": "#2b2f36", "specular": 0.3},
        "heistVanStripe": {"color": "#8a1c1c", "specular": 0.2},
        "heistLoot": {"color": "#7a6a4a", "specular": 0.05},
        "heistPainting": {"color": "#c9a43a", "specular": 0.4},
        "heistPoliceCap": {"color": "#141c30", "specular": 0.2},
        "heistBadge": {"color": "#e0c050", "specular": 0.7},
        "heistAlarm": {"color": "#ff3020", "unlit": True},
        "heistStone": {"color": "#d8d2c4", "specular": 0.1},
    }
    for name, m in mats.items():
        gm.write(os.path.join(ROOT, "materials", name + ".json"), m)


def level11():
    """The bank south of the plaza: robbers carry the loot out of the front door to a van and fire
    at the street; then they spread round the building to hold off the robot."""
    b = base(11)
    door = cell(69, 56)
    dx, dz = door[0], door[2]
    road_z = cell(71, 56)[2]
    POSES[11] = {"start": (cell(56, 61, 0.5), 200)}
    return obj("Heist", comment="Level 11: robbers break out of the bank; kill them all.", components=[
        handler(b, 6.0, False, real_criminals="/LevelHandler/Level11/Gunmen")], children=[
        obj("DummyCriminals", children=[
            path("RunnerPath0", [(dx - 1, 0.2, dz + 3), (dx - 1, 0.2, dz - 1), (dx + 2, 0.2, road_z + 2.5)]),
            path("RunnerPath1", [(dx + 1, 0.2, dz + 4), (dx + 1, 0.2, dz), (dx + 3.5, 0.2, road_z + 2.5)]),
            crook("Runner0", (dx - 1, 0.2, dz + 3), 180, "Robber", "gunmanRun", b + "/DummyCriminals/RunnerPath0",
                  3.2, bag="sack"),
            crook("Runner1", (dx + 1, 0.2, dz + 4), 180, "Robber", "gunmanRun", b + "/DummyCriminals/RunnerPath1",
                  3.0, bag="sack"),
            crook("Lookout0", (dx - 5, 0.2, dz - 1), 200, "Robber", "heistFire"),
            crook("Lookout1", (dx + 6, 0.2, dz - 0.5), 150, "Robber", "heistFire"),
        ]),
        getaway_van("GetawayVan", (dx + 3, 0, road_z + 0.5), 90),
        obj("Alarm", (dx, 7.5, dz + 1.2), children=[
            mesh("LampL", "sphere", "heistAlarm", (-3, 0, 0), (0.5, 0.5, 0.3), shadows=False),
            mesh("LampR", "sphere", "heistAlarm", (3, 0, 0), (0.5, 0.5, 0.3), shadows=False)]),
        camera("CutSceneCam", (dx - 7, 2.4, road_z - 1), (dx + 0.5, 1.6, dz + 1)),
    ])


def level12():
    """The museum north-east of the start: thieves carry paintings out to a van past the guards,
    who take cover; a wounded guard lies by the steps until the thieves are dead."""
    b = base(12)
    door = cell(49, 66)
    dx, dz = door[0], door[2]
    road_z = cell(51, 66)[2]
    guard = (dx - 3.0, 0.15, dz - 1.8)
    safe = cell(50, 72)
    POSES[12] = {"start": (cell(50, 55, 0.5), 90), "pick": ((guard[0] - 2.3, 0.45, guard[2]), 90)}
    PERSONS["level8LyingPerson"] = b + "/Guard"
    PERSONS["level8PersonInHand"] = HAND
    posts = [(50, 63), (50, 69), (52, 65), (52, 67), (49, 71)]
    return obj("Heist", comment="Level 12: thieves raid the museum; kill them, then carry the guard out.",
               components=[handler(b, 6.5, True)], children=[
        obj("DummyCriminals", children=[
            path("RunnerPath0", [(dx + 1, 0.2, dz + 2), (dx + 1, 0.2, dz - 1.5), (dx + 4, 0.2, road_z + 2.4)]),
            path("RunnerPath1", [(dx + 3, 0.2, dz + 3), (dx + 3, 0.2, dz - 1), (dx + 6, 0.2, road_z + 2.4)]),
            crook("Thief0", (dx + 1, 0.2, dz + 2), 180, "Robber", "gunmanRun", b + "/DummyCriminals/RunnerPath0",
                  2.6, bag="painting"),
            crook("Thief1", (dx + 3, 0.2, dz + 3), 180, "Robber", "gunmanRun", b + "/DummyCriminals/RunnerPath1",
                  2.4, bag="painting"),
            crook("Gunman0", (dx - 4, 0.2, road_z + 1), 240, "Robber", "heistFire"),
            crook("Gunman1", (dx + 9, 0.2, dz - 1), 200, "Robber", "heistFire"),
        ]),
        obj("DummyOfficers", comment="The museum's guards: they hide behind the pillars and stay there.", children=[
            officer("GuardL", (dx - 6, 0.15, dz + 0.6), 120),
            officer("GuardR", (dx + 12, 0.15, dz + 0.4), 220),
        ]),
        obj("RealOfficers", active=False, children=[
            police_car("PatrolCar", (cell(51, 47)[0], 0, road_z - 1.6), 90),
            officer("Officer0", (cell(51, 47)[0] - 1.5, 0.15, road_z - 4.2), 80, "personWave"),
        ]),
        obj("Pillars", children=[mesh(f"Pillar{i}", "cylinder", "heistStone", (dx - 8 + i * 4, 3.2, dz + 2.2),
                                      (0.9, 3.2, 0.9)) for i in range(5)]),
        getaway_van("GetawayVan", (dx + 6, 0, road_z + 0.5), 90),
        lying("Guard", guard, 120, "navy"),
        camera("CutSceneCam", (dx - 14, 3.0, road_z - 5), (dx + 2, 1.8, dz + 1)),
        gm.ambulance("Ambulance", (safe[0] + 8, 0, safe[2] - 3), -90),
        bystander("Paramedic", (safe[0] + 6, 0.15, safe[2] + 1.5), -100, "white"),
        pick_up(b, guard, b + "/Destination", caption="GUARD"),
        destination(b, (safe[0], 0, safe[2]), "AMBULANCE", radius=5.0),
        squad("RealCriminals", "GunmanRobber", posts, (51, 58), "The thieves hold the museum's street."),
    ])


def level13():
    """Street terror at the crossing north of the start: attackers fire on the street, people run,
    a passer-by is hit; officers pinned behind their car come out once the scene ends."""
    b = base(13)
    jx, jz = cell(41, 61)[0], cell(41, 61)[2]
    victim = (jx - 1.5, 0.02, jz - 6.5)
    POSES[13] = {"start": (cell(51, 61, 0.5), 0), "pick": ((victim[0], 0.3, victim[2] - 2.3), 0)}
    PERSONS["level9LyingPerson"] = b + "/Victim"
    PERSONS["level9PersonInHand"] = HAND
    posts = [(39, 59), (39, 63), (42, 58), (42, 64), (36, 61), (44, 63)]
    safe = (jx, 0, cell(35, 61)[2])
    fled = b + "/DummyCriminals/Fleeing"
    fleeing = obj("Fleeing", comment="Passers-by running from the shooting.", children=[
        path("FleePath0", [(jx - 5, 0.15, jz - 6), (jx - 8, 0.15, jz - 40)]),
        path("FleePath1", [(jx + 6, 0.15, jz - 4), (jx + 8, 0.15, jz - 40)]),
        *[person(f"Runner{i}", (jx + x, 0.15, jz + z), 180, shirt, components=[
            {"type": "PathFollower", "path": f"{fled}/FleePath{i}", "speed": speed, "orientToPath": True,
             "turnSpeed": 360, "followOnStart": True}, {"type": "Animation", "clip": "run"}])
          for i, (x, z, shirt, speed) in enumerate([(-5, -6, "yellow", 4.2), (6, -4, "green", 4.6)])]])
    return obj("Heist", comment="Level 13: terror in the streets; kill the attackers, then carry the victim.",
               components=[handler(b, 6.0, True)], children=[
        obj("DummyCriminals", children=[
            *[crook(f"Attacker{i}", (jx + x, 0.2, jz + z), yaw, "Terrorist", "heistFire")
              for i, (x, z, yaw) in enumerate([(-4, 3, 160), (3, 4, 200), (-7, -1, 130), (6, 0, 230)])],
            fleeing]),
        obj("DummyOfficers", children=[
            officer("Officer0", (jx + 3, 0.0, jz - 15.5), 0, "personWorry"),
            officer("Officer1", (jx + 6.5, 0.0, jz - 15.8), -10, "personWorry"),
        ]),
        obj("RealOfficers", active=False, children=[
            officer("Officer0", (jx + 3, 0.0, jz - 19.5), 0, "personWave"),
            officer("Officer1", (jx + 7, 0.0, jz - 20), -10, "personWorry"),
        ]),
        police_car("PatrolCar", (jx + 4.5, 0, jz - 17.5), 80),
        lying("Victim", victim, 40, "red"),
        gm.ambulance("Ambulance", (safe[0] + 1.5, 0, safe[2] + 8), 180),
        bystander("Paramedic", (safe[0] + 4.5, 0.15, safe[2] + 5), 200, "white"),
        camera("CutSceneCam", (jx - 3, 2.6, jz - 24), (jx, 1.6, jz)),
        pick_up(b, victim, b + "/Destination", caption="VICTIM"),
        destination(b, safe, "AMBULANCE", radius=5.0),
        squad("RealCriminals", "GunmanTerrorist", posts, (51, 61), "The attackers hold the crossing."),
    ])


HEISTS = {11: level11, 12: level12, 13: level13}


def level_persons():
    """The persons of these heists for the coordinator's person switch."""
    return dict(PERSONS)


def main():
    en.clip("heistFire", "fire", 0.5, en.shoot, "Loop", 0.95)
    materials()
    for n, build in HEISTS.items():
        gm.write(os.path.join(ROOT, "prefabs", f"Heist{n}.json"), build())


if __name__ == "__main__":
    main()
