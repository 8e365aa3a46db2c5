#!/usr/bin/env python3
"""Writes the heist levels: one prefab per level (assets/prefabs/HeistN.json) with its HiestHandler,
the opening scene (its camera, criminals and officers acting with clips), the criminals as enemies
and the rescue markers of the levels that end in a rescue; and the clips the actors play.
tools/gen_gameplay_scene.py puts each prefab under /LevelHandler/LevelN as "Heist"; the spots the
robot's poses are taken from are in tools/scenekit/levels.py.
Run from the repository root: python3 tools/gen_heists.py

A new heist level is one function returning heist(...), a line in HEISTS and its number in
scenekit/levels.py's HEISTS."""
import math
import os

from datafile import write_data
from scenekit import gunmen, levels, world
from scenekit.city import cell

ROOT = os.path.join(os.path.dirname(__file__), "..", "assets")


def write(path, data):
    write_data(path, data, tool=__file__)


base = levels.heist


def yaw_to(frm, to):
    return round(math.degrees(math.atan2(to[0] - frm[0], to[2] - frm[2])), 1)


# ---------------------------------------------------------------------------------------------
# Clips of the actors.

MUZZLE = gunmen.NODES["gun"] + "/MuzzleFlash"


# An officer's pistol at the end of the right arm, its barrel along the arm, and the shots of the
# officers' clip: one at each recoil.
OFFICER_MUZZLE = "Model/ArmR/" + world.PISTOL_FLASH
OFFICER_SHOTS = (0.1, 0.7)


def pose_clip(file, name, length, pose, samples, comment, shot_times=()):
    """A gunman clip sampled from one of the enemies' pose functions (phase 0..1), with the muzzle
    flash shown only at `shot_times` (seconds)."""
    tracks, hips = {}, []
    for i in range(samples + 1):
        t = round(length * i / samples, 4)
        for node, e in pose(i / samples, t).items():
            if node == "hips_pos":
                hips.append([t, gunmen.r(e[0]), gunmen.r(0.95 + e[1]), gunmen.r(e[2])])
            else:
                tracks.setdefault(node, []).append([t, gunmen.r(e[0]), gunmen.r(e[1]), gunmen.r(e[2])])
    out = [{"path": gunmen.NODES[n], "euler": k, **({"position": hips} if n == "hips" else {})} for n, k in tracks.items()]
    out.append({"path": MUZZLE, "scale": world.flashes(shot_times, (1, 1, 1), length)})
    write(os.path.join(ROOT, "anim", file + ".clip.json"),
             {"name": name, "length": length, "wrapMode": "Loop", "interpolation": "Smooth", "comment": comment,
              "tracks": out})


def clips():
    shots = (0.05, 0.17, 0.29)
    pose_clip("heistGunmanFiring", "firing", 1.0,
              lambda u, t: gunmen.aim(1.0, max(math.exp(-((t - s) / 0.035) ** 2) for s in shots)), 40,
              "An opening-scene gunman firing bursts from the shoulder, the muzzle flashing.", shots)
    pose_clip("heistGunmanWatch", "idle", 2.4, lambda u, t: gunmen.idle(u), 24,
              "An opening-scene gunman standing watch, rifle low.")
    pose_clip("heistGunmanRunning", "run", 0.62, lambda u, t: gunmen.stride(44, 80, 16, 0.05, 22, 38)(u), 16,
              "An opening-scene gunman running to his post.")
    # An officer returning fire: both arms forward at a pistol's height, jolted by each shot.
    aim = {"name": "officerAim", "length": 1.2, "wrapMode": "Loop", "interpolation": "Smooth",
           "comment": "A police officer returning fire, arms out in front, recoiling.",
           "tracks": [{"path": "Model/ArmR", "euler": [[0, -88, 0, 4], [0.1, -100, 0, 4], [0.3, -88, 0, 4],
                                                       [0.7, -100, 0, 4], [0.9, -88, 0, 4], [1.2, -88, 0, 4]]},
                      {"path": "Model/ArmL", "euler": [[0, -84, 0, -14], [0.1, -96, 0, -14], [0.3, -84, 0, -14],
                                                       [0.7, -96, 0, -14], [0.9, -84, 0, -14], [1.2, -84, 0, -14]]},
                      {"path": "Model/Body", "euler": [[0, 6, 0, 0], [0.6, 8, 0, 0], [1.2, 6, 0, 0]]},
                      {"path": OFFICER_MUZZLE, "scale": world.flashes(OFFICER_SHOTS, (0.12, 0.12, 0.22), 1.2)}]}
    write(os.path.join(ROOT, "anim", "officerAim.clip.json"), aim)


# ---------------------------------------------------------------------------------------------
# The cast.

LOOK_OF = {"GunmanTerrorist": "Terrorist", "GunmanGang": "Gang", "GunmanRobber": "Robber"}


def actor(name, template, pos, yaw, clip, path=None, speed=4.5):
    """A criminal of the opening scene: the enemy's figure without its weapons and brain."""
    model = gunmen.gunman_model(gunmen.LOOKS[LOOK_OF[template]])
    comps = [{"type": "Animation", "clip": clip, "playAutomatically": True}]
    if path:
        comps.insert(0, {"type": "PathFollower", "path": path, "speed": speed, "orientToPath": True, "turnSpeed": 540,
                         "followOnStart": True})
    return world.obj(name, pos, (0, yaw, 0), components=comps, children=[model])


def squad(template, posts, towards, hunters=()):
    """The criminals as enemies, standing where the opening scene leaves them; hidden until it ends.
    Those numbered in `hunters` go for the robot at once, the others wait until they see or hear it."""
    men = []
    for i, rc in enumerate(posts):
        men.append({"prefab": template + ("Hunter" if i in hunters else ""), "name": f"Criminal{i}",
                    "transform": {"position": gunmen.cell(*rc, 0.2), "rotation": [0, gunmen.facing(rc, towards), 0]}})
    return world.obj("RealCriminals", children=men, active=False,
                  comment="The criminals as enemies: shown when the opening scene ends; the level counts their kills.")


def officer(name, pos, yaw, clip=None, components=()):
    """A police officer: navy uniform and a peaked cap."""
    p = world.person(name, pos, yaw, "navy", components=list(components) + (
        [{"type": "Animation", "clip": clip}] if clip else []))
    body = p["children"][0]["children"][0]
    body["children"].append(world.mesh("Cap", "sphere", "missionNavy", (0, 0.87, 0.0), (0.29, 0.12, 0.29)))
    body["children"].append(world.mesh("Peak", "box", "cityTrousers", (0, 0.84, 0.15), (0.22, 0.03, 0.12)))
    if clip == "officerAim":
        arm = next(c for c in p["children"][0]["children"] if c["name"] == "ArmR")
        arm["children"].append(world.pistol())
    return p


def police_car(name, pos, yaw):
    """A patrol car: a white city car with a light bar."""
    car = world.car(name, "White", pos, yaw)
    car["children"] = [world.mesh("LightBar", "box", "missionSiren", (0, 1.62, -0.1), (1.1, 0.14, 0.3))]
    return car


def heist(n, comment, delay, criminals, actors, cam, extra=(), dual=False, officers=None, rescue=None,
          pick_open=False, components=()):
    """A heist level's prefab. `officers` = (dummyOfficers, realOfficers, path of the shot officer);
    `rescue` = (pick-up point, destination point, destination caption, pick-up caption); the shot officer
    may be None where nobody is shot."""
    b = base(n)
    handler = {"type": "HiestHandler", "cutSceneCam": b + "/CutSceneCam", "dummyCriminals": b + "/DummyCriminals",
               "realCriminals": b + "/RealCriminals", "delayTime": delay, "isDualLevel": dual}
    kids = [world.obj("DummyCriminals", children=actors, active=False,
                   comment="The criminals of the opening scene, acting with clips."), criminals]
    # The firing criminals' rounds fly from their muzzles; cars keep off the people who lie hurt
    # and the officer who is shot.
    shooters = [f"{b}/DummyCriminals/{a['name']}/{MUZZLE}" for a in actors
                if any(c.get("clip") == "heistGunmanFiring" for c in a.get("components", []))]
    victims = [f"{b}/{o['name']}" for o in extra if o.get("comment") == world.LYING_COMMENT]
    if officers:
        shooters += [f"{b}/DummyOfficers/{o['name']}/{OFFICER_MUZZLE}" for o in officers[0]
                     if any(c.get("clip") == "officerAim" for c in o.get("components", []))]
        if officers[2]:
            victims.append(officers[2])
    cam_obj = world.camera("CutSceneCam", *cam, staged=world.stage(cam[1], shooters, victims))
    cam_obj["active"] = False
    kids.append(cam_obj)
    if officers:
        dummy, real, shot = officers
        handler.update({"dummyOfficers": b + "/DummyOfficers", "realOfficers": b + "/RealOfficers"})
        if shot:
            handler["OfficerToDie"] = shot + ":Animation"
        kids += [world.obj("DummyOfficers", children=dummy, comment="The officers of the opening scene."),
                 world.obj("RealOfficers", children=real, active=False, comment="The officers after the opening scene.")]
    if rescue:
        pick, dest, dest_caption, pick_caption = rescue
        handler["pickingPosition"] = b + "/PickUp"
        kids += [world.pick_up(b, pick, b + "/Destination", active=pick_open, caption=pick_caption),
                 world.destination(b, dest, dest_caption, radius=5.0)]
    kids += list(extra)
    return world.obj("Heist", comment=comment, components=[handler, *components], children=kids)


# ---------------------------------------------------------------------------------------------
# The levels.

def level3():
    """Gunmen take the downtown crossing south of the robot's start; no officers."""
    b = base(3)
    posts = [(59, 60), (60, 63), (62, 59), (63, 62), (61, 64)]
    t = "GunmanTerrorist"
    centre = cell(61, 61)
    runners = [((61, 72), posts[4]), ((66, 61), posts[3])]
    actors = [actor(f"Gunman{i}", t, gunmen.cell(*rc, 0.2), yaw_to(gunmen.cell(*rc), centre) + 180 + 40 * (i % 2 * 2 - 1),
                    "heistGunmanFiring" if i % 2 == 0 else "heistGunmanWatch") for i, rc in enumerate(posts[:3])]
    paths = []
    for i, (frm, to) in enumerate(runners):
        a, z = gunmen.cell(*frm, 0.2), gunmen.cell(*to, 0.2)
        paths.append(world.path(f"RunnerPath{i}", [a, z]))
        actors.append(actor(f"Runner{i}", t, a, yaw_to(a, z), "heistGunmanRunning", path=f"{b}/RunnerPath{i}", speed=4.2))
    return heist(3, "Level 3: gunmen take the downtown crossing; kill them all.", 7.0,
                 squad(t, posts, (51, 58), hunters=(1, 3)), actors,
                 ((centre[0] - 11, 3.8, centre[2] + 12), (centre[0] + 1.5, 1.2, centre[2] - 1.5), 55),
                 extra=[*paths, world.car("AbandonedCar", "Yellow", (centre[0] - 1.5, 0, centre[2] + 3), 70),
                        world.car("AbandonedVan", "Black", (centre[0] + 5, 0, centre[2] - 4), -20)])


def level5():
    """A gang sets the car park's cars off one after another; no officers."""
    b = base(5)
    posts = [(83, 64), (83, 67), (86, 63), (86, 69), (89, 65), (89, 68)]
    t = "GunmanGang"
    lot = (20.0, 0.0, -100.0)
    car_spots = [(lot[0] - 6, -99.5), (lot[0], -100.5), (lot[0] + 6, -99.0)]
    colours = ["Red", "Blue", "Green"]
    cars = [world.car(f"Car{i}", colours[i], (x, 0, z), 0) for i, (x, z) in enumerate(car_spots)]
    wrecks = [world.wreck(f"BurnedCar{i}", (x, 0, z), 8 * (i - 1)) for i, (x, z) in enumerate(car_spots)]
    blasts = [world.blast(f"Explosion{i}", (x, 0.4, z), 1.2) for i, (x, z) in enumerate(car_spots)]
    actors = [actor(f"Gunman{i}", t, gunmen.cell(*rc, 0.2), yaw_to(gunmen.cell(*rc), lot),
                    "heistGunmanFiring" if i % 2 == 0 else "heistGunmanWatch") for i, rc in enumerate(posts)]
    chain = {"type": "CarBlastHandler", "cars": [f"{b}/Car{i}" for i in range(3)],
             "burnedCars": [f"{b}/BurnedCar{i}" for i in range(3)],
             "explosion": [f"{b}/Explosion{i}" for i in range(3)],
             "explosion1Time": 2.5, "explosion2Time": 1.5, "explosion3Time": 8.0}
    return heist(5, "Level 5: a gang at the car park sets the cars off one after another; kill them all.", 8.0,
                 squad(t, posts, (76, 61), hunters=(0, 2, 4)), actors,
                 ((lot[0] - 15, 5.5, lot[2] + 17), (lot[0] + 1, 0.8, lot[2]), 55),
                 extra=[*cars, *wrecks, *blasts], components=[chain])


def level8():
    """The police station is under attack: an officer at the door is shot; kill the attackers, then
    carry him on along the sidewalk to the ambulance waiting beyond the next crossing."""
    b = base(8)
    t = "GunmanRobber"
    door = levels.STATION_DOOR
    posts = [(61, 24), (62, 27), (60, 29), (61, 31)]
    lying_at = levels.STATION_OFFICER
    actors = [actor(f"Gunman{i}", t, gunmen.cell(*rc, 0.2), yaw_to(gunmen.cell(*rc), door),
                    "heistGunmanFiring" if i != 2 else "heistGunmanWatch") for i, rc in enumerate(posts)]
    shot = b + "/DummyOfficers/OfficerShot"
    dummy = [officer("Officer0", (door[0] - 5, 0.15, door[2] + 0.5), 170, "officerAim"),
             officer("Officer1", (door[0] + 5, 0.15, door[2] + 0.5), 190, "officerAim"),
             officer("OfficerShot", door, 180, components=[
                 {"type": "Animation", "clip": "GotShot", "clips": ["GotShot"], "playAutomatically": False}])]
    wounded = world.lying("WoundedOfficer", *levels.beside(8), "navy")
    real = [wounded, officer("Officer0", (door[0] - 5, 0.15, door[2] + 1.2), 200, "personWorry"),
            officer("Officer1", (door[0] + 5, 0.15, door[2] + 1.2), 160, "personWave")]
    ambulance_at = (-178.0, 0.0, 3.5)
    return heist(8, "Level 8: the police station is attacked and an officer shot; kill the attackers, then carry "
                    "the officer to the ambulance.", 8.0,
                 squad(t, posts, (61, 41), hunters=(1, 3)), actors,
                 ((door[0] + 15, 4.2, door[2] - 12), (door[0] - 3, 1.3, door[2]), 55),
                 dual=True, officers=(dummy, real, shot),
                 rescue=(lying_at, (ambulance_at[0], 0, door[2] - 0.5), "AMBULANCE", "OFFICER"),
                 extra=[police_car("PatrolCar0", (door[0] - 9, 0, door[2] - 6), 60),
                        police_car("PatrolCar1", (door[0] + 10, 0, door[2] - 7), -75),
                        world.ambulance("Ambulance", ambulance_at, 90),
                        world.bystander("Paramedic", (ambulance_at[0] - 4, 0.15, door[2] + 0.5), 90, "white", "personWave")])


def level9():
    """Gunmen guard a wounded man on the sidewalk two blocks south of the hospital; his pick-up point
    is open from the start, and the sidewalk leads straight on to the hospital's corner."""
    t = "GunmanGang"
    man = levels.WOUNDED_WITNESS
    posts = [(36, 81), (38, 82), (34, 82), (39, 84)]
    actors = [actor(f"Gunman{i}", t, gunmen.cell(*rc, 0.2), yaw_to(gunmen.cell(*rc), man) + 180,
                    "heistGunmanFiring" if i in (0, 3) else "heistGunmanWatch") for i, rc in enumerate(posts)]
    return heist(9, "Level 9: gunmen guard a wounded man; kill them and carry him to the hospital.", 6.5,
                 squad(t, posts, (51, 83), hunters=(0, 2)), actors,
                 ((man[0] - 14, 5.0, man[2] - 13), (man[0] - 2, 0.8, man[2] + 2), 55),
                 dual=True, rescue=(man, (88.0, 0.0, 129.0), "HOSPITAL", "INJURED"), pick_open=True,
                 extra=[world.lying("WoundedMan", *levels.beside(9), "green"),
                        world.car("ShotUpCar", "Blue", (man[0] - 6.5, 0, man[2] + 3), 10)])


def node_at(model, names):
    """A node of a figure, found by its child names from the model's root."""
    for name in names:
        model = next(c for c in model["children"] if c["name"] == name)
    return model


def with_loot(a, kind):
    """An actor carrying loot in the left hand: a sack of money or a framed painting."""
    hand = node_at(a["children"][0], ["Hips", "Torso", "ArmL", "ForeArmL"])
    if kind == "sack":
        hand["children"].append(world.mesh("Loot", "sphere", "heistLoot", (0, -0.42, 0.06), (0.34, 0.44, 0.3)))
    else:
        hand["children"].append(world.mesh("Loot", "box", "heistPainting", (0, -0.42, 0.06), (0.08, 0.7, 0.9)))
    return a


def getaway_van(name, pos, yaw):
    return world.van(name, pos, yaw, "heistVan", "heistVanStripe", "heistVan")


def materials():
    for name, m in {"heistVan": {"color": "#2b2f36", "specular": 0.3},
                    "heistVanStripe": {"color": "#8a1c1c", "specular": 0.2},
                    "heistLoot": {"color": "#7a6a4a", "specular": 0.05},
                    "heistPainting": {"color": "#c9a43a", "specular": 0.4},
                    "heistAlarm": {"color": "#ff3020", "unlit": True},
                    "heistStone": {"color": "#d8d2c4", "specular": 0.1}}.items():
        write(os.path.join(ROOT, "materials", name + ".json"), m)


def runners(b, t, starts, kind):
    """Criminals running out of a door to the kerb with their loot, and their paths."""
    actors, paths = [], []
    for i, (points, speed) in enumerate(starts):
        paths.append(world.path(f"RunnerPath{i}", points))
        actors.append(with_loot(actor(f"Runner{i}", t, points[0], 180, "heistGunmanRunning", path=f"{b}/RunnerPath{i}",
                                      speed=speed), kind))
    return actors, paths


def level11():
    """The bank south of the plaza: robbers carry the loot out of the front door to a van while two
    of them fire down the street; then they spread round the building. No officers."""
    b = base(11)
    t = "GunmanRobber"
    dx, _, dz = cell(69, 56)
    road_z = cell(71, 56)[2]
    posts = [(63, 55), (63, 57), (69, 54), (69, 58), (66, 53), (66, 59)]
    actors, paths = runners(b, t, [([(dx - 1, 0.2, dz + 3), (dx - 1, 0.2, dz - 1), (dx + 2, 0.2, road_z + 2.5)], 3.2),
                                   ([(dx + 1, 0.2, dz + 4), (dx + 1, 0.2, dz), (dx + 3.5, 0.2, road_z + 2.5)], 3.0)],
                            "sack")
    actors += [actor("Lookout0", t, (dx - 5, 0.2, dz - 1), 200, "heistGunmanFiring"),
               actor("Lookout1", t, (dx + 6, 0.2, dz - 0.5), 150, "heistGunmanFiring")]
    alarm = world.obj("Alarm", (dx, 7.5, dz + 1.2), children=[
        world.mesh("LampL", "sphere", "heistAlarm", (-3, 0, 0), (0.5, 0.5, 0.3), shadows=False),
        world.mesh("LampR", "sphere", "heistAlarm", (3, 0, 0), (0.5, 0.5, 0.3), shadows=False)])
    return heist(11, "Level 11: robbers break out of the bank; kill them all.", 6.0,
                 squad(t, posts, (56, 61)), actors, ((dx - 7, 2.4, road_z - 1), (dx + 0.5, 1.6, dz + 1), 50),
                 extra=[*paths, getaway_van("GetawayVan", (dx + 3, 0, road_z + 0.5), 90), alarm])


def level12():
    """The museum north-east of the start: thieves carry paintings out to a van past the guards,
    who take cover and stay behind the pillars; a wounded guard lies at the kerb until the thieves
    are dead, then goes to the ambulance at the next crossing east."""
    b = base(12)
    t = "GunmanRobber"
    dx, _, dz = levels.MUSEUM
    road_z = cell(51, 66)[2]
    guard = levels.MUSEUM_GUARD
    safe = cell(50, 72)
    posts = [(50, 63), (50, 69), (52, 65), (52, 67), (49, 71)]
    actors, paths = runners(b, t, [([(dx + 1, 0.2, dz + 2), (dx + 1, 0.2, dz - 1.5), (dx + 4, 0.2, road_z + 2.4)], 2.6),
                                   ([(dx + 3, 0.2, dz + 3), (dx + 3, 0.2, dz - 1), (dx + 6, 0.2, road_z + 2.4)], 2.4)],
                            "painting")
    actors += [actor("Gunman0", t, (dx - 4, 0.2, road_z + 1), 240, "heistGunmanFiring"),
               actor("Gunman1", t, (dx + 9, 0.2, dz - 1), 200, "heistGunmanFiring")]
    dummy = [officer("GuardL", (dx - 6, 0.15, dz + 0.6), 120, "personWorry"),
             officer("GuardR", (dx + 12, 0.15, dz + 0.4), 220, "officerAim")]
    patrol = cell(51, 47)
    real = [police_car("PatrolCar", (patrol[0], 0, road_z - 1.6), 90),
            officer("Officer0", (patrol[0] - 1.5, 0.15, road_z - 4.2), 80, "personWave")]
    pillars = world.obj("Pillars", children=[world.mesh(f"Pillar{i}", "cylinder", "heistStone", (dx - 8 + i * 4, 3.2, dz + 2.2),
                                                  (0.9, 3.2, 0.9)) for i in range(5)])
    return heist(12, "Level 12: thieves raid the museum; kill them, then carry the guard out.", 6.5,
                 squad(t, posts, (51, 58)), actors, ((dx - 14, 3.0, road_z - 5), (dx + 2, 1.8, dz + 1), 50),
                 dual=True, officers=(dummy, real, None),
                 rescue=(guard, (safe[0], 0, safe[2]), "AMBULANCE", "GUARD"),
                 extra=[*paths, pillars, getaway_van("GetawayVan", (dx + 6, 0, road_z + 0.5), 90),
                        world.lying("Guard", *levels.beside(12), "navy"),
                        world.ambulance("Ambulance", (safe[0] + 8, 0, safe[2] - 3), -90),
                        world.bystander("Paramedic", (safe[0] + 6, 0.15, safe[2] + 1.5), -100, "white")])


def level13():
    """Street terror at the crossing north of the start: attackers fire on the street, people run and
    a passer-by lies hit on the crossing; officers pinned behind their car come out once it ends.
    The ambulance waits further north up the avenue."""
    b = base(13)
    t = "GunmanTerrorist"
    jx, _, jz = levels.TERROR
    victim = levels.TERROR_VICTIM
    safe = (jx, 0, cell(35, 61)[2])
    posts = [(39, 59), (39, 63), (42, 58), (42, 64), (36, 61), (44, 63)]
    actors = [actor(f"Attacker{i}", t, (jx + x, 0.2, jz + z), yaw, "heistGunmanFiring")
              for i, (x, z, yaw) in enumerate([(-4, 3, 160), (3, 4, 200), (-7, -1, 130), (6, 0, 230)])]
    paths = []
    for i, (x, z, shirt, speed) in enumerate([(-5, -6, "yellow", 4.2), (6, -4, "green", 4.6)]):
        paths.append(world.path(f"FleePath{i}", [(jx + x, 0.15, jz + z), (jx + x * 1.5, 0.15, jz - 40)]))
        actors.append(world.person(f"Fleeing{i}", (jx + x, 0.15, jz + z), 180, shirt, components=[
            {"type": "PathFollower", "path": f"{b}/FleePath{i}", "speed": speed, "orientToPath": True,
             "turnSpeed": 360, "followOnStart": True}, {"type": "Animation", "clip": "run"}]))
    dummy = [officer("Officer0", (jx + 3, 0.0, jz - 15.5), 0, "officerAim"),
             officer("Officer1", (jx + 6.5, 0.0, jz - 15.8), -10, "personWorry")]
    real = [officer("Officer0", (jx + 3, 0.0, jz - 19.5), 0, "personWave"),
            officer("Officer1", (jx + 7, 0.0, jz - 20), -10, "personWorry")]
    return heist(13, "Level 13: terror in the streets; kill the attackers, then carry the victim.", 6.0,
                 squad(t, posts, (51, 61)), actors, ((jx - 3, 2.6, jz - 24), (jx, 1.6, jz), 50),
                 dual=True, officers=(dummy, real, None), rescue=(victim, safe, "AMBULANCE", "VICTIM"),
                 extra=[*paths, police_car("PatrolCar", (jx + 4.5, 0, jz - 17.5), 80),
                        world.lying("Victim", *levels.beside(13), "red"),
                        world.ambulance("Ambulance", (safe[0] + 1.5, 0, safe[2] + 8), 180),
                        world.bystander("Paramedic", (safe[0] + 4.5, 0.15, safe[2] + 5), 200, "white")])


def level14():
    """A gang holds the low roofs on both sides of a street in the north: from up there it shoots a
    patrolling officer; a hostage lies on the north roof. Fly up to the gang or shoot it down, then
    lift the hostage off the roof to the ambulance in the street."""
    b = base(14)
    t = "GunmanGang"
    roof = levels.GANG_ROOF
    x, street_z = cell(22, 65)[0], cell(21, 65)[2]
    hostage = levels.GANG_HOSTAGE
    posts = [(14, 65, 18.2), (16, 64, 18.2), (16, 68, roof + 0.2), (18, 68, roof + 0.2), (24, 65, roof + 0.2),
             (24, 68, roof + 0.2)]
    actors = [actor(f"Gunman{i}", t, gunmen.cell(r, c, y), yaw_to(gunmen.cell(r, c), (x, 0, street_z)),
                    "heistGunmanFiring" if i % 2 == 0 else "heistGunmanWatch")
              for i, (r, c, y) in enumerate(posts[:4])]
    shot = b + "/DummyOfficers/OfficerShot"
    dummy = [officer("Officer0", (x - 10, 0.0, street_z - 2), 20, "officerAim"),
             officer("OfficerShot", (x - 5, 0.0, street_z + 1), 10, components=[
                 {"type": "Animation", "clip": "GotShot", "clips": ["GotShot"], "playAutomatically": False}])]
    real = [world.lying("WoundedOfficer", (x - 5, 0.0, street_z + 0.4), 10, "navy"),
            officer("Officer0", (x - 7, 0.0, street_z - 1), 60, "personWorry")]
    safe = (x, 0, street_z - 6)
    criminals = squad(t, [(r, c) for r, c, _ in posts], (22, 65))
    for man, (_, _, y) in zip(criminals["children"], posts):
        man["transform"]["position"][1] = y
    return heist(14, "Level 14: a gang holds the rooftops; clear the roofs, then carry the hostage down.", 7.0,
                 criminals, actors, ((x - 8, 20.0, street_z - 22), (x - 2, 5.0, street_z + 12), 60),
                 dual=True, officers=(dummy, real, shot), rescue=(hostage, safe, "AMBULANCE", "HOSTAGE"),
                 extra=[police_car("PatrolCar", (x - 12, 0, street_z + 2.5), 80),
                        world.lying("Hostage", *levels.beside(14), "yellow"),
                        world.ambulance("Ambulance", (x + 9, 0, safe[2]), -90),
                        world.bystander("Paramedic", (x + 6, 0.15, safe[2] - 3.5), -120, "white")])


HEISTS = {3: level3, 5: level5, 8: level8, 9: level9, 11: level11, 12: level12, 13: level13, 14: level14}


def main():
    clips()
    materials()
    for n, build in HEISTS.items():
        write(os.path.join(ROOT, "prefabs", f"Heist{n}.json"), build())


if __name__ == "__main__":
    main()
