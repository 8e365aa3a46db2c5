"""What the level generators and the gameplay scene both know about each level: the level plan,
which prefab holds a level's content, the spots the robot starts and picks its person up at,
the persons the coordinator's person switch swaps and the handlers the coordinator hands dual
levels to. tools/gen_missions.py, gen_transport.py and gen_heists.py build the levels on these
spots; tools/gen_gameplay_scene.py places the levels and the robot's poses from them."""
import math

from scenekit.city import cell

# Level plan: number, kind flags, enemy count, objective, start cell, pick-up cell.
# Positions are placeholders on the downtown map until the city's mission spots are placed.
LEVELS = [
    (0, "", 0, "Learn to walk, look around, take off and land on the marked point.", (51, 58), None),
    (1, "S", 3, "Enemy robots are attacking the city. Destroy three of them: each one you bring down calls in more.", (51, 58), None),
    (2, "R", 0, "A pedestrian has been hit by a car. Carry the injured person to the hospital.", (51, 58), (56, 56)),
    (3, "S", 5, "Gunmen have taken the downtown crossing. Take every one of them down.", (51, 58), None),
    (4, "R", 0, "Two cars have crashed. Carry the injured driver to the hospital.", (51, 58), (46, 56)),
    (5, "S", 6, "A gang is setting cars alight at the car park. Stop them before the cars blow up.", (76, 61), None),
    (6, "R", 0, "The petrol pump has exploded. Carry the victim out of the fire.", (51, 58), (66, 66)),
    (7, "R", 0, "The ambulance has broken down. Carry its patient to the hospital.", (51, 58), (31, 61)),
    (8, "D", 4, "The police station is under attack and an officer is down. Kill the attackers, then carry the officer to safety.", (51, 58), (56, 46)),
    (9, "D", 4, "Gunmen are guarding a wounded man. Kill them and carry him to the hospital.", (51, 58), (91, 61)),
    (10, "R", 0, "A building is on fire. Lift the person off its roof.", (51, 58), (56, 46)),
    (11, "S", 6, "Robbers are breaking out of the bank. Stop every one of them.", (56, 61), None),
    (12, "D", 5, "Thieves are raiding the museum. Kill them all, then carry the wounded guard out.", (51, 58), (46, 56)),
    (13, "D", 6, "Terror in the streets. Kill the attackers, then carry the victim to the ambulance.", (51, 58), (31, 61)),
    (14, "D", 6, "A gang holds the rooftops. Clear the roofs, then carry the hostage down.", (51, 58), (76, 46)),
    (15, "D", 3, "A criminal is on the loose. Carry the shot civilian to the drop point, fight back, then carry the second one.", (51, 58), (66, 66)),
    (16, "D", 4, "The war dogs are out. Carry the wounded, fight the pack, carry the rest.", (51, 58), (91, 61)),
    (17, "CD", 4, "Contract: a killing spree. Carry the shot victim out, then hold the streets against endless waves.", (51, 58), (56, 56)),
    (18, "CS", 0, "Contract: robot battle. Survive the endless waves of enemy robots.", (51, 58), None),
    (19, "CS", 0, "Contract: prison escape. Hold the prison against endless waves of escapees.", (96, 101), None),
    (20, "CS", 0, "Contract: gang chaos. Fight endless waves of gangsters downtown.", (51, 58), None),
    (21, "CS", 0, "Contract: scientific experiment. Hold the laboratory against endless waves.", (26, 21), None),
]

# The levels whose content is a prefab of their own (assets/prefabs/MissionN.json, HeistN.json).
MISSIONS = (0, 2, 4, 6, 7, 10)
TRANSPORTS = (15, 16, 17)
HEISTS = (3, 5, 8, 9, 11, 12, 13, 14)
HAND = "/Robot/Model/RootBone/Hips/Pelvis/Torso/LeftArm/LeftForeArm/LeftHand/HandPoint/PersonInHand"


def mission(n):
    return f"/LevelHandler/Level{n}/Mission"


def heist(n):
    return f"/LevelHandler/Level{n}/Heist"


def along(origin, heading, forward, side=0.0, y=0.0):
    """A point `forward` metres along a street heading (+1 east, -1 west) and `side` metres to its left."""
    x0, z0 = origin
    return (x0 + heading * forward, y, z0 + heading * side)


# The spots the levels are built on, where the robot's poses are taken from them.
TUTORIAL_START = cell(51, 58, 0.5)
# Level 2: where the pedestrian is hit (x, z).
HIT_AND_RUN = cell(51, 81)[0] - 2, cell(51, 81)[2] - 1.6
# Level 4: the junction of the crash (x, z) and the injured driver.
CRASH = cell(41, 71)[0], cell(41, 71)[2]
CRASH_DRIVER = (CRASH[0] + 2.0, 0.0, CRASH[1] - 3.5)
PUMP_VICTIM = (-146.0, 0.02, -123.0)
# Level 7: the ambulance drives north up the street at x from z0 and breaks down at stop_z.
AMBULANCE_X = cell(61, 81)[0] + 2
AMBULANCE_SPEED, AMBULANCE_Z0 = 8, -52.0
AMBULANCE_STOP_Z = AMBULANCE_Z0 + AMBULANCE_SPEED * (5 + 0.8 - 0.4)
AMBULANCE_PATIENT = (AMBULANCE_X - 3.5, 0.0, AMBULANCE_STOP_Z - 1.2)
# Level 10: the person on the burning roof.
ROOFTOP_FIRE = cell(57, 45)[0], 30.0, cell(57, 45)[2]
# Level 8: the police station's door and the officer down before it.
STATION_DOOR = (-140.0, 0.15, 8.0)
STATION_OFFICER = (STATION_DOOR[0], 0.0, STATION_DOOR[2] - 0.6)
WOUNDED_WITNESS = (88.0, 0.0, 96.0)
# Level 12: the museum's door (its cell) and the wounded guard.
MUSEUM = cell(49, 66)
MUSEUM_GUARD = (MUSEUM[0] - 3.0, 0.15, MUSEUM[2] - 1.8)
# Level 13: the junction of the attack and the victim.
TERROR = cell(41, 61)
TERROR_VICTIM = (TERROR[0] - 1.5, 0.02, TERROR[2] - 6.5)
# Level 14: the gang's roofs and the hostage on the north one.
GANG_ROOF = 12.0
GANG_HOSTAGE = (cell(22, 65)[0], GANG_ROOF, cell(18, 65)[2] + 3.5)
# Levels 15 to 17: the street (its start x, z), the heading along it and the distances along it
# of the shooting, the drop point, the hideout and the final destination.
STREETS = {
    15: ((-12.0, 40.0), 1, {"shot": 34, "drop": 92, "hideout": 120, "final": 176}),
    16: ((-40.0, 0.0), 1, {"shot": 30, "drop": 96, "hideout": 140, "final": 196}),
    17: ((40.0, 160.0), -1, {"shot": 30, "drop": 84, "hideout": 150, "final": 200}),
}


def _street_poses(n):
    street, heading, layout = STREETS[n]
    yaw = 90 if heading > 0 else -90
    civ1 = along(street, heading, layout["shot"], 1.0)
    return {"start": (along(street, heading, 0, 0, 0.5), yaw), "pick": ((civ1[0] - heading * 2.3, 0.3, civ1[2]), yaw)}


# The robot's start and pick-up poses (position, yaw) of the levels built on spots.
POSES = {
    0: {"start": (TUTORIAL_START, 90)},
    2: {"start": (cell(51, 63, 0.5), 180), "pick": ((HIT_AND_RUN[0], 0.3, HIT_AND_RUN[1] - 2.3), 0)},
    3: {"start": (cell(51, 58, 0.5), 180)},
    4: {"start": (cell(51, 71, 0.5), 0), "pick": ((CRASH_DRIVER[0], 0.3, CRASH_DRIVER[2] - 2.3), 0)},
    5: {"start": (cell(76, 61, 0.5), 180)},
    6: {"start": (cell(91, 41, 0.5), -90), "pick": ((PUMP_VICTIM[0] + 2.3, 0.3, PUMP_VICTIM[2]), -90)},
    7: {"start": (cell(71, 81, 0.5), 0), "pick": ((AMBULANCE_PATIENT[0], 0.3, AMBULANCE_PATIENT[2] - 2.3), 0)},
    8: {"start": (cell(59, 41, 0.5), -90), "pick": ((STATION_OFFICER[0] + 2.3, 0.3, STATION_OFFICER[2]), -90)},
    9: {"start": (cell(51, 83, 0.5), 0), "pick": ((WOUNDED_WITNESS[0], 0.3, WOUNDED_WITNESS[2] - 2.3), 0)},
    10: {"start": (cell(61, 45, 0.5), 0), "pick": ((ROOFTOP_FIRE[0], ROOFTOP_FIRE[1] + 0.3, ROOFTOP_FIRE[2] - 2.3), 0)},
    11: {"start": (cell(56, 61, 0.5), 200)},
    12: {"start": (cell(50, 55, 0.5), 90), "pick": ((MUSEUM_GUARD[0] - 2.3, 0.45, MUSEUM_GUARD[2]), 90)},
    13: {"start": (cell(51, 61, 0.5), 0), "pick": ((TERROR_VICTIM[0], 0.3, TERROR_VICTIM[2] - 2.3), 0)},
    14: {"start": (cell(22, 65, 0.5), 0), "pick": ((GANG_HOSTAGE[0], GANG_ROOF + 0.3, GANG_HOSTAGE[2] - 2.3), 0)},
    **{n: _street_poses(n) for n in STREETS},
}

# The coordinator's person switch: which lying person each level's pick-up swaps (the field
# numbers are not levels), the carried person in the robot's hand, and both civilians of the
# street levels (fields named one lower than the level).
PERSONS = {
    "level2LyingPerson": mission(2) + "/Injured", "level5LyingPerson": mission(4) + "/Driver",
    "level3LyingPerson": mission(6) + "/Victim", "level4LyingPerson": mission(7) + "/Patient",
    "level1LyingPerson": mission(10) + "/Trapped",
    **{f"level{i}PersonInHand": HAND for i in (1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14, 15, 16)},
    "level6LyingPerson": heist(8) + "/RealOfficers/WoundedOfficer", "level7LyingPerson": heist(9) + "/WoundedMan",
    "level8LyingPerson": heist(12) + "/Guard", "level9LyingPerson": heist(13) + "/Victim",
    "level13LyingPerson": heist(14) + "/Hostage",
    **{f"level{n - 1}LyingPerson{i}": mission(n) + ("/Civilian" if i == 1 else "/Civilian2")
       for n in TRANSPORTS for i in (1, 2)},
}

# The coordinator's hand-over of dual levels to their handlers (its table fields).
HANDLERS = {
    "policeHiestHandler": heist(8) + ":HiestHandler", "museumHiestHandler": heist(12) + ":HiestHandler",
    "streetTerrorHiestHandler": heist(13) + ":HiestHandler", "roofTopHiestHandler": heist(14) + ":HiestHandler",
    "criminalOnLoose": mission(15) + ":TriosLevelHandler", "warDogs": mission(16) + ":TriosLevelHandler",
    "killingSpree": mission(17) + ":TriosLevelHandler",
}


def beside(n):
    """Where level n's person to pick up lies, as (position, yaw): alongside the robot's pick-up
    pose, on its right and along its heading, so that the robot put there stands beside them (and
    the over-the-shoulder camera sees them) instead of on them."""
    (px, py, pz), yaw = POSES[n]["pick"]
    a = math.radians(yaw)
    right, ahead = 1.3, 1.0
    x = px + math.cos(a) * right + math.sin(a) * ahead
    z = pz - math.sin(a) * right + math.cos(a) * ahead
    return (round(x, 2), round(py - 0.3, 2), round(z, 2)), yaw
