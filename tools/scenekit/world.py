"""Scene objects the level generators build their levels from: transforms, meshes, the civilians
(standing, lying, walking), cars, vans, fire, blasts, paths, cameras and the rescue markers with
their mini-map blips. Materials named here are written by tools/gen_missions.py."""
import math

ROBOT = "/Robot"
HAND = "/Robot/Model/RootBone/Hips/Pelvis/Torso/LeftArm/LeftForeArm/LeftHand/HandPoint/PersonInHand"
RADAR = "/Hud/Map/Radar:RectTransform"
VIEW = "/MainCamera"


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


LYING_COMMENT = "An injured person lying on their back."


def lying(name, pos, yaw, shirt="blue", active=True):
    """An injured person on the ground, with a dark stain under them."""
    p = person(name, pos, yaw, shirt, LYING, active, comment=LYING_COMMENT)
    p["children"].append(mesh("Stain", "cylinder", "missionStain", (0, 0.02, -0.9), (1.4, 0.01, 1.1), shadows=False))
    return p


PISTOL_FLASH = "Pistol/MuzzleFlash"


def flashes(times, size, length):
    """Scale keys of a muzzle flash that is out but for a blink at each of `times` (seconds)."""
    keys = [[0, 0, 0, 0]]
    for s in times:
        keys += [[round(s - 0.02, 3), 0, 0, 0], [s, *size], [round(s + 0.04, 3), 0, 0, 0]]
    return keys + [[length, 0, 0, 0]]


def pistol():
    """A pistol for the end of a person's right arm, its barrel (the node's forward) along the arm,
    with a muzzle flash that the shooter's clip blinks (scale 0 while out)."""
    return obj("Pistol", (0, -0.62, 0.02), (90, 0, 0), children=[
        mesh("Frame", "box", "enemyGunMetal", (0, 0, 0), (0.07, 0.1, 0.24)),
        mesh("MuzzleFlash", "sphere", "enemyMuzzleFlash", (0, 0, 0.2), (0, 0, 0), shadows=False)])


def bystander(name, pos, yaw, shirt, clip="personWave"):
    return person(name, pos, yaw, shirt, components=[{"type": "Animation", "clip": clip}])


def walker(name, pos, yaw, shirt, path, speed):
    """A pedestrian with a path follower and the walker's animator (bool "Stumble")."""
    return person(name, pos, yaw, shirt, components=[
        {"type": "PathFollower", "path": path, "speed": speed, "orientToPath": True, "turnSpeed": 360},
        {"type": "Animator", "runtimeAnimatorController": "personWalker"}])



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


PEOPLE, TRAFFIC = "/City/People", "/City/Traffic"


def stage(threat, shooters=(), victims=(), **extra):
    """What goes on around an opening's camera while it films: the rounds of `shooters` (paths of
    muzzle-flash nodes) fly as streaks, the city's people near `threat` run from it, and the city's
    cars keep off `victims` (paths), the threat and the lens's view."""
    s = {"type": "OpeningStage", "threat": [round(v, 2) for v in threat], "people": PEOPLE, "traffic": TRAFFIC}
    if shooters:
        s["shooters"] = list(shooters)
    if victims:
        s["victims"] = list(victims)
    s.update(extra)
    return s


def camera(name, pos, target, fov=50, duration=7.0, staged=None):
    """An opening's camera. It does not hold still: over `duration` seconds it moves an eighth of the
    way in towards `target`, a little to the side and up, turning to keep the target framed.
    `staged` is the scene's OpeningStage (see stage()); by default the trouble is at the target."""
    d = math.dist(pos, target)
    side, push = 0.15 * d, 0.12 * d
    pan = -math.degrees(math.atan2(side, d - push))
    move = {"type": "OpeningCameraMove", "travel": [round(side, 2), 1.0, round(push, 2)], "pan": round(pan, 1),
            "duration": duration}
    return obj(name, pos, look(pos, target), comment="The opening scene's camera: drawn over the robot's while active.",
               components=[{"type": "Camera", "depth": 5, "fieldOfView": fov, "nearClipPlane": 0.3, "farClipPlane": 600},
                           move, staged or stage(target)])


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

