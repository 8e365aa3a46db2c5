"""The enemies' build and poses: every enemy (gunman or robot) has the same node tree
(Model/Hips/Torso/...), so one pose function serves both kinds. tools/gen_enemies.py writes their
prefabs, clips and materials; tools/gen_heists.py poses its opening-scene actors with the same
functions."""
import math

from scenekit.city import cell as _cell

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



# The looks' materials, by name: tools/gen_enemies.py writes them.
MATERIALS = {}


def _material(name, color, **extra):
    m = {"color": color, "specular": extra.pop("specular", 0.08)}
    m.update(extra)
    MATERIALS[name] = m
    return name


LOOKS = {
    # Robbers: black balaclavas over pale overalls, orange gloves: bright against the asphalt.
    "Robber": {"jacket": _material("enemyRobberSuit", "#d8d6cc"), "trousers": _material("enemyRobberTrousers", "#23262d"),
               "head": _material("enemyBalaclava", "#111214"), "gear": "balaclava",
               "gloves": _material("enemyRobberGloves", "#f08a24")},
    # Gang: red hoodies, red bandanas under black caps, blue jeans.
    "Gang": {"jacket": _material("enemyGangHoodie", "#c8262a"), "trousers": _material("enemyGangJeans", "#2c4a7a"),
             "head": _material("enemyGangCap", "#15161a"), "gear": "cap",
             "accent": _material("enemyGangBandana", "#e23a3a")},
    # Terrorists: khaki fatigues, black vests and olive helmets.
    "Terrorist": {"jacket": _material("enemyTerroristFatigues", "#8a7d52"),
                  "trousers": _material("enemyTerroristTrousers", "#6d6444"),
                  "head": _material("enemyTerroristHelmet", "#4f5632"), "gear": "helmet",
                  "vest": _material("enemyTerroristVest", "#1e2022")},
}


def cell(row, col, y=0.2):
    """A cell's centre at the height enemies stand at."""
    return _cell(row, col, y)


def facing(rc, towards):
    """The yaw from one cell towards another."""
    (r0, c0), (r1, c1) = rc, towards
    return round(math.degrees(math.atan2(c1 - c0, r0 - r1)), 1)

