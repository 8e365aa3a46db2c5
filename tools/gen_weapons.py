#!/usr/bin/env python3
"""Writes the robot's weapon content: the empty shell, the homing missile with its smoke trail,
the rocket explosion, the rocket distraction and the HUD's crosshair with its scan and lock
indicators, plus their materials. Run from the repository root: tools/gen_weapons.py"""
import os
from datafile import write_data
from scenekit.ui import GOLD, label, rt

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
MAT = os.path.join(ROOT, "assets", "materials")
PREFAB = os.path.join(ROOT, "assets", "prefabs")

# The ignore-raycast layer: the minigun's aiming line passes through everything on it.
EFFECTS = 2

MATERIALS = {
    "weaponBrass": {"color": "#d8a840", "specular": 0.8, "shininess": 64},
    "weaponMissile": {"color": "#e8e8e0", "specular": 0.5, "shininess": 40},
    "weaponMissileNose": {"color": "#c0302a", "specular": 0.4, "shininess": 32},
    "weaponMissileFin": {"color": "#3a4048", "specular": 0.3},
    "weaponExhaust": {"color": "#ffd080", "unlit": True, "blend": "Additive"},
    "weaponFire": {"color": "#ffb060", "mainTexture": "particle", "unlit": True, "blend": "Additive"},
    "weaponSmoke": {"color": "#9a9a9a", "mainTexture": "particle", "unlit": True, "blend": "Transparent"},
    "weaponTracer": {"color": "#ffe0a0", "mainTexture": "particle", "unlit": True, "blend": "Additive"},
}


def write_json(path, data):
    write_data(path, data, tool=__file__)


def mesh(name, kind, mat, pos, scale, rot=None):
    t = {"position": list(pos), "scale": list(scale)}
    if rot:
        t["rotation"] = list(rot)
    return {"name": name, "transform": t, "components": [{"type": "MeshRenderer", "mesh": kind, "material": mat,
                                                             "castShadows": False}]}


def particles(name, pos, rot, **fields):
    ps = {"type": "ParticleSystem", "simulationSpace": "World"}
    ps.update(fields)
    return {"name": name, "transform": {"position": list(pos), "rotation": list(rot)}, "components": [ps]}


def shell():
    return {
        "name": "EmptyShell", "layer": EFFECTS,
        "comment": "A spent minigun case: thrown out sideways by ShellRemover_Handler, gone after half a second.",
        "components": [
            {"type": "Rigidbody", "mass": 0.4, "drag": 0.5, "angularDrag": 0.1},
            {"type": "CapsuleCollider", "radius": 0.025, "height": 0.1},
            {"type": "ShellRemover_Handler"},
        ],
        "children": [mesh("Case", "cylinder", "weaponBrass", (0, 0, 0), (0.05, 0.05, 0.05), (90, 0, 0))],
    }


def missile():
    fins = [mesh("Fin%d" % i, "box", "weaponMissileFin", pos, size)
            for i, (pos, size) in enumerate([((0, 0.11, -0.38), (0.02, 0.16, 0.22)), ((0, -0.11, -0.38), (0.02, 0.16, 0.22)),
                                             ((0.11, 0, -0.38), (0.16, 0.02, 0.22)), ((-0.11, 0, -0.38), (0.16, 0.02, 0.22))])]
    return {
        "name": "HomingMissile", "tag": "Rocket", "layer": EFFECTS,
        "comment": "A homing missile: white body, red nose, dark fins, a hot exhaust, a smoke trail behind it.",
        "components": [
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
            {"type": "SphereCollider", "radius": 0.3},
            {"type": "HomingMissile_Launcher", "explosion": "prefab:RocketExplosion"},
            {"type": "TrailRenderer", "time": 0.6, "startWidth": 0.18, "endWidth": 0.45, "startColor": "#f0f0f0c0",
             "endColor": "#b0b0b000", "minVertexDistance": 0.2},
        ],
        "children": [
            mesh("Body", "cylinder", "weaponMissile", (0, 0, 0), (0.16, 0.4, 0.16), (90, 0, 0)),
            mesh("Nose", "sphere", "weaponMissileNose", (0, 0, 0.4), (0.16, 0.16, 0.3)),
            *fins,
            mesh("Exhaust", "sphere", "weaponExhaust", (0, 0, -0.46), (0.13, 0.13, 0.2)),
            particles("Flame", (0, 0, -0.5), (0, 180, 0), rateOverTime=80, startLifetime=0.12, startSpeed=5,
                      startSize=0.35, startColor="#ffc070", startRandomness=0.3, sizeOverLifetime=[1, 0.4],
                      colorOverLifetime=["#fff0c0", "#ff702000"], shapeAngle=6, shapeRadius=0.05,
                      maxParticles=40, material="weaponFire"),
            particles("Smoke", (0, 0, -0.55), (0, 180, 0), rateOverTime=45, startLifetime=1.4, startSpeed=0.6,
                      startSize=0.45, startColor="#c8c8c8b0", startRandomness=0.4, sizeOverLifetime=[0.6, 1.6, 2.6],
                      colorOverLifetime=["#e0e0e0c0", "#a0a0a070", "#80808000"], drag=1.5, shapeAngle=12,
                      shapeRadius=0.08, maxParticles=90, material="weaponSmoke"),
        ],
    }


def explosion():
    once = {"looping": False, "duration": 0.3, "rateOverTime": 0}
    return {
        "name": "RocketExplosion", "layer": EFFECTS,
        "comment": "Where a missile strikes: a fireball, flying sparks and a rising smoke cloud.",
        "children": [
            particles("Fireball", (0, 0, 0), (-90, 0, 0), **once, bursts=[[0, 45]], startLifetime=0.55, startSpeed=7,
                      startSize=2.2, startColor="#ffb050", startRandomness=0.4, sizeOverLifetime=[0.6, 1.6, 2.2],
                      colorOverLifetime=["#fff4c0", "#ff8020c0", "#60201000"], drag=4, shape="Sphere",
                      shapeRadius=0.6, maxParticles=60, material="weaponFire"),
            particles("Sparks", (0, 0, 0), (-90, 0, 0), **once, bursts=[[0, 40]], startLifetime=0.8, startSpeed=16,
                      startSize=0.14, startColor="#ffe080", startRandomness=0.5, gravity=1.2,
                      sizeOverLifetime=[1, 0.5], colorOverLifetime=["#fff8d0", "#ff903000"], drag=1,
                      shape="Sphere", shapeRadius=0.3, maxParticles=50, material="weaponFire"),
            particles("Smoke", (0, 0.4, 0), (-90, 0, 0), looping=False, duration=0.5, rateOverTime=0,
                      bursts=[[0.05, 18], [0.25, 8]], startLifetime=2.4, startSpeed=2.2, startSize=2.4,
                      startColor="#505050c0", startRandomness=0.4, sizeOverLifetime=[0.7, 1.6, 2.4],
                      colorOverLifetime=["#6a6a6ad0", "#40404090", "#30303000"], drag=1.2, shapeAngle=40,
                      shapeRadius=0.8, maxParticles=40, material="weaponSmoke"),
        ],
    }


def distraction():
    return {
        "name": "RocketDistraction", "tag": "RocketDistraction", "layer": EFFECTS,
        "comment": "Where missiles go when no enemy is about: a decoy volume far ahead of the camera that "
                   "swallows them with a blast.",
        "transform": {"position": [0, 6, 70]},
        "components": [
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
            {"type": "SphereCollider", "isTrigger": True, "radius": 8},
            {"type": "RocketDamage_AreaHandler", "isEnemy": False},
        ],
    }


def centred(pos=(0, 0), size=(100, 100)):
    return rt((0.5, 0.5), pos, size)


def mark(name, sprite, size, color, active=True, children=(), pos=(0, 0)):
    """One of the sight's marks: a tinted sprite that lets the pointer through."""
    o = {"name": name, "components": [centred(pos, (size, size)),
                                      {"type": "Image", "sprite": sprite, "color": color, "raycastTarget": False,
                                       "preserveAspect": True}]}
    if not active:
        o["active"] = False
    if children:
        o["children"] = list(children)
    return o


def caption(value, pos, color):
    return label("Label", value, pos, (200, 30), 18, color, fontStyle="Bold")


def sight():
    return {
        "name": "MiniGunSight",
        "comment": "The minigun's sight, kept over the point the gun aims at while the gun is mounted: green "
                   "while searching, red while firing; the amber ring while a target is scanned, the red ring "
                   "once it is locked.",
        "components": [centred(size=(140, 140)), {"type": "MiniGunSight", "marks": "./Marks"}],
        "children": [{"name": "Marks", "active": False, "components": [centred(size=(140, 140))], "children": [
            mark("GreenCrossHair", "icon_crosshair", 60, "#6CF08CD0"),
            mark("RedCrossHair", "icon_crosshair", 64, "#FF4A40F0", active=False),
            mark("Scanner", "ring", 110, "#FFC23AD0", active=False,
               children=[caption("SCANNING", (0, -72), GOLD)]),
            mark("TargetLocked", "ring", 96, "#FF4A40E0", active=False,
               children=[caption("LOCKED", (0, -66), "#FF6A60")]),
        ]}],
    }


def main():
    os.makedirs(MAT, exist_ok=True)
    for n, m in MATERIALS.items():
        write_json(os.path.join(MAT, n + ".json"), m)
    for p in (shell(), missile(), explosion(), distraction(), sight()):
        write_json(os.path.join(PREFAB, p["name"] + ".json"), p)


if __name__ == "__main__":
    main()
