#!/usr/bin/env python3
"""Writes the mission content: the people of the missions (prefabs, clips, the walker's animator),
the rescue markers (pick-up point, destination, mini-map blips), fire, smoke and blast effects,
and one prefab per mission level (assets/prefabs/MissionN.json) that tools/gen_gameplay_scene.py
puts under the level's description. Also holds the robot's start and pick-up poses per level,
which the gameplay generator reads. Run from the repository root: python3 tools/gen_missions.py
"""
import math
import os
from datafile import write_data

ROOT = os.path.join(os.path.dirname(__file__), "..", "assets")
ROBOT = "/Robot"
HAND = "/Robot/Model/RootBone/Hips/Pelvis/Torso/LeftArm/LeftForeArm/LeftHand/HandPoint/PersonInHand"
RADAR = "/Hud/Map/Radar:RectTransform"
VIEW = "/MainCamera"


def cell(row, col, y=0.0):
    """The centre of a cell of the downtown map (123 x 123 cells of 4 m, centred on the origin)."""
    return [round((col + 0.5 - 61.5) * 4, 2), y, round((61.5 - row - 0.5) * 4, 2)]


def look(frm, to):
    """Euler angles of a view from `frm` towards `to` (pitch down is positive)."""
    dx, dy, dz = (to[i] - frm[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    return [round(pitch, 1), round(yaw, 1), 0]


def tr(pos=None, rot=None, scale=None):
    t = {}
    if pos is not None:
        t["position"] = [round(v, 3) for v in pos]
    if rot is not None:
        t["rotation"] = [round(v, 2) for v in rot]
    if scale is not None:
        t["scale"] = list(scale)
    return t


def obj(name, pos=None, rot=None, scale=None, components=(), children=(), active=True, comment=None, tag=None):
    o = {"name": name}
    if comment:
        o["comment"] = comment
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    t = tr(pos, rot, scale)
    if t:
        o["transform"] = t
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def mesh(name, kind, mat, pos, scale, rot=None, renderer="MeshRenderer", shadows=True):
    c = {"type": renderer, "mesh": kind, "material": mat}
    if not shadows:
        c["castShadows"] = False
    return obj(name, pos, rot, scale, [c])


def write(path, data, tool=__file__):
    """Writes a data file; generators that build on this one pass their own file as `tool`."""
    write_data(path, data, tool=tool)


# ---------------------------------------------------------------------------------------------
# People: the civilians' build (boxes and a sphere head) under a Model node that clips may turn.

SHIRTS = {"blue": "cityShirtBlue", "red": "cityShirtRed", "green": "cityShirtGreen", "yellow": "cityShirtYellow",
          "white": "missionWhiteCoat", "navy": "missionNavy", "fire": "missionFireCoat"}


def limb(name, pos, part, mat, scale, rot=None):
    return obj(name, pos, rot, children=[mesh(part, "box", mat, (0, -scale[1] / 2, 0), scale)])


def person_model(shirt, pose=None):
    pose = pose or {}
    mat = SHIRTS[shirt]
    return obj("Model", pose.get("model", (0, 0, 0)), pose.get("modelRot"), children=[
        obj("Body", (0, 1.05, 0), children=[
            mesh("Torso", "box", mat, (0, 0.28, 0), (0.44, 0.62, 0.24)),
            mesh("Head", "sphere", "citySkin", (0, 0.75, 0), (0.27, 0.29, 0.27)),
            mesh("Hair", "sphere", "cityTrousers", (0, 0.83, -0.03), (0.26, 0.16, 0.25)),
        ]),
        limb("LegL", (-0.11, 0.95, 0), "Leg", "cityTrousers", (0.17, 0.92, 0.2), pose.get("legL")),
        limb("LegR", (0.11, 0.95, 0), "Leg", "cityTrousers", (0.17, 0.92, 0.2), pose.get("legR")),
        limb("ArmL", (-0.29, 1.58, 0), "Arm", mat, (0.12, 0.6, 0.14), pose.get("armL")),
        limb("ArmR", (0.29, 1.58, 0), "Arm", mat, (0.12, 0.6, 0.14), pose.get("armR")),
    ])


LYING = {"model": (0, 0.14, 0), "modelRot": (-90, 0, 0), "armL": (0, 0, -55), "armR": (0, 0, 35),
         "legL": (0, 0, -8), "legR": (0, 0, 12)}
SITTING = {"model": (0, -0.45, 0), "legL": (-85, 0, 0), "legR": (-80, 0, 0), "armL": (-20, 0, -10), "armR": (-30, 0, 8)}


def person(name, pos, yaw, shirt, pose=None, active=True, components=(), comment=None):
    return obj(name, pos, (0, yaw, 0), components=components, children=[person_model(shirt, pose)], active=active,
               comment=comment)


def lying(name, pos, yaw, shirt="blue", active=True):
    """An injured person on the ground, with a dark stain under them."""
    p = person(name, pos, yaw, shirt, LYING, active, comment="An injured person lying on their back.")
    p["children"].append(mesh("Stain", "cylinder", "missionStain", (0, 0.02, -0.9), (1.4, 0.01, 1.1), shadows=False))
    return p


def bystander(name, pos, yaw, shirt, clip="personWave"):
    return person(name, pos, yaw, shirt, components=[{"type": "Animation", "clip": clip}])


def walker(name, pos, yaw, shirt, path, speed):
    """A pedestrian with a path follower and the walker's animator (bool "Stumble")."""
    return person(name, pos, yaw, shirt, components=[
        {"type": "PathFollower", "path": path, "speed": speed, "orientToPath": True, "turnSpeed": 360},
        {"type": "Animator", "runtimeAnimatorController": "personWalker"}])


def swing(path, amount, period):
    h = period / 2
    return {"path": path, "interpolation": "Smooth", "euler": [[0, amount, 0, 0], [h, -amount, 0, 0], [period, amount, 0, 0]]}


def clips():
    """The people's clips, by node path below the person (Model and its limbs)."""
    walk = {"name": "personWalk", "wrapMode": "Loop", "length": 0.9,
            "comment": "A walk: legs and arms swing, the body bobs.",
            "tracks": [swing("Model/LegL", 28, 0.9), swing("Model/LegR", -28, 0.9), swing("Model/ArmL", -22, 0.9),
                       swing("Model/ArmR", 22, 0.9),
                       {"path": "Model/Body", "interpolation": "Smooth",
                        "position": [[0, 0, 1.05, 0], [0.225, 0, 1.09, 0], [0.45, 0, 1.05, 0], [0.675, 0, 1.09, 0],
                                     [0.9, 0, 1.05, 0]]}]}
    run = {"name": "run", "wrapMode": "Loop", "length": 0.6,
           "comment": "Running away: long strides, arms pumping, the body leaning forward.",
           "tracks": [swing("Model/LegL", 48, 0.6), swing("Model/LegR", -48, 0.6), swing("Model/ArmL", -50, 0.6),
                      swing("Model/ArmR", 50, 0.6),
                      {"path": "Model", "euler": [[0, 12, 0, 0], [0.6, 12, 0, 0]]}]}

    def fall(name, comment, hit_time, arms):
        # Knocked over backwards: the body turns about the feet and lands flat, arms thrown out.
        t0, t1 = hit_time, hit_time + 0.55
        return {"name": name, "wrapMode": "ClampForever", "length": t1 + 0.4, "comment": comment,
                "tracks": [
                    {"path": "Model", "interpolation": "Smooth",
                     "euler": [[0, 0, 0, 0], [t0, -8, 0, 0], [t1, -90, 0, 0], [t1 + 0.15, -84, 0, 0], [t1 + 0.4, -90, 0, 0]],
                     "position": [[0, 0, 0, 0], [t0, 0, 0, -0.1], [t1, 0, 0.14, -0.6], [t1 + 0.4, 0, 0.14, -0.6]]},
                    {"path": "Model/ArmL", "euler": [[0, 0, 0, 0], [t0, -arms, 0, -20], [t1, 0, 0, -55]]},
                    {"path": "Model/ArmR", "euler": [[0, 0, 0, 0], [t0, -arms, 0, 20], [t1, 0, 0, 35]]},
                    {"path": "Model/LegL", "euler": [[0, 0, 0, 0], [t1, -25, 0, -8], [t1 + 0.4, 0, 0, -8]]},
                    {"path": "Model/LegR", "euler": [[0, 0, 0, 0], [t1, 20, 0, 12], [t1 + 0.4, 0, 0, 12]]},
                ]}

    stumble = fall("personStumble", "Hit by a car: thrown back onto the road, lying still.", 0.05, 60)
    shot = fall("GotShot", "Shot: staggers, clutches the chest and falls on their back.", 0.35, 110)
    shot["tracks"].append({"path": "Model/Body", "euler": [[0, 0, 0, 0], [0.2, 14, 0, 0], [0.4, 0, 0, 0]]})
    wave = {"name": "personWave", "wrapMode": "Loop", "length": 1.2,
            "comment": "Waving for help with the right arm raised.",
            "tracks": [{"path": "Model/ArmR", "interpolation": "Smooth",
                        "euler": [[0, 0, 0, 160], [0.6, 0, 0, 130], [1.2, 0, 0, 160]]},
                       {"path": "Model/ArmL", "euler": [[0, 0, 0, -10], [1.2, 0, 0, -10]]}]}
    worry = {"name": "personWorry", "wrapMode": "Loop", "length": 2.4,
             "comment": "Standing by, hands to the head, shifting weight.",
             "tracks": [{"path": "Model/ArmL", "interpolation": "Smooth",
                         "euler": [[0, -150, 0, -30], [1.2, -140, 0, -34], [2.4, -150, 0, -30]]},
                        {"path": "Model/ArmR", "interpolation": "Smooth",
                         "euler": [[0, -150, 0, 30], [1.2, -140, 0, 34], [2.4, -150, 0, 30]]},
                        {"path": "Model", "interpolation": "Smooth",
                         "euler": [[0, 0, 0, -3], [1.2, 0, 0, 3], [2.4, 0, 0, -3]]}]}
    for c in (walk, run, stumble, shot, wave, worry):
        write(os.path.join(ROOT, "anim", c["name"] + ".clip.json"), c)
    write(os.path.join(ROOT, "anim", "tutorialPulse.controller.json"), {
        "comment": "The tutorial's joystick beckons once the car at the junction has stopped.",
        "layers": [{"name": "Base Layer", "defaultState": "Pulse", "states": [{"name": "Pulse", "clip": "menuPulse"}]}]})
    write(os.path.join(ROOT, "anim", "personWalker.controller.json"), {
        "comment": "The pedestrian of the hit-and-run scene: walks until \"Stumble\" is set, then falls and lies.",
        "parameters": [{"name": "Stumble", "type": "Bool"}],
        "layers": [{"name": "Base Layer", "defaultState": "Walk",
                    "states": [{"name": "Walk", "clip": "personWalk"}, {"name": "Stumble", "clip": "personStumble"}],
                    "transitions": [{"from": "Walk", "to": "Stumble", "duration": 0.08,
                                     "conditions": [{"parameter": "Stumble", "mode": "If"}]}]}]})


# ---------------------------------------------------------------------------------------------
# Materials and effects.

def materials():
    mats = {
        "missionWhiteCoat": {"color": "#e8ecef", "specular": 0.05},
        "missionNavy": {"color": "#23314f", "specular": 0.05},
        "missionFireCoat": {"color": "#b8861c", "specular": 0.1},
        "missionStain": {"color": "#5a1010a0", "unlit": True, "blend": "Transparent"},
        "missionPickUpGlow": {"color": "#ff6a3070", "unlit": True, "blend": "Additive"},
        "missionPickUpRing": {"color": "#ff8040", "unlit": True, "blend": "Additive"},
        "missionDestinationGlow": {"color": "#30ff8060", "unlit": True, "blend": "Additive"},
        "missionDestinationRing": {"color": "#40ff90", "unlit": True, "blend": "Additive"},
        "missionTutorialGlow": {"color": "#40b8ff60", "unlit": True, "blend": "Additive"},
        "missionTutorialRing": {"color": "#60c8ff", "unlit": True, "blend": "Additive"},
        "missionFire": {"color": "#ff9a30", "mainTexture": "particle", "unlit": True, "blend": "Additive"},
        "missionSmoke": {"color": "#606060", "mainTexture": "particle", "unlit": True, "blend": "Transparent"},
        "missionBurnt": {"color": "#1e1b19", "specular": 0.02},
        "missionAmbulance": {"color": "#f4f4f2", "specular": 0.3},
        "missionAmbulanceStripe": {"color": "#d82828", "specular": 0.2},
        "missionFireTruck": {"color": "#c81e1e", "specular": 0.3},
        "missionChrome": {"color": "#c8ccd0", "specular": 0.6},
        "missionSiren": {"color": "#3070ff", "unlit": True},
        "missionPump": {"color": "#e0e0e0", "specular": 0.2},
    }
    for name, m in mats.items():
        write(os.path.join(ROOT, "materials", name + ".json"), m)


def fire(name, pos, size=1.0, active=True, smoke=True):
    """Flames licking up with dark smoke rising above them."""
    kids = [obj("Flames", (0, 0, 0), (-90, 0, 0), components=[{
        "type": "ParticleSystem", "rateOverTime": 45 * size, "startLifetime": 0.9, "startSpeed": 2.4 * size,
        "startSize": 1.3 * size, "startColor": "#ffb040", "startRandomness": 0.45, "sizeOverLifetime": [0.8, 1.1, 0.3],
        "colorOverLifetime": ["#fff0b0", "#ff8020d0", "#a0200000"], "gravity": -1.5, "shape": "Cone",
        "shapeAngle": 16, "shapeRadius": 0.9 * size, "maxParticles": 140, "simulationSpace": "World",
        "material": "missionFire"}])]
    if smoke:
        kids.append(obj("Smoke", (0, 1.6 * size, 0), (-90, 0, 0), components=[{
            "type": "ParticleSystem", "rateOverTime": 12 * size, "startLifetime": 4.5, "startSpeed": 2.2 * size,
            "startSize": 2.2 * size, "startColor": "#303030b0", "startRandomness": 0.4, "sizeOverLifetime": [0.6, 1.6, 3.0],
            "colorOverLifetime": ["#383838c0", "#2a2a2a80", "#20202000"], "shape": "Cone", "shapeAngle": 14,
            "shapeRadius": 0.8 * size, "maxParticles": 90, "simulationSpace": "World", "material": "missionSmoke"}]))
    return obj(name, pos, children=kids, active=active)


def blast(name, pos, size=1.0, active=False):
    """An explosion: one burst of fire and a rolling cloud of smoke, then lingering flames."""
    return obj(name, pos, active=active, children=[
        obj("Burst", (0, 0.5, 0), (-90, 0, 0), components=[{
            "type": "ParticleSystem", "looping": False, "duration": 0.4, "rateOverTime": 0,
            "bursts": [[0, int(70 * size)], [0.12, int(40 * size)]], "startLifetime": 0.9, "startSpeed": 9 * size,
            "startSize": 2.4 * size, "startColor": "#ffc060", "startRandomness": 0.5, "sizeOverLifetime": [0.5, 1.6, 2.2],
            "colorOverLifetime": ["#ffffd0", "#ff7010e0", "#40100000"], "drag": 2.5, "shape": "Sphere",
            "shapeRadius": 0.8 * size, "maxParticles": 160, "simulationSpace": "World", "material": "missionFire"}]),
        obj("Cloud", (0, 1.5, 0), (-90, 0, 0), components=[{
            "type": "ParticleSystem", "looping": False, "duration": 1.0, "rateOverTime": 0,
            "bursts": [[0.1, int(30 * size)]], "startLifetime": 3.5, "startSpeed": 4 * size, "startSize": 3.5 * size,
            "startColor": "#282828c0", "startRandomness": 0.5, "sizeOverLifetime": [0.6, 1.8, 2.6],
            "colorOverLifetime": ["#403830d0", "#2a2a2a90", "#1a1a1a00"], "drag": 1.5, "gravity": -0.6,
            "shape": "Sphere", "shapeRadius": 1.0 * size, "maxParticles": 60, "simulationSpace": "World",
            "material": "missionSmoke"}]),
        fire("Flames", (0, 0.2, 0), 0.8 * size),
    ])


# ---------------------------------------------------------------------------------------------
# Vehicles built from the city's cars, and the mission's own ambulance and fire engine.

def car(name, colour, pos, yaw, path=None, speed=9, follow=False, active=True):
    o = {"prefab": "Car" + colour, "name": name, "transform": tr(pos, (0, yaw, 0))}
    if not active:
        o["active"] = False
    o["components"] = [{"type": "PathFollower", "path": path, "speed": speed, "followOnStart": follow}]
    return o


def wheels(path):
    return [f"{path}/Wheel{w}:Animation" for w in ("FL", "FR", "RL", "RR")]


def wreck(name, pos, yaw, active=False, burning=True):
    """A burnt-out car: a crumpled black shell with flames and smoke."""
    kids = [mesh("Body", "box", "missionBurnt", (0, 0.6, 0), (1.8, 0.7, 4.0), (4, 0, 3)),
            mesh("Cabin", "box", "missionBurnt", (0.1, 1.1, -0.3), (1.5, 0.45, 1.9), (8, 6, -6)),
            mesh("WheelFL", "cylinder", "cityTyre", (-0.85, 0.35, 1.3), (0.7, 0.12, 0.7), (0, 0, 90)),
            mesh("WheelRR", "cylinder", "cityTyre", (0.85, 0.35, -1.3), (0.7, 0.12, 0.7), (0, 0, 90))]
    if burning:
        kids.append(fire("Fire", (0, 1.0, 0.8), 0.7))
    return obj(name, pos, (0, yaw, 0), children=kids, active=active,
               components=[{"type": "BoxCollider", "center": [0, 0.7, 0], "size": [1.8, 1.4, 4.0]}])


def van(name, pos, yaw, body, stripe, siren_colour, path=None, speed=9, active=True, ladder=False, follow=True):
    """A boxy emergency vehicle with spinning wheels, a coloured band and roof lights."""
    kids = [mesh("Body", "box", body, (0, 1.3, 0), (2.2, 1.9, 5.6)),
            mesh("Cab", "box", body, (0, 1.0, 3.2), (2.1, 1.4, 1.0)),
            mesh("Windscreen", "box", "cityCarGlass", (0, 1.5, 3.72), (1.9, 0.6, 0.05)),
            mesh("Stripe", "box", stripe, (0, 1.1, 0.2), (2.24, 0.3, 5.64)),
            mesh("SirenL", "box", "missionSiren", (-0.5, 2.33, 2.4), (0.5, 0.16, 0.3)),
            mesh("SirenR", "box", "missionAmbulanceStripe", (0.5, 2.33, 2.4), (0.5, 0.16, 0.3))]
    if ladder:
        kids.append(mesh("Ladder", "box", "missionChrome", (0, 2.5, -0.4), (0.7, 0.2, 5.2), (-6, 0, 0)))
    for w, (x, z) in {"FL": (-1.0, 2.2), "FR": (1.0, 2.2), "RL": (-1.0, -2.0), "RR": (1.0, -2.0)}.items():
        kids.append(obj("Wheel" + w, (x, 0.42, z), components=[{"type": "Animation", "clip": "CityWheelSpin"}],
                        children=[mesh("Tyre", "cylinder", "cityTyre", (0, 0, 0), (0.84, 0.18, 0.84), (0, 0, 90))]))
    comps = [{"type": "BoxCollider", "center": [0, 1.3, 0.3], "size": [2.2, 2.4, 6.6]}]
    if path:
        comps.insert(0, {"type": "PathFollower", "path": path, "speed": speed, "orientToPath": True, "turnSpeed": 120,
                         "followOnStart": follow})
    return obj(name, pos, (0, yaw, 0), components=comps, children=kids, active=active)


def ambulance(name, pos, yaw, **kw):
    return van(name, pos, yaw, "missionAmbulance", "missionAmbulanceStripe", "missionSiren", **kw)


def fire_engine(name, pos, yaw, **kw):
    return van(name, pos, yaw, "missionFireTruck", "missionChrome", "missionSiren", ladder=True, **kw)


def path(name, points):
    return obj(name, components=[{"type": "WaypointPath", "points": [list(p) for p in points]}])


def camera(name, pos, target, fov=50):
    return obj(name, pos, look(pos, target), comment="The opening scene's camera: drawn over the robot's while active.",
               components=[{"type": "Camera", "depth": 5, "fieldOfView": fov, "nearClipPlane": 0.3, "farClipPlane": 600}])


# ---------------------------------------------------------------------------------------------
# Rescue markers: a glowing ring on the ground (child 0), a light column that is seen from afar
# (child 1, a skinned mesh hidden on arrival) and the point's blip on the mini-map (child 2).

def blip(target, colour, sprite, caption, range_m=140):
    return obj("MapPoint", components=[{"type": "Canvas", "sortingOrder": 11}], children=[
        obj("Blip", components=[
            {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "sizeDelta": [30, 30]},
            {"type": "Image", "color": colour, "sprite": "circle", "raycastTarget": False},
            {"type": "MapMarker", "target": target, "player": ROBOT, "view": VIEW, "mapArea": RADAR, "range": range_m,
             "radius": 80}],
            children=[
                obj("Icon", components=[
                    {"type": "RectTransform", "sizeDelta": [20, 20]},
                    {"type": "Image", "color": "#FFFFFF", "sprite": sprite, "raycastTarget": False, "preserveAspect": True}]),
                obj("Caption", components=[
                    {"type": "RectTransform", "anchoredPosition": [0, -24], "sizeDelta": [120, 20]},
                    {"type": "Text", "text": caption, "fontSize": 15, "color": "#FFFFFF", "alignment": "MiddleCenter",
                     "fontStyle": "Bold"}]),
            ])])


def marker(name, pos, kind, handler, radius=3.0, height=9.0, active=True, caption="", blip_colour=None, comment=None):
    glow, ring, sprite = {"pick": ("missionPickUpGlow", "missionPickUpRing", "icon_plus"),
                          "drop": ("missionDestinationGlow", "missionDestinationRing", "icon_check"),
                          "tutorial": ("missionTutorialGlow", "missionTutorialRing", "icon_up")}[kind]
    colour = blip_colour or {"pick": "#EB4D4B", "drop": "#2ECC71", "tutorial": "#2F80ED"}[kind]
    me = handler.pop("_path")
    comps = [{"type": "BoxCollider", "isTrigger": True, "center": [0, height / 2, 0],
              "size": [radius * 2, height, radius * 2]}, handler]
    return obj(name, pos, components=comps, active=active, comment=comment, children=[
        mesh("Ring", "cylinder", ring, (0, 0.05, 0), (radius * 2, 0.02, radius * 2), shadows=False),
        mesh("Beacon", "cylinder", glow, (0, 30, 0), (radius * 0.7, 30, radius * 0.7), renderer="SkinnedMeshRenderer",
             shadows=False),
        blip(me, colour, sprite, caption),
    ])


def pick_up(base, pos, final, active=False, caption="INJURED", height=9.0):
    me = base + "/PickUp"
    return marker("PickUp", pos, "pick", {"type": "PickUpHandler", "finalSpot": final, "mapPoint": me + "/MapPoint",
                                          "_path": me}, active=active, caption=caption, height=height,
                  comment="The person to rescue: the robot that walks or flies in is put in the pick-up pose.")


def destination(base, pos, caption, radius=4.0):
    me = base + "/Destination"
    return marker("Destination", pos, "drop", {"type": "FinalSpotHandler", "mapPoint": me + "/MapPoint", "_path": me},
                  radius=radius, height=10, active=False, caption=caption,
                  comment="Where the carried person is brought; shown once the person is reached.")


def pose(name, pos, yaw):
    return obj(name, pos, (0, yaw, 0))


# ---------------------------------------------------------------------------------------------
# The levels. Each mission prefab is placed at the origin under /LevelHandler/LevelN as "Mission".

HOSPITAL_DOOR = cell(29, 86)[0], 0.0, cell(29, 86)[2] - 1.0
POSES = {}


def base(n):
    return f"/LevelHandler/Level{n}/Mission"


def level2():
    """Hit and run: a pedestrian crossing at the junction east of the start is hit by a car."""
    b = base(2)
    x, z = cell(51, 81)[0] - 2, cell(51, 81)[2] - 1.6
    walk_from = (x, 0.15, cell(49, 81)[2])
    walk_speed = 1.75
    walk_time = round((walk_from[2] - z) / walk_speed, 2)
    hit_at = 0.5 + walk_time
    car_speed = 10
    car_x0 = x - 2.4 - car_speed * hit_at
    POSES[2] = {"start": (cell(51, 63, 0.5), 180), "pick": ((x, 0.3, z - 2.3), 0)}
    return obj("Mission", comment="Level 2: a pedestrian is hit by a car; carry them to the hospital.", components=[{
        "type": "PersonHitHandler", "walkingPerson": b + "/Walker", "pickingSpot": b + "/PickUp",
        "cutSceneCam": b + "/CutSceneCam", "wheelAnims": wheels(b + "/HitCar"), "hitDelay": walk_time,
        "walkingDelay": 0.5, "realInjuredPerson": b + "/Injured", "trafficCar": "/City/Traffic/Car5",
        "hittingCar": b + "/HitCar:PathFollower"}], children=[
        path("WalkerPath", [walk_from, (x, 0.15, z - 12)]),
        walker("Walker", walk_from, 180, "yellow", b + "/WalkerPath", walk_speed),
        path("CarPath", [(car_x0, 0, z), (x + 80, 0, z)]),
        car("HitCar", "Blue", (car_x0, 0, z), 90, b + "/CarPath", car_speed, follow=True),
        lying("Injured", (x, 0.0, z), 100, "yellow", active=False),
        bystander("Witness", (x + 9, 0.15, z + 10.5), 200, "green", "personWorry"),
        bystander("Caller", (x - 9, 0.15, z - 8), 20, "red", "personWave"),
        camera("CutSceneCam", (x - 13, 3.4, z - 11), (x - 1, 1.0, z + 2)),
        pick_up(b, (x, 0, z), b + "/Destination"),
        destination(b, HOSPITAL_DOOR, "HOSPITAL", radius=5.0),
    ])


def level4():
    """A crash at the junction north of the start: a car runs into another one's side."""
    b = base(4)
    jx, jz = cell(41, 71)[0], cell(41, 71)[2]
    time_delay, time_of_hit, speed = 1.2, 3.0, 12
    slow_x0 = jx - 2.4 - speed * time_of_hit
    driver = (jx + 2.0, 0.0, jz - 3.5)
    POSES[4] = {"start": (cell(51, 71, 0.5), 0), "pick": ((driver[0], 0.3, driver[2] - 2.3), 0)}
    return obj("Mission", comment="Level 4: two cars crash; carry the injured driver to the hospital.", components=[{
        "type": "AccidentHandler", "fastCar": b + "/FastCar", "slowCar": b + "/SlowCar", "hitParticle": b + "/Impact",
        "dyingPerson": b + "/Driver", "damagedCar": b + "/Wreck", "cutSceneCam": b + "/CutSceneCam",
        "dummySpot": b + "/PickUp", "timeDelay": time_delay, "timeOfHit": time_of_hit}], children=[
        path("SlowCarPath", [(slow_x0, 0, jz - 1.6), (jx - 2.6, 0, jz - 1.6)]),
        car("SlowCar", "Red", (slow_x0, 0, jz - 1.6), 90, b + "/SlowCarPath", speed),
        car("FastCar", "White", (jx + 0.6, 0, jz - 0.2), 10),
        blast("Impact", (jx, 0.4, jz - 1.0), 0.6),
        wreck("Wreck", (jx + 0.4, 0, jz - 0.4), 55),
        lying("Driver", driver, 80, "blue", active=False),
        bystander("Witness", (jx + 9.5, 0.15, jz + 8.5), 220, "yellow", "personWorry"),
        bystander("Caller", (jx - 8.5, 0.15, jz + 8.6), 150, "green", "personWave"),
        camera("CutSceneCam", (jx + 14, 3.5, jz - 14), (jx - 4, 1.0, jz - 1)),
        pick_up(b, driver, b + "/Destination"),
        destination(b, HOSPITAL_DOOR, "HOSPITAL", radius=5.0),
    ])


def level6():
    """The petrol pump in the south-west blows up beside a car being filled."""
    b = base(6)
    fx, fz = -140.0, -146.0
    victim = (-146.0, 0.02, -123.0)
    safe = cell(81, 21)
    POSES[6] = {"start": (cell(91, 41, 0.5), -90), "pick": ((victim[0] + 2.3, 0.3, victim[2]), -90)}
    return obj("Mission", comment="Level 6: the petrol pump explodes; carry the victim out to the ambulance.",
               components=[{"type": "petrolPumpBlastHandler", "explosionParticles": b + "/Explosion",
                            "repairedCar": b + "/Car", "damagedCar": b + "/Wreck", "pickingSpot": b + "/PickUp",
                            "cutSceneCam": b + "/CutSceneCam"}], children=[
        car("Car", "Green", (fx - 3, 0, fz + 2), 0),
        wreck("Wreck", (fx - 3, 0, fz + 2), 12),
        blast("Explosion", (fx - 2, 0.5, fz + 1), 1.6),
        fire("PumpFire", (fx + 1.5, 0.3, fz - 1), 1.2),
        fire("RoofFire", (fx - 5, 5.2, fz + 3), 0.9),
        fire("KerbFire", (victim[0] + 4, 0.1, victim[2] - 6), 0.6),
        lying("Victim", victim, -30, "white"),
        ambulance("Ambulance", (safe[0] + 4, 0, safe[2]), 0),
        bystander("Paramedic", (safe[0] + 7, 0.15, safe[2] + 1), -90, "white", "personWave"),
        camera("CutSceneCam", (fx + 16, 8, fz + 38), (fx - 3, 1.5, fz + 6)),
        pick_up(b, victim, b + "/Destination", caption="VICTIM"),
        destination(b, (safe[0], 0, safe[2]), "AMBULANCE", radius=5.0),
    ])


def level7():
    """The ambulance breaks down on the avenue north of the start with its patient on board."""
    b = base(7)
    x = cell(61, 81)[0] + 2
    speed, z0 = 8, -52.0
    stop_z = z0 + speed * (5 + 0.8 - 0.4)
    patient = (x - 3.5, 0.0, stop_z - 1.2)
    POSES[7] = {"start": (cell(71, 81, 0.5), 0), "pick": ((patient[0], 0.3, patient[2] - 2.3), 0)}
    return obj("Mission", comment="Level 7: the ambulance breaks down; carry its patient to the hospital.",
               components=[{"type": "AmbulanceHandler", "patient": b + "/Patient", "ambulanceDriver": b + "/Driver",
                            "cutSceneCam": b + "/CutSceneCam", "pickingSpot": b + "/PickUp",
                            "ambulance": b + "/Ambulance:PathFollower", "dummyAmbulance": b + "/StandingAmbulance"}],
               children=[
        path("AmbulancePath", [(x, 0, z0), (x, 0, z0 + 120)]),
        ambulance("Ambulance", (x, 0, z0), 0, path=b + "/AmbulancePath", speed=speed, follow=True),
        ambulance("StandingAmbulance", (x, 0, stop_z), 0, active=False),
        lying("Patient", patient, 100, "white", active=False),
        obj("Driver", active=False, children=[
            bystander("Driver", (x + 1.2, 0.15, stop_z - 4.5), -30, "navy", "personWave")]),
        camera("CutSceneCam", (x - 11, 6.0, stop_z - 13), (x, 1.2, stop_z - 1)),
        pick_up(b, patient, b + "/Destination", caption="PATIENT"),
        destination(b, HOSPITAL_DOOR, "HOSPITAL", radius=5.0),
    ])


def level10():
    """A five-storey block west of the start burns; a person is trapped on its roof."""
    b = base(10)
    rx, ry, rz = cell(57, 45)[0], 30.0, cell(57, 45)[2]
    street = cell(61, 46)
    POSES[10] = {"start": (cell(61, 45, 0.5), 0), "pick": ((rx, ry + 0.3, rz - 2.3), 0)}
    fires = [fire(f"Fire{i}", p, s) for i, (p, s) in enumerate([
        ((rx - 3, ry + 0.2, rz + 4), 1.3), ((rx + 4, ry + 0.2, rz - 4), 1.0), ((rx - 8, 12, rz - 10.2), 1.1),
        ((rx + 2, 6, rz - 10.2), 1.2), ((rx - 9.5, 20, rz + 2), 0.9)])]
    return obj("Mission", comment="Level 10: a building burns; lift the person off its roof to the ambulance.",
               components=[{"type": "RoofTopFireHandler", "pickingPoint": b + "/PickUp", "cutSceneCam": b + "/CutSceneCam",
                            "dummyAmbulance": b + "/ArrivingAmbulance", "dummyFireCar": b + "/ArrivingFireEngine",
                            "realAmbulance": b + "/Ambulance", "realFireCar": b + "/FireEngine",
                            "characters": b + "/Bystanders", "delay": 7}], children=[
        *fires,
        bystander("Trapped", (rx, ry, rz), 180, "red", "personWave"),
        path("AmbulanceRoute", [(street[0] - 70, 0, street[2] - 1.6), (street[0] - 6, 0, street[2] - 1.6)]),
        path("FireEngineRoute", [(street[0] + 60, 0, street[2] + 1.6), (street[0] + 8, 0, street[2] + 1.6)]),
        ambulance("ArrivingAmbulance", (street[0] - 70, 0, street[2] - 1.6), 90, path=b + "/AmbulanceRoute", speed=10),
        fire_engine("ArrivingFireEngine", (street[0] + 60, 0, street[2] + 1.6), -90, path=b + "/FireEngineRoute",
                    speed=9),
        ambulance("Ambulance", (street[0] - 6, 0, street[2] - 1.6), 90, active=False),
        fire_engine("FireEngine", (street[0] + 8, 0, street[2] + 1.6), -90, active=False),
        obj("Bystanders", active=False, children=[
            bystander("Firefighter1", (street[0] + 4, 0.15, street[2] - 5.2), 0, "fire", "personWave"),
            bystander("Firefighter2", (street[0] + 11, 0.15, street[2] - 5.0), -20, "fire", "personWorry"),
            bystander("Paramedic", (street[0] - 9, 0.15, street[2] + 5.0), 160, "white", "personWorry"),
        ]),
        camera("CutSceneCam", (rx - 24, 9, street[2] - 10), (rx + 2, 22, rz - 4), fov=60),
        pick_up(b, (rx, ry, rz), b + "/Destination", caption="TRAPPED", height=12),
        destination(b, (rx, 0, street[2] - 6.5), "AMBULANCE", radius=5.0),
    ])


TUTORIAL_TEXTS = [
    "Move with the joystick (W A S D) and walk into the glowing ring ahead.",
    "Drag on the right of the screen (or use the arrow keys) to look around.",
    "Tap FLY (Space) to take off.",
    "You are flying! Look up to climb, look down to sink. Flying uses stamina.",
    "Steer with the joystick: you fly where you look.",
    "Fly to the blue marker on your map.",
    "Well done! Tap FLY (Space) again to land.",
]


def rect(anchor, pos=(0, 0), size=(100, 100), pivot=None, anchor_max=None):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
            "pivot": list(pivot or (0.5, 0.5)), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def ui(name, rect_c, *components, children=(), active=True, rotation=None):
    o = obj(name, components=[rect_c, *components], children=children, active=active)
    if rotation is not None:
        o["transform"] = {"rotation": [0, 0, rotation]}
    return o


def img(color, sprite=None, **extra):
    c = {"type": "Image", "color": color, "raycastTarget": False}
    if sprite:
        c["sprite"] = sprite
    c.update(extra)
    return c


def label(value, size, color="#FFFFFF", **extra):
    c = {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": "MiddleCenter"}
    c.update(extra)
    return c


def level0():
    """The tutorial: walk into a ring, look around, take off, fly to a marker on the map, land."""
    b = base(0)
    t = b + ":TutorialHandler"
    u = b + "/TutorialUi"
    start = cell(51, 58, 0.5)
    first = (start[0] + 18, 0, start[2])
    second = (start[0] + 58, 0, start[2])
    POSES[0] = {"start": (start, 90)}

    def walk_point(name, pos, last, active):
        me = b + "/" + name
        return marker(name, pos, "tutorial", {"type": "TutorialWalkPoint", "tutorialHandler": t,
                                               "isLevelComplete": last, "_path": me}, active=active,
                      caption="LAND HERE" if last else "WALK HERE")

    fly_button = ui("FlyButton", rect((1, 0), (-340, 110), (124, 124)), img("#2F80ED", "circle", shadow=True,
                                                                              raycastTarget=True),
                    {"type": "Button", "shortcut": "Space|Pad A", "onClick": [
                        {"target": "/Hud:GpUiManager", "operation": "flyButtonPressed"},
                        {"target": t, "operation": "FlyButtonClicked"}]}, active=False, children=[
        ui("Icon", rect((0.5, 0.5), (0, 10), (52, 52)), img("#FFFFFF", "icon_up", preserveAspect=True)),
        ui("Caption", rect((0.5, 0.5), (0, -35), (124, 26)), label("FLY", 18, fontStyle="Bold")),
    ])
    hint = [
        ui("LookHint", rect((1, 0.5), (-300, 0), (360, 220)), active=False, children=[
            ui("Pad", rect((0.5, 0.5), (0, 20), (300, 150)), img("#FFFFFF30", "rounded_large")),
            ui("Finger", rect((0.5, 0.5), (0, 20), (64, 64)), img("#FFFFFFE0", "knob")),
            ui("Left", rect((0.5, 0.5), (-100, 20), (44, 44)), img("#FFFFFF", "icon_up", preserveAspect=True),
               rotation=90),
            ui("Right", rect((0.5, 0.5), (100, 20), (44, 44)), img("#FFFFFF", "icon_up", preserveAspect=True),
               rotation=-90),
            ui("Caption", rect((0.5, 0.5), (0, -85), (360, 34)), label("DRAG TO LOOK", 24, fontStyle="Bold")),
        ]),
        ui("StickHint", rect((0, 0), (180, 330), (300, 40)), label("MOVE", 24, "#FFE08A", fontStyle="Bold"),
           active=False),
    ]
    canvas = obj("TutorialUi", components=[{"type": "Canvas", "sortingOrder": 12}], children=[
        ui("LookPad", rect((0, 0), size=(0, 0), anchor_max=(1, 1)), {"type": "TouchPad", "sensitivity": 0.12}),
        ui("Heading", rect((0.5, 1), (0, -30), (940, 110), pivot=(0.5, 1)), img("#0E1824D8", "panel"),
           active=False, children=[
               ui("Badge", rect((0, 0.5), (78, 0), (124, 40)), img("#2F80ED", "pill"), children=[
                   ui("Label", rect((0.5, 0.5), size=(124, 40)), label("TRAINING", 18, fontStyle="Bold"))]),
               ui("Text", rect((0.5, 0.5), (60, 0), (760, 96)), label("", 28, "#E6EEF7", wrap=True, bestFit=True,
                                                                       minSize=18, maxSize=30)),
           ]),
        ui("Joystick", rect((0, 0), (180, 170), (240, 240)), img("#FFFFFF30", "circle", raycastTarget=True),
           {"type": "Joystick", "knob": u + "/Joystick/Knob"},
           {"type": "Animator", "runtimeAnimatorController": "tutorialPulse", "enabled": False}, children=[
               ui("Ring", rect((0.5, 0.5), size=(240, 240)), img("#FFFFFF50", "ring")),
               ui("Knob", rect((0.5, 0.5), size=(104, 104)), img("#FFFFFFD0", "knob")),
           ]),
        fly_button,
        ui("PointerToFly", rect((1, 0), (-340, 250), (90, 90)), img("#FFC23A", "icon_up", preserveAspect=True),
           active=False, rotation=180),
        *hint,
        ui("Map", rect((1, 1), (-20, -150), (190, 190), pivot=(1, 1)), img("#0B1722D0", "rounded_large"),
           active=False, children=[
               ui("Radar", rect((0.5, 0.5), size=(170, 170)), img("#38BDF840", "ring")),
               ui("Player", rect((0.5, 0.5), size=(26, 26)), img("#FFB020", "icon_up", preserveAspect=True)),
               ui("Blip", rect((1, 1), size=(30, 30)), img("#2F80ED", "circle"),
                  {"type": "MapMarker", "target": b + "/SecondPoint", "player": ROBOT, "view": VIEW,
                   "mapArea": u + "/Map/Radar:RectTransform", "range": 90, "radius": 80}),
           ]),
        ui("BlackImage", rect((0, 0), size=(0, 0), anchor_max=(1, 1)), img("#000000FF"), active=False),
    ])
    return obj("Mission", comment="Level 0: the tutorial's steps, its own controls and its two target points.",
               components=[{"type": "TutorialHandler", "tutorialTexts": TUTORIAL_TEXTS,
                            "joyStickButton": u + "/Joystick", "FlyButton": u + "/FlyButton",
                            "touchDetails": [u + "/LookHint", u + "/StickHint"],
                            "tutorialTextField": u + "/Heading/Text:Text", "tutorialHeading": u + "/Heading",
                            "StartPosition": "/LevelHandler/Level0/StartPosition", "blackImage": u + "/BlackImage:Image",
                            "temp": [0, 0, 0, 0], "fadeDelay": 0.05, "fadeAmount": 0.1, "myPlayer": ROBOT,
                            "pointerToFly": u + "/PointerToFly", "playerPoint": b + "/FirstPoint",
                            "mapData": u + "/Map", "secondPosition": b + "/SecondPoint"}],
               children=[walk_point("FirstPoint", first, False, True), walk_point("SecondPoint", second, True, False),
                         car_stop(u), canvas])


# A car comes down the avenue towards the junction the first walk crosses; it stops at the
# crossing's north edge, clear of the robot, and the joystick starts to beckon. The stop brings the
# car with it and takes it away again, so a player who has done the tutorial sees neither.
TUTORIAL_CAR_START = (-4.0, 0.05, 92.0)
TUTORIAL_CAR_SPEED = 8.0


def car_stop(u):
    return obj("CarStop", (-4.0, 1.0, 50.5), components=[
        {"type": "BoxCollider", "isTrigger": True, "size": [8, 2, 1.5]},
        {"type": "Tutorial_Show_Enabler", "transformButton": u + "/Joystick", "car": "/TutorialCar"},
        {"type": "LevelObjectsActivator", "objects": ["/TutorialCar"]}])


def tutorial_car():
    """The car the tutorial's stop holds: a root object (the stop knows cars by their root's tag)
    that rolls under physics until the stop makes it kinematic."""
    return {"prefab": "CarBlue", "name": "TutorialCar", "tag": "PlayerCar",
            "transform": tr(TUTORIAL_CAR_START, (0, 180, 0)),
            "components": [
                {"type": "PathFollower", "followOnStart": False},
                {"type": "BoxCollider", "friction": 0},
                {"type": "Rigidbody", "mass": 1200, "constraints": "FreezeRotation",
                 "velocity": [0, 0, -TUTORIAL_CAR_SPEED]}]}


def level_persons():
    """The coordinator's person switch: which lying person each level's pick-up swaps."""
    return {"level2LyingPerson": base(2) + "/Injured", "level5LyingPerson": base(4) + "/Driver",
            "level3LyingPerson": base(6) + "/Victim", "level4LyingPerson": base(7) + "/Patient",
            "level1LyingPerson": base(10) + "/Trapped",
            **{f"level{i}PersonInHand": HAND for i in (1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14, 15, 16)}}


MISSIONS = {0: level0, 2: level2, 4: level4, 6: level6, 7: level7, 10: level10}


def main():
    clips()
    materials()
    for n, build in MISSIONS.items():
        write(os.path.join(ROOT, "prefabs", f"Mission{n}.json"), build())
    write(os.path.join(ROOT, "prefabs", "TutorialCar.json"), tutorial_car())


if __name__ == "__main__":
    main()
