#!/usr/bin/env python3
"""Writes the mission content: the people of the missions (prefabs, clips, the walker's animator),
the rescue markers (pick-up point, destination, mini-map blips), fire, smoke and blast effects,
and one prefab per mission level (assets/prefabs/MissionN.json) that tools/gen_gameplay_scene.py
puts under the level's description, built on the spots of tools/scenekit/levels.py (where the
robot's poses come from too). Run from the repository root: python3 tools/gen_missions.py
"""
import os
from datafile import write_data
from scenekit import levels
from scenekit.city import cell
from scenekit.ui import GOLD, WHITE, node, rt, still, text
from scenekit.world import (ROBOT, VIEW, ambulance, blast, bystander, camera, car, destination, fire, fire_engine,
                            lying, marker, obj, path, pick_up, stage, tr, walker, wheels, wreck)

ROOT = os.path.join(os.path.dirname(__file__), "..", "assets")


def write(path, data):
    write_data(path, data, tool=__file__)


# ---------------------------------------------------------------------------------------------
# The people's clips and the missions' materials.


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



# ---------------------------------------------------------------------------------------------
# The levels. Each mission prefab is placed at the origin under /LevelHandler/LevelN as "Mission".

HOSPITAL_DOOR = cell(29, 86)[0], 0.0, cell(29, 86)[2] - 1.0


base = levels.mission


def level2():
    """Hit and run: a pedestrian crossing at the junction east of the start is hit by a car."""
    b = base(2)
    x, z = levels.HIT_AND_RUN
    walk_from = (x, 0.15, cell(49, 81)[2])
    walk_speed = 1.75
    walk_time = round((walk_from[2] - z) / walk_speed, 2)
    hit_at = 0.5 + walk_time
    car_speed = 10
    car_x0 = x - 2.4 - car_speed * hit_at
    return obj("Mission", comment="Level 2: a pedestrian is hit by a car; carry them to the hospital.", components=[{
        "type": "PersonHitHandler", "walkingPerson": b + "/Walker", "pickingSpot": b + "/PickUp",
        "cutSceneCam": b + "/CutSceneCam", "wheelAnims": wheels(b + "/HitCar"), "hitDelay": walk_time,
        "walkingDelay": 0.5, "realInjuredPerson": b + "/Injured", "trafficCar": "/City/Traffic/Car5",
        "hittingCar": b + "/HitCar:PathFollower"}], children=[
        path("WalkerPath", [walk_from, (x, 0.15, z - 12)]),
        walker("Walker", walk_from, 180, "yellow", b + "/WalkerPath", walk_speed),
        path("CarPath", [(car_x0, 0, z), (x + 80, 0, z)]),
        car("HitCar", "Blue", (car_x0, 0, z), 90, b + "/CarPath", car_speed, follow=True),
        lying("Injured", *levels.beside(2), "yellow", active=False),
        bystander("Witness", (x + 9, 0.15, z + 10.5), 200, "green", "personWorry"),
        bystander("Caller", (x - 9, 0.15, z - 8), 20, "red", "personWave"),
        camera("CutSceneCam", (x - 13, 3.4, z - 11), (x - 1, 1.0, z + 2),
               staged=stage((x, 0, z), victims=[b + "/Walker"])),
        pick_up(b, (x, 0, z), b + "/Destination"),
        destination(b, HOSPITAL_DOOR, "HOSPITAL", radius=5.0),
    ])


def level4():
    """A crash at the junction north of the start: a car runs into another one's side."""
    b = base(4)
    jx, jz = levels.CRASH
    time_delay, time_of_hit, speed = 1.2, 3.0, 12
    slow_x0 = jx - 2.4 - speed * time_of_hit
    driver = levels.CRASH_DRIVER
    return obj("Mission", comment="Level 4: two cars crash; carry the injured driver to the hospital.", components=[{
        "type": "AccidentHandler", "fastCar": b + "/FastCar", "slowCar": b + "/SlowCar", "hitParticle": b + "/Impact",
        "dyingPerson": b + "/Driver", "damagedCar": b + "/Wreck", "cutSceneCam": b + "/CutSceneCam",
        "dummySpot": b + "/PickUp", "timeDelay": time_delay, "timeOfHit": time_of_hit}], children=[
        path("SlowCarPath", [(slow_x0, 0, jz - 1.6), (jx - 2.6, 0, jz - 1.6)]),
        car("SlowCar", "Red", (slow_x0, 0, jz - 1.6), 90, b + "/SlowCarPath", speed),
        car("FastCar", "White", (jx + 0.6, 0, jz - 0.2), 10),
        blast("Impact", (jx, 0.4, jz - 1.0), 0.6),
        wreck("Wreck", (jx + 0.4, 0, jz - 0.4), 55),
        lying("Driver", *levels.beside(4), "blue", active=False),
        bystander("Witness", (jx + 9.5, 0.15, jz + 8.5), 220, "yellow", "personWorry"),
        bystander("Caller", (jx - 8.5, 0.15, jz + 8.6), 150, "green", "personWave"),
        camera("CutSceneCam", (jx + 15, 6.5, jz - 14), (jx - 4, 1.0, jz - 1), staged=stage((jx, 0, jz))),
        pick_up(b, driver, b + "/Destination"),
        destination(b, HOSPITAL_DOOR, "HOSPITAL", radius=5.0),
    ])


def level6():
    """The petrol pump in the south-west blows up beside a car being filled."""
    b = base(6)
    fx, fz = -140.0, -146.0
    victim = levels.PUMP_VICTIM
    safe = cell(81, 21)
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
        lying("Victim", *levels.beside(6), "white"),
        ambulance("Ambulance", (safe[0] + 4, 0, safe[2]), 0),
        bystander("Paramedic", (safe[0] + 7, 0.15, safe[2] + 1), -90, "white", "personWave"),
        camera("CutSceneCam", (fx + 16, 8, fz + 38), (fx - 3, 1.5, fz + 6),
               staged=stage((fx - 2, 0, fz + 1), victims=[b + "/Victim"], fleeRadius=45)),
        pick_up(b, victim, b + "/Destination", caption="VICTIM"),
        destination(b, (safe[0], 0, safe[2]), "AMBULANCE", radius=5.0),
    ])


def level7():
    """The ambulance breaks down on the avenue north of the start with its patient on board."""
    b = base(7)
    x, speed, z0 = levels.AMBULANCE_X, levels.AMBULANCE_SPEED, levels.AMBULANCE_Z0
    stop_z, patient = levels.AMBULANCE_STOP_Z, levels.AMBULANCE_PATIENT
    return obj("Mission", comment="Level 7: the ambulance breaks down; carry its patient to the hospital.",
               components=[{"type": "AmbulanceHandler", "patient": b + "/Patient", "ambulanceDriver": b + "/Driver",
                            "cutSceneCam": b + "/CutSceneCam", "pickingSpot": b + "/PickUp",
                            "ambulance": b + "/Ambulance:PathFollower", "dummyAmbulance": b + "/StandingAmbulance"}],
               children=[
        path("AmbulancePath", [(x, 0, z0), (x, 0, z0 + 120)]),
        ambulance("Ambulance", (x, 0, z0), 0, path=b + "/AmbulancePath", speed=speed, follow=True),
        ambulance("StandingAmbulance", (x, 0, stop_z), 0, active=False),
        lying("Patient", *levels.beside(7), "white", active=False),
        obj("Driver", active=False, children=[
            bystander("Driver", (x + 1.2, 0.15, stop_z - 4.5), -30, "navy", "personWave")]),
        # A broken-down ambulance frightens nobody: the people walk on, the cars keep clear.
        camera("CutSceneCam", (x - 11, 6.0, stop_z - 13), (x, 1.2, stop_z - 1),
               staged=stage((x, 0, stop_z), fleeRadius=0)),
        pick_up(b, patient, b + "/Destination", caption="PATIENT"),
        destination(b, HOSPITAL_DOOR, "HOSPITAL", radius=5.0),
    ])


def level10():
    """A five-storey block west of the start burns; a person is trapped on its roof."""
    b = base(10)
    rx, ry, rz = levels.ROOFTOP_FIRE
    street = cell(61, 46)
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
        # The ambulance parks well west of the robot's start, not at its back: from behind the
        # robot the player sees it and the street, not the van's flank.
        path("AmbulanceRoute", [(street[0] - 70, 0, street[2] - 1.6), (street[0] - 14, 0, street[2] - 1.6)]),
        path("FireEngineRoute", [(street[0] + 60, 0, street[2] + 1.6), (street[0] + 8, 0, street[2] + 1.6)]),
        ambulance("ArrivingAmbulance", (street[0] - 70, 0, street[2] - 1.6), 90, path=b + "/AmbulanceRoute", speed=10),
        fire_engine("ArrivingFireEngine", (street[0] + 60, 0, street[2] + 1.6), -90, path=b + "/FireEngineRoute",
                    speed=9),
        ambulance("Ambulance", (street[0] - 14, 0, street[2] - 1.6), 90, active=False),
        fire_engine("FireEngine", (street[0] + 8, 0, street[2] + 1.6), -90, active=False),
        obj("Bystanders", active=False, children=[
            bystander("Firefighter1", (street[0] + 4, 0.15, street[2] - 5.2), 0, "fire", "personWave"),
            bystander("Firefighter2", (street[0] + 11, 0.15, street[2] - 5.0), -20, "fire", "personWorry"),
            bystander("Paramedic", (street[0] - 9, 0.15, street[2] + 5.0), 160, "white", "personWorry"),
        ]),
        camera("CutSceneCam", (rx - 24, 9, street[2] - 10), (rx + 2, 22, rz - 4), fov=60,
               staged=stage((rx, 0, rz), fleeRadius=24, sceneRadius=12)),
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


def turned(o, angle):
    """A UI object turned in the screen's plane (the tutorial's prefab writes the turn last)."""
    o["transform"] = {"rotation": [0, 0, angle]}
    return o


def level0():
    """The tutorial: walk into a ring, look around, take off, fly to a marker on the map, land."""
    b = base(0)
    t = b + ":TutorialHandler"
    u = b + "/TutorialUi"
    start = levels.TUTORIAL_START
    first = (start[0] + 18, 0, start[2])
    second = (start[0] + 58, 0, start[2])

    def walk_point(name, pos, last, active):
        me = b + "/" + name
        return marker(name, pos, "tutorial", {"type": "TutorialWalkPoint", "tutorialHandler": t,
                                               "isLevelComplete": last, "_path": me}, active=active,
                      caption="LAND HERE" if last else "WALK HERE")

    fly_button = node("FlyButton", rt((1, 0), (-340, 110), (124, 124)), still("#2F80ED", "circle", shadow=True,
                                                                              raycastTarget=True),
                    {"type": "Button", "shortcut": "Space|Pad A", "onClick": [
                        {"target": "/Hud:GpUiManager", "operation": "flyButtonPressed"},
                        {"target": t, "operation": "FlyButtonClicked"}]}, active=False, children=[
        node("Icon", rt((0.5, 0.5), (0, 10), (52, 52)), still("#FFFFFF", "icon_up", preserveAspect=True)),
        node("Caption", rt((0.5, 0.5), (0, -35), (124, 26)), text("FLY", 18, fontStyle="Bold")),
    ])
    hint = [
        node("LookHint", rt((1, 0.5), (-300, 0), (360, 220)), active=False, children=[
            node("Pad", rt((0.5, 0.5), (0, 20), (300, 150)), still("#FFFFFF30", "rounded_large")),
            node("Finger", rt((0.5, 0.5), (0, 20), (64, 64)), still("#FFFFFFE0", "knob")),
            turned(node("Left", rt((0.5, 0.5), (-100, 20), (44, 44)), still(WHITE, "icon_up", preserveAspect=True)), 90),
            turned(node("Right", rt((0.5, 0.5), (100, 20), (44, 44)), still(WHITE, "icon_up", preserveAspect=True)), -90),
            node("Caption", rt((0.5, 0.5), (0, -85), (360, 34)), text("DRAG TO LOOK", 24, fontStyle="Bold")),
        ]),
        node("StickHint", rt((0, 0), (180, 330), (300, 40)), text("MOVE", 24, "#FFE08A", fontStyle="Bold"),
           active=False),
    ]
    canvas = obj("TutorialUi", components=[{"type": "Canvas", "sortingOrder": 12}], children=[
        node("LookPad", rt((0, 0), size=(0, 0), anchor_max=(1, 1)), {"type": "TouchPad", "sensitivity": 0.12}),
        node("Heading", rt((0.5, 1), (0, -30), (940, 110), pivot=(0.5, 1)), still("#0E1824D8", "panel"),
           active=False, children=[
               node("Badge", rt((0, 0.5), (78, 0), (124, 40)), still("#2F80ED", "pill"), children=[
                   node("Label", rt((0.5, 0.5), size=(124, 40)), text("TRAINING", 18, fontStyle="Bold"))]),
               node("Text", rt((0.5, 0.5), (60, 0), (760, 96)), text("", 28, "#E6EEF7", wrap=True, bestFit=True,
                                                                       minSize=18, maxSize=30)),
           ]),
        node("Joystick", rt((0, 0), (180, 170), (240, 240)), still("#FFFFFF30", "circle", raycastTarget=True),
           {"type": "Joystick", "knob": u + "/Joystick/Knob"},
           {"type": "Animator", "runtimeAnimatorController": "tutorialPulse", "enabled": False}, children=[
               node("Ring", rt((0.5, 0.5), size=(240, 240)), still("#FFFFFF50", "ring")),
               node("Knob", rt((0.5, 0.5), size=(104, 104)), still("#FFFFFFD0", "knob")),
           ]),
        fly_button,
        turned(node("PointerToFly", rt((1, 0), (-340, 250), (90, 90)), still(GOLD, "icon_up", preserveAspect=True),
                    active=False), 180),
        *hint,
        node("Map", rt((1, 1), (-20, -150), (190, 190), pivot=(1, 1)), still("#0B1722D0", "rounded_large"),
           active=False, children=[
               node("Radar", rt((0.5, 0.5), size=(170, 170)), still("#38BDF840", "ring")),
               node("Player", rt((0.5, 0.5), size=(26, 26)), still("#FFB020", "icon_up", preserveAspect=True)),
               node("Blip", rt((1, 1), size=(30, 30)), still("#2F80ED", "circle"),
                  {"type": "MapMarker", "target": b + "/SecondPoint", "player": ROBOT, "view": VIEW,
                   "mapArea": u + "/Map/Radar:RectTransform", "range": 90, "radius": 80}),
           ]),
        node("BlackImage", rt((0, 0), size=(0, 0), anchor_max=(1, 1)), still("#000000FF"), active=False),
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


MISSIONS = {0: level0, 2: level2, 4: level4, 6: level6, 7: level7, 10: level10}


def main():
    clips()
    materials()
    for n, build in MISSIONS.items():
        write(os.path.join(ROOT, "prefabs", f"Mission{n}.json"), build())
    write(os.path.join(ROOT, "prefabs", "TutorialCar.json"), tutorial_car())


if __name__ == "__main__":
    main()
