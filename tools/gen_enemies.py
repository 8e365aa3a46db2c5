#!/usr/bin/env python3
"""Writes the enemies' content: the gunmen in three looks (robbers, gang, terrorists) and the enemy
robot of the waves, their materials and their legacy animation clips "idle", "walk", "run",
"shoot", "hit" and "death", all from primitives. Run from the repository root: tools/gen_enemies.py

Every enemy has the same node tree (Model/Hips/Torso/...), so one pose function serves both
kinds; the robot's clips are slower and heavier and scaled to its height."""
import math
import os
from datafile import write_data

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
ANIM = os.path.join(ROOT, "assets", "anim")
MAT = os.path.join(ROOT, "assets", "materials")
PREFAB = os.path.join(ROOT, "assets", "prefabs")

TAU = 2 * math.pi
H = "Model/Hips"
T = H + "/Torso"
NODES = {
    "hips": H,
    "torso": T,
    "head": T + "/Head",
    "larm": T + "/ArmL",
    "lfore": T + "/ArmL/ForeArmL",
    "rarm": T + "/ArmR",
    "rfore": T + "/ArmR/ForeArmR",
    "gun": T + "/Gun",
    "lthigh": H + "/ThighL",
    "lshin": H + "/ThighL/ShinL",
    "rthigh": H + "/ThighR",
    "rshin": H + "/ThighR/ShinR",
}


def r(x):
    return round(x, 4)


def write_json(path, data):
    write_data(path, data, tool=__file__)


def smooth(k):
    k = max(0.0, min(1.0, k))
    return k * k * (3 - 2 * k)


# Poses: phase u in 0..1 -> {node: euler} and "hips_pos" (offset from the standing height).
# Positive x turns a hanging limb backwards and the torso forwards.
def idle(u):
    a = TAU * u
    s = math.sin(a)
    return {
        "hips_pos": (0, -0.01 + 0.008 * math.cos(a), 0),
        "hips": (0, 8, 0),
        "torso": (4 + 1.5 * s, -10, 0),
        "head": (-3 - 1.5 * s, 10 + 8 * math.sin(a * 0.5), 0),
        "larm": (-42, 24, -12), "lfore": (-55, 0, 0),
        "rarm": (-12, 0, 10), "rfore": (-72, 0, 0),
        "gun": (28 + 2 * s, -14, 0),
        "lthigh": (-4, 0, -4), "lshin": (8, 0, 0),
        "rthigh": (-2, 0, 5), "rshin": (6, 0, 0),
    }


def stride(amp_thigh, amp_knee, lean, bob, arms, gun_tilt):
    def f(u):
        a = TAU * u
        s, c = math.sin(a), math.cos(a)
        return {
            "hips_pos": (0, -0.02 - bob + bob * math.cos(2 * a), 0),
            "hips": (0, 6 * s, 0),
            "torso": (lean, -6 * s, 0),
            "head": (-lean * 0.6, 3 * s, 0),
            "larm": (-42 + arms * s, 24, -12), "lfore": (-55, 0, 0),
            "rarm": (-12 - arms * s, 0, 10), "rfore": (-72, 0, 0),
            "gun": (gun_tilt + 3 * c, -14, 0),
            "lthigh": (-amp_thigh * s - 4, 0, 0), "lshin": (6 + amp_knee * max(0.0, c), 0, 0),
            "rthigh": (amp_thigh * s - 4, 0, 0), "rshin": (6 + amp_knee * max(0.0, -c), 0, 0),
        }

    return f


def aim(k, kick=0.0):
    """Blends from the low-ready stance (k=0) to the rifle at the shoulder (k=1); kick recoils."""
    p = idle(0)
    q = {
        "hips_pos": (0, -0.03, 0),
        "hips": (0, 14, 0),
        "torso": (2 - 4 * kick, -14, 0),
        "head": (4, 14, 0),
        "larm": (-78, 20, -14), "lfore": (-30, 0, 0),
        "rarm": (-60, -10, 24), "rfore": (-70 + 10 * kick, 0, 0),
        "gun": (-6 * kick, -14, 0),
        "lthigh": (-18, 0, -6), "lshin": (16, 0, 0),
        "rthigh": (8, 0, 6), "rshin": (8, 0, 0),
    }
    return {n: tuple(a + (b - a) * k for a, b in zip(p[n], q[n])) for n in p}


def shoot(u):
    t = u * 0.5
    k = smooth(t / 0.12) if t < 0.35 else smooth(1 - (t - 0.35) / 0.15)
    kick = math.exp(-((t - 0.14) / 0.04) ** 2)
    return aim(max(k, 0.0), kick)


def hit(u):
    t = u * 0.6
    k = math.exp(-((t - 0.1) / 0.09) ** 2) if t < 0.1 else math.exp(-((t - 0.1) / 0.22) ** 2)
    p = idle(0)
    p["torso"] = (p["torso"][0] - 28 * k, p["torso"][1] + 12 * k, 6 * k)
    p["head"] = (p["head"][0] - 20 * k, p["head"][1], 0)
    p["hips_pos"] = (0, -0.01 - 0.05 * k, -0.06 * k)
    p["larm"] = (p["larm"][0] + 30 * k, p["larm"][1], p["larm"][2] - 25 * k)
    return p


def death(u):
    t = u * 1.3
    k = smooth(t / 1.0)
    buckle = smooth(t / 0.35)
    p = idle(0)
    p["hips"] = (-84 * k, 8, 10 * k)
    p["hips_pos"] = (0, -0.95 * k * 0.72 - 0.05 * buckle, -0.5 * k)
    p["torso"] = (-10 * k + 14 * buckle * (1 - k), 0, 0)
    p["head"] = (-20 * k, 25 * k, 0)
    p["larm"] = (-40 - 80 * k, 0, -12 - 40 * k)
    p["lfore"] = (-55 + 45 * k, 0, 0)
    p["rarm"] = (-12 - 100 * k, 0, 10 + 50 * k)
    p["rfore"] = (-72 + 60 * k, 0, 0)
    p["gun"] = (28 + 60 * k, -14, 40 * k)
    p["lthigh"] = (-30 * buckle + 10 * k, 0, -8 * k)
    p["lshin"] = (50 * buckle - 30 * k, 0, 0)
    p["rthigh"] = (-10 * buckle - 20 * k, 0, 8 * k)
    p["rshin"] = (30 * buckle, 0, 0)
    return p


def clip(file, name, length, pose, wrap, hips_y, samples=16, size=1.0):
    tracks = {}
    hips = []
    for i in range(samples + 1):
        u = i / samples
        t = r(u * length)
        p = pose(u)
        for node, e in p.items():
            if node == "hips_pos":
                hips.append([t, r(e[0] * size), r(hips_y + e[1] * size), r(e[2] * size)])
                continue
            tracks.setdefault(node, []).append([t, r(e[0]), r(e[1]), r(e[2])])
    out = {"name": name, "length": length, "wrapMode": wrap, "interpolation": "Smooth", "tracks": []}
    for node, keys in tracks.items():
        entry = {"path": NODES[node], "euler": keys}
        if node == "hips":
            entry["position"] = hips
        out["tracks"].append(entry)
    write_json(os.path.join(ANIM, file + ".clip.json"), out)
    return file


def clips(prefix, hips_y, size, slow):
    """The six clips of one enemy kind; `slow` stretches them for the heavy robot."""
    made = [
        clip(prefix + "Idle", "idle", 2.4 * slow, idle, "Loop", hips_y, 24, size),
        clip(prefix + "Walk", "walk", 1.1 * slow, stride(24, 38, 6, 0.02, 10, 30), "Loop", hips_y, 16, size),
        clip(prefix + "Run", "run", 0.62 * slow, stride(44, 80, 16, 0.05, 22, 38), "Loop", hips_y, 16, size),
        clip(prefix + "Shoot", "shoot", 0.5, shoot, "Once", hips_y, 20, size),
        clip(prefix + "Hit", "hit", 0.6, hit, "Once", hips_y, 16, size),
        clip(prefix + "Death", "death", 1.3 * slow, death, "ClampForever", hips_y, 26, size),
    ]
    return made


def material(name, color, **extra):
    m = {"color": color, "specular": extra.pop("specular", 0.08)}
    m.update(extra)
    write_json(os.path.join(MAT, name + ".json"), m)
    return name


def mesh(name, kind, mat, pos, scale, rot=None):
    t = {"position": [r(v) for v in pos], "scale": [r(v) for v in scale]}
    if rot:
        t["rotation"] = list(rot)
    return {"name": name, "transform": t, "components": [{"type": "MeshRenderer", "mesh": kind, "material": mat}]}


def node(name, pos, children):
    return {"name": name, "transform": {"position": [r(v) for v in pos]}, "children": children}


def gunman_model(look, s=1.0):
    """A 1.8 m figure with a rifle; `look` gives the colours and the headgear."""
    jacket, trousers, skin, head_mat, vest = look["jacket"], look["trousers"], "enemySkin", look["head"], look.get("vest")
    torso = [
        mesh("Chest", "box", jacket, (0, 0.27 * s, 0), (0.46 * s, 0.56 * s, 0.26 * s)),
        mesh("Shoulders", "box", jacket, (0, 0.5 * s, 0), (0.54 * s, 0.12 * s, 0.27 * s)),
    ]
    if vest:
        torso.append(mesh("Vest", "box", vest, (0, 0.28 * s, 0), (0.5 * s, 0.4 * s, 0.32 * s)))
        torso.append(mesh("Pouches", "box", vest, (0, 0.14 * s, 0.17 * s), (0.38 * s, 0.1 * s, 0.06 * s)))
    head = [mesh("Face", "sphere", skin, (0, 0.14 * s, 0), (0.25 * s, 0.28 * s, 0.26 * s))]
    gear = look["gear"]
    if gear == "balaclava":
        head.append(mesh("Balaclava", "sphere", head_mat, (0, 0.16 * s, -0.01 * s), (0.27 * s, 0.3 * s, 0.27 * s)))
        head.append(mesh("Eyes", "box", skin, (0, 0.18 * s, 0.125 * s), (0.17 * s, 0.05 * s, 0.03 * s)))
    elif gear == "cap":
        head.append(mesh("Cap", "sphere", head_mat, (0, 0.24 * s, -0.01 * s), (0.27 * s, 0.14 * s, 0.27 * s)))
        head.append(mesh("Peak", "box", head_mat, (0, 0.22 * s, 0.15 * s), (0.2 * s, 0.03 * s, 0.14 * s)))
        head.append(mesh("Bandana", "box", look["accent"], (0, 0.06 * s, 0.08 * s), (0.26 * s, 0.1 * s, 0.14 * s)))
    else:
        head.append(mesh("Helmet", "sphere", head_mat, (0, 0.22 * s, 0), (0.31 * s, 0.2 * s, 0.32 * s)))
        head.append(mesh("Goggles", "box", "enemyVisor", (0, 0.17 * s, 0.125 * s), (0.2 * s, 0.06 * s, 0.04 * s)))
    torso.append(node("Head", (0, 0.6 * s, 0), head))

    def arm(side):
        x = 0.3 * s * (-1 if side == "L" else 1)
        return node("Arm" + side, (x, 0.5 * s, 0), [
            mesh("Upper", "box", jacket, (0, -0.15 * s, 0), (0.13 * s, 0.32 * s, 0.14 * s)),
            node("ForeArm" + side, (0, -0.3 * s, 0), [
                mesh("Lower", "box", jacket, (0, -0.13 * s, 0), (0.11 * s, 0.28 * s, 0.12 * s)),
                mesh("Hand", "sphere", look.get("gloves", skin), (0, -0.29 * s, 0), (0.1 * s, 0.1 * s, 0.1 * s)),
            ]),
        ])

    torso += [arm("L"), arm("R")]
    gun = node("Gun", (0.1 * s, 0.32 * s, 0.24 * s), [
        mesh("Body", "box", "enemyGunMetal", (0, 0, 0.16 * s), (0.07 * s, 0.11 * s, 0.5 * s)),
        mesh("Barrel", "box", "enemyGunMetal", (0, 0.02 * s, 0.5 * s), (0.035 * s, 0.035 * s, 0.26 * s)),
        mesh("Stock", "box", "enemyGunWood", (0, -0.03 * s, -0.16 * s), (0.06 * s, 0.1 * s, 0.2 * s)),
        mesh("Magazine", "box", "enemyGunMetal", (0, -0.1 * s, 0.2 * s), (0.05 * s, 0.16 * s, 0.07 * s),
             rot=(15, 0, 0)),
        mesh("MuzzleFlash", "sphere", "enemyMuzzleFlash", (0, 0.02 * s, 0.7 * s), (0.16 * s, 0.16 * s, 0.3 * s)),
    ])
    torso.append(gun)

    def leg(side):
        x = 0.11 * s * (-1 if side == "L" else 1)
        return node("Thigh" + side, (x, -0.04 * s, 0), [
            mesh("Upper", "box", trousers, (0, -0.21 * s, 0), (0.17 * s, 0.44 * s, 0.19 * s)),
            node("Shin" + side, (0, -0.43 * s, 0), [
                mesh("Lower", "box", trousers, (0, -0.2 * s, 0), (0.15 * s, 0.42 * s, 0.17 * s)),
                mesh("Boot", "box", "enemyBoots", (0, -0.43 * s, 0.04 * s), (0.15 * s, 0.1 * s, 0.27 * s)),
            ]),
        ])

    hips = node("Hips", (0, 0.95 * s, 0), [
        mesh("Pelvis", "box", trousers, (0, -0.02 * s, 0), (0.38 * s, 0.2 * s, 0.22 * s)),
        node("Torso", (0, 0.06 * s, 0), torso),
        leg("L"), leg("R"),
    ])
    return node("Model", (0, 0, 0), [hips])


def robot_model(s=1.35):
    """A squat war machine with a glowing red eye and a gun arm; the same node tree as a gunman."""
    armour, dark, glow = "enemyRobotArmour", "enemyRobotJoint", "enemyRobotEye"
    head = [
        mesh("Dome", "box", armour, (0, 0.13 * s, 0), (0.34 * s, 0.24 * s, 0.32 * s)),
        mesh("Eye", "box", glow, (0, 0.14 * s, 0.165 * s), (0.26 * s, 0.06 * s, 0.03 * s)),
        mesh("Antenna", "box", dark, (0.12 * s, 0.32 * s, -0.06 * s), (0.03 * s, 0.18 * s, 0.03 * s)),
    ]
    torso = [
        mesh("Chest", "box", armour, (0, 0.28 * s, 0), (0.62 * s, 0.5 * s, 0.4 * s)),
        mesh("Core", "sphere", glow, (0, 0.3 * s, 0.2 * s), (0.14 * s, 0.14 * s, 0.06 * s)),
        mesh("Shoulders", "box", dark, (0, 0.5 * s, 0), (0.8 * s, 0.14 * s, 0.3 * s)),
        mesh("Pack", "box", dark, (0, 0.3 * s, -0.26 * s), (0.44 * s, 0.4 * s, 0.14 * s)),
        node("Head", (0, 0.58 * s, 0), head),
    ]

    def arm(side):
        x = 0.42 * s * (-1 if side == "L" else 1)
        return node("Arm" + side, (x, 0.5 * s, 0), [
            mesh("Pauldron", "box", armour, (0, -0.02 * s, 0), (0.22 * s, 0.16 * s, 0.24 * s)),
            mesh("Upper", "box", dark, (0, -0.16 * s, 0), (0.13 * s, 0.3 * s, 0.14 * s)),
            node("ForeArm" + side, (0, -0.3 * s, 0), [
                mesh("Lower", "box", armour, (0, -0.14 * s, 0), (0.17 * s, 0.3 * s, 0.18 * s)),
                mesh("Fist", "box", dark, (0, -0.31 * s, 0), (0.13 * s, 0.12 * s, 0.13 * s)),
            ]),
        ])

    torso += [arm("L"), arm("R")]
    torso.append(node("Gun", (0.1 * s, 0.32 * s, 0.3 * s), [
        mesh("Body", "box", dark, (0, 0, 0.16 * s), (0.14 * s, 0.14 * s, 0.48 * s)),
        mesh("Barrel", "cylinder", "enemyGunMetal", (0, 0, 0.5 * s), (0.08 * s, 0.13 * s, 0.08 * s), rot=(90, 0, 0)),
        mesh("MuzzleFlash", "sphere", "enemyMuzzleFlash", (0, 0, 0.72 * s), (0.22 * s, 0.22 * s, 0.36 * s)),
    ]))

    def leg(side):
        x = 0.16 * s * (-1 if side == "L" else 1)
        return node("Thigh" + side, (x, -0.04 * s, 0), [
            mesh("Upper", "box", dark, (0, -0.21 * s, 0), (0.18 * s, 0.44 * s, 0.2 * s)),
            node("Shin" + side, (0, -0.43 * s, 0), [
                mesh("Lower", "box", armour, (0, -0.2 * s, 0.02 * s), (0.22 * s, 0.42 * s, 0.24 * s)),
                mesh("Foot", "box", dark, (0, -0.44 * s, 0.05 * s), (0.24 * s, 0.1 * s, 0.36 * s)),
            ]),
        ])

    hips = node("Hips", (0, 0.95 * s, 0), [
        mesh("Pelvis", "box", dark, (0, -0.02 * s, 0), (0.46 * s, 0.22 * s, 0.28 * s)),
        node("Torso", (0, 0.06 * s, 0), torso),
        leg("L"), leg("R"),
    ])
    return node("Model", (0, 0, 0), [hips])


def enemy(name, model, clip_files, height, hit_points, brain, gun):
    """The prefab: one kinematic body, the capsule the weapons strike, legs on the crowd, the
    three behaviours, tag "Enemy"."""
    radius = 0.35 * height / 1.8
    return {
        "name": name,
        "tag": "Enemy",
        "components": [
            {"type": "Rigidbody", "mass": 80, "isKinematic": True, "useGravity": False},
            {"type": "CapsuleCollider", "center": [0, r(height / 2), 0], "radius": r(radius), "height": r(height)},
            {"type": "NavMeshAgent", "radius": r(radius + 0.05), "height": r(height), "speed": brain["runSpeed"],
             "acceleration": 60, "angularSpeed": 540, "stoppingDistance": 0.3},
            {"type": "Animation", "clip": clip_files[0], "clips": clip_files, "playAutomatically": True},
            dict({"type": "AI"}, **brain),
            dict({"type": "NPCAttack", "muzzleFlash": "./Model/Hips/Torso/Gun/MuzzleFlash:MeshRenderer"}, **gun),
            {"type": "CharacterDamage", "hitPoints": hit_points, "timeForTransition": 0.25, "BodyDestroyTime": 4.0},
        ],
        "children": [model, {
            "name": "RocketDamage",
            "layer": 2,
            "comment": "Swallows a missile that reaches the enemy and passes its 200 damage on; on the "
                       "ignore-raycast layer, so the minigun's line and the enemies' sight pass through.",
            "components": [
                {"type": "SphereCollider", "isTrigger": True, "center": [0, r(height * 0.55), 0],
                 "radius": r(height * 0.45)},
                {"type": "RocketDamage_AreaHandler", "isEnemy": True},
            ]}],
    }


LOOKS = {
    # Robbers: black balaclavas over pale overalls, orange gloves: bright against the asphalt.
    "Robber": {"jacket": material("enemyRobberSuit", "#d8d6cc"), "trousers": material("enemyRobberTrousers", "#23262d"),
               "head": material("enemyBalaclava", "#111214"), "gear": "balaclava",
               "gloves": material("enemyRobberGloves", "#f08a24")},
    # Gang: red hoodies, red bandanas under black caps, blue jeans.
    "Gang": {"jacket": material("enemyGangHoodie", "#c8262a"), "trousers": material("enemyGangJeans", "#2c4a7a"),
             "head": material("enemyGangCap", "#15161a"), "gear": "cap",
             "accent": material("enemyGangBandana", "#e23a3a")},
    # Terrorists: khaki fatigues, black vests and olive helmets.
    "Terrorist": {"jacket": material("enemyTerroristFatigues", "#8a7d52"),
                  "trousers": material("enemyTerroristTrousers", "#6d6444"),
                  "head": material("enemyTerroristHelmet", "#4f5632"), "gear": "helmet",
                  "vest": material("enemyTerroristVest", "#1e2022")},
}


# The city map is 123 x 123 cells of 4 m, centred on the origin (assets/city/Downtown.city).
def cell(row, col, y=0.2):
    return [round((col + 0.5 - 61.5) * 4, 2), y, round((61.5 - row - 0.5) * 4, 2)]


def point(name, rc, yaw=0):
    return {"name": name, "transform": {"position": cell(*rc), "rotation": [0, yaw, 0]}}


def facing(rc, towards):
    """The yaw from one cell towards another."""
    (r0, c0), (r1, c1) = rc, towards
    return round(math.degrees(math.atan2(c1 - c0, r0 - r1)), 1)


def arena(name, template, points, centre, minimum, maximum, comment):
    """A wave mission: its handler, spawn points (in world cells), and an opening scene whose
    second group drops a red beam on every spawn point."""
    slots = maximum - 1
    spawn = [point(f"Spawn{i}", rc, facing(rc, centre)) for i, rc in enumerate(points)]
    beams = [mesh(f"Beam{i}", "cylinder", "enemyDropBeam", cell(*rc, 12), (1.6, 12, 1.6)) for i, rc in enumerate(points)]
    beacons = [mesh(f"Beacon{i}", "sphere", "enemyRobotEye", cell(*rc, 0.3), (0.7, 0.12, 0.7))
               for i, rc in enumerate(points)]
    return {
        "name": name,
        "comment": comment,
        "components": [{
            "type": "RobotBattleHandler",
            "enemyPrefab": "prefab:" + template,
            "spawnPositions": [f"./SpawnPoints/Spawn{i}" for i in range(len(points))],
            "minimumEnemiesToSpawn": minimum,
            "maximumEnemiesToSpawn": maximum,
            "lastSpawnPosition": [0] * slots,
            "newPositions": [0] * slots,
            "cutScene": "./CutScene",
            "group2ActiveTime": 1.0,
            "cutSceneLength": 1.5,
            "group2Objects": ["./CutScene/Beams"],
            "liveEnvironment": "/City/People",
            "traffic": "/City/Traffic",
        }],
        "children": [
            {"name": "SpawnPoints", "children": spawn},
            {"name": "CutScene", "components": [{"type": "RobotBattleCutSceneHandler"}], "children": [
                {"name": "Beacons", "children": beacons},
                {"name": "Beams", "active": False, "children": beams},
            ]},
        ],
    }


def main():
    material("enemySkin", "#c99a74")
    material("enemyBoots", "#1a1a1a")
    material("enemyVisor", "#202a30", specular=0.6)
    material("enemyGunMetal", "#2a2c30", specular=0.4)
    material("enemyGunWood", "#6b4426")
    material("enemyMuzzleFlash", "#ffd36a", mainTexture="particle", unlit=True, blend="Additive")
    material("enemyRobotArmour", "#d9a21e", specular=0.35)
    material("enemyRobotJoint", "#2b2d33", specular=0.3)
    material("enemyRobotEye", "#ff3a24", unlit=True)

    gunman_clips = clips("gunman", 0.95, 1.0, 1.0)
    brain = {"eyeHeight": 1.45, "targetEyeHeight": 0.5, "walkSpeed": 1.4, "runSpeed": 4.5,
             "shootRange": 15, "attackRange": 30, "listenRange": 30, "shotDuration": 0.4}
    gun = {"inaccuracy": 0.6, "fireRate": 0.12, "burstShots": 2, "randomShots": 3, "damage": 0.6}
    for look, colours in LOOKS.items():
        model = gunman_model(colours)
        write_json(os.path.join(PREFAB, "Gunman" + look + ".json"),
                   enemy("Gunman" + look, model, gunman_clips, 1.8, 100, brain, gun))
        # The waves' gunmen run at the robot from the moment they appear.
        write_json(os.path.join(PREFAB, "Gunman" + look + "Hunter.json"),
                   enemy("Gunman" + look, model, gunman_clips, 1.8, 100, dict(brain, huntPlayer=True), gun))

    s = 1.35
    robot_clips = clips("enemyRobot", 0.95 * s, s, 1.25)
    robot_brain = {"eyeHeight": 1.95, "targetEyeHeight": 0.5, "walkSpeed": 1.2, "runSpeed": 3.5,
                   "shootRange": 18, "attackRange": 40, "listenRange": 40, "shotDuration": 0.6, "huntPlayer": True}
    robot_gun = {"inaccuracy": 0.8, "fireRate": 0.15, "burstShots": 3, "randomShots": 3, "damage": 0.5}
    write_json(os.path.join(PREFAB, "EnemyRobot.json"),
               enemy("EnemyRobot", robot_model(s), robot_clips, 1.8 * s, 150, robot_brain, robot_gun))

    material("enemyDropBeam", "#ff4030", mainTexture="particle", unlit=True, blend="Additive")
    # Levels 1 and 18 share the robot battle on the central plaza south of the robot's start.
    write_json(os.path.join(PREFAB, "RobotBattleArena.json"), arena(
        "RobotBattle", "EnemyRobot", [(54, 54), (54, 58), (56, 56), (58, 54), (58, 58), (61, 61), (51, 64)],
        (51, 58), 3, 5, "Enemy robots land on the central plaza and the crossing east of it."))
    write_json(os.path.join(PREFAB, "PrisonEscapeArena.json"), arena(
        "PrisonEscape", "GunmanRobberHunter",
        [(103, 104), (103, 108), (109, 104), (109, 108), (106, 103), (106, 109), (101, 101)],
        (96, 101), 3, 6, "Escapees break out on every side of the prison."))
    write_json(os.path.join(PREFAB, "GangChaosArena.json"), arena(
        "GangChaos", "GunmanGangHunter", [(59, 58), (59, 64), (63, 58), (63, 64), (61, 55), (61, 67), (55, 61)],
        (51, 58), 3, 6, "The gang pours into the downtown crossing."))
    write_json(os.path.join(PREFAB, "ScientificExperimentArena.json"), arena(
        "ScientificExperiment", "GunmanTerroristHunter",
        [(13, 24), (13, 28), (19, 24), (19, 28), (16, 23), (16, 29), (21, 21)],
        (26, 21), 3, 6, "Armed guards of the experiment come out of the laboratory."))
    # Levels 1 and 18 bring the shared robot battle to life with their description.
    write_json(os.path.join(PREFAB, "RobotBattleSwitch.json"), {
        "name": "RobotBattleSwitch",
        "components": [{"type": "LevelObjectsActivator", "objects": ["/NPC Manager/RobotBattle"]}]})


if __name__ == "__main__":
    main()
