#!/usr/bin/env python3
"""Writes the desktop screens' prefabs. assets/prefabs/OptionsScreen.json: the options screen. On the left the window,
picture and look options, each a row whose value button steps it to its next value; on the right
one row per rebindable action with its key and pad buttons; under them reset and back.
The rows are named after what they set, as src/menus/OptionsScreen.cpp looks them up.
assets/prefabs/FrameTimes.json: the frame-time overlay that F3 shows in the top left corner.
Run from anywhere: python3 tools/gen_options_screen.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenekit.ui import button, hint_strip, image, label, node, rt, stretch, text  # noqa: E402
from datafile import write_data  # noqa: E402

PREFABS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "prefabs")
SELF = ".:OptionsScreen"

OPTIONS = [
    ("fullscreen", "Display mode"),
    ("display", "Fullscreen display"),
    ("windowSize", "Window size"),
    ("renderScale", "Render scale"),
    ("frameCap", "Frame cap"),
    ("vsync", "Vertical sync"),
    ("lookSensitivity", "Mouse and touch look"),
    ("stickSensitivity", "Right stick look"),
    ("invertY", "Invert look up/down"),
]

# The engine's axis actions, then the game's (src/session/GameActions.cpp), in the order shown.
ACTIONS = [
    ("move_forward", "Walk forward"), ("move_back", "Walk back"), ("move_left", "Steer left"),
    ("move_right", "Steer right"), ("look_up", "Look up"), ("look_down", "Look down"),
    ("look_left", "Look left"), ("look_right", "Look right"), ("fly", "Take off / land"),
    ("fire", "Fire the minigun"), ("rocket", "Launch a rocket"), ("pickup", "Pick up a person"),
    ("equip", "Equip weapons"), ("climb", "Climb (in flight)"), ("descend", "Descend (in flight)"),
]

# The accessibility page, in the left column where the options stand on the general page.
ACCESS = [
    ("textScale", "Text size"),
    ("palette", "Colours"),
    ("captions", "Captions"),
    ("holdToFly", "Take off and land"),
    ("toggleFire", "Minigun fire"),
    ("reduceMotion", "Reduce motion"),
    ("highContrast", "High-contrast HUD"),
]

ROW = 46
# Room below the panel for the menus' hint strip.
PANEL = (1180, 656)
CONTROL_ROW = 29


def value_button(name, x, width, click, color="#24344A", height=40):
    caption = node("Text", stretch(), text("", 20, "#FFFFFF", fontStyle="Bold", raycastTarget=False, bestFit=True,
                                           minSize=12, maxSize=20))
    return button(name, rt((0, 0.5), (x, 0), (width, height), pivot=(0, 0.5)), image(color, "button_pill"), "",
                  [caption], click=click)


def row_label(value, width):
    return node("Label", rt((0, 0.5), (0, 0), (width, 40), pivot=(0, 0.5)),
                children=[node("Text", stretch(), text(value, 20, "#CFE3F5", alignment="MiddleLeft", bestFit=True,
                                                          minSize=11, maxSize=20))])


def option_rows(group="Rows", options=OPTIONS, active=True):
    rows = []
    for i, (name, caption) in enumerate(options):
        rows.append(node(name, rt((0, 1), (0, -i * ROW), (500, 44), pivot=(0, 1)), children=[
            row_label(caption, 250),
            value_button("Value", 260, 240, {"target": SELF, "operation": "Step", "argument": name}),
        ]))
    return node(group, rt((0, 1), (40, -120), (500, len(options) * ROW), pivot=(0, 1)), children=rows, active=active)


def tabs():
    """The two pages: the general options with the controls, and accessibility."""
    def tab(name, x, width, caption, page):
        return button(name, rt((0, 1), (x, 0), (width, 32), pivot=(0, 1)), image("#24344A", "button_pill"), "",
                      [label("Caption", caption, (0, 0), (width - 16, 30), 18, fontStyle="Bold")],
                      click={"target": SELF, "operation": "ShowPage", "argument": page})
    return node("Tabs", rt((0, 1), (40, -82), (360, 32), pivot=(0, 1)), children=[
        tab("General", 0, 150, "GENERAL", "general"),
        tab("Access", 160, 200, "ACCESSIBILITY", "access"),
    ])


def control_rows():
    rows = []
    for i, (action, caption) in enumerate(ACTIONS):
        rows.append(node(action, rt((0, 1), (0, -i * CONTROL_ROW), (560, 27), pivot=(0, 1)), children=[
            row_label(caption, 260),
            value_button("Key", 270, 140, {"target": SELF, "operation": "StartRemapKey", "argument": action},
                         height=27),
            value_button("Pad", 420, 140, {"target": SELF, "operation": "StartRemapPad", "argument": action},
                         height=27),
        ]))
    heading = node("Heading", rt((0, 1), (270, 36), (290, 30), pivot=(0, 0)), children=[
        node("Key", rt((0, 0), (0, 0), (140, 30), pivot=(0, 0)), text("KEY", 18, "#A9B6C8")),
        node("Pad", rt((0, 0), (150, 0), (140, 30), pivot=(0, 0)), text("GAMEPAD", 18, "#A9B6C8")),
    ])
    return node("Controls", rt((0, 1), (580, -114), (560, len(ACTIONS) * CONTROL_ROW), pivot=(0, 1)),
                children=[heading] + rows)


def main():
    panel = node("Panel", rt((0.5, 0.5), (0, 22), PANEL), image("#16202CF5", "panel", shadow=True), children=[
        label("Title", "OPTIONS", (0, PANEL[1] / 2 - 50), (600, 64), 30, "#FFFFFF", style="Title"),
        node("Hint", rt((0, 1), (580, -84), (270, 30), pivot=(0, 1)),
             text("Changes take effect at once and are kept.", 16, "#A9B6C8", alignment="MiddleLeft", bestFit=True, wrap=False,
                  minSize=11, maxSize=16)),
        tabs(),
        option_rows(),
        option_rows("Access", ACCESS, active=False),
        control_rows(),
        button("ResetButton", rt((0.5, 0), (-150, 44), (260, 58)), image("#2F80ED", "button_pill", shadow=True), "",
               [label("Caption", "RESET CONTROLS", (0, 0), (240, 60), 22, fontStyle="Bold")],
               click={"target": SELF, "operation": "ResetControls"}),
        button("BackButton", rt((0.5, 0), (150, 44), (260, 58)), image("#24344A", "button_pill", shadow=True), "Escape",
               [label("Caption", "BACK", (0, 0), (240, 60), 22, fontStyle="Bold")],
               click={"target": SELF, "operation": "BackClicked"}),
    ])
    prefab = {
        "name": "OptionsScreen",
        "components": [
            {"type": "Canvas", "sortingOrder": 950},
            {"type": "OptionsScreen"},
        ],
        "children": [node("Dim", stretch(), image("#000000A0")), panel, hint_strip()],
    }
    write("OptionsScreen", prefab)
    write("FrameTimes", frame_times())


def frame_times():
    box = node("Box", rt((0, 1), (12, -150), (330, 130), pivot=(0, 1)),
               image("#0B1118D0", "rounded_small", raycastTarget=False), children=[
                   node("Text", rt((0, 0), (0, 0), (-24, -16), anchor_max=(1, 1)),
                        text("", 18, "#E8F1FA", alignment="UpperLeft", raycastTarget=False)),
               ])
    return {"name": "FrameTimes",
            "components": [{"type": "Canvas", "sortingOrder": 1200},
                           {"type": "FrameTimeOverlay", "label": "./Box/Text:Text"}],
            "children": [box]}


def write(name, prefab):
    write_data(os.path.join(PREFABS, name + ".json"), prefab, tool=__file__)


if __name__ == "__main__":
    main()
