#!/usr/bin/env python3
"""Writes the enemies' content: the gunmen in three looks (robbers, gang, terrorists) and the enemy
robot of the waves, their materials and their legacy animation clips "idle", "walk", "run",
"shoot", "hit" and "death", all from primitives. Run from the repository root: tools/gen_enemies.py

Every enemy has the same node tree (Model/Hips/Torso/...), so one pose function serves both
kinds; the robot's clips are slower and heavier and scaled to its height."""
import os

from datafile import write_data
from scenekit.gunmen import LOOKS, MATERIALS, NODES, cell, death, facing, gunman_model, hit, idle, mesh, node, r, shoot, \
    stride

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
ANIM = os.path.join(ROOT, "assets", "anim")
MAT = os.path.join(ROOT, "assets", "materials")
PREFAB = os.path.join(ROOT, "assets", "prefabs")


def write_json(path, data):
    write_data(path, data, tool=__file__)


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
            {"type": "CharacterDamage", "hitPoints": hit_points, "timeForTransition": 0.25, "BodyDestroyTime": 4.0,
             "dieSound": "enemyDie"},
        ],
        "children": [model, {
            "name": "RocketDamage",
            "layer": 2,
            "comment": "Swallows a missile that reaches the enemy and passes its 200 damage on; on the "
                       "ignore-raycast layer, so the minigun's line and the enemies' sight pass through. "
                       "It holds the whole capsule, feet included: a missile flies at the enemy's feet and "
                       "must cross it before it strikes the body.",
            "components": [
                {"type": "SphereCollider", "isTrigger": True, "center": [0, r(height * 0.5), 0],
                 "radius": r(height * 0.55)},
                {"type": "RocketDamage_AreaHandler", "isEnemy": True},
            ]}],
    }


def point(name, rc, yaw=0):
    return {"name": name, "transform": {"position": cell(*rc), "rotation": [0, yaw, 0]}}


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
    for name, m in MATERIALS.items():
        write_json(os.path.join(MAT, name + ".json"), m)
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
