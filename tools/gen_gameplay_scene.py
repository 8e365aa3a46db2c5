#!/usr/bin/env python3
"""Writes the gameplay prefabs that assets/scenes/GamePlay.json places, one line each: the level
descriptions (LevelHandler, placed as /LevelHandler), the in-play HUD with its dialogs and result
panels (GamePlayHud, placed as /Hud) and the coordinator (GamePlayManager, placed as
/GamePlayManager), after the missions of tools/gen_missions.py. References between them are scene
paths, so they hold only in GamePlay.json. Run from the repository root:
python3 tools/gen_gameplay_scene.py
"""
import json
import os

from datafile import write_data
from scenekit import city
from scenekit.levels import HANDLERS, HEISTS, LEVELS, MISSIONS, PERSONS, POSES, TRANSPORTS
from scenekit.ui import ACCENT, GOLD, HUD, button, call, dim, icon, image, label, node, rt, stretch, text

SCENE = os.path.join(os.path.dirname(__file__), "..", "assets", "scenes", "GamePlay.json")
TORSO = "/Robot/Model/RootBone/Hips/Pelvis/Torso"
UI = HUD + ":GpUiManager"
LEVEL_END = HUD + "/LevelEnd:LevelEndHandler"
# The desktop options screen (prefab written by tools/gen_options_screen.py), shown over any screen.
OPTIONS = "/OptionsScreen:GameObject"


def cell(row, col):
    """A cell's centre at the height the robot is placed at."""
    return city.cell(row, col, 0.5)


# Enemies and wave missions of the fighting levels, from prefabs written by tools/gen_enemies.py.
# Levels 1 and 18 share the robot battle under /NPC Manager.
LEVEL_CONTENT = {
    1: [{"prefab": "RobotBattleSwitch"}],
    18: [{"prefab": "RobotBattleSwitch"}],
    19: [{"prefab": "PrisonEscapeArena", "name": "PrisonEscape"}],
    20: [{"prefab": "GangChaosArena", "name": "GangChaos"}],
    21: [{"prefab": "ScientificExperimentArena", "name": "ScientificExperiment"}],
}
# Start cells facing north rather than south.
FACING_NORTH = {21}


def levels():
    children = []
    for number, kind, count, objective, start, pick in LEVELS:
        model = {
            "type": "LevelModel",
            "isShootingLevel": "S" in kind,
            "isRescueLevel": "R" in kind,
            "isDualLevel": "D" in kind,
            "objectiveText": objective,
            "startPosition": f"/LevelHandler/Level{number}/StartPosition",
            "pickingPosition": f"/LevelHandler/Level{number}/PickingPosition" if pick else None,
            "criminalCount": count,
        }
        poses = POSES.get(number)
        yaw = 0 if number in FACING_NORTH else 180
        start_pose = {"position": cell(*start), "rotation": [0, yaw, 0]}
        pick_pose = {"position": cell(*pick)} if pick else None
        if poses:
            start_pose = {"position": list(poses["start"][0]), "rotation": [0, poses["start"][1], 0]}
            if "pick" in poses:
                pick_pose = {"position": list(poses["pick"][0]), "rotation": [0, poses["pick"][1], 0]}
        points = [{"name": "StartPosition", "transform": start_pose}]
        if pick:
            points.append({"name": "PickingPosition", "transform": pick_pose})
        if number in MISSIONS or number in TRANSPORTS:
            points.append({"prefab": f"Mission{number}", "name": "Mission"})
        if number in HEISTS:
            points.append({"prefab": f"Heist{number}", "name": "Heist"})
        points += LEVEL_CONTENT.get(number, [])
        children.append({"name": f"Level{number}", "active": False, "components": [model], "children": points})
    return {"name": "LevelHandler", "active": False, "components": [{"type": "LevelHandler"}], "children": children}


def round_button(name, anchor, pos, size, color, sprite_icon, caption, shortcut, icon_turn=None, **bindings):
    kids = [icon("Icon", sprite_icon, size * 0.42, pos=(0, size * 0.08))]
    if icon_turn is not None:
        kids[0]["transform"] = {"rotation": [0, 0, icon_turn]}
    kids.append(label("Caption", caption, (0, -size * 0.28), (size, 26), 18, fontStyle="Bold"))
    look = image(color, "circle", shadow=True)
    bindings.setdefault("hint", (0, size * 0.5))
    return button(name, rt(anchor, pos, (size, size)), look, shortcut, kids, **bindings)


def rocket_button():
    """A round button with a small rocket drawn from a pill body, a nose and two fins."""
    rocket = node("Rocket", rt((0.5, 0.5), (0, 12), (50, 50)), rotation=-30, children=[
        node("Body", rt((0.5, 0.5), (0, -2), (16, 34)), image("#FFFFFF", "pill", raycastTarget=False)),
        icon("Nose", "icon_up", 26, pos=(0, 18)),
        node("FinL", rt((0.5, 0.5), (-10, -14), (8, 14)), image("#FFFFFF", "rounded_small", raycastTarget=False)),
        node("FinR", rt((0.5, 0.5), (10, -14), (8, 14)), image("#FFFFFF", "rounded_small", raycastTarget=False)),
        node("Flame", rt((0.5, 0.5), (0, -24), (10, 10)), image("#FFE08A", "circle", raycastTarget=False)),
    ])
    caption = label("Caption", "ROCKET", (0, -31), (112, 26), 18, fontStyle="Bold")
    return button("RocketButton", rt((1, 0), (-120, 340), (112, 112)), image(ACCENT, "circle", shadow=True), "action:rocket",
                  [rocket, caption], click=call(UI, "rocketFireButtonPressed"), active=False, hint=(0, 56))


def pill_button(name, pos, size, color, caption, shortcut, click, sprite_icon=None):
    kids = []
    if sprite_icon:
        kids.append(icon("Icon", sprite_icon, 30, pos=(-size[0] / 2 + 34, 0)))
    # The caption's box starts right of the icon, so that larger text never runs onto it.
    if sprite_icon:
        kids.append(label("Caption", caption, (21, 0), (size[0] - 66, size[1]), 26, fontStyle="Bold"))
    else:
        kids.append(label("Caption", caption, (0, 0), (size[0] - 40, size[1]), 26, fontStyle="Bold"))
    return button(name, rt((0.5, 0.5), pos, size), image(color, "button_pill", shadow=True), shortcut, kids, click=click)


def bar(name, pos, width, fill_color, sprite_icon, icon_color):
    """An icon in a disc and a pill track with its filled part; the fill is child Track/Fill."""
    return node(name, rt((0, 1), pos, (width, 34), pivot=(0, 1)), children=[
        node("Disc", rt((0, 0.5), (17, 0), (34, 34)), image(icon_color, "circle", raycastTarget=False),
             children=[icon("Icon", sprite_icon, 20)]),
        node("Track", rt((0, 0.5), (46, 0), (width - 46, 18), pivot=(0, 0.5)),
             image("#05090ECC", "pill", raycastTarget=False), children=[
                 node("Fill", stretch(), image(fill_color, "pill", raycastTarget=False, fillAmount=1.0)),
             ]),
    ])




def title(value, color, y):
    return label("Title", value, (0, y), (600, 64), 30, color, style="Title")


def coin_row(name, field_name, amount, text_name, y):
    """The reward pill (shown two seconds in), the counter that counts the reward up in its place
    from the start, and the balance line under them."""
    return [
        node("CoinCounter", rt((0.5, 0.5), (0, y), (220, 58)), image("#0B1118E6", "pill", raycastTarget=False),
             active=False, children=[
                 icon("Coin", "icon_coin", 40, GOLD, (-70, 0)),
                 label("Amount", "+0", (20, 0), (140, 50), 32, GOLD, fontStyle="Bold"),
             ]),
        node(field_name, rt((0.5, 0.5), (0, y), (220, 58)), image("#0B1118E6", "pill", raycastTarget=False),
             active=False, children=[
                 icon("Coin", "icon_coin", 40, GOLD, (-70, 0)),
                 label("Amount", amount, (20, 0), (140, 50), 32, GOLD, fontStyle="Bold"),
             ]),
        node(name, rt((0.5, 0.5), (0, y - 56), (300, 36)), children=[
            label("Label", "BALANCE", (-76, 0), (128, 36), 20, "#A9B6C8"),
            icon("Coin", "icon_coin", 26, GOLD, (6, 0)),
            node(text_name, rt((0.5, 0.5), (86, 0), (120, 36)),
                 text("0", 26, "#FFFFFF", fontStyle="Bold", alignment="MiddleLeft")),
        ]),
    ]


def loading_panel(name, pointer=True):
    return node(name, stretch(), image("#0A1420", raycastTarget=pointer), active=False, children=[
        node("Backdrop", stretch(), image("#14324E80", "gradient", raycastTarget=False)),
        label("Title", "SKYGUARD", (0, 60), (800, 110), 72, GOLD, style="Title"),
        label("Subtitle", "Preparing your mission...", (0, -20), (800, 50), 28, "#CFE3F5"),
        node("Rule", rt((0.5, 0.5), (0, -70), (160, 6)), image("#FFB020", "pill", raycastTarget=False)),
    ])


def hud():
    end = LEVEL_END
    stamp = lambda name, value: node(name, rt((0.5, 0.5), (0, 40), (460, 84)),
                                     image("#EB4D4BD9", "rounded", raycastTarget=False), active=False, rotation=-6,
                                     children=[label("Label", value, (0, 0), (440, 74), 24, style="Title",
                                                     wrap=False)])
    children = [
        node("LookPad", stretch(), {"type": "TouchPad", "sensitivity": 0.12}),
        node("Glow", stretch(), image("#EB4D4BB0", "vignette", raycastTarget=False), active=False),
        # The bars stand on their own dark tracks: no pad behind them.
        node("Status", rt((0, 1), (20, -18), (380, 98), pivot=(0, 1)), active=False, children=[
                 bar("HealthBar", (14, -14), 352, "#3DDC84", "icon_plus", "#EB4D4B"),
                 bar("StaminaBar", (14, -54), 352, "#38BDF8", "icon_up", "#2F80ED"),
             ]),
        # The timer, the counters and a contract's score stand in the left column under the bars:
        # the top centre stays clear, where enemies on the roofs are.
        node("TimerBar", rt((0, 1), (20, -120), (380, 40), pivot=(0, 1)), image("#0E1824B8", "pill", raycastTarget=False),
             active=False, children=[
                 label("Label", "TIME", (-148, 0), (64, 36), 18, GOLD, fontStyle="Bold"),
                 node("Track", rt((0.5, 0.5), (-8, 0), (210, 16)), image("#05090ECC", "pill", raycastTarget=False),
                      children=[node("Fill", stretch(), image("#FFB020", "pill", raycastTarget=False))]),
                 label("Seconds", "", (144, 0), (76, 36), 20, "#FFFFFF", fontStyle="Bold"),
             ]),
        node("ContractStatus", rt((0, 1), (20, -120), (380, 40), pivot=(0, 1)),
             image("#0E1824B8", "pill", raycastTarget=False), active=False, children=[
                 label("Text", "", (0, 0), (360, 36), 20, GOLD, fontStyle="Bold", bestFit=True, minSize=12, maxSize=20,
                       wrap=False),
             ]),
        node("EnemyCounter", rt((0, 1), (20, -168), (190, 50), pivot=(0, 1)), image("#0E1824B8", "pill", raycastTarget=False),
             active=False, children=[
                 icon("Icon", "icon_crosshair", 30, "#EB4D4B", (-58, 0)),
                 node("Count", rt((0.5, 0.5), (18, 0), (120, 44)), text("0/0", 30, fontStyle="Bold")),
             ]),
        node("RescueBadge", rt((0, 1), (220, -168), (230, 50), pivot=(0, 1)), image("#0E1824B8", "pill", raycastTarget=False),
             active=False, children=[
                 icon("Icon", "icon_plus", 28, "#2ECC71", (-80, 0)),
                 label("Label", "RESCUE", (16, 0), (150, 44), 26, fontStyle="Bold"),
             ]),
        # Shown by its own CarryingIcon while the robot holds a person.
        node("Carrying", rt((0, 1), (220, -226), (230, 50), pivot=(0, 1)),
             {"type": "CarryingIcon", "robot": "/Robot:HeroCtrl", "icon": HUD + "/Carrying/Badge"}, children=[
                 node("Badge", stretch(), image("#0E1824B8", "pill", raycastTarget=False), active=False, children=[
                     icon("Icon", "icon_plus", 28, "#FFB020", (-80, 0)),
                     label("Label", "CARRYING", (16, 0), (150, 44), 24, fontStyle="Bold"),
                 ]),
             ]),
        button("PauseButton", rt((1, 1), (-20, -18), (72, 72), pivot=(1, 1)), image("#24344A", "circle", shadow=True),
               "Escape|Pad Start", [icon("Icon", "icon_pause", 32)], click=call(UI, "ShowPauseDialogue"), active=False, hint=(0, -48)),
        node("Map", rt((1, 1), (-20, -102), (190, 190), pivot=(1, 1)), image("#0B1722D0", "circle", raycastTarget=False),
             active=False, children=[
                 node("Radar", rt((0.5, 0.5), (0, 0), (170, 170)), image("#38BDF840", "ring", raycastTarget=False),
                      {"type": "RadarBlips", "player": "/Robot", "view": "/MainCamera/Camera", "range": 90,
                       "radius": 80}),
                 node("RadarInner", rt((0.5, 0.5), (0, 0), (90, 90)), image("#38BDF830", "ring", raycastTarget=False)),
                 icon("Player", "icon_up", 26, "#FFB020"),
             ]),
        node("Joystick", rt((0, 0), (180, 170), (240, 240)), image("#FFFFFF30", "circle"),
             {"type": "Joystick", "knob": HUD + "/Joystick/Knob"}, active=False, children=[
                 node("Ring", rt((0.5, 0.5), (0, 0), (240, 240)), image("#FFFFFF50", "ring", raycastTarget=False)),
                 node("Knob", rt((0.5, 0.5), (0, 0), (104, 104)), image("#FFFFFFD0", "knob", raycastTarget=False)),
             ]),
        node("JoystickPark", rt((0, 0), (180, 170), (10, 10))),
        round_button("FlyButton", (1, 0), (-340, 110), 124, "#2F80ED", "icon_up", "FLY", "action:fly",
                     click=call(UI, "flyButtonPressed")) | {"active": False},
        button("EquipButton", rt((1, 0), (-340, 260), (84, 84)), image("#24344A", "circle", shadow=True), "action:equip",
               [icon("Icon", "icon_gear", 36)], click=call(UI, "equipWeaponButtonPressed"), active=False, hint=(0, 42)),
        icon("Crosshair", "icon_crosshair", 60, "#FFFFFFB0") | {"active": False},
        {"prefab": "MiniGunSight", "components": [
            {"type": "MiniGunSight", "miniGun": TORSO + "/MiniGun:MiniGun_FireScript_Handler"}]},
        # Over the sight: its hit and kill marks, the marks on enemies and the people to carry
        # (seen through buildings), arrows to those off screen and to the rocket's target, and
        # the warning of where a hit on the robot came from.
        node("CombatMarks", stretch(), {"type": "CombatHud", "sight": HUD + "/MiniGunSight:RectTransform",
                                        "robot": "/Robot", "launcher": TORSO + "/RocketLauncher",
                                        "killSound": "enemyDie"},
             {"type": "AudioSource", "playOnAwake": False}),
        round_button("FireButton", (1, 0), (-150, 150), 180, "#EB4D4B", "icon_crosshair", "FIRE", "action:fire",
                     down=call(UI, "fireButtonPressed", True), up=call(UI, "fireButtonPressed", False)) | {"active": False},
        rocket_button(),
        button("PickUpButton", rt((1, 0), (-410, 250), (250, 84)), image("#2ECC71", "button_pill", shadow=True), "action:pickup",
               [icon("Icon", "icon_plus", 34, pos=(-86, 0)),
                label("Caption", "PICK UP", (18, 0), (170, 60), 28, fontStyle="Bold")],
               click=call(UI, "pickUpButtonPressed"), active=False, hint=(0, 42)),
        # Up from the loading panel's end until the level's objects are live; under the dialogs, and
        # it never takes the pointer.
        node("OpeningCurtain", stretch(), {"type": "OpeningCurtain", "curtain": HUD + "/OpeningCurtain/Panel",
                                           "loading": HUD + "/RealLoading", "levelHandler": "/LevelHandler:LevelHandler"},
             children=[loading_panel("Panel", pointer=False)]),
        dim("ObjectiveDialog", (680, 360), [
            node("Header", rt((0.5, 1), (0, -44), (240, 44)), image("#2F80ED", "pill", raycastTarget=False),
                 children=[label("Title", "MISSION", (0, 0), (220, 44), 26, fontStyle="Bold")]),
            node("Objective", rt((0.5, 0.5), (0, 20), (600, 150)),
                 text("", 28, "#E6EEF7", wrap=True, bestFit=True, minSize=18, maxSize=30)),
            pill_button("OkButton", (0, -124), (220, 70), "#2ECC71", "OK", "Return",
                        call(HUD + "/ObjectiveDialog:ObjectiveDialogueHandler", "OkButtonClicked"), "icon_check"),
        ], components=[{"type": "ObjectiveDialogueHandler",
                        "objectiveTextField": HUD + "/ObjectiveDialog/Panel/Objective:Text"}]),
        node("LevelEnd", stretch(), {"type": "LevelEndHandler"}, children=[
            dim("LevelComplete", (640, 480), [
                title("MISSION COMPLETE", "#2ECC71", 160),
                node("Stars", rt((0.5, 0.5), (0, 92), (240, 70)), children=[
                    icon("Star1", "icon_star", 56, GOLD, (-80, -6)),
                    icon("Star2", "icon_star", 70, GOLD, (0, 4)),
                    icon("Star3", "icon_star", 56, GOLD, (80, -6)),
                ]),
                *coin_row("Balance", "CoinField", "+2000", "Coins", 12),
                pill_button("HomeButton", (-200, -150), (170, 66), "#24344A", "HOME", "Escape",
                            call(end, "HomeClicked"), "icon_home"),
                pill_button("RestartButton", (0, -150), (190, 66), "#24344A", "REPLAY", "T",
                            call(end, "RestartClicked"), "icon_restart"),
                pill_button("NextButton", (200, -150), (170, 66), "#2F80ED", "NEXT", "Return",
                            call(end, "NextClicked"), "icon_next"),
                pill_button("WatchReplayButton", (0, -212), (300, 50), "#24344A", "WATCH REPLAY", "C",
                            call(end, "WatchReplayClicked"), "icon_play"),
            ]),
            dim("TutorialEnd", (640, 420), [
                title("TRAINING COMPLETE", "#2ECC71", 150),
                label("Subtitle", "You are ready to guard the city.", (0, 90), (560, 40), 24, "#A9B6C8"),
                *coin_row("Balance", "CoinField", "+1000", "Coins", 10),
                pill_button("HomeButton", (-110, -150), (190, 66), "#24344A", "HOME", "Escape",
                            call(end, "HomeClicked"), "icon_home"),
                pill_button("NextButton", (110, -150), (190, 66), "#2F80ED", "NEXT", "Return",
                            call(end, "NextClicked"), "icon_next"),
            ]),
            dim("LevelFailed", (640, 520), [
                title("MISSION FAILED", "#EB4D4B", 170),
                stamp("TimeUp", "TIME UP"),
                stamp("Destroyed", "ROBOT DESTROYED"),
                pill_button("WatchVideo", (0, -70), (400, 66), "#FFB020", "UNLOCK NEXT LEVEL", "V",
                            call(end, "WatchVideoClicked"), "icon_play") | {"active": False},
                label("ContractResult", "", (0, -70), (560, 50), 24, GOLD, fontStyle="Bold", bestFit=True, minSize=14,
                      maxSize=24, wrap=False) | {"active": False},
                pill_button("HomeButton", (-110, -150), (190, 66), "#24344A", "HOME", "Escape",
                            call(end, "HomeClicked"), "icon_home"),
                pill_button("RestartButton", (110, -150), (190, 66), "#2F80ED", "RETRY", "Return",
                            call(end, "RestartClicked"), "icon_restart"),
                pill_button("WatchReplayButton", (0, -222), (300, 50), "#24344A", "WATCH REPLAY", "C",
                            call(end, "WatchReplayClicked"), "icon_play"),
            ]),
        ]),
        dim("PausePanel", (520, 500), [
            title("PAUSED", "#FFFFFF", 190),
            pill_button("ResumeButton", (0, 90), (320, 70), "#2ECC71", "RESUME", "Escape",
                        call(HUD + "/PausePanel:PauseHandler", "ResumeClicked"), "icon_play"),
            pill_button("RestartButton", (0, 0), (320, 70), "#2F80ED", "RESTART", "T",
                        call(HUD + "/PausePanel:PauseHandler", "RestartClicked"), "icon_restart"),
            pill_button("OptionsButton", (0, -90), (320, 70), "#24344A", "OPTIONS", "O",
                        call(OPTIONS, "SetActive", True), "icon_gear"),
            pill_button("HomeButton", (0, -180), (320, 70), "#24344A", "HOME", "H",
                        call(HUD + "/PausePanel:PauseHandler", "HomeClicked"), "icon_home"),
        ], components=[{"type": "PauseHandler"}]),
        loading_panel("RealLoading"),
        node("DummyLoading", stretch(), image("#0A1420"), active=False, children=[
            label("Label", "Loading...", (0, 0), (600, 80), 40, "#CFE3F5", style="Subtitle"),
        ]),
    ]
    ui = {
        "type": "GpUiManager",
        "commonControls": [HUD + p for p in ("/Joystick", "/FlyButton", "/LookPad", "/PauseButton", "/TimerBar", "/Status")],
        # The HUD keeps entries 0 and 1 hidden whenever it shows the controls: only the crosshair (the
        # minigun's sight draws its own) is to stay hidden, so it fills both, and the equip button
        # comes last, where it shows with the other shooting controls.
        "shootingControls": [HUD + p for p in ("/Crosshair", "/Crosshair", "/EnemyCounter", "/FireButton", "/RocketButton",
                                               "/EquipButton")],
        "rescueControls": [HUD + "/PickUpButton", HUD + "/RescueBadge"],
        "rocketLauncherButton": HUD + "/RocketButton:Button",
        "map": HUD + "/Map",
        "healthBarFiller": HUD + "/Status/HealthBar/Track/Fill:Image",
        "timerFiller": HUD + "/TimerBar/Track/Fill:Image",
        "staminaFiller": HUD + "/Status/StaminaBar/Track/Fill:Image",
        "criminalCount": HUD + "/EnemyCounter/Count:Text",
        "GlowImage": HUD + "/Glow",
        "objectiveDialogue": HUD + "/ObjectiveDialog",
        "realLoading": HUD + "/RealLoading",
        "dummyLoading": HUD + "/DummyLoading",
        "joystickBase": HUD + "/Joystick:RectTransform",
        "joyStickPosition": HUD + "/JoystickPark:RectTransform",
        "timeDecreaseAmount": 0.01,
        "staminaIncreaseAmount": 0.08,
        "staminaDecreaseAmount": 0.1,
        "levelCompleteDialogue": HUD + "/LevelEnd/LevelComplete",
        "tutorialEndDialogue": HUD + "/LevelEnd/TutorialEnd",
        "levelFailDialogue": HUD + "/LevelEnd/LevelFailed",
        "watchVideoToUnlock": HUD + "/LevelEnd/LevelFailed/Panel/WatchVideo",
        "reasonsOfLevelFail": [HUD + "/LevelEnd/LevelFailed/Panel/TimeUp", HUD + "/LevelEnd/LevelFailed/Panel/Destroyed"],
        "pauseDialogue": HUD + "/PausePanel",
        "coinField": HUD + "/LevelEnd/LevelComplete/Panel/CoinField",
        "coinText": HUD + "/LevelEnd/LevelComplete/Panel/Balance/Coins:Text",
        "coinField2": HUD + "/LevelEnd/TutorialEnd/Panel/CoinField",
        "coinText2": HUD + "/LevelEnd/TutorialEnd/Panel/Balance/Coins:Text",
        "coinCounter": HUD + "/LevelEnd/LevelComplete/Panel/CoinCounter",
        "coinCounterText": HUD + "/LevelEnd/LevelComplete/Panel/CoinCounter/Amount:Text",
        "coinCounter2": HUD + "/LevelEnd/TutorialEnd/Panel/CoinCounter",
        "coinCounterText2": HUD + "/LevelEnd/TutorialEnd/Panel/CoinCounter/Amount:Text",
        "timerText": HUD + "/TimerBar/Seconds:Text",
        "contractPanel": HUD + "/ContractStatus",
        "contractStatus": HUD + "/ContractStatus/Text:Text",
        "contractResult": HUD + "/LevelEnd/LevelFailed/Panel/ContractResult:Text",
    }
    return {"name": "Hud", "active": False, "components": [{"type": "Canvas", "sortingOrder": 10, "navigation": False}, ui],
            "children": children}


def coordinator():
    return {"name": "GamePlayManager", "active": False, "components": [{
        "type": "GamePlayManager",
        "myPlayer": "/Robot",
        "playerCam": "/MainCamera/Camera",
        "dustParticles": "/Robot/LandingDust",
        "robotDeathScene": "/RobotWreck",
        "flareParticles": "/RobotWreck/Sparks",
        "gpUiManager": HUD,
        "miniGunFireHandler": TORSO + "/MiniGun:MiniGun_FireScript_Handler",
        "rocketLauncherHandler": TORSO + "/RocketLauncher:LauncherMechanics_Handler",
        "levelHandler": "/LevelHandler",
        "robotTextures": [f"robotSkin{i}" for i in range(5)],
        "robotMaterial": "robotBody",
        "robotDeathTexture": "robotDeath",
        "robotBattleHandler": "/NPC Manager/RobotBattle:RobotBattleHandler",
        "prisonEscapeHandler": "/LevelHandler/Level19/PrisonEscape:RobotBattleHandler",
        "gangChaosHandler": "/LevelHandler/Level20/GangChaos:RobotBattleHandler",
        "scientificExperimentHandler": "/LevelHandler/Level21/ScientificExperiment:RobotBattleHandler",
        "personSwitchingHandler": "/GamePlayManager:PersonSwitchingHandler",
        **HANDLERS,
    }, {"type": "PersonSwitchingHandler", **PERSONS}], "children": [enemy_fire()]}


def enemy_fire():
    """Streaks from every enemy shot and a flash of light at the gun that fired it."""
    return {"name": "EnemyFire", "layer": 2,
            "components": [{"type": "TracerRenderer", "speed": 130, "length": 14, "width": 0.13,
                            "widthPerMetre": 0.003, "glowWidth": 0.4, "glowColor": "#ff704060",
                            "headColor": "#ffe0b0", "tailColor": "#ff603000", "material": "weaponEnemyStreak"},
                           {"type": "EnemyFireEffects", "tracers": "/GamePlayManager/EnemyFire:TracerRenderer",
                            "flashLight": "/GamePlayManager/EnemyFire/Flash:Light",
                            "muzzleFlash": "/GamePlayManager/EnemyFire/MuzzleFlash:ParticleSystem"}],
            "children": [{"name": "Flash", "components": [
                {"component": "Light", "type": "Point", "color": "#ffc070", "intensity": 0, "range": 5,
                 "shadows": "None"}]},
                {"name": "MuzzleFlash", "layer": 2, "components": [
                    {"type": "ParticleSystem", "emission": False, "rateOverTime": 0, "simulationSpace": "World",
                     "startLifetime": 0.06, "startSpeed": 0, "startSize": 0.6, "startRandomness": 0.3,
                     "startColor": "#ffe8c0", "colorOverLifetime": ["#ffffffff", "#ff803000"], "shape": "Sphere",
                     "shapeRadius": 0.01, "maxParticles": 16, "material": "weaponTracer"}]}]}


PREFABS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "prefabs")
# The prefabs this writes, each placed in GamePlay.json by one line under the object's name.
PLACED = {"LevelHandler": "LevelHandler", "GamePlayHud": "Hud", "GamePlayManager": "GamePlayManager"}


def main():
    for prefab, made in (("LevelHandler", levels()), ("GamePlayHud", hud()), ("GamePlayManager", coordinator())):
        write_data(os.path.join(PREFABS, prefab + ".json"), made, tool=__file__)
    with open(SCENE) as f:
        placed = {(o.get("prefab"), o.get("name")) for o in json.load(f)["objects"]}
    for prefab, name in PLACED.items():
        if (prefab, name) not in placed:
            raise SystemExit(f"{SCENE}: place the prefab with {{\"prefab\": \"{prefab}\", \"name\": \"{name}\"}}")


if __name__ == "__main__":
    main()
