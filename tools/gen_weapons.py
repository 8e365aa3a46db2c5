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
    "weaponMissile": {"color": "#e8e8e0", "emission": "#3a3a34", "specular": 0.5, "shininess": 40},
    "weaponMissileNose": {"color": "#c0302a", "specular": 0.4, "shininess": 32},
    "weaponMissileFin": {"color": "#3a4048", "specular": 0.3},
    "weaponExhaust": {"color": "#ffd080", "unlit": True, "blend": "Additive"},
    "weaponFire": {"color": "#ffb060", "mainTexture": "particle", "unlit": True, "blend": "Additive"},
    "weaponSmoke": {"color": "#9a9a9a", "mainTexture": "particle", "unlit": True, "blend": "Transparent"},
    "weaponTracer": {"color": "#ffe0a0", "mainTexture": "particle", "unlit": True, "blend": "Additive"},
    # Streaks are crisp lines in colours that stand out on sunlit streets, where added light washes out.
    # Streaks add their light: they glow against a dark street and stay bright over the sky.
    "weaponStreak": {"color": "#ffe070", "unlit": True, "blend": "Additive"},
    "weaponEnemyStreak": {"color": "#ff8050", "unlit": True, "blend": "Additive"},
    "weaponDust": {"color": "#b8a890", "mainTexture": "particle", "unlit": True, "blend": "Transparent"},
    "weaponDebris": {"color": "#2a2420", "mainTexture": "particle", "unlit": True, "blend": "Transparent"},
    "weaponScorch": {"color": "#100c0ae0", "mainTexture": "particle", "unlit": True, "blend": "Transparent"},
    "weaponHitFlash": {"color": "#ffffff", "emission": "#ffe8d0", "unlit": True},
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


def point_light(name, pos, color, intensity, reach):
    """A short-range glow; the effect that owns it fades it or switches it off."""
    return {"name": name, "transform": {"position": list(pos)},
            "components": [{"component": "Light", "type": "Point", "color": color, "intensity": intensity,
                            "range": reach, "shadows": "None"}]}


def missile():
    # A body as thick as a person's head and as long as an arm, lit from within by its exhaust:
    # readable in flight from across a plaza.
    fins = [mesh("Fin%d" % i, "box", "weaponMissileFin", pos, size)
            for i, (pos, size) in enumerate([((0, 0.2, -0.62), (0.03, 0.26, 0.34)), ((0, -0.2, -0.62), (0.03, 0.26, 0.34)),
                                             ((0.2, 0, -0.62), (0.26, 0.03, 0.34)), ((-0.2, 0, -0.62), (0.26, 0.03, 0.34))])]
    return {
        "name": "HomingMissile", "tag": "Rocket", "layer": EFFECTS,
        "comment": "A homing missile: white body, red nose, dark fins, a hot exhaust with its flame and glow, "
                   "a smoke trail that lingers behind it.",
        "components": [
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
            {"type": "SphereCollider", "radius": 0.3},
            {"type": "HomingMissile_Launcher", "explosion": "prefab:RocketExplosion"},
            {"type": "TrailRenderer", "time": 1.5, "startWidth": 0.3, "endWidth": 1.1, "startColor": "#f4f4f0d0",
             "endColor": "#a0a0a000", "minVertexDistance": 0.3, "material": "weaponSmoke"},
        ],
        "children": [
            mesh("Body", "cylinder", "weaponMissile", (0, 0, 0), (0.28, 0.6, 0.28), (90, 0, 0)),
            mesh("Nose", "sphere", "weaponMissileNose", (0, 0, 0.62), (0.28, 0.28, 0.46)),
            *fins,
            mesh("Exhaust", "sphere", "weaponExhaust", (0, 0, -0.7), (0.24, 0.24, 0.34)),
            point_light("Glow", (0, 0, -0.9), "#ffb060", 2.2, 7),
            particles("Flame", (0, 0, -0.8), (0, 180, 0), rateOverTime=90, startLifetime=0.14, startSpeed=6,
                      startSize=0.7, startColor="#ffc070", startRandomness=0.3, sizeOverLifetime=[1, 0.4],
                      colorOverLifetime=["#fff0c0", "#ff702000"], shapeAngle=6, shapeRadius=0.08,
                      maxParticles=40, material="weaponFire"),
            particles("Smoke", (0, 0, -0.9), (0, 180, 0), rateOverTime=26, startLifetime=1.5, startSpeed=0.6,
                      startSize=0.7, startColor="#c8c8c8c0", startRandomness=0.4, sizeOverLifetime=[0.6, 1.8, 3.0],
                      colorOverLifetime=["#e0e0e0d0", "#a0a0a088", "#80808000"], drag=1.5, shapeAngle=12,
                      shapeRadius=0.1, maxParticles=60, material="weaponSmoke"),
        ],
    }


def launch_flash():
    once = {"looping": False, "duration": 0.2, "rateOverTime": 0}
    return {
        "name": "RocketLaunchFlash", "layer": EFFECTS,
        "comment": "At the launcher as a missile leaves it: a flash of light, a burst of flame and a puff of smoke.",
        "components": [{"type": "BlastEffect", "flash": "./Flash", "flashIntensity": 3, "flashSeconds": 0.25}],
        "children": [
            point_light("Flash", (0, 0, 0.3), "#ffc080", 3, 8),
            particles("Flame", (0, 0, 0), (0, 0, 0), **once, bursts=[[0, 14]], startLifetime=0.18, startSpeed=6,
                      startSize=0.9, startColor="#ffd080", startRandomness=0.3, sizeOverLifetime=[0.6, 1.4],
                      colorOverLifetime=["#fff4d0", "#ff802000"], shapeAngle=25, shapeRadius=0.1,
                      maxParticles=20, material="weaponFire"),
            # Thrown back towards the chase camera, so each sprite covers much of the picture:
            # a few dense ones rather than many thin ones.
            particles("Puff", (0, 0, -0.2), (0, 180, 0), **once, bursts=[[0, 6]], startLifetime=1.4, startSpeed=2.5,
                      startSize=0.9, startColor="#d0d0d0c8", startRandomness=0.4, sizeOverLifetime=[0.6, 1.8, 2.6],
                      colorOverLifetime=["#e8e8e8d8", "#b0b0b080", "#90909000"], drag=2.5, shapeAngle=40,
                      shapeRadius=0.2, maxParticles=10, material="weaponSmoke"),
        ],
    }


def explosion():
    once = {"looping": False, "duration": 0.3, "rateOverTime": 0}
    return {
        "name": "RocketExplosion", "layer": EFFECTS,
        "comment": "Where a missile strikes: a flash that lights the street around it, a fireball that swells "
                   "and fades, flying debris and sparks, smoke that lingers, a scorch mark on the ground and a "
                   "shake of the camera that weakens with distance; big enough to read from 40 m.",
        "components": [{"type": "BlastEffect", "flash": "./Flash", "flashIntensity": 4, "flashSeconds": 0.45,
                        "scorch": "./Scorch", "shakeStrength": 0.3, "shakeReach": 45}],
        "children": [
            point_light("Flash", (0, 1.5, 0), "#ffb060", 4, 18),
            {"name": "Scorch", "transform": {"scale": [0.45, 1, 0.45]},
             "components": [{"type": "MeshRenderer", "mesh": "plane", "material": "weaponScorch",
                             "castShadows": False, "receiveShadows": False}]},
            particles("Core", (0, 0, 0), (-90, 0, 0), **once, bursts=[[0, 6]], startLifetime=0.22, startSpeed=0,
                      startSize=7.5, startColor="#fff8e0", sizeOverLifetime=[0.6, 1.3], shape="Sphere",
                      colorOverLifetime=["#ffffff", "#ffd08000"], shapeRadius=0.2, maxParticles=8,
                      material="weaponFire"),
            # Big sprites many layers deep are what a blast costs to draw: fewer of them, each a
            # little denser, fill the same ball.
            particles("Fireball", (0, 0, 0), (-90, 0, 0), **once, bursts=[[0, 26]], startLifetime=0.9, startSpeed=8,
                      startSize=4, startColor="#ffb050", startRandomness=0.4, sizeOverLifetime=[0.5, 1.6, 2.4],
                      colorOverLifetime=["#fff4c0", "#ff8020e8", "#60201000"], drag=4, shape="Sphere",
                      shapeRadius=0.8, maxParticles=32, material="weaponFire"),
            particles("Sparks", (0, 0, 0), (-90, 0, 0), **once, bursts=[[0, 60]], startLifetime=1.1, startSpeed=20,
                      startSize=0.22, startColor="#ffe080", startRandomness=0.5, gravity=1.2,
                      sizeOverLifetime=[1, 0.5], colorOverLifetime=["#fff8d0", "#ff903000"], drag=1,
                      shape="Sphere", shapeRadius=0.3, maxParticles=70, material="weaponFire"),
            particles("Debris", (0, 0.2, 0), (-90, 0, 0), **once, bursts=[[0, 24]], startLifetime=1.6,
                      startSpeed=13, startSize=0.35, startColor="#302820", startRandomness=0.5, gravity=1.6,
                      sizeOverLifetime=[1, 0.8], colorOverLifetime=["#3a3028", "#20181000"], drag=0.4,
                      shapeAngle=55, shapeRadius=0.4, maxParticles=30, material="weaponDebris"),
            # The same for the smoke, which lingers three seconds: half the puffs, thicker, and
            # gone a little sooner once they are thin and wide.
            particles("Smoke", (0, 0.6, 0), (-90, 0, 0), looping=False, duration=0.8, rateOverTime=0,
                      bursts=[[0.05, 10], [0.3, 6], [0.6, 4]], startLifetime=3.0, startSpeed=2.2, startSize=4,
                      startColor="#505050d8", startRandomness=0.4, sizeOverLifetime=[0.7, 1.7, 2.6],
                      colorOverLifetime=["#6a6a6ae8", "#404040b0", "#30303000"], drag=1.2, shapeAngle=40,
                      shapeRadius=1.0, maxParticles=24, material="weaponSmoke"),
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
    for p in (shell(), missile(), launch_flash(), explosion(), distraction(), sight()):
        write_json(os.path.join(PREFAB, p["name"] + ".json"), p)


if __name__ == "__main__":
    main()
