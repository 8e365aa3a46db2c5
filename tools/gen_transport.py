#!/usr/bin/env python3
"""Writes the criminal-transport levels 15, 16 and 17 (assets/prefabs/MissionN.json): an opening
scene in which a gang shoots a civilian and runs off, the first civilian to carry to a drop point,
the fade through black, the gang's hideout with a second civilian, and the way to safety. The
streets the levels run along are in tools/scenekit/levels.py, with the robot's poses on them.
Run from the repository root: python3 tools/gen_transport.py
"""
import os

from datafile import write_data
from scenekit import levels
from scenekit.levels import along
from scenekit.world import (PISTOL_FLASH, SHIRTS, ambulance, bystander, camera, car, destination, flashes, lying, marker,
                            obj, path, person, pick_up, pistol, stage)

ROOT = os.path.join(os.path.dirname(__file__), "..", "assets")

# Opening scene: the shot comes delayTime - 2.5 s in, the gang runs 1 s later, 1.5 s after that
# the robot's camera takes over.
DELAY_TIME = 6.0
SHOT_AT = DELAY_TIME - 2.5
# The shooter's muzzle blinks at each round of the burst that drops the civilian.
SHOTS = (SHOT_AT, round(SHOT_AT + 0.2, 2))
FADE = {"fadeAmount": 0.1, "fadeDelay": 0.05}

SHIRTS.update({"hoodie": "transportHoodie", "leather": "transportLeather"})


def write(path, data):
    write_data(path, data, tool=__file__)


base = levels.mission


def materials():
    for name, m in {
        "transportHoodie": {"color": "#1d1f24", "specular": 0.05},
        "transportLeather": {"color": "#3a2618", "specular": 0.25},
    }.items():
        write(os.path.join(ROOT, "materials", name + ".json"), m)


def clips():
    """The gunman of the opening: raises the pistol, fires a burst as the civilian falls."""
    write(os.path.join(ROOT, "anim", "transportAim.clip.json"), {
        "name": "transportAim", "wrapMode": "ClampForever", "length": SHOT_AT + 0.5,
        "comment": "A gang member levels a pistol at a civilian and fires; the \"Play\" event sounds the shots.",
        "tracks": [
            {"path": "Model/ArmR", "interpolation": "Smooth",
             "euler": [[0, 0, 0, 0], [SHOT_AT - 1.2, -85, 0, 0], [SHOT_AT, -88, 0, 0], [SHOT_AT + 0.08, -100, 0, 0],
                       [SHOT_AT + 0.25, -88, 0, 0]]},
            {"path": "Model/ArmL", "euler": [[0, 0, 0, 0], [SHOT_AT - 1.2, -60, 0, 20]]},
            {"path": "Model/ArmR/" + PISTOL_FLASH, "scale": flashes(SHOTS, (0.12, 0.12, 0.22), SHOT_AT + 0.5)},
        ],
        "events": [{"time": round(SHOT_AT - 0.05, 2), "operation": "Play"}]})


def armed(model):
    """A pistol in the right hand of a person model."""
    for limb in model["children"]:
        if limb["name"] == "ArmR":
            limb["children"].append(pistol())
    return model


def gangster(name, pos, yaw, shirt, route=None, shooter=False):
    """A gang member of the opening scene: a runner has a path and the "run" clip; the shooter
    also aims and fires."""
    comps = []
    if route:
        comps.append({"type": "PathFollower", "path": route, "speed": 7, "orientToPath": True, "turnSpeed": 540})
    clip_list = ["run"] + (["transportAim"] if shooter else [])
    comps.append({"type": "Animation", "clip": clip_list[-1], "clips": clip_list, "playAutomatically": shooter})
    if shooter:
        comps.append({"type": "AudioSource", "clip": "enemyFire", "volume": 0.9, "playOnAwake": False})
    p = person(name, pos, yaw, shirt, components=comps)
    armed(p["children"][0])
    return p


def victim(name, pos, yaw, shirt):
    """The civilian who is shot: stands until "GotShot" plays."""
    return person(name, pos, yaw, shirt, components=[{"type": "Animation", "clips": ["GotShot"],
                                                      "playAutomatically": False}])


def drop_point(b, pos, caption):
    me = b + "/DropPoint"
    return marker("DropPoint", pos, "drop", {"type": "DropPerson", "mapPoint": me + "/MapPoint", "_path": me},
                  radius=4.5, height=12, active=False, caption=caption,
                  comment="Where the first civilian is handed over; the screen fades through black here.")


def second_pick_up(b, pose_pos, yaw, final):
    """The second pick-up point stands where the robot is put to lift the civilian: its transform
    is the pose, the civilian lies 2.3 m ahead of it."""
    p = pick_up(b, pose_pos, final, caption="HOSTAGE")
    p["name"] = "PickUp2"
    p["transform"]["rotation"] = [0, yaw, 0]
    handler = p["components"][1]
    handler["mapPoint"] = b + "/PickUp2/MapPoint"
    p["children"][2]["children"][0]["components"][2]["target"] = b + "/PickUp2"
    return p


def fade_ui():
    return obj("FadeUi", components=[{"type": "Canvas", "sortingOrder": 14}], children=[
        obj("BlackImage", active=False, components=[
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "Image", "color": "#000000FF", "raycastTarget": False}])])


def squad(template, posts, yaw):
    return [{"prefab": template, "name": f"Gunman{i}", "transform": {"position": [round(v, 2) for v in p],
                                                                      "rotation": [0, yaw, 0]}}
            for i, p in enumerate(posts)]


def transport(n, comment, street, heading, layout, criminals, destination_caption, hideout_props=()):
    """One level on a straight street at z = street[1], running from x = street[0] towards `heading`
    (+1 east, -1 west). `layout` gives the distances along it: the shooting, the drop point, the
    hideout and the final destination."""
    b = base(n)
    yaw = 90 if heading > 0 else -90
    at = lambda d, s=0.0, y=0.0: along(street, heading, d, s, y)
    shot, drop, hide, final = layout["shot"], layout["drop"], layout["hideout"], layout["final"]
    civ1 = at(shot, 1.0)
    civ2 = at(hide + 6, 0.5)
    pose2 = at(hide + 6 - 2.3, 0.5, 0.3)
    run1 = [at(shot + 6, -1.5), at(shot + 20, -3), at(shot + 90, -3)]
    run2 = [at(shot + 7, 2.5), at(shot + 22, 4), at(shot + 90, 4)]
    cam = at(shot - 5, -7.5, 2.6)
    handler = {"type": "TriosLevelHandler", "cutSceneCam": b + "/CutSceneCam", "dummyCriminals": b + "/Gang",
               "dummyCivilians": b + "/Passers", "pickingPosition1": b + "/PickUp", "realCivilian": b + "/Civilian",
               "realCriminals": b + "/Criminals", "pickingPosition2": b + "/PickUp2", "realCivilian2": b + "/Civilian2",
               "delayTime": DELAY_TIME, **FADE, "blackImage": b + "/FadeUi/BlackImage:Image"}
    return obj("Mission", comment=comment, components=[handler], children=[
        camera("CutSceneCam", cam, at(shot + 3, 0, 1.1), fov=55,
               staged=stage(at(shot + 3), shooters=[b + "/Gang/Runner1/Model/ArmR/" + PISTOL_FLASH],
                            victims=[b + "/Passers/Victim"])),
        path("EscapeRoute1", run1),
        path("EscapeRoute2", run2),
        obj("Gang", active=False, children=[
            gangster("Runner1", at(shot + 5, -1.5), yaw + 180, "hoodie", b + "/EscapeRoute1", shooter=True),
            gangster("Runner2", at(shot + 6, 2.5), yaw + 180 + 20, "leather", b + "/EscapeRoute2"),
        ]),
        obj("Passers", children=[
            victim("Victim", civ1, yaw, "yellow"),
            bystander("Witness", at(shot - 6, 9.5, 0.15), yaw - 150, "green", "personWorry"),
            bystander("Caller", at(shot - 3, -9.5, 0.15), yaw - 20, "red", "personWave"),
        ]),
        lying("Civilian", *levels.beside(n), "yellow", active=False),
        pick_up(b, civ1, b + "/DropPoint", caption="SHOT"),
        drop_point(b, at(drop, 0), "AMBULANCE"),
        ambulance("DropAmbulance", at(drop, 7.5), yaw),
        bystander("Paramedic", at(drop - 2, 5.5, 0.15), yaw + 180, "white", "personWave"),
        criminals(b, at, yaw),
        lying("Civilian2", civ2, yaw - 80, "blue", active=False),
        second_pick_up(b, pose2, yaw, b + "/Destination"),
        destination(b, at(final, 0), destination_caption, radius=5.0),
        ambulance("RescueAmbulance", at(final, 7.5), yaw + 180),
        *hideout_props,
        fade_ui(),
    ])


def gunmen(template, offsets):
    """The gang waiting at the hideout, facing the way the robot comes."""
    def build(b, at, yaw):
        posts = [at(d, s, 0.2) for d, s in offsets]
        return obj("Criminals", active=False, children=squad(template, posts, yaw + 180))
    return build


def level15():
    """Criminal on the loose: a shooting on the avenue east of the start; the gang holes up
    further east with a second civilian."""
    street, heading, layout = levels.STREETS[15]
    return transport(15, "Level 15: a gang shoots a civilian and runs; carry the civilian to the ambulance, fight the "
                         "gang at its hideout, carry its hostage out.", street, heading, layout,
                     gunmen("GunmanGang", [(114, -3), (118, 3.5), (124, -1)]), "AMBULANCE",
                     [car("HideoutCar", "Black", along(street, heading, 128, 5), 0)])


def level16():
    """War dogs: the same on the avenue south of the plaza; the pack charges the robot as soon as it shows."""
    street, heading, layout = levels.STREETS[16]
    return transport(16, "Level 16: the war dogs shoot a civilian and scatter; carry the civilian to the ambulance, "
                         "break the pack, carry its hostage out.", street, heading, layout,
                     gunmen("GunmanRobberHunter", [(130, -3.5), (133, 3), (139, -1), (143, 3.5)]), "AMBULANCE",
                     [car("PackCarA", "Red", along(street, heading, 148, 5.5), 10),
                      car("PackCarB", "White", along(street, heading, 150, -5.5), -170)])


def killing_spree_waves(b, at, yaw):
    """Level 17's killers come in waves: the first one appears at the fade and announces its size;
    the laboratory's guards bring every wave after it."""
    spawns = [at(d, s, 0.2) for d, s in [(140, -3), (144, 3), (150, 0), (156, -4), (156, 4), (162, 0)]]
    return obj("Criminals", active=False, comment="The killers, in waves from the street by the laboratory.",
               components=[{"type": "RobotBattleHandler", "enemyPrefab": "prefab:GunmanGangHunter",
                            "spawnPositions": [f"{b}/Criminals/Spawn{i}" for i in range(len(spawns))],
                            "minimumEnemiesToSpawn": 3, "maximumEnemiesToSpawn": 5, "lastSpawnPosition": [0] * 4,
                            "newPositions": [0] * 4, "group2ActiveTime": 0.5, "cutSceneLength": 1.0}],
               children=[obj(f"Spawn{i}", p, (0, yaw + 180, 0)) for i, p in enumerate(spawns)])


def level17():
    """Killing spree: on the street south of the laboratory, heading west; after the first
    civilian the killers keep coming."""
    street, heading, layout = levels.STREETS[17]
    return transport(17, "Level 17: a killing spree by the laboratory; carry the first victim to the ambulance, then "
                         "hold the street against the killers, wave after wave.", street, heading, layout,
                     killing_spree_waves, "AMBULANCE")


MISSIONS = {15: level15, 16: level16, 17: level17}


def main():
    materials()
    clips()
    for n, build in MISSIONS.items():
        write(os.path.join(ROOT, "prefabs", f"Mission{n}.json"), build())


if __name__ == "__main__":
    main()
