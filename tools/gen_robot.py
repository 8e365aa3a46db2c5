#!/usr/bin/env python3
"""Writes the robot's content: animation clips and controllers, its avatar, skins, materials and
the Robot prefab, all from primitives. Run from the repository root: tools/gen_robot.py"""
import math
import os
from datafile import write_data
from scenekit.picture import png

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
ANIM = os.path.join(ROOT, "assets", "anim")
TEX = os.path.join(ROOT, "assets", "textures")
MAT = os.path.join(ROOT, "assets", "materials")
PREFAB = os.path.join(ROOT, "assets", "prefabs")

P = "Model/RootBone/Hips/Pelvis"
T = P + "/Torso"
NODES = {
    "pelvis": P,
    "lthigh": P + "/LeftThigh",
    "lshin": P + "/LeftThigh/LeftShin",
    "lfoot": P + "/LeftThigh/LeftShin/LeftFoot",
    "rthigh": P + "/RightThigh",
    "rshin": P + "/RightThigh/RightShin",
    "rfoot": P + "/RightThigh/RightShin/RightFoot",
    "torso": T,
    "head": T + "/Head",
    "larm": T + "/LeftArm",
    "lfore": T + "/LeftArm/LeftForeArm",
    "rarm": T + "/RightArm",
    "rfore": T + "/RightArm/RightForeArm",
}
ROOT_BONE = "Model/RootBone"


def r(x):
    return round(x, 4)


def write_json(path, data):
    write_data(path, data, tool=__file__)


def clip(name, length, pose, loop=True, samples=16, root_motion=None, events=None, comment=None):
    """pose(phase 0..1) -> {node: (x, y, z) euler} plus optional 'pelvis_pos'."""
    tracks = {}
    positions = []
    for i in range(samples + 1):
        u = i / samples
        t = u * length
        p = pose(u)
        for node, e in p.items():
            if node == "pelvis_pos":
                positions.append([r(t), r(e[0]), r(e[1]), r(e[2])])
                continue
            tracks.setdefault(node, []).append([r(t), r(e[0]), r(e[1]), r(e[2])])
    out = {}
    if comment:
        out["comment"] = comment
    out.update({"length": length, "wrapMode": "Loop" if loop else "ClampForever", "interpolation": "Smooth"})
    tl = [{"path": ROOT_BONE, "euler": [[0, 0, 0, -90], [r(length), 0, 0, -90]]}]
    for node, keys in tracks.items():
        entry = {"path": NODES[node], "euler": keys}
        if node == "pelvis" and positions:
            entry["position"] = positions
        tl.append(entry)
    out["tracks"] = tl
    if root_motion:
        out["rootMotion"] = {"position": [[0, 0, 0, 0], [r(length), root_motion[0], root_motion[1], root_motion[2]]]}
    if events:
        out["events"] = events
    write_json(os.path.join(ANIM, name + ".clip.json"), out)


def carry(pose):
    """The same motion with the left arm holding a person across the chest."""

    def f(u):
        p = pose(u)
        p["larm"] = (-70, 15, -8)
        p["lfore"] = (-35, 0, 0)
        return p

    return f


TAU = 2 * math.pi


def walk(direction=1.0):
    def f(u):
        a = TAU * u * direction
        s, c = math.sin(a), math.cos(a)
        lt, rt = -26 * s, 26 * s
        ls = 8 + 42 * max(0.0, c) * direction if direction > 0 else 8 + 42 * max(0.0, -c)
        rs = 8 + 42 * max(0.0, -c) if direction > 0 else 8 + 42 * max(0.0, c)
        return {
            "pelvis_pos": (0, -0.03 + 0.03 * math.cos(2 * a), 0),
            "pelvis": (3, 6 * s, 0),
            "lthigh": (lt - 6, 0, 0), "lshin": (ls, 0, 0), "lfoot": (-(lt + ls) * 0.6, 0, 0),
            "rthigh": (rt - 6, 0, 0), "rshin": (rs, 0, 0), "rfoot": (-(rt + rs) * 0.6, 0, 0),
            "torso": (6, -9 * s, 0),
            "head": (-4, 4 * s, 0),
            "larm": (22 * s, 0, -6), "lfore": (-22 - 8 * s, 0, 0),
            "rarm": (-22 * s, 0, 6), "rfore": (-22 + 8 * s, 0, 0),
        }

    return f


def strafe(side):
    def f(u):
        a = TAU * u
        s, c = math.sin(a), math.cos(a)
        return {
            "pelvis_pos": (0, -0.03 + 0.03 * math.cos(2 * a), 0),
            "pelvis": (0, 0, 4 * s * side),
            "lthigh": (-8 - 10 * max(0.0, c), 0, 14 * s), "lshin": (10 + 30 * max(0.0, c), 0, 0), "lfoot": (0, 0, -14 * s),
            "rthigh": (-8 - 10 * max(0.0, -c), 0, 14 * s), "rshin": (10 + 30 * max(0.0, -c), 0, 0), "rfoot": (0, 0, -14 * s),
            "torso": (4, 0, -3 * side),
            "head": (0, 8 * side, 0),
            "larm": (5, 0, -10 - 4 * s), "lfore": (-20, 0, 0),
            "rarm": (5, 0, 10 - 4 * s), "rfore": (-20, 0, 0),
        }

    return f


def idle(u):
    a = TAU * u
    s = math.sin(a)
    return {
        "pelvis_pos": (0, -0.02 + 0.012 * math.cos(a), 0),
        "pelvis": (0, 0, 0),
        "lthigh": (-6, 0, -3), "lshin": (10, 0, 0), "lfoot": (-4, 0, 3),
        "rthigh": (-6, 0, 3), "rshin": (10, 0, 0), "rfoot": (-4, 0, -3),
        "torso": (3 + 1.5 * s, 0, 0),
        "head": (-2 - 1.5 * s, 6 * math.sin(a * 0.5 + 0.3), 0),
        "larm": (2, 0, -8 - 2 * s), "lfore": (-18, 0, 0),
        "rarm": (2, 0, 8 + 2 * s), "rfore": (-18, 0, 0),
    }


def fall(u):
    a = TAU * u
    s = math.sin(a)
    return {
        "pelvis_pos": (0, 0, 0), "pelvis": (0, 0, 0),
        "lthigh": (-22 + 6 * s, 0, -6), "lshin": (35, 0, 0), "lfoot": (-10, 0, 0),
        "rthigh": (-12 - 6 * s, 0, 6), "rshin": (25, 0, 0), "rfoot": (-10, 0, 0),
        "torso": (8, 0, 0), "head": (8, 0, 0),
        "larm": (-30 + 8 * s, 0, -35), "lfore": (-30, 0, 0),
        "rarm": (-30 - 8 * s, 0, 35), "rfore": (-30, 0, 0),
    }


def crouch_blend(k):
    """k=0 stand, k=1 deep crouch."""
    return {
        "pelvis_pos": (0, -0.22 * k, 0.02 * k), "pelvis": (0, 0, 0),
        "lthigh": (-6 - 40 * k, 0, -4), "lshin": (10 + 70 * k, 0, 0), "lfoot": (-4 - 30 * k, 0, 4),
        "rthigh": (-6 - 40 * k, 0, 4), "rshin": (10 + 70 * k, 0, 0), "rfoot": (-4 - 30 * k, 0, -4),
        "torso": (3 + 22 * k, 0, 0), "head": (-2 - 12 * k, 0, 0),
        "larm": (2 - 25 * k, 0, -8 - 22 * k), "lfore": (-18 - 20 * k, 0, 0),
        "rarm": (2 - 25 * k, 0, 8 + 22 * k), "rfore": (-18 - 20 * k, 0, 0),
    }


def land(u):
    t = u * 0.7
    k = min(1.0, t / 0.08) if t < 0.08 else max(0.0, 1 - (t - 0.08) / 0.55)
    k = k * k * (3 - 2 * k)
    return crouch_blend(k)


def takeoff(u):
    t = u * 0.5
    if t < 0.15:
        k = t / 0.15
        return crouch_blend(0.6 * k)
    k = (t - 0.15) / 0.35
    p = crouch_blend(0.6 * (1 - k))
    h = hover(0)
    return {n: tuple(a + (b - a) * k for a, b in zip(p[n], h[n])) for n in p}


def pickup(u):
    t = u * 1.2
    if t < 0.5:
        k = t / 0.5
    elif t < 0.65:
        k = 1.0
    else:
        k = max(0.0, 1 - (t - 0.65) / 0.55)
    k = k * k * (3 - 2 * k)
    p = crouch_blend(0.55 * k)
    p["torso"] = (3 + 38 * k, 0, 0)
    grab = min(1.0, max(0.0, (t - 0.5) / 0.7))
    p["larm"] = (2 - 62 * k - 70 * grab * (1 - k), 15 * grab, -8)
    p["lfore"] = (-18 - 10 * k - 17 * grab * (1 - k), 0, 0)
    return p


def hover(u):
    a = TAU * u
    s = math.sin(a)
    return {
        "pelvis_pos": (0, 0.06 * s, 0), "pelvis": (0, 0, 0),
        "lthigh": (-12 + 4 * s, 0, -5), "lshin": (24 - 4 * s, 0, 0), "lfoot": (28, 0, 0),
        "rthigh": (-6 - 4 * s, 0, 5), "rshin": (18 + 4 * s, 0, 0), "rfoot": (28, 0, 0),
        "torso": (4, 0, 0), "head": (0, 0, 0),
        "larm": (-8, 0, -18 - 3 * s), "lfore": (-28, 0, 0),
        "rarm": (-8, 0, 18 + 3 * s), "rfore": (-28, 0, 0),
    }


def fly_dir(dx, dy):
    def f(u):
        p = hover(u)
        a = TAU * u
        s = math.sin(a)
        if dy > 0:
            p.update({"lthigh": (22 + 3 * s, 0, -4), "lshin": (32, 0, 0), "lfoot": (35, 0, 0),
                      "rthigh": (26 - 3 * s, 0, 4), "rshin": (28, 0, 0), "rfoot": (35, 0, 0),
                      "torso": (12, 0, 0), "head": (-18, 0, 0),
                      "larm": (38, 0, -14), "lfore": (-12, 0, 0), "rarm": (38, 0, 14), "rfore": (-12, 0, 0)})
        elif dy < 0:
            p.update({"lthigh": (-30, 0, -5), "lshin": (40, 0, 0), "rthigh": (-26, 0, 5), "rshin": (36, 0, 0),
                      "torso": (-6, 0, 0), "larm": (-35, 0, -25), "rarm": (-35, 0, 25)})
        if dx != 0:
            p["pelvis"] = (0, 0, -14 * dx)
            p["torso"] = (4, 0, -6 * dx)
            p["larm"] = (-8, 0, -18 - 18 * max(0, dx))
            p["rarm"] = (-8, 0, 18 + 18 * max(0, -dx))
        return p

    return f


def wallrun(side):
    w = walk(1.0)

    def f(u):
        p = w((u * 2) % 1.0)
        p["pelvis"] = (8, 0, -22 * side)
        p["torso"] = (10, 0, -8 * side)
        return p

    return f


def write_clips():
    clip("robotIdle", 3.0, idle, samples=12, comment="Standing: breathing, a slow look about.")
    clip("robotWalk", 1.0, walk(1), root_motion=(0, 0, 1.2),
         comment="One walking cycle: two steps, 1.2 m of root motion forward.")
    clip("robotWalkBack", 1.0, walk(-1), root_motion=(0, 0, -0.9), comment="Stepping backwards.")
    clip("robotStrafeL", 1.0, strafe(-1), root_motion=(-0.8, 0, 0), comment="Side-stepping left.")
    clip("robotStrafeR", 1.0, strafe(1), root_motion=(0.8, 0, 0), comment="Side-stepping right.")
    clip("robotFall", 1.0, fall, comment="In the air without jets: legs bent, arms out.")
    clip("robotLand", 0.7, land, loop=False, samples=14,
         events=[{"time": 0.05, "operation": "HandleLandingEffect"}],
         comment="The impact crouch; the landing effect (dust, shake) at the moment of impact.")
    clip("robotPickUp", 1.2, pickup, loop=False, samples=24,
         events=[{"time": 0.5, "operation": "SwitchPersonInHand"}, {"time": 0.85, "operation": "HasPickedUp"},
                 {"time": 1.15, "operation": "pickupAnimHandler"}],
         comment="Bends down, takes the person with the left hand at 0.5 s, rises to the carrying pose; "
                 "pickupAnimHandler last because it swaps the animation set.")
    clip("robotWallRunL", 0.6, wallrun(-1), root_motion=(0, 0, 0.9))
    clip("robotWallRunR", 0.6, wallrun(1), root_motion=(0, 0, 0.9))
    clip("robotWallRunUp", 0.6, walk(1), root_motion=(0, 0, 0.2))
    clip("robotTakeOff", 0.5, takeoff, loop=False, samples=10, comment="Crouch and push off into the hover pose.")
    clip("robotHover", 2.0, hover, comment="Hovering on the jets: a slow bob, legs dangling.")
    clip("robotFlyForward", 2.0, fly_dir(0, 1), comment="Flying forward: legs swept back, arms back.")
    clip("robotFlyBack", 2.0, fly_dir(0, -1))
    clip("robotFlyLeft", 2.0, fly_dir(-1, 0))
    clip("robotFlyRight", 2.0, fly_dir(1, 0))
    for n, f, loop, rm in [("robotIdleCarry", idle, True, None), ("robotWalkCarry", walk(1), True, (0, 0, 1.2)),
                           ("robotWalkBackCarry", walk(-1), True, (0, 0, -0.9)),
                           ("robotStrafeLCarry", strafe(-1), True, (-0.8, 0, 0)),
                           ("robotStrafeRCarry", strafe(1), True, (0.8, 0, 0)), ("robotFallCarry", fall, True, None),
                           ("robotTakeOffCarry", takeoff, False, None), ("robotHoverCarry", hover, True, None),
                           ("robotFlyForwardCarry", fly_dir(0, 1), True, None),
                           ("robotFlyBackCarry", fly_dir(0, -1), True, None),
                           ("robotFlyLeftCarry", fly_dir(-1, 0), True, None),
                           ("robotFlyRightCarry", fly_dir(1, 0), True, None)]:
        length = {"robotIdleCarry": 3.0, "robotTakeOffCarry": 0.5}.get(n, 2.0 if "Fly" in n or "Hover" in n else 1.0)
        clip(n, length, carry(f), loop=loop, root_motion=rm)
    clip("robotLandCarry", 0.7, carry(land), loop=False, samples=14,
         events=[{"time": 0.05, "operation": "HandleLandingEffect"}])


PARAMS = [
    {"name": "AxisX", "type": "Float"}, {"name": "AxisY", "type": "Float"},
    {"name": "Grounded", "type": "Bool", "default": True}, {"name": "Jump", "type": "Bool"},
    {"name": "CanLand", "type": "Bool"}, {"name": "Balancing", "type": "Bool"},
    {"name": "WallRunL", "type": "Bool"}, {"name": "WallRunR", "type": "Bool"}, {"name": "WallRunUp", "type": "Bool"},
    {"name": "PickUp", "type": "Bool"},
]

FEET = {"name": "FeetIK", "weight": 1, "ikPass": True, "states": [{"name": "Empty"}]}


def cond(p, mode, th=None):
    c = {"parameter": p, "mode": mode}
    if th is not None:
        c["threshold"] = th
    return c


def walking_controller(name, suffix, with_pickup, comment):
    c = lambda n: n + suffix
    moving = [("AxisY", "Greater", 0.1), ("AxisY", "Less", -0.1), ("AxisX", "Greater", 0.1), ("AxisX", "Less", -0.1)]
    transitions = [
        {"from": "Any", "to": "Land", "duration": 0.08,
         "conditions": [cond("Jump", "If"), cond("Grounded", "If")]},
        {"from": "Any", "to": "WallRun.RunL", "duration": 0.1, "conditions": [cond("WallRunL", "If")]},
        {"from": "Any", "to": "WallRun.RunR", "duration": 0.1, "conditions": [cond("WallRunR", "If")]},
        {"from": "Any", "to": "WallRun.RunUp", "duration": 0.1, "conditions": [cond("WallRunUp", "If")]},
    ]
    if with_pickup:
        transitions.append({"from": "Any", "to": "PickUp", "duration": 0.15, "conditions": [cond("PickUp", "If")]})
    for p, m, th in moving:
        transitions.append({"from": "Idle", "to": "Move", "duration": 0.2, "conditions": [cond(p, m, th)]})
    transitions += [
        {"from": "Move", "to": "Idle", "duration": 0.25,
         "conditions": [cond("AxisY", "Less", 0.1), cond("AxisY", "Greater", -0.1),
                        cond("AxisX", "Less", 0.1), cond("AxisX", "Greater", -0.1)]},
        {"from": "Idle", "to": "Fall", "duration": 0.25, "conditions": [cond("Grounded", "IfNot")]},
        {"from": "Move", "to": "Fall", "duration": 0.25, "conditions": [cond("Grounded", "IfNot")]},
        {"from": "Fall", "to": "Land", "duration": 0.05, "conditions": [cond("Grounded", "If")]},
        {"from": "Land", "to": "Idle", "exitTime": 0.95, "duration": 0.15},
    ]
    for s in ["WallRun.RunL", "WallRun.RunR", "WallRun.RunUp"]:
        flag = {"WallRun.RunL": "WallRunL", "WallRun.RunR": "WallRunR", "WallRun.RunUp": "WallRunUp"}[s]
        transitions.append({"from": s, "to": "Fall", "duration": 0.2, "conditions": [cond(flag, "IfNot")]})
    if with_pickup:
        transitions.append({"from": "PickUp", "to": "Idle", "exitTime": 0.98, "duration": 0.1})
    states = [
        {"name": "Idle", "tag": "MoveTree", "clip": c("robotIdle")},
        {"name": "Move", "tag": "MoveTree", "blendTree": {"x": "AxisX", "y": "AxisY", "children": [
            {"clip": c("robotIdle"), "position": [0, 0]},
            {"clip": c("robotWalk"), "position": [0, 1]},
            {"clip": c("robotWalkBack"), "position": [0, -1]},
            {"clip": c("robotStrafeL"), "position": [-1, 0]},
            {"clip": c("robotStrafeR"), "position": [1, 0]}]}},
        {"name": "Fall", "tag": "Fall", "clip": c("robotFall")},
        {"name": "Land", "tag": "Jump", "clip": c("robotLand")},
        {"name": "WallRun.RunL", "tag": "WallRun", "clip": "robotWallRunL"},
        {"name": "WallRun.RunR", "tag": "WallRun", "clip": "robotWallRunR"},
        {"name": "WallRun.RunUp", "tag": "WallRun", "clip": "robotWallRunUp"},
    ]
    if with_pickup:
        states.append({"name": "PickUp", "tag": "PickUp", "clip": "robotPickUp"})
    write_json(os.path.join(ANIM, name + ".controller.json"), {
        "comment": comment, "avatar": "robot", "parameters": PARAMS,
        "layers": [{"name": "Base Layer", "defaultState": "Idle", "states": states, "transitions": transitions}, FEET]})


def flying_controller(name, suffix, comment):
    c = lambda n: n + suffix
    write_json(os.path.join(ANIM, name + ".controller.json"), {
        "comment": comment, "avatar": "robot", "parameters": PARAMS,
        "layers": [{"name": "Base Layer", "defaultState": "TakeOff", "states": [
            {"name": "TakeOff", "tag": "TakeOff", "clip": c("robotTakeOff")},
            {"name": "Flying", "tag": "Fly", "blendTree": {"x": "AxisX", "y": "AxisY", "children": [
                {"clip": c("robotHover"), "position": [0, 0]},
                {"clip": c("robotFlyForward"), "position": [0, 1]},
                {"clip": c("robotFlyBack"), "position": [0, -1]},
                {"clip": c("robotFlyLeft"), "position": [-1, 0]},
                {"clip": c("robotFlyRight"), "position": [1, 0]}]}}],
            "transitions": [{"from": "TakeOff", "to": "Flying", "exitTime": 0.9, "duration": 0.25}]}, FEET]})


def write_controllers():
    walking_controller("robotBaseC", "", True, "Walking empty-handed: idle, walk/strafe tree, fall, land, wall runs, pick-up.")
    walking_controller("robotBaseCWithPersonInHand", "Carry", False, "Walking with a person held across the chest.")
    flying_controller("robotFly", "", "Flying: take-off, then hover and flight directions over the stick.")
    flying_controller("robotFlyWithPersonInHand", "Carry", "Flying with a person held across the chest.")
    write_json(os.path.join(ANIM, "robot.avatar.json"), {
        "comment": "The robot's body and legs, for idle foot placement.",
        "body": P,
        "LeftFoot": [NODES["lthigh"], NODES["lshin"], NODES["lfoot"]],
        "RightFoot": [NODES["rthigh"], NODES["rshin"], NODES["rfoot"]]})


SKINS = [  # main, stripe, trim
    ((200, 40, 36), (235, 235, 228), (40, 40, 46)),
    ((40, 90, 190), (245, 200, 40), (30, 34, 48)),
    ((70, 110, 60), (25, 28, 24), (150, 140, 100)),
    ((230, 130, 30), (60, 62, 68), (28, 28, 30)),
    ((120, 60, 170), (205, 210, 220), (36, 30, 44)),
]


def noise(x, y, seed):
    n = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return (n & 0xFF) / 255.0


def skin(main, stripe, trim, seed):
    def px(x, y):
        c = main
        if 38 <= y <= 46:
            c = stripe
        if x < 3 or y < 3 or x > 60 or y > 60:
            c = trim
        if (x in (20, 21) and 8 < y < 34) or (y in (30, 31) and 22 < x < 58):
            c = tuple(int(v * 0.7) for v in c)
        if 48 < x < 57 and 50 < y < 57 and (x + y) % 3 == 0:
            c = trim
        k = 0.92 + 0.08 * noise(x, y, seed)
        return (min(255, int(c[0] * k)), min(255, int(c[1] * k)), min(255, int(c[2] * k)), 255)
    return px


def scorched(x, y):
    n = noise(x // 4, y // 4, 7) * 0.6 + noise(x, y, 9) * 0.4
    base = 28 + int(50 * n)
    if n > 0.8:
        return (120 + int(80 * n), 50, 20, 255)
    return (base, int(base * 0.9), int(base * 0.8), 255)


def write_textures():
    for i, (m, s, t) in enumerate(SKINS):
        png(os.path.join(TEX, "robotSkin%d.png" % i), 64, 64, skin(m, s, t, i))
    png(os.path.join(TEX, "robotDeath.png"), 64, 64, scorched)
    mats = {
        "robotBody": {"color": "#ffffff", "mainTexture": "robotSkin0", "specular": 0.35, "shininess": 32},
        "robotMetal": {"color": "#3a3d44", "specular": 0.5, "shininess": 40},
        "robotJoint": {"color": "#72767e", "specular": 0.4, "shininess": 32},
        "robotVisor": {"color": "#1a3040", "emission": "#30c8ff", "specular": 0.8, "shininess": 64},
        "robotNozzle": {"color": "#24262a", "emission": "#ff7a1a", "specular": 0.2},
        "robotGun": {"color": "#2b2d31", "specular": 0.6, "shininess": 48},
        "robotMuzzle": {"color": "#ffd060", "unlit": True, "blend": "Additive"},
        "robotFlame": {"color": "#ffa040", "mainTexture": "particle", "unlit": True, "blend": "Additive"},
        "robotDust": {"color": "#b8a890", "mainTexture": "particle", "unlit": True, "blend": "Transparent"},
        "robotPersonSkin": {"color": "#e0b090"},
        "robotPersonShirt": {"color": "#2f7fd0"},
        "robotPersonTrousers": {"color": "#3a3a48"},
    }
    for i in range(len(SKINS)):
        mats["robotSkin%d" % i] = {"color": "#ffffff", "mainTexture": "robotSkin%d" % i, "specular": 0.35, "shininess": 32}
    mats["robotScorched"] = {"color": "#ffffff", "mainTexture": "robotDeath", "specular": 0.1}
    for n, m in mats.items():
        write_json(os.path.join(MAT, n + ".json"), m)


def mesh(name, kind, mat, pos, scale, rot=None):
    o = {"name": name, "transform": {"position": list(pos), "scale": list(scale)},
         "components": [{"type": "MeshRenderer", "mesh": kind, "material": mat}]}
    if rot:
        o["transform"]["rotation"] = list(rot)
    return o


def node(name, pos, children, rot=None, **extra):
    o = {"name": name, "transform": {"position": list(pos)}}
    if rot:
        o["transform"]["rotation"] = list(rot)
    o.update(extra)
    o["children"] = children
    return o


def leg(side):
    sx = -1 if side == "Left" else 1
    return node(side + "Thigh", (0.3 * sx, -0.05, 0), [
        mesh("HipJoint", "sphere", "robotJoint", (0, 0, 0), (0.3, 0.3, 0.3)),
        mesh("ThighArmour", "box", "robotBody", (0, -0.24, 0.02), (0.26, 0.42, 0.3)),
        mesh("ThighPiston", "cylinder", "robotMetal", (0.1 * sx, -0.25, -0.1), (0.07, 0.2, 0.07)),
        node(side + "Shin", (0, -0.5, 0), [
            mesh("Knee", "sphere", "robotJoint", (0, 0, 0), (0.24, 0.24, 0.24)),
            mesh("KneePad", "box", "robotMetal", (0, 0.02, 0.12), (0.2, 0.18, 0.1)),
            mesh("ShinArmour", "box", "robotBody", (0, -0.26, 0.03), (0.24, 0.44, 0.3)),
            mesh("ShinBack", "box", "robotMetal", (0, -0.2, -0.12), (0.18, 0.3, 0.12)),
            node(side + "Foot", (0, -0.5, 0), [
                mesh("Ankle", "sphere", "robotJoint", (0, 0, 0), (0.18, 0.18, 0.18)),
                mesh("Sole", "box", "robotMetal", (0, -0.055, 0.08), (0.32, 0.09, 0.56)),
                mesh("Toe", "box", "robotBody", (0, -0.02, 0.3), (0.28, 0.08, 0.14)),
            ]),
        ]),
    ])


def arm(side):
    sx = -1 if side == "Left" else 1
    hand = [
        mesh("Wrist", "sphere", "robotJoint", (0, 0, 0), (0.17, 0.17, 0.17)),
        mesh("Fist", "box", "robotMetal", (0, -0.11, 0.02), (0.18, 0.18, 0.2)),
    ]
    if side == "Left":
        hand.append(node("HandPoint", (0.45, -0.3, 0.2), [person()]))
    return node(side + "Arm", (0.68 * sx, 0.72, 0), [
        mesh("Shoulder", "sphere", "robotJoint", (0, 0, 0), (0.32, 0.32, 0.32)),
        mesh("ShoulderPad", "box", "robotBody", (0.06 * sx, 0.08, 0), (0.38, 0.22, 0.44), (0, 0, -12 * sx)),
        mesh("UpperArm", "box", "robotMetal", (0, -0.24, 0), (0.2, 0.38, 0.22)),
        node(side + "ForeArm", (0, -0.48, 0), [
            mesh("Elbow", "sphere", "robotJoint", (0, 0, 0), (0.2, 0.2, 0.2)),
            mesh("ForeArmArmour", "box", "robotBody", (0, -0.2, 0.02), (0.25, 0.36, 0.28)),
            node(side + "Hand", (0, -0.42, 0), hand),
        ]),
    ])


def person():
    return node("PersonInHand", (0, 0, 0), [
        mesh("Body", "capsule", "robotPersonShirt", (0, 0, 0), (0.4, 0.34, 0.32), (0, 0, 90)),
        mesh("Head", "sphere", "robotPersonSkin", (-0.52, 0.06, 0), (0.27, 0.27, 0.27)),
        mesh("Hair", "sphere", "robotPersonTrousers", (-0.58, 0.1, 0), (0.2, 0.22, 0.24)),
        mesh("Legs", "capsule", "robotPersonTrousers", (0.64, -0.05, 0.06), (0.28, 0.36, 0.26), (0, 0, 90)),
        mesh("Shoes", "box", "robotMetal", (0.98, -0.08, 0.06), (0.1, 0.16, 0.22)),
        mesh("Arm", "capsule", "robotPersonShirt", (-0.05, 0.08, -0.2), (0.11, 0.24, 0.11), (0, 0, 70)),
    ], active=False, components=[{"type": "CarryPose", "anchor": "./Model/RootBone/Hips/Pelvis/Torso", "robot": ".:HeroCtrl"}])


def jet(side):
    sx = -1 if side == "Left" else 1
    return node("Jet" + side, (0.24 * sx, 0.28, -0.5), [
        mesh("Nozzle", "cylinder", "robotMetal", (0, 0, 0), (0.2, 0.14, 0.2)),
        mesh("NozzleGlow", "cylinder", "robotNozzle", (0, -0.13, 0), (0.15, 0.02, 0.15)),
        {"name": "FlyParticles" + side, "active": False, "transform": {"position": [0, -0.18, 0], "rotation": [90, 0, 0]},
         "components": [{"type": "ParticleSystem", "rateOverTime": 90, "startLifetime": 0.35, "startSpeed": 7,
                         "startSize": 0.35, "startColor": "#ffb050", "startRandomness": 0.3,
                         "sizeOverLifetime": [1, 0.5, 0.1], "colorOverLifetime": ["#fff0a0", "#ff8030", "#50505000"],
                         "shape": "Cone", "shapeAngle": 8, "shapeRadius": 0.06, "maxParticles": 200,
                         "simulationSpace": "World", "material": "robotFlame"}]},
        # A short streak behind each nozzle whose length breathes, walking or flying.
        {"name": "Trail" + side, "transform": {"position": [0, -0.16, 0]},
         "components": [{"type": "TrailRenderer", "time": 0.1, "startWidth": 0.12, "endWidth": 0.02,
                         "startColor": "#ffc060c0", "endColor": "#ff803000", "minVertexDistance": 0.05},
                        {"type": "TrailEffectManager"}]},
    ])


GUN = "./Model/RootBone/Hips/Pelvis/Torso/MiniGun"
LAUNCHER = "./Model/RootBone/Hips/Pelvis/Torso/RocketLauncher"


def minigun():
    # The muzzle mesh is the front part's first child: the gun shows it only while firing.
    barrels = [mesh("Muzzle", "sphere", "robotMuzzle", (0, 0, 0.42), (0.3, 0.3, 0.5))]
    for i in range(6):
        a = i * math.pi / 3
        barrels.append(mesh("Barrel%d" % i, "cylinder", "robotGun", (0.06 * math.cos(a), 0.06 * math.sin(a), 0.18),
                            (0.04, 0.2, 0.04), (90, 0, 0)))
    barrels.append(mesh("Collar", "cylinder", "robotMetal", (0, 0, 0.3), (0.2, 0.025, 0.2), (90, 0, 0)))
    tracer = {"name": "Tracer", "transform": {"position": [0, 0, 0.6]},
              "components": [{"type": "ParticleSystem", "emission": False, "rateOverTime": 50, "startLifetime": 0.42,
                              "startSpeed": 90, "startSize": 0.45, "startColor": "#ffe0a0", "startRandomness": 0.15,
                              "sizeOverLifetime": [1, 0.7], "colorOverLifetime": ["#fff4c8", "#ffb05000"],
                              "shape": "Cone", "shapeAngle": 0.6, "shapeRadius": 0.03, "maxParticles": 40,
                              "simulationSpace": "World", "material": "weaponTracer"}]}
    gun = {"type": "MiniGun_FireScript_Handler", "enemyTag": "Enemy", "envTag": "Untagged",
           "miniGun_FrontSideRotator": GUN + "/FrontSide", "emptyShellSpawn_location": GUN + "/ShellSpawn",
           "emptyshells": "prefab:EmptyShell", "bulletTracer": GUN + "/Tracer", "startPosition": GUN + "/AimStart",
           "maxAimDip": 4.5}
    return node("MiniGun", (0.52, 0.98, 0.12), [
        {"name": "AimEnd", "comment": "End of the aiming line: the gun's first child.",
         "transform": {"position": [0, 0, 40]}},
        {"name": "AimStart", "transform": {"position": [0, 0, 0.7]}},
        tracer,
        mesh("Housing", "box", "robotGun", (0, 0, -0.05), (0.26, 0.24, 0.4)),
        mesh("Mount", "box", "robotMetal", (-0.1, -0.12, -0.05), (0.16, 0.12, 0.24)),
        mesh("AmmoDrum", "cylinder", "robotBody", (0.18, -0.02, -0.08), (0.18, 0.08, 0.18), (0, 0, 90)),
        node("FrontSide", (0, 0, 0.16), barrels),
        {"name": "ShellSpawn", "transform": {"position": [0.2, 0.04, -0.02], "rotation": [-30, 90, 0]}},
        *gun_effects(),
    ], active=False, components=[gun, {"type": "WeaponEffects", "tracers": GUN + "/Tracers:TracerRenderer",
                                       "muzzle": GUN + "/Tracer", "muzzleLight": GUN + "/MuzzleLight:Light",
                                       "sparks": GUN + "/ImpactSparks:ParticleSystem",
                                       "dust": GUN + "/ImpactDust:ParticleSystem",
                                       "muzzleFlash": GUN + "/MuzzleFlash:ParticleSystem",
                                       "impactFlash": GUN + "/ImpactFlash:ParticleSystem",
                                       "impactParticles": 6, "muzzleLightIntensity": 3.5,
                                       "flashMaterial": "weaponHitFlash"}])


def gun_effects():
    """What the gun's fire looks like: streaks to where the rounds land, a muzzle light and flash,
    and the flash, sparks and dust thrown up where they strike (placed there by WeaponEffects)."""
    impact = {"type": "ParticleSystem", "emission": False, "rateOverTime": 0, "simulationSpace": "World",
              "shape": "Cone"}
    return [
        # Seen from behind the robot a streak runs away from the eye: wide enough, and widening
        # with the distance, to read as a line of fire all the way to the sight, over a glow.
        {"name": "Tracers", "layer": 2, "components": [
            {"type": "TracerRenderer", "speed": 140, "length": 26, "width": 0.14, "widthPerMetre": 0.0035,
             "glowWidth": 0.5, "glowColor": "#ffb05070", "headColor": "#fffbe8", "tailColor": "#ffb04030",
             "material": "weaponStreak"}]},
        # Out beyond the barrels, drawn nearer the eye than the robot's own back so that the chase
        # camera sees it; each lasts until the next streak's, so the gun blazes while it fires.
        {"name": "MuzzleFlash", "layer": 2, "transform": {"position": [0, 0, 0.9]}, "components": [
            {"type": "ParticleSystem", "emission": False, "rateOverTime": 0, "startLifetime": 0.07,
             "towardEye": 3.0,
             "startSpeed": 0.5, "startSize": 1.1, "startRandomness": 0.4, "startColor": "#fff4d0",
             "sizeOverLifetime": [1, 1.3], "colorOverLifetime": ["#ffffffff", "#ffb04000"], "shape": "Sphere",
             "shapeRadius": 0.02, "maxParticles": 8, "material": "weaponTracer"}]},
        {"name": "ImpactFlash", "layer": 2, "components": [
            {"type": "ParticleSystem", "emission": False, "rateOverTime": 0, "simulationSpace": "World",
             "startLifetime": 0.08, "startSpeed": 0, "startSize": 0.7, "startRandomness": 0.3,
             "startColor": "#fff0c0", "colorOverLifetime": ["#ffffffff", "#ffa03000"], "shape": "Sphere",
             "shapeRadius": 0.01, "maxParticles": 16, "material": "weaponTracer"}]},
        {"name": "MuzzleLight", "transform": {"position": [0, 0, 0.8]},
         "components": [{"component": "Light", "type": "Point", "color": "#ffc870", "intensity": 0, "range": 6,
                         "shadows": "None"}]},
        {"name": "ImpactSparks", "layer": 2, "components": [dict(impact, startLifetime=0.4, startSpeed=11,
                                                                  startSize=0.24, startColor="#ffe090",
                                                                  startRandomness=0.5, gravity=1.5,
                                                                  sizeOverLifetime=[1, 0.4],
                                                                  colorOverLifetime=["#fff8d0", "#ff802000"],
                                                                  shapeAngle=40, shapeRadius=0.05,
                                                                  maxParticles=120, material="weaponFire")]},
        {"name": "ImpactDust", "layer": 2, "components": [dict(impact, startLifetime=0.8, startSpeed=2.5,
                                                                startSize=0.5, startColor="#b8a890a0",
                                                                startRandomness=0.5, gravity=0.2, drag=2,
                                                                sizeOverLifetime=[0.5, 1.5, 2.2],
                                                                colorOverLifetime=["#c8b8a0b0", "#a0907800"],
                                                                shapeAngle=35, shapeRadius=0.1,
                                                                maxParticles=80, material="weaponDust")]},
    ]


def launcher():
    tubes = []
    for ix in (-1, 1):
        for iy in (-1, 1):
            tubes.append(mesh("Tube%d%d" % ((ix + 1) // 2, (iy + 1) // 2), "cylinder", "robotMetal",
                              (0.07 * ix, 0.07 * iy, 0.2), (0.1, 0.03, 0.1), (90, 0, 0)))
    return node("RocketLauncher", (-0.5, 1.02, -0.02), [
        mesh("Pod", "box", "robotBody", (0, 0, 0), (0.34, 0.3, 0.42)),
        mesh("PodFrame", "box", "robotGun", (0, -0.17, 0), (0.3, 0.06, 0.36)),
        node("Tubes", (0, 0, 0), tubes),
        {"name": "RocketSpawn", "transform": {"position": [0, 0.05, 0.45]}},
    ], active=False, tag="Launcher", components=[{"type": "LauncherMechanics_Handler",
                                                  "rocketSpawn_Point": LAUNCHER + "/RocketSpawn",
                                                  "rocket": "prefab:HomingMissile",
                                                  "launchEffect": "prefab:RocketLaunchFlash"}])


def write_prefab():
    torso = node("Torso", (0, 0.15, 0), [
        mesh("Waist", "cylinder", "robotJoint", (0, 0.05, 0), (0.5, 0.08, 0.4)),
        mesh("Chest", "box", "robotBody", (0, 0.5, 0), (1.0, 0.7, 0.66)),
        mesh("ChestPlate", "box", "robotMetal", (0, 0.42, 0.3), (0.7, 0.4, 0.12)),
        mesh("Core", "cylinder", "robotVisor", (0, 0.5, 0.36), (0.2, 0.02, 0.2), (90, 0, 0)),
        mesh("Collar", "box", "robotMetal", (0, 0.88, 0), (0.56, 0.1, 0.44)),
        mesh("Abdomen", "box", "robotMetal", (0, 0.12, 0.02), (0.7, 0.22, 0.5)),
        mesh("Backpack", "box", "robotMetal", (0, 0.52, -0.42), (0.7, 0.6, 0.24)),
        jet("Left"), jet("Right"),
        node("Head", (0, 0.95, 0.04), [
            mesh("Neck", "cylinder", "robotJoint", (0, 0.02, 0), (0.16, 0.06, 0.16)),
            mesh("Helmet", "box", "robotBody", (0, 0.17, 0), (0.42, 0.3, 0.44)),
            mesh("Visor", "box", "robotVisor", (0, 0.19, 0.2), (0.34, 0.08, 0.08)),
            mesh("Crest", "box", "robotMetal", (0, 0.34, -0.02), (0.08, 0.06, 0.36)),
            mesh("Antenna", "cylinder", "robotMetal", (0.16, 0.42, -0.12), (0.02, 0.14, 0.02)),
        ]),
        arm("Left"), arm("Right"), minigun(), launcher(),
    ])
    pelvis = node("Pelvis", (0, 0, 0), [
        mesh("PelvisBlock", "box", "robotMetal", (0, 0, 0), (0.72, 0.26, 0.46)),
        mesh("Codpiece", "box", "robotBody", (0, -0.06, 0.2), (0.3, 0.2, 0.1)),
        leg("Left"), leg("Right"), torso,
    ])
    prefab = {
        "name": "Robot", "tag": "Player", "layer": 8,
        "components": [
            {"type": "Rigidbody", "mass": 3, "drag": 0, "angularDrag": 0.05},
            {"type": "CapsuleCollider", "center": [0, 1.25, 0], "radius": 0.6, "height": 2.5, "friction": 0},
            {"type": "Animator", "runtimeAnimatorController": "robotBaseC", "applyRootMotion": True},
            {"type": "HeroCtrl", "groundLayers": -257, "wallRunLayers": -257, "rootBone": "./Model/RootBone",
             "model": "./Model",
             "animCtrl": {"baseC": "robotBaseC", "fly": "robotFly", "baseCWithPersonInHand": "robotBaseCWithPersonInHand",
                          "flyWithPersonInHand": "robotFlyWithPersonInHand"}},
            {"type": "HeroControllerExtension", "healthLeft": 100, "totalHealth": 100,
             "miniGun": GUN,
             "rocketLauncher": LAUNCHER,
             "flyParticles": ["./Model/RootBone/Hips/Pelvis/Torso/JetLeft/FlyParticlesLeft",
                              "./Model/RootBone/Hips/Pelvis/Torso/JetRight/FlyParticlesRight"]},
        ],
        "children": [
            node("Model", (0, 0, 0), [
                node("RootBone", (0, 1.15, 0), [node("Hips", (0, 0, 0), [pelvis], rot=(0, 0, 90))], rot=(0, 0, -90)),
            ]),
            {"name": "LandingDust", "active": False, "transform": {"position": [0, 0.1, 0], "rotation": [-90, 0, 0]},
             "components": [{"type": "ParticleSystem", "looping": False, "duration": 0.5, "rateOverTime": 0,
                             "bursts": [[0, 40]], "startLifetime": 0.9, "startSpeed": 4, "startSize": 0.9,
                             "startColor": "#c0b098c0", "startRandomness": 0.5, "sizeOverLifetime": [0.6, 1.4, 2],
                             "colorOverLifetime": ["#c8b8a0b0", "#a8988060", "#90806000"], "drag": 3,
                             "shape": "Cone", "shapeAngle": 85, "shapeRadius": 0.8, "maxParticles": 60,
                             "simulationSpace": "World", "material": "robotDust"}]},
        ],
    }
    write_json(os.path.join(PREFAB, "Robot.json"), prefab)


def block(name, pos, size, mat, layer=None):
    o = {"name": name, "transform": {"position": list(pos), "scale": list(size)},
         "components": [{"type": "MeshRenderer", "mesh": "box", "material": mat}, {"type": "BoxCollider"}]}
    if layer is not None:
        o["layer"] = layer
    return o


def write_scene():
    ground_mats = {
        "robotGroundFloor": {"color": "#8a9078", "mainTexture": "checker", "tiling": [40, 40], "specular": 0.05},
        "robotGroundConcrete": {"color": "#b8b4aa", "specular": 0.1},
        "robotGroundBrick": {"color": "#a0624a", "specular": 0.05},
        "robotGroundSteel": {"color": "#6c7a88", "specular": 0.3},
        "robotGroundRoof": {"color": "#585c60", "specular": 0.1},
        "robotGroundBeam": {"color": "#d8b040", "specular": 0.2},
    }
    for n, m in ground_mats.items():
        write_json(os.path.join(MAT, n + ".json"), m)
    buildings = []
    for i, (pos, size, mat) in enumerate([
            ((0, 6, 28), (12, 12, 10), "robotGroundConcrete"),
            ((-22, 4, 12), (8, 8, 14), "robotGroundBrick"),
            ((20, 9, 6), (10, 18, 10), "robotGroundSteel"),
            ((32, 5, 40), (14, 10, 14), "robotGroundConcrete"),
            ((-30, 7.5, 42), (12, 15, 12), "robotGroundSteel"),
            ((4, 3, 60), (20, 6, 10), "robotGroundBrick"),
            ((-8, 11, 80), (10, 22, 10), "robotGroundConcrete")]):
        b = block("Building%d" % i, pos, size, mat)
        top = pos[1] + size[1] / 2
        buildings.append(b)
        buildings.append(block("Roof%d" % i, (pos[0], top + 0.15, pos[2]), (size[0] - 0.6, 0.3, size[2] - 0.6),
                               "robotGroundRoof"))
    range_targets = []
    for i, (x, z) in enumerate([(0.5, 15), (-4, 18), (4.5, 19)]):
        range_targets.append({
            "name": "Target%d" % i, "tag": "Enemy",
            "comment": "A firing-range dummy: the minigun locks on to it like an enemy; it takes no damage.",
            "transform": {"position": [x, 0, z]},
            "components": [{"type": "BoxCollider", "center": [0, 1.3, 0], "size": [1.6, 2.6, 0.3]}],
            "children": [mesh("Post", "cylinder", "robotGroundSteel", (0, 0.6, 0), (0.16, 0.6, 0.16)),
                         mesh("Board", "box", "robotGroundBeam", (0, 1.6, 0), (1.6, 1.6, 0.2)),
                         mesh("Ring", "cylinder", "robotGroundBrick", (0, 1.6, -0.11), (1.1, 0.02, 1.1), (90, 0, 0)),
                         mesh("Bull", "cylinder", "robotGroundConcrete", (0, 1.6, -0.13), (0.4, 0.02, 0.4), (90, 0, 0)),
                         {"name": "RocketArea", "layer": 2, "transform": {"position": [0, 1.6, 0]},
                          "comment": "Swallows missiles with a blast; a dummy has no hit points to pass damage to.",
                          "components": [{"type": "SphereCollider", "isTrigger": True, "radius": 1.4},
                                         {"type": "RocketDamage_AreaHandler", "isEnemy": False}]}]})
    sight = {"name": "Hud", "components": [{"type": "Canvas", "sortingOrder": 10}],
             "children": [{"prefab": "MiniGunSight", "components": [
                 {"type": "MiniGunSight", "miniGun": "/Robot" + GUN[1:] + ":MiniGun_FireScript_Handler"}]}]}
    scene = {
        "comment": "A test ground for the robot: walk, take off (Space), fly over the roofs, land, pick up (E); "
                   "a firing range of three dummies ahead of the robot for the minigun and the rockets.",
        "objects": [
            {"name": "Settings", "components": [{"type": "RenderSettings", "ambientLight": "#7c8496", "fog": True,
                                                 "fogMode": "Linear", "fogColor": "#b4c4d8",
                                                 "fogStartDistance": 60, "fogEndDistance": 220,
                                                 "skyTop": "#4a78c0", "skyHorizon": "#b4c8e0",
                                                 "skyBottom": "#8a8f88"}]},
            {"name": "Sun", "transform": {"rotation": [50, -35, 0]},
             "components": [{"type": "Light", "color": "#fff4e0", "intensity": 1.1,
                             "shadows": "Soft", "shadowStrength": 0.7}]},
            block("Ground", (0, -0.5, 0), (240, 1, 240), "robotGroundFloor"),
            {"name": "City", "children": buildings + [
                block("RunWall", (-6, 3, -4), (1, 6, 24), "robotGroundBrick"),
                block("Step0", (6, 0.15, -6), (3, 0.3, 3), "robotGroundConcrete"),
                block("Step1", (6, 0.3, -9), (3, 0.6, 3), "robotGroundConcrete"),
                block("Balance", (10, 0.25, -14), (0.6, 0.5, 8), "robotGroundBeam", layer=9),
            ]},
            {"name": "Range", "children": range_targets},
            sight,
            {"prefab": "Robot", "transform": {"position": [0, 0.05, 0]},
             "components": [{"type": "HeroCamera", "cam": "/CameraRig", "collisionLayers": -257,
                             "heroHeight": 2.6, "heroDistance": 6.5, "minDistance": 2, "maxDistance": 10,
                             "shoulderOffset": 0.8}],
             "overrides": {GUN[2:]: {"components": [{
                 "type": "MiniGun_FireScript_Handler", "cam": "/CameraRig/Camera",
                 "scanner": "/Hud/MiniGunSight/Marks/Scanner", "targetLocked": "/Hud/MiniGunSight/Marks/TargetLocked",
                 "greenCrossHair": "/Hud/MiniGunSight/Marks/GreenCrossHair",
                 "redCrossHair": "/Hud/MiniGunSight/Marks/RedCrossHair"}]}}},
            {"name": "CameraRig", "transform": {"position": [0, 3.2, -6.5], "rotation": [8, 0, 0]}, "children": [
                {"name": "Camera", "tag": "MainCamera",
                 "components": [{"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.2, "farClipPlane": 400},
                                {"type": "ShakeCamera", "shakePosition": True, "shakeRotation": False}]}]},
            {"name": "Driver", "components": [{"type": "RobotTestDriver", "robot": "/Robot:HeroCtrl",
                                               "shake": "/CameraRig/Camera",
                                               "landingDust": "/Robot/LandingDust",
                                               "robotMaterial": "robotBody",
                                               "robotTextures": ["robotSkin%d" % i for i in range(len(SKINS))],
                                               "robotDeathTexture": "robotDeath",
                                               "personInHand": "/Robot/Model/RootBone/Hips/Pelvis/Torso/LeftArm/LeftForeArm/LeftHand/HandPoint/PersonInHand"}]},
        ],
    }
    write_json(os.path.join(ROOT, "assets", "scenes", "RobotGround.json"), scene)


if __name__ == "__main__":
    for d in (ANIM, TEX, MAT, PREFAB):
        os.makedirs(d, exist_ok=True)
    write_clips()
    write_controllers()
    write_textures()
    write_prefab()
    write_scene()
