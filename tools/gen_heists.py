#!/usr/bin/env python3
"""Writes the heist levels: one prefab per level (assets/prefabs/HeistN.json) with its HiestHandler,
the opening scene (its camera, criminals and officers acting with clips), the criminals as enemies
and the rescue markers of the levels that end in a rescue; and the clips the actors play.
tools/gen_gameplay_scene.py puts each prefab under /LevelHandler/LevelN as "Heist" and reads POSES
(the robot's start and pick-up poses) and level_persons() (the person switch's lying persons).
Run from the repository root: python3 tools/gen_heists.py

A new heist level is one function returning heist(...) and a line in HEISTS."""
import math
import os

import gen_enemies as en
import gen_missions as mi

ROOT = mi.ROOT
POSES = {}


def base(n):
    return f"/LevelHandler/Level{n}/Heist"


def cell(row, col, y=0.0):
    return mi.cell(row, col, y)


def yaw_to(frm, to):
    return round(math.degrees(math.atan2(to[0] - frm[0], to[2] - frm[2])), 1)


# ---------------------------------------------------------------------------------------------
# Clips of the actors.

MUZZLE = en.NODES["gun"] + "/MuzzleFlash"


def pose_clip(file, name, length, pose, samples, comment, flashes=()):
    """A gunman clip sampled from one of the enemies' pose functions (phase 0..1), with the muzzle
    flash shown only at `flashes` (seconds)."""
    tracks, hips = {}, []
    for i in range(samples + 1):
        t = round(length * i / samples, 4)
        for node, e in pose(i / samples, t).items():
            if node == "hips_pos":
                hips.append([t, en.r(e[0]), en.r(0.95 + e[1]), en.r(e[2])])
            else:
                tracks.setdefault(node, []).append([t, en.r(e[0]), en.r(e[1]), en.r(e[2])])
    out = [{"path": en.NODES[n], "euler": k, **({"position": hips} if n == "hips" else {})} for n, k in tracks.items()]
    flash = [[0, 0, 0, 0]]
    for s in flashes:
        flash += [[round(s - 0.02, 3), 0, 0, 0], [s, 1, 1, 1], [round(s + 0.04, 3), 0, 0, 0]]
    out.append({"path": MUZZLE, "scale": flash + [[length, 0, 0, 0]]})
    mi.write(os.path.join(ROOT, "anim", file + ".clip.json"),
             {"name": name, "length": length, "wrapMode": "Loop", "interpolation": "Smooth", "comment": comment,
              "tracks": out}, tool=__file__)


def clips():
    shots = (0.05, 0.17, 0.29)
    pose_clip("heistGunmanFiring", "firing", 1.0,
              lambda u, t: en.aim(1.0, max(math.exp(-((t - s) / 0.035) ** 2) for s in shots)), 40,
              "An opening-scene gunman firing bursts from the shoulder, the muzzle flashing.", shots)
    pose_clip("heistGunmanWatch", "idle", 2.4, lambda u, t: en.idle(u), 24,
              "An opening-scene gunman standing watch, rifle low.")
    pose_clip("heistGunmanRunning", "run", 0.62, lambda u, t: en.stride(44, 80, 16, 0.05, 22, 38)(u), 16,
              "An opening-scene gunman running to his post.")
    # An officer returning fire: both arms forward at a pistol's height, jolted by each shot.
    aim = {"name": "officerAim", "length": 1.2, "wrapMode": "Loop", "interpolation": "Smooth",
           "comment": "A police officer returning fire, arms out in front, recoiling.",
           "tracks": [{"path": "Model/ArmR", "euler": [[0, -88, 0, 4], [0.1, -100, 0, 4], [0.3, -88, 0, 4],
                                                       [0.7, -100, 0, 4], [0.9, -88, 0, 4], [1.2, -88, 0, 4]]},
                      {"path": "Model/ArmL", "euler": [[0, -84, 0, -14], [0.1, -96, 0, -14], [0.3, -84, 0, -14],
                                                       [0.7, -96, 0, -14], [0.9, -84, 0, -14], [1.2, -84, 0, -14]]},
                      {"path": "Model/Body", "euler": [[0, 6, 0, 0], [0.6, 8, 0, 0], [1.2, 6, 0, 0]]}]}
    mi.write(os.path.join(ROOT, "anim", "officerAim.clip.json"), aim, tool=__file__)


# ---------------------------------------------------------------------------------------------
# The cast.

LOOK_OF = {"GunmanTerrorist": "Terrorist", "GunmanGang": "Gang", "GunmanRobber": "Robber"}


def actor(name, template, pos, yaw, clip, path=None, speed=4.5):
    """A criminal of the opening scene: the enemy's figure without its weapons and brain."""
    model = en.gunman_model(en.LOOKS[LOOK_OF[template]])
    comps = [{"type": "Animation", "clip": clip, "playAutomatically": True}]
    if path:
        comps.insert(0, {"type": "PathFollower", "path": path, "speed": speed, "orientToPath": True, "turnSpeed": 540,
                         "followOnStart": True})
    return mi.obj(name, pos, (0, yaw, 0), components=comps, children=[model])


def squad(template, posts, towards, hunters=()):
    """The criminals as enemies, standing where the opening scene leaves them; hidden until it ends.
    Those numbered in `hunters` go for the robot at once, the others wait until they see or hear it."""
    men = []
    for i, rc in enumerate(posts):
        men.append({"prefab": template + ("Hunter" if i in hunters else ""), "name": f"Criminal{i}",
                    "transform": {"position": en.cell(*rc, 0.2), "rotation": [0, en.facing(rc, towards), 0]}})
    return mi.obj("RealCriminals", children=men, active=False,
                  comment="The criminals as enemies: shown when the opening scene ends; the level counts their kills.")


def officer(name, pos, yaw, clip=None, components=()):
    """A police officer: navy uniform and a peaked cap."""
    p = mi.person(name, pos, yaw, "navy", components=list(components) + (
        [{"type": "Animation", "clip": clip}] if clip else []))
    body = p["children"][0]["children"][0]
    body["children"].append(mi.mesh("Cap", "sphere", "missionNavy", (0, 0.87, 0.0), (0.29, 0.12, 0.29)))
    body["children"].append(mi.mesh("Peak", "box", "cityTrousers", (0, 0.84, 0.15), (0.22, 0.03, 0.12)))
    return p


def police_car(name, pos, yaw):
    """A patrol car: a white city car with a light bar."""
    car = mi.car(name, "White", pos, yaw)
    car["children"] = [mi.mesh("LightBar", "box", "missionSiren", (0, 1.62, -0.1), (1.1, 0.14, 0.3))]
    return car


def heist(n, comment, delay, criminals, actors, cam, extra=(), dual=False, officers=None, rescue=None,
          pick_open=False, components=()):
    """A heist level's prefab. `officers` = (dummyOfficers, realOfficers, path of the shot officer);
    `rescue` = (pick-up point, destination point, destination caption, pick-up caption)."""
    b = base(n)
    handler = {"type": "HiestHandler", "cutSceneCam": b + "/CutSceneCam", "dummyCriminals": b + "/DummyCriminals",
               "realCriminals": b + "/RealCriminals", "delayTime": delay, "isDualLevel": dual}
    kids = [mi.obj("DummyCriminals", children=actors, active=False,
                   comment="The criminals of the opening scene, acting with clips."), criminals]
    cam_obj = mi.camera("CutSceneCam", *cam)
    cam_obj["active"] = False
    kids.append(cam_obj)
    if officers:
        dummy, real, shot = officers
        handler.update({"dummyOfficers": b + "/DummyOfficers", "realOfficers": b + "/RealOfficers",
                        "OfficerToDie": shot + ":Animation"})
        kids += [mi.obj("DummyOfficers", children=dummy, comment="The officers of the opening scene."),
                 mi.obj("RealOfficers", children=real, active=False, comment="The officers after the opening scene.")]
    if rescue:
        pick, dest, dest_caption, pick_caption = rescue
        handler["pickingPosition"] = b + "/PickUp"
        kids += [mi.pick_up(b, pick, b + "/Destination", active=pick_open, caption=pick_caption),
                 mi.destination(b, dest, dest_caption, radius=5.0)]
    kids += list(extra)
    return mi.obj("Heist", comment=comment, components=[handler, *components], children=kids)


# ---------------------------------------------------------------------------------------------
# The levels.

def level3():
    """Gunmen take the downtown crossing south of the robot's start; no officers."""
    b = base(3)
    posts = [(59, 60), (60, 63), (62, 59), (63, 62), (61, 64)]
    POSES[3] = {"start": (cell(51, 58, 0.5), 180)}
    t = "GunmanTerrorist"
    centre = cell(61, 61)
    runners = [((61, 72), posts[4]), ((66, 61), posts[3])]
    actors = [actor(f"Gunman{i}", t, en.cell(*rc, 0.2), yaw_to(en.cell(*rc), centre) + 180 + 40 * (i % 2 * 2 - 1),
                    "heistGunmanFiring" if i % 2 == 0 else "heistGunmanWatch") for i, rc in enumerate(posts[:3])]
    paths = []
    for i, (frm, to) in enumerate(runners):
        a, z = en.cell(*frm, 0.2), en.cell(*to, 0.2)
        paths.append(mi.path(f"RunnerPath{i}", [a, z]))
        actors.append(actor(f"Runner{i}", t, a, yaw_to(a, z), "heistGunmanRunning", path=f"{b}/RunnerPath{i}", speed=4.2))
    return heist(3, "Level 3: gunmen take the downtown crossing; kill them all.", 7.0,
                 squad(t, posts, (51, 58), hunters=(1, 3)), actors,
                 ((centre[0] - 11, 3.8, centre[2] + 12), (centre[0] + 1.5, 1.2, centre[2] - 1.5), 55),
                 extra=[*paths, mi.car("AbandonedCar", "Yellow", (centre[0] - 1.5, 0, centre[2] + 3), 70),
                        mi.car("AbandonedVan", "Black", (centre[0] + 5, 0, centre[2] - 4), -20)])


def level5():
    """A gang sets the car park's cars off one after another; no officers."""
    b = base(5)
    posts = [(83, 64), (83, 67), (86, 63), (86, 69), (89, 65), (89, 68)]
    POSES[5] = {"start": (cell(76, 61, 0.5), 180)}
    t = "GunmanGang"
    lot = (20.0, 0.0, -100.0)
    car_spots = [(lot[0] - 6, -99.5), (lot[0], -100.5), (lot[0] + 6, -99.0)]
    colours = ["Red", "Blue", "Green"]
    cars = [mi.car(f"Car{i}", colours[i], (x, 0, z), 0) for i, (x, z) in enumerate(car_spots)]
    wrecks = [mi.wreck(f"BurnedCar{i}", (x, 0, z), 8 * (i - 1)) for i, (x, z) in enumerate(car_spots)]
    blasts = [mi.blast(f"Explosion{i}", (x, 0.4, z), 1.2) for i, (x, z) in enumerate(car_spots)]
    actors = [actor(f"Gunman{i}", t, en.cell(*rc, 0.2), yaw_to(en.cell(*rc), lot),
                    "heistGunmanFiring" if i % 2 == 0 else "heistGunmanWatch") for i, rc in enumerate(posts)]
    chain = {"type": "CarBlastHandler", "cars": [f"{b}/Car{i}" for i in range(3)],
             "burnedCars": [f"{b}/BurnedCar{i}" for i in range(3)],
             "explosion": [f"{b}/Explosion{i}" for i in range(3)],
             "explosion1Time": 2.5, "explosion2Time": 1.5, "explosion3Time": 8.0}
    return heist(5, "Level 5: a gang at the car park sets the cars off one after another; kill them all.", 8.0,
                 squad(t, posts, (76, 61), hunters=(0, 2, 4)), actors,
                 ((lot[0] - 22, 9.0, lot[2] + 26), (lot[0] + 1, 0.8, lot[2] + 1), 55),
                 extra=[*cars, *wrecks, *blasts], components=[chain])


def level8():
    """The police station is under attack: an officer at the door is shot; kill the attackers, then
    carry him to the ambulance at the junction east of the station."""
    b = base(8)
    t = "GunmanRobber"
    door = (-140.0, 0.15, 8.0)
    posts = [(61, 24), (62, 27), (60, 29), (61, 31)]
    start = cell(61, 41, 0.5)
    POSES[8] = {"start": (start, -90), "pick": ((door[0], 0.3, door[2] - 2.3), 0)}
    actors = [actor(f"Gunman{i}", t, en.cell(*rc, 0.2), yaw_to(en.cell(*rc), door),
                    "heistGunmanFiring" if i != 2 else "heistGunmanWatch") for i, rc in enumerate(posts)]
    shot = b + "/DummyOfficers/OfficerShot"
    dummy = [officer("Officer0", (door[0] - 5, 0.15, door[2] + 0.5), 170, "officerAim"),
             officer("Officer1", (door[0] + 5, 0.15, door[2] + 0.5), 190, "officerAim"),
             officer("OfficerShot", door, 180, components=[
                 {"type": "Animation", "clip": "GotShot", "clips": ["GotShot"], "playAutomatically": False}])]
    wounded = mi.lying("WoundedOfficer", (door[0], 0.0, door[2] - 0.6), 180, "navy")
    real = [wounded, officer("Officer0", (door[0] - 5, 0.15, door[2] + 1.2), 200, "personWorry"),
            officer("Officer1", (door[0] + 5, 0.15, door[2] + 1.2), 160, "personWave")]
    ambulance_at = cell(56, 41)
    return heist(8, "Level 8: the police station is attacked and an officer shot; kill the attackers, then carry "
                    "the officer to the ambulance.", 8.0,
                 squad(t, posts, (61, 41), hunters=(1, 3)), actors,
                 ((door[0] + 16, 5.0, door[2] - 16), (door[0] - 2, 1.5, door[2]), 55),
                 dual=True, officers=(dummy, real, shot),
                 rescue=((door[0], 0.0, door[2] - 0.6), (ambulance_at[0] + 4.5, 0, ambulance_at[2]), "AMBULANCE",
                         "OFFICER"),
                 extra=[police_car("PatrolCar0", (door[0] - 9, 0, door[2] - 6), 60),
                        police_car("PatrolCar1", (door[0] + 10, 0, door[2] - 7), -75),
                        mi.ambulance("Ambulance", (ambulance_at[0], 0, ambulance_at[2]), 180)])


def level9():
    """Gunmen guard a wounded man on the avenue south of the hospital; his pick-up point is open from
    the start, and the hospital door is a short flight north."""
    b = base(9)
    t = "GunmanGang"
    man = cell(41, 85)
    posts = [(40, 83), (42, 88), (39, 87), (43, 84)]
    POSES[9] = {"start": (cell(51, 85, 0.5), 0), "pick": ((man[0], 0.3, man[2] - 2.3), 0)}
    actors = [actor(f"Gunman{i}", t, en.cell(*rc, 0.2), yaw_to(en.cell(*rc), man) + 180,
                    "heistGunmanFiring" if i in (0, 3) else "heistGunmanWatch") for i, rc in enumerate(posts)]
    return heist(9, "Level 9: gunmen guard a wounded man; kill them and carry him to the hospital.", 6.5,
                 squad(t, posts, (51, 85), hunters=(0, 2)), actors,
                 ((man[0] + 14, 6.0, man[2] - 14), (man[0], 0.8, man[2]), 55),
                 dual=True, rescue=(man, mi.HOSPITAL_DOOR, "HOSPITAL", "INJURED"), pick_open=True,
                 extra=[mi.lying("WoundedMan", man, 60, "green"),
                        mi.car("ShotUpCar", "Blue", (man[0] + 4, 0, man[2] + 2.5), 100)])


HEISTS = {3: level3, 5: level5, 8: level8, 9: level9}
# The coordinator's hand-over of dual levels to the heist of the level (its table fields).
COORDINATOR = {8: "policeHiestHandler"}


def level_persons():
    """The person switch's lying persons of the heist levels (level 8's is its field "level6")."""
    return {"level6LyingPerson": base(8) + "/RealOfficers/WoundedOfficer"}


def coordinator_handlers():
    return {field: base(n) + ":HiestHandler" for n, field in COORDINATOR.items()}


def main():
    clips()
    for n, build in HEISTS.items():
        mi.write(os.path.join(ROOT, "prefabs", f"Heist{n}.json"), build(), tool=__file__)


if __name__ == "__main__":
    main()
