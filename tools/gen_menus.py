#!/usr/bin/env python3
"""Writes the menu screens: the prefabs MainMenu, LevelSelection, RobotSelection, SelectionCamera
and DailyAward, their animation clips and the star pictures (assets/scenes/GamePlay.json places
them, one line each). Level kinds come from the level plan of
tools/scenekit/levels.py. Run from the repository root: python3 tools/gen_menus.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from datafile import write_data  # noqa: E402
from scenekit.levels import LEVELS  # noqa: E402
from scenekit.picture import png  # noqa: E402
from scenekit.ui import (ACCENT, DANGER, GOLD, GOOD, MUTED, PANEL_TEXT, PRIMARY, button, call, dim, hint_strip, icon,  # noqa: E402
                         image, key_plates, label, node, rt, stretch, text)

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
PREFABS = os.path.join(ROOT, "assets", "prefabs")
ANIM = os.path.join(ROOT, "assets", "anim")
SPRITES = os.path.join(ROOT, "assets", "ui", "sprites")

MM = "/MainMenu"
MENU = MM + ":MainMenuHandler"
NEWS = MM + "/Newsletter"
FORM = NEWS + ":Subscribe"
LS = "/LevelSelection"
LSS = LS + ":LevelSelectionScript"
RS = "/RobotSelection"
RSH = RS + ":RobotSelectionHandler"
BACK = "Escape|Pad B"

NAMES = {
    1: "Robot Raid", 2: "Hit and Run", 3: "Crossing Siege", 4: "Crash Site", 5: "Car Park Blaze",
    6: "Pump Fire", 7: "Ambulance Down", 8: "Station Attack", 9: "Wounded Witness", 10: "Rooftop Fire",
    11: "Bank Breakout", 12: "Museum Raid", 13: "Street Terror", 14: "Rooftop Gang", 15: "On the Loose",
    16: "War Dogs", 17: "Killing Spree", 18: "Robot Battle", 19: "Prison Escape", 20: "Gang Chaos",
    21: "The Experiment",
}
KINDS = {"S": ("SHOOTING", "#D8443A"), "R": ("RESCUE", "#2F7FD8"), "D": ("DUAL", "#8E5BD8")}

# Robots: name, skin material, stamina, health, energy, power, price.
ROBOTS = [
    ("GUARDIAN", "robotSkin0", 0.45, 0.50, 0.40, 0.45, 0),
    ("SENTINEL", "robotSkin1", 0.55, 0.60, 0.55, 0.55, 2000),
    ("VANGUARD", "robotSkin2", 0.65, 0.70, 0.60, 0.70, 5000),
    ("TEMPEST", "robotSkin3", 0.80, 0.75, 0.80, 0.80, 9000),
    ("TITAN", "robotSkin4", 0.95, 0.95, 0.90, 1.00, 15000),
]
# The turntable stands far below the city, away from everything else the world holds.
STAGE = [0, -400, 0]


def write_json(path, data):
    write_data(path, data, tool=__file__)


def show(path, on):
    return call(path + ":GameObject", "SetActive", on)


def text_button(name, pos, size, color, caption, click, shortcut="", font=30, anchor=(0.5, 0.5), sprite="button_pill",
                sprite_icon=None, active=True, extra=()):
    kids = []
    if sprite_icon:
        tint = GOLD if sprite_icon == "icon_coin" else "#FFFFFF"
        kids.append(icon("Icon", sprite_icon, int(size[1] * 0.46), tint, (-size[0] / 2 + size[1] * 0.55, 0)))
    offset = size[1] * 0.3 if sprite_icon else 0
    kids.append(node("Caption", rt((0.5, 0.5), (offset, 0), (size[0] - 24 - 2 * offset, size[1])),
                     text(caption, font, "#FFFFFF", fontStyle="Bold", raycastTarget=False, bestFit=True,
                          minSize=16, maxSize=font, wrap=False)))
    kids.extend(extra)
    return button(name, rt(anchor, pos, size), image(color, sprite, shadow=True), shortcut, kids, click=click,
                  active=active)


def heading(value, y, size=30, color=GOLD):
    return node("Title", rt((0.5, 1), (0, y), (900, 64)), text(value, size, color, style="Title", raycastTarget=False))


def body(name, value, pos, size, font=28, color=PANEL_TEXT, **extra):
    return label(name, value, pos, size, font, color, raycastTarget=False, **extra)


def close_button(target, pos):
    return button("Close", rt((1, 1), pos, (64, 64)), image(MUTED, "circle", shadow=True), BACK,
                  [icon("Icon", "icon_close", 30)], click=show(target, False))


def coin_pill(name, text_name, anchor, pos):
    return node(name, rt(anchor, pos, (230, 60)), image("#0B1118E6", "pill", raycastTarget=False), children=[
        icon("Coin", "icon_coin", 40, GOLD, (-80, 0)),
        node(text_name, rt((0.5, 0.5), (22, 0), (150, 52)),
             text("0", 32, "#FFFFFF", fontStyle="Bold", alignment="MiddleLeft", raycastTarget=False)),
    ])


# The main menu's live backdrop: the robot stands on the street of the second level's start,
# and the camera circles it with the robot kept left of the buttons.
MENU_STAGE = [8, 0, 40]
SHADE = "#06111D"


def live_backdrop():
    robots = [{"name": f"Robot{i}", "active": False, "transform": {"rotation": [0, 335, 0]},
               "components": [{"type": "RobotPreview", "robotPrefab": "prefab:Robot", "skin": skin, "turnSpeed": 0}]}
              for i, (_, skin, *_rest) in enumerate(ROBOTS)]
    stage = {"name": "Stage", "active": False, "transform": {"position": MENU_STAGE}, "children": robots + [
        {"name": "Orbit", "children": [
            {"name": "Camera", "transform": {"position": [-3.7, 2.2, 6.2], "rotation": [5, 180, 0]},
             "components": [{"type": "Camera", "depth": 0, "fieldOfView": 50, "nearClipPlane": 0.2,
                             "farClipPlane": 700}]}]}]}
    city = {"name": "City", "active": False, "components": [{"type": "CityBuilder", "map": "Downtown"}]}
    b = MM + "/Backdrop3D"
    return {"name": "Backdrop3D", "components": [
        {"type": "MenuBackdrop", "city": b + "/City", "stage": b + "/Stage", "orbit": b + "/Stage/Orbit",
         "robots": [f"{b}/Stage/Robot{i}" for i in range(len(ROBOTS))],
         "flat": [MM + "/Backdrop", MM + "/Sky"], "overlay": [MM + "/Shade"]}],
        "children": [city, stage]}


def shade():
    """Over the live city: darker at the top behind the title and in a soft band behind the buttons."""
    return node("Shade", stretch(), active=False, children=[
        node("Top", rt((0, 1), (0, 0), (0, 330), pivot=(0.5, 1), anchor_max=(1, 1)),
             image(SHADE + "C8", "gradient", raycastTarget=False)),
        node("Band", rt((0, 0.5), (0, -70), (0, 340), anchor_max=(1, 0.5)), image(SHADE + "A8", raycastTarget=False)),
        node("BandTop", rt((0, 0.5), (0, 160), (0, 120), anchor_max=(1, 0.5)),
             image(SHADE + "A8", "gradient", raycastTarget=False), rotation=180),
        node("BandBottom", rt((0, 0.5), (0, -300), (0, 120), anchor_max=(1, 0.5)),
             image(SHADE + "A8", "gradient", raycastTarget=False)),
    ])


def backdrop(top="#0E2740", bottom="#06111D"):
    return [
        node("Backdrop", stretch(), image(bottom)),
        node("Sky", stretch(), image(top, "gradient", raycastTarget=False)),
        node("Vignette", stretch(), image("#000000A0", "vignette", raycastTarget=False)),
    ]


# Main menu ------------------------------------------------------------------------------------

def welcome_bonus():
    return dim("WelcomeBonus", (640, 420), [
        heading("WELCOME, GUARDIAN!", -56),
        body("Body", "The city needs you. Here are 500 coins to get your first robot going.", (0, 50), (540, 100)),
        node("Reward", rt((0.5, 0.5), (0, -40), (260, 70)), image("#0B1118E6", "pill", raycastTarget=False), children=[
            icon("Coin", "icon_coin", 48, GOLD, (-70, 0)),
            body("Amount", "500", (24, 0), (140, 60), 40, GOLD, fontStyle="Bold"),
        ]),
        text_button("Collect", (0, -140), (300, 80), GOOD, "COLLECT", call(MENU, "collectWelcomeBonus"), "Return"),
    ])


def rate_dialog():
    return dim("RateUs", (660, 400), [
        heading("ENJOYING SKYGUARD?", -56),
        body("Body", "A rating in the store helps other players find the game.", (0, 50), (560, 90)),
        text_button("RateNow", (0, -40), (360, 76), ACCENT, "RATE NOW", call(MM + "/RateUs:RateUsHandler", "RateUsClicked"),
                    sprite_icon="icon_star"),
        text_button("NotNow", (-120, -135), (220, 66), PRIMARY, "NOT NOW", call(MM + "/RateUs:RateUsHandler", "NotNowClicked"),
                    BACK, font=26),
        text_button("Never", (120, -135), (220, 66), MUTED, "NEVER", call(MM + "/RateUs:RateUsHandler", "NeverClicked"),
                    font=26),
    ], components=[{"type": "RateUsHandler"}])


def star_dialog():
    path = MM + "/StarRating"
    h = path + ":handleRateUs"
    stars = []
    for i in range(5):
        stars.append(button(f"Star{i + 1}", rt((0.5, 0.5), (-200 + i * 100, 0), (88, 88)),
                            image("#FFFFFF", "star_empty", preserveAspect=True), str(i + 1), [],
                            click=call(h, "starCliked", i + 1)))
    box = node("RateUsBox", rt((0.5, 0.5), (0, 0), (660, 420)), children=[
        heading("RATE SKYGUARD", -56),
        body("Body", "How many stars would you give it?", (0, 80), (560, 50)),
        node("Stars", rt((0.5, 0.5), (0, 0), (500, 90)), children=stars),
        text_button("Submit", (0, -130), (300, 76), GOOD, "SUBMIT", call(h, "RateUsSubmit"), "Return", active=False),
    ])
    thanks = node("ThanksBox", rt((0.5, 0.5), (0, 0), (660, 420)), active=False, children=[
        heading("THANK YOU!", -56),
        body("Body", "Your rating keeps the guardians flying.", (0, 40), (560, 80)),
        text_button("Done", (0, -110), (260, 76), PRIMARY, "DONE", show(path, False), "Return"),
    ])
    return dim("StarRating", (660, 420), [box, thanks, close_button(path, (-40, -40))], components=[{
        "type": "handleRateUs", "ClickedStar": "star_full", "UnclickedStar": "star_empty",
        "Stars": path + "/Panel/RateUsBox/Stars", "RateUsBox": path + "/Panel/RateUsBox",
        "ThanksBox": path + "/Panel/ThanksBox", "SubmitButton": path + "/Panel/RateUsBox/Submit"}])


def exit_panel():
    return dim("ExitPanel", (600, 340), [
        heading("LEAVE SKYGUARD?", -56),
        body("Body", "The city will wait for you.", (0, 30), (520, 60)),
        text_button("Quit", (-130, -90), (220, 76), DANGER, "QUIT", call(MENU, "exitGame")),
        text_button("Stay", (130, -90), (220, 76), GOOD, "STAY", show(MM + "/ExitPanel", False), BACK),
    ])


def slider_row(name, caption, y, operation):
    return node(name, rt((0.5, 0.5), (0, y), (640, 70)), children=[
        body("Label", caption, (-220, 0), (180, 60), 30, alignment="MiddleLeft", fontStyle="Bold"),
        node("Slider", rt((0.5, 0.5), (90, 0), (420, 48)),
             {"type": "Slider", "value": 0.5, "onValueChanged": [call(MM + "/Settings:settings", operation)]}),
    ])


def settings_screen():
    s = MM + "/Settings:settings"
    return dim("Settings", (760, 560), [
        heading("SETTINGS", -56),
        slider_row("Music", "MUSIC", 130, "MusicSliderValueChanged"),
        slider_row("Sound", "SOUND", 40, "SoundSliderValueChanged"),
        text_button("RateUs", (-170, -70), (300, 76), ACCENT, "RATE US", call(s, "RateUsClicked"), sprite_icon="icon_star"),
        # The options screen (keys, pad, display; prefab by tools/gen_options_screen.py) opens over it.
        text_button("Options", (170, -70), (300, 76), PRIMARY, "OPTIONS", show("/OptionsScreen", True), "O",
                    sprite_icon="icon_gear"),
        text_button("Back", (0, -190), (260, 76), MUTED, "BACK", call(s, "BackButtonClicked"), BACK,
                    sprite_icon="icon_back"),
    ], components=[{"type": "settings", "musicSlider": MM + "/Settings/Panel/Music/Slider:Slider",
                    "soundSlider": MM + "/Settings/Panel/Sound/Slider:Slider"}])


def about_screen():
    a = MM + "/About:AboutUsHandler"
    links = [("Facebook", "SOCIAL", "Fb"), ("Videos", "VIDEOS", "Yt"), ("Community", "COMMUNITY", "Gplus"),
             ("News", "NEWS", "Tw"), ("MoreGames", "MORE GAMES", "MoreAppsButton"),
             ("Privacy", "PRIVACY POLICY", "PrivacyPolicy")]
    kids = [heading("ABOUT", -56),
            body("Body", "Skyguard: a robot guardian for a city in trouble. Made with care by the Skyguard team.",
                 (0, 150), (700, 90))]
    for i, (name, caption, op) in enumerate(links):
        col, row = i % 2, i // 2
        kids.append(text_button(name, (-170 + col * 340, 50 - row * 90), (310, 72), PRIMARY if i < 5 else MUTED,
                                caption, call(a, op), font=26))
    kids.append(text_button("Back", (0, -230), (260, 76), MUTED, "BACK", call(a, "BackButtonClicked"), BACK,
                            sprite_icon="icon_back"))
    return dim("About", (780, 600), kids, components=[{"type": "AboutUsHandler"}])


def daily_info():
    return dim("DailyRewardInfo", (620, 340), [
        heading("DAILY REWARD", -56),
        body("Time", "", (0, 30), (540, 80), 30),
        text_button("Ok", (0, -100), (240, 76), PRIMARY, "OK", show(MM + "/DailyRewardInfo", False), BACK),
    ])


def field_children(caption):
    """Input fields and dropdowns: child 2 is the required-field marker."""
    return [
        node("Label", rt((0, 0.5), (-14, 0), (200, 50), pivot=(1, 0.5)),
             text(caption, 26, "#A9C3DC", alignment="MiddleRight", raycastTarget=False)),
        node("Hint", rt((1, 0.5), (14, 0), (10, 10), pivot=(0, 0.5))),
        node("Marker", rt((1, 0.5), (8, 0), (40, 50), pivot=(0, 0.5)),
             text("*", 40, "#FF6A5A", fontStyle="Bold", raycastTarget=False)),
    ]


def newsletter():
    form = NEWS + "/Window"
    panel = form + "/Panel"
    fields = [
        node("Name", rt((0.5, 0.5), (60, 150), (440, 56)),
             {"type": "InputField", "placeholder": "Your name", "characterLimit": 60,
              "onEndEdit": [call(FORM, "NameEditing", panel + "/Name:InputField")]}, children=field_children("NAME")),
        node("Age", rt((0.5, 0.5), (60, 78), (440, 56)),
             {"type": "Dropdown", "options": ["Choose your age", "18 to 29", "30 to 49", "50 and over"],
              "onValueChanged": [call(FORM, "AgeSelection", panel + "/Age:Dropdown")]}, children=field_children("AGE")),
        node("Gender", rt((0.5, 0.5), (60, 6), (440, 56)),
             {"type": "Dropdown", "options": ["Choose", "Male", "Female"],
              "onValueChanged": [call(FORM, "GenderSelection", panel + "/Gender:Dropdown")]},
             children=field_children("GENDER")),
        node("Email", rt((0.5, 0.5), (60, -66), (440, 56)),
             {"type": "InputField", "placeholder": "name@example.com", "characterLimit": 120,
              "onEndEdit": [call(FORM, "EmailEditing", panel + "/Email:InputField")]}, children=field_children("E-MAIL")),
    ]
    terms = node("Terms", rt((0.5, 0.5), (-250, -136), (44, 44)),
                 {"type": "Toggle", "onValueChanged": [call(FORM, "TermsAndConditions")]})
    terms_text = body("TermsText", "I agree to receive news and accept the", (30, -136), (480, 44), 22,
                      alignment="MiddleLeft")
    privacy = button("Privacy", rt((0.5, 0.5), (120, -174), (260, 40)), image("#00000000"), "",
                     [body("Caption", "privacy policy", (0, 0), (260, 40), 22, "#7FC4FF", fontStyle="Bold")],
                     click=call(FORM, "OpenPrivacyPage"))
    submit = text_button("Submit", (-140, -250), (250, 76), GOOD, "SUBMIT", call(FORM, "Submit"))
    submit["components"][2]["interactable"] = False
    cancel = text_button("Cancel", (140, -250), (250, 76), MUTED, "CANCEL", call(FORM, "Cancel"), BACK)
    # The panel's own text carries most messages; its first child, the time-out message.
    # Over the intro line, which a message replaces while it shows.
    error = node("ErrorMessage", rt((0.5, 1), (0, -100), (720, 44)), image("#8A1F1F", "pill", raycastTarget=False),
                 text("", 24, "#FFFFFF", raycastTarget=False), active=False, children=[
                     node("Timeout", stretch(), text("", 24, "#FFFFFF", raycastTarget=False))])
    # Stays up after a request that got no answer, until the player closes the window.
    working = node("BackgroundWorking", stretch(), image("#000000D0", "panel"), active=False, children=[
        body("Label", "Sending...", (0, 40), (500, 80), 36, GOLD, fontStyle="Bold"),
        text_button("Close", (0, -80), (240, 70), MUTED, "CLOSE", call(FORM, "Cancel"), BACK, font=26)])
    window = dim("Window", (800, 620), [heading("NEWSLETTER", -48),
                                          body("Intro", "News of missions, robots and events, now and then.",
                                               (0, 222), (700, 40), 24)] + fields +
                   [terms, terms_text, privacy, submit, cancel, error, working])
    return {"name": "Newsletter", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Subscribe", "brand": "Skyguard", "platform": "android", "Window": form,
         "ErrorMessage": panel + "/ErrorMessage", "SubmitButton": panel + "/Submit:Button",
         "BackgroundWorking": panel + "/BackgroundWorking", "SubscribeButton": MM + "/Buttons/Newsletter:Button"}],
        "children": [window]}


RL = MM + "/Replays"
RLS = RL + ":ReplayListScreen"


def replays_screen():
    """REPLAYS: a row a replay (ReplayListScreen fills the captions and hides the rows it does not
    need), and SAVE beside the recent run."""
    empty = body("Empty", "No replay yet: play a level first.", (0, 60), (700, 60), 28)
    empty["active"] = False
    kids = [heading("REPLAYS", -48), empty]
    for i in range(6):
        y = 180 - i * 76
        row = text_button("Row%d" % i, (-80, y), (660, 66), PRIMARY, "", call(RLS, "Choose", i), font=24)
        if i == 0:
            row["components"][2]["firstFocus"] = True
        kids.append(row)
        kids.append(text_button("Save%d" % i, (340, y), (140, 66), GOOD, "SAVE", call(RLS, "SaveRow", i), font=24))
    kids.append(text_button("Back", (0, -290), (260, 72), MUTED, "BACK", call(RLS, "Close"), BACK,
                            sprite_icon="icon_back"))
    return dim("Replays", (900, 700), kids, components=[{"type": "ReplayListScreen"}])


def replay_name():
    """The name a replay is saved under, over whatever is on screen (the main menu's list, or a
    replay being watched)."""
    panel = "/ReplayName/Window/Panel"
    own = "/ReplayName:ReplayNamePanel"
    field = node("Name", rt((0.5, 0.5), (60, 10), (460, 60)),
                 {"type": "InputField", "placeholder": "Replay name", "characterLimit": 60},
                 children=field_children("NAME")[:2])  # not a form: no required-field marker
    window = dim("Window", (760, 380), [
        heading("SAVE REPLAY", -48),
        body("Intro", "Type a name, or keep the one given.", (0, 90), (680, 40), 24),
        field,
        text_button("Save", (-140, -110), (250, 76), GOOD, "SAVE", call(own, "Accept"), "Return|Pad A"),
        text_button("Cancel", (140, -110), (250, 76), MUTED, "CANCEL", call(own, "Cancel"), BACK),
    ], active=True)
    return {"name": "ReplayName", "components": [
        {"type": "Canvas", "overrideSorting": True, "sortingOrder": 1100},
        {"type": "ReplayNamePanel", "field": panel + "/Name:InputField"}], "children": [window]}


def main_menu():
    buttons = node("Buttons", rt((0.5, 0.5), (0, -70), (900, 400)), children=[
        text_button("Play", (0, 110), (380, 104), ACCENT, "PLAY", call(MENU, "PlayButtonClicked"), "Pad Start", font=44,
                    sprite_icon="icon_play"),
        text_button("Replays", (330, 110), (220, 80), MUTED, "REPLAYS", call(MENU, "ReplaysClicked"), font=28),
        text_button("Settings", (-300, -10), (270, 80), PRIMARY, "SETTINGS", call(MENU, "SettingsClicked"), font=28,
                    sprite_icon="icon_gear"),
        text_button("DailyReward", (0, -10), (270, 80), PRIMARY, "DAILY REWARD", call(MENU, "DailyRewardClicked"), font=28,
                    sprite_icon="icon_coin"),
        text_button("About", (300, -10), (270, 80), PRIMARY, "ABOUT", call(MENU, "AboutUsClicked"), font=28,
                    sprite_icon="icon_plus"),
        text_button("Leaderboard", (-300, -110), (270, 80), MUTED, "LEADERBOARD", call(MENU, "ShowLeaderBoard"), font=28,
                    sprite_icon="icon_up"),
        text_button("Newsletter", (0, -110), (270, 80), MUTED, "NEWSLETTER", call(FORM, "Register"), font=28,
                    sprite_icon="icon_next"),
        text_button("Achievements", (300, -110), (270, 80), MUTED, "ACHIEVEMENTS", call(MENU, "ShowAcheivements"), font=28,
                    sprite_icon="icon_check"),
    ])
    top = [
        coin_pill("Coins", "Amount", (0, 1), (150, -54)),
        text_button("Rate", (-330, -54), (200, 64), "#B8860B", "RATE", show(MM + "/StarRating", True), font=26,
                    anchor=(1, 1), sprite_icon="icon_star"),
        text_button("Quit", (-120, -54), (180, 64), DANGER, "QUIT", show(MM + "/ExitPanel", True), font=26,
                    anchor=(1, 1), sprite_icon="icon_close"),
    ]
    title = [
        node("Title", rt((0.5, 1), (0, -150), (1000, 140)),
             text("SKYGUARD", 72, GOLD, style="Title", raycastTarget=False, wrap=False)),
        node("Subtitle", rt((0.5, 1), (0, -232), (900, 50)),
             text("Guardian of the city", 32, "#CFE3F5", style="Subtitle", raycastTarget=False)),
    ]
    handler = {"type": "MainMenuHandler", "aboutUsDialogue": MM + "/About", "settingsDialogue": MM + "/Settings",
               "levelSelection": LS, "levelSelectionCam": "/SelectionCamera", "rateUsDialogue": MM + "/RateUs",
               "welcomeBonus": MM + "/WelcomeBonus", "dailyReward": "/DailyAward", "exitPanel": MM + "/ExitPanel",
               "dailyRewardInfo": MM + "/DailyRewardInfo",
               "dailyRewardInfoText": MM + "/DailyRewardInfo/Panel/Time:Text",
               "coinsText": MM + "/Coins/Amount:Text"}
    # The reward clock counts at the main menu: a reward never interrupts play.
    clock = {"name": "DailyRewardManager", "components": [{"type": "DailyRewardManager"}]}
    children = [live_backdrop()] + backdrop() + [shade()] + title + [buttons] + top + [clock,
        newsletter(), settings_screen(), about_screen(), replays_screen(), daily_info(), star_dialog(), welcome_bonus(), rate_dialog(),
        exit_panel(),
        # Consent comes before everything else a first start shows.
        {"prefab": "ConsentDialog", "name": "ConsentDialog",
         "components": [{"type": "Canvas", "overrideSorting": True, "sortingOrder": 900}]},
        # Last, so that it stays in sight over the side screens too.
        hint_strip()]
    return {"name": "MainMenu", "active": False, "components": [{"type": "Canvas", "sortingOrder": 20}, handler],
            "children": children}


# Level selection ---------------------------------------------------------------------------------

def kind_of(number):
    flags = next(k for n, k, *_ in LEVELS if n == number)
    return next(KINDS[c] for c in "SRD" if c in flags)


def level_card(number, pos, size=(270, 200), lockable=True):
    kind, color = kind_of(number)
    face = [
        node("Badge", rt((0.5, 1), (0, -30), (150, 36)), image(color, "pill", raycastTarget=False), children=[
            body("Kind", kind, (0, 0), (150, 36), 20, "#FFFFFF", fontStyle="Bold")]),
        body("Number", str(number), (0, 10), (200, 70), 60, "#FFFFFF", fontStyle="Bold"),
        body("Name", NAMES[number], (0, -56), (size[0] - 20, 40), 24, PANEL_TEXT, bestFit=True, minSize=16, maxSize=24,
             wrap=False),
    ]
    kids = []
    if lockable:
        # Shown only while the level is locked; drawn over the card (own sorting) so that the
        # card's number stays readable under the dimmed glass.
        kids.append(button("Lock", stretch(), image("#05090ECC", "panel"), "", [
            icon("Icon", "icon_lock", 56, "#FFFFFF", (0, 34)),
        ], click=call(LSS, "LockClicked")))
        kids[-1]["components"].insert(1, {"type": "Canvas", "overrideSorting": True, "sortingOrder": 31})
        offer = text_button("WatchVideo", (0, -52), (230, 56), ACCENT, "PLAY ONCE", call(LSS, "watchVideoToPlay", number),
                            font=22, sprite_icon="icon_play")
        offer["components"].insert(1, {"type": "Canvas", "overrideSorting": True, "sortingOrder": 32})
        kids.append(offer)
    return button(f"Level{number}", rt((0.5, 0.5), pos, size), image("#1D3850", "panel", shadow=True), "",
                  kids + face, click=call(LSS, "LevelCardClicked", number))


def level_selection():
    cards = []
    for i in range(16):
        col, row = i % 4, i // 4
        cards.append(level_card(i + 1, (-435 + col * 290, 170 - row * 116), size=(270, 104)))
    for c in cards:
        # Compact cards: the number on the left; kind and name on the right; a locked card keeps
        # them readable under its tinted glass, with the lock in a corner and the offer below.
        face = {k["name"]: k for k in c["children"]}
        face["Number"]["components"][0] = rt((0, 0.5), (44, 0), (80, 80))
        face["Number"]["components"][1]["fontSize"] = 52
        face["Name"]["components"][0] = rt((0, 0.5), (170, 0), (180, 28))
        face["Name"]["components"][1]["alignment"] = "MiddleLeft"
        face["Badge"]["components"][0] = rt((0, 0.5), (150, 30), (140, 28))
        face["Badge"]["children"][0]["components"][0] = rt((0.5, 0.5), (0, 0), (140, 28))
        face["Badge"]["children"][0]["components"][1]["fontSize"] = 18
        # The glass covers the face above a quiet line along the card's foot that offers a
        # video to play the level once: a small note to press on purpose, not a loud button.
        face["Lock"]["components"][0] = rt((0, 0.3), (0, 0), (0, 0), anchor_max=(1, 1))
        face["Lock"]["components"][2]["color"] = "#05090E99"
        face["Lock"]["children"][0]["components"][0] = rt((1, 1), (-20, -20), (24, 24))
        offer = face["WatchVideo"]
        offer["components"][0] = rt((0, 0), (0, 0), (0, 0), anchor_max=(1, 0.3))
        offer["components"][2].update({"color": "#0B1118F2", "sprite": "rounded_small"})
        offer["children"][0]["components"][0] = rt((0, 0.5), (18, 0), (14, 14))
        offer["children"][0]["components"][1]["color"] = GOLD
        offer["children"][1]["components"][0] = rt((0, 0.5), (32, 0), (226, 30), pivot=(0, 0.5))
        offer["children"][1]["components"][1].update({"text": "Watch a video to play once", "fontSize": 15,
                                                      "maxSize": 15, "color": GOLD, "fontStyle": "Normal",
                                                      "alignment": "MiddleLeft"})
        face["Name"]["components"][0] = rt((0, 0.5), (90, 0), (172, 28), pivot=(0, 0.5))
        face["Badge"]["components"][0] = rt((0, 0.5), (90, 30), (140, 28), pivot=(0, 0.5))
    simple = node("SimpleLevels", stretch(), active=False, children=[
        heading("MISSIONS", -60, 34),
        node("LevelCards", rt((0.5, 0.5), (0, -5), (1200, 520)), children=cards),
        text_button("Back", (110, 60), (180, 70), MUTED, "BACK", call(LSS, "backButtonPressedSimplelevels"), BACK,
                    anchor=(0, 0), sprite_icon="icon_back"),
        button("Contracts", rt((1, 0), (-170, 60), (280, 70)), image("#8E5BD8", "button_pill", shadow=True), "C|Pad Y", [
            icon("Icon", "icon_crosshair", 32, pos=(-100, 0)),
            body("Caption", "CONTRACTS", (20, 0), (200, 60), 28, "#FFFFFF", fontStyle="Bold"),
            node("Tick", rt((1, 1), (-6, -6), (40, 40)), image(GOOD, "circle", raycastTarget=False), active=False,
                 children=[icon("Icon", "icon_check", 26)]),
        ], down=call(LSS, "ContractsButtonDown"), up=call(LSS, "ContractsButtonUp")),
    ])
    contracts = []
    for i, number in enumerate(range(17, 22)):
        card = level_card(number, (-480 + i * 240, 20), size=(220, 260), lockable=False)
        contracts.append(card)
    contract = node("ContractLevels", stretch(), active=False, children=[
        heading("CONTRACTS", -60, 34),
        body("Intro", "No timer. Endless waves. Hold the city as long as your robot lasts.", (0, 200), (1000, 50), 28),
        node("Cards", rt((0.5, 0.5), (0, -20), (1200, 300)), children=contracts),
        text_button("Back", (110, 60), (180, 70), MUTED, "BACK", call(LSS, "BackToSimpleLevelsPressed"), BACK,
                    anchor=(0, 0), sprite_icon="icon_back"),
        text_button("Home", (300, 60), (180, 70), MUTED, "MODES", call(LSS, "backButtonPressedContracts"), "M",
                    anchor=(0, 0), sprite_icon="icon_home"),
    ])
    mode = node("ModeSelection", stretch(), active=False, children=[
        heading("CHOOSE YOUR WAY", -80, 34),
        button("Campaign", rt((0.5, 0.5), (-230, 0), (400, 300)), image("#1D3850", "panel", shadow=True), "", [
            icon("Icon", "icon_play", 90, ACCENT, (0, 50)),
            body("Caption", "CAMPAIGN", (0, -40), (360, 60), 40, "#FFFFFF", fontStyle="Bold"),
            body("Info", "16 missions across the city", (0, -95), (360, 40), 24),
        ], click=call(LSS, "Mode_Selection")),
        button("Training", rt((0.5, 0.5), (230, 0), (400, 300)), image("#1D3850", "panel", shadow=True), "", [
            icon("Icon", "icon_up", 90, GOOD, (0, 50)),
            body("Caption", "TRAINING", (0, -40), (360, 60), 40, "#FFFFFF", fontStyle="Bold"),
            body("Info", "Learn to walk, fly and land", (0, -95), (360, 40), 24),
        ], click=call(LSS, "LevelCardClicked", 0)),
        text_button("Back", (110, 60), (180, 70), MUTED, "BACK", call(LSS, "backButtonPressed"), BACK, anchor=(0, 0),
                    sprite_icon="icon_back"),
    ])
    handler = {"type": "LevelSelectionScript", "levelCards": LS + "/SimpleLevels/LevelCards",
               "levelSelectionCam": "/SelectionCamera", "robotSelection": RS, "ModeSelection": LS + "/ModeSelection",
               "simpleLevels": LS + "/SimpleLevels", "contractLevels": LS + "/ContractLevels",
               "tickImage": LS + "/SimpleLevels/Contracts/Tick"}
    return {"name": "LevelSelection", "active": False, "components": [{"type": "Canvas", "sortingOrder": 30}, handler],
            "children": backdrop("#123455", "#07131F") + [mode, simple, contract, hint_strip()]}


def selection_camera():
    return {"name": "SelectionCamera", "active": False, "children": [
        {"name": "Camera", "components": [{"type": "Camera", "depth": 2, "clearFlags": "SolidColor",
                                           "backgroundColor": "#07131F"}]}]}


# Robot selection ---------------------------------------------------------------------------------

def pulse(b):
    b["components"].append({"type": "Animation", "clip": "menuPulse", "playAutomatically": False})
    return b


def stat_bar(name, caption, y, color):
    return node(name, rt((0, 0.5), (0, y), (420, 50), pivot=(0, 0.5)), children=[
        body("Label", caption, (-130, 0), (150, 40), 24, "#A9C3DC", alignment="MiddleLeft", fontStyle="Bold"),
        node("Track", rt((0, 0.5), (150, 0), (260, 20), pivot=(0, 0.5)), image("#05090ECC", "pill", raycastTarget=False),
             children=[node("Fill", stretch(), image(color, "pill", raycastTarget=False, fillAmount=0.5))]),
    ])


def robot_dialog(name, title_text, body_text, kids):
    return dim(name, (620, 360), [heading(title_text, -56), body("Body", body_text, (0, 40), (540, 90))] + kids)


def robot_selection():
    h = RSH
    stage = {"name": "Stage", "transform": {"position": STAGE}, "children": [
        # Off to one side, so that the robot stands right of the stats column.
        {"name": "Camera", "transform": {"position": [1.9, 1.9, 8.2], "rotation": [4, 180, 0]},
         "components": [{"type": "Camera", "depth": 5, "fieldOfView": 40, "clearFlags": "SolidColor",
                         "backgroundColor": "#0A1A2B", "nearClipPlane": 0.1, "farClipPlane": 60}]},
        {"name": "Pedestal", "transform": {"position": [0, -0.1, 0], "scale": [3.2, 0.2, 3.2]},
         "components": [{"type": "MeshRenderer", "mesh": "cylinder", "material": "robotMetal"}]},
        {"name": "Ring", "transform": {"position": [0, 0.01, 0], "scale": [3.4, 0.02, 3.4]},
         "components": [{"type": "MeshRenderer", "mesh": "cylinder", "material": "robotVisor"}]},
        # A cool key light in front of the robot and above it, so that its plates catch a gleam as it turns.
        {"name": "KeyLight", "transform": {"position": [1.2, 3.2, 3.0]},
         "components": [{"component": "Light", "type": "Point", "color": "#BFE0FF", "intensity": 1.4, "range": 7,
                         "shadows": "None"}]},
    ] + [{"name": f"Robot{i}", "active": i == 0, "transform": {"rotation": [0, 160, 0]},
          "components": [{"type": "RobotPreview", "robotPrefab": "prefab:Robot", "skin": skin, "turnSpeed": 28}]}
         for i, (_, skin, *_rest) in enumerate(ROBOTS)]}
    # The left column holds the name, bars and price; the right side shows the robot.
    info = node("Info", rt((0, 0.5), (70, 20), (470, 440), pivot=(0, 0.5)), image("#0B1826D0", "panel"), children=[
        node("Name", rt((0.5, 1), (0, -50), (430, 60)), text("", 30, GOLD, style="Title", raycastTarget=False)),
        node("Bars", rt((0, 0.5), (40, 30), (420, 240), pivot=(0, 0.5)), children=[
            stat_bar("Stamina", "STAMINA", 90, "#2FB36B"),
            stat_bar("Health", "HEALTH", 30, "#D8443A"),
            stat_bar("Energy", "ENERGY", -30, "#2F7FD8"),
            stat_bar("Power", "POWER", -90, "#FF8A1F"),
        ]),
        node("Price", rt((0.5, 0), (0, 60), (300, 60)), image("#05090ECC", "pill", raycastTarget=False), children=[
            icon("Coin", "icon_coin", 38, GOLD, (-90, 0)),
            node("Cost", rt((0.5, 0.5), (20, 0), (180, 56)),
                 text("0", 34, "#FFFFFF", fontStyle="Bold", raycastTarget=False)),
        ]),
    ])
    bars = RS + "/Info/Bars"

    def main_action(b):
        """The keyboard's and pad's first stop on the screen."""
        next(c for c in b["components"] if c["type"] == "Button")["firstFocus"] = True
        return b

    select = main_action(text_button("Select", (-190, 70), (300, 90), GOOD, "SELECT", call(h, "SelectClicked"), "Return|Pad Start",
                         font=36, anchor=(1, 0), sprite_icon="icon_check"))
    buy = main_action(pulse(text_button("Buy", (-190, 70), (300, 90), ACCENT, "BUY", call(h, "BuyClicked"), "B", font=36,
                                        anchor=(1, 0), sprite_icon="icon_coin")))
    selected = node("Selected", rt((1, 0), (-190, 160), (200, 40)), image("#2FB36B", "pill", raycastTarget=False),
                    children=[body("Caption", "OWNED", (0, 0), (200, 40), 22, "#FFFFFF", fontStyle="Bold")])
    right = button("RightArrow", rt((1, 0.5), (-80, 30), (96, 96)), image(PRIMARY, "circle", shadow=True),
                   "Right|Pad DPRight", [icon("Icon", "icon_next", 44)], click=call(h, "ArrowClicked", False))
    left = button("LeftArrow", rt((0.5, 0.5), (-30, 30), (96, 96)), image(PRIMARY, "circle", shadow=True),
                  "Left|Pad DPLeft", [icon("Icon", "icon_back", 44)], click=call(h, "ArrowClicked", True))
    back = text_button("Back", (110, 60), (180, 70), MUTED, "BACK", call(h, "BackClicked"), BACK, anchor=(0, 0),
                       sprite_icon="icon_back")
    video = text_button("WatchVideo", (-470, 150), (250, 70), "#8E5BD8", "+100 COINS", call(h, "watchVideoToGetCoins"),
                        "V", font=26, anchor=(1, 0), sprite_icon="icon_play")
    top = [heading("CHOOSE YOUR ROBOT", -50, 32), coin_pill("Coins", "Amount", (1, 1), (-150, -54))]
    yes = pulse(text_button("Yes", (-120, -100), (210, 76), GOOD, "YES", call(h, "YesClicked"), "Return"))
    no = text_button("No", (120, -100), (210, 76), MUTED, "NO", call(h, "NoClicked"), BACK)
    ok = pulse(text_button("Ok", (0, -100), (240, 76), GOOD, "OK", call(h, "OkButtonClicked", False), "Return"))
    ok_poor = text_button("Ok", (0, -100), (240, 76), PRIMARY, "OK", call(h, "OkButtonClicked", True), "Return|" + BACK)
    # The buy dialog says what the robot costs, what the player has and, when it is not enough,
    # how much is missing, with the coin video offered only then.
    coin_video = text_button("WatchVideo", (0, -74), (300, 56), "#8E5BD8", "+100 COINS", call(h, "watchVideoToGetCoins"),
                             "V", font=22, sprite_icon="icon_play", active=False)
    for b in (yes, no):
        b["components"][0]["anchoredPosition"][1] = -160
    confirm = dim("Confirm", (620, 440), [
        heading("BUY THIS ROBOT?", -56),
        body("Body", "The coins are taken from your balance.", (0, 92), (540, 44), 24),
        body("Details", "", (0, 16), (540, 84), 26, GOLD, fontStyle="Bold", bestFit=True, minSize=16, maxSize=26),
        coin_video, yes, no])
    dialogs = [
        confirm,
        robot_dialog("PurchaseDone", "PURCHASE DONE", "Your new robot is ready for duty.", [ok]),
        robot_dialog("NotEnoughCoins", "NOT ENOUGH COINS", "Win missions or watch a video to earn more.", [ok_poor]),
    ]
    handler = {
        "type": "RobotSelectionHandler",
        "stamina": bars + "/Stamina/Track/Fill:Image", "health": bars + "/Health/Track/Fill:Image",
        "energy": bars + "/Energy/Track/Fill:Image", "power": bars + "/Power/Track/Fill:Image",
        "cost": RS + "/Info/Price/Cost:Text",
        "staminaDetails": [r[2] for r in ROBOTS], "healthDetails": [r[3] for r in ROBOTS],
        "energyDetails": [r[4] for r in ROBOTS], "powerDetails": [r[5] for r in ROBOTS],
        "costDetails": [r[6] for r in ROBOTS], "totalCoinsText": RS + "/Coins/Amount:Text",
        "selectButton": RS + "/Select:Button", "buyButton": RS + "/Buy:Button",
        "rightArrow": RS + "/RightArrow:Button", "leftArrow": RS + "/LeftArrow:Button",
        "backButton": RS + "/Back:Button", "yesButton": RS + "/Confirm/Panel/Yes:Button",
        "noButton": RS + "/Confirm/Panel/No:Button", "okButton": RS + "/PurchaseDone/Panel/Ok:Button",
        "watchVideoButton": RS + "/WatchVideo:Button",
        "robotSprites": [RS + f"/Stage/Robot{i}" for i in range(len(ROBOTS))],
        "confirmationDialogue": RS + "/Confirm", "purchaseSuccessfulDialogue": RS + "/PurchaseDone",
        "confirmDetails": RS + "/Confirm/Panel/Details:Text", "confirmVideoButton": RS + "/Confirm/Panel/WatchVideo",
        "notEnoughCoinsDialogue": RS + "/NotEnoughCoins", "levelSelection": LS,
        "levelSelectionCam": "/SelectionCamera", "selectedImage": RS + "/Selected:Image",
        "robotName": RS + "/Info/Name:Text", "robotNames": [r[0] for r in ROBOTS],
    }
    children = [stage, info] + top + [left, right, selected, select, buy, video, back] + dialogs + [hint_strip(pos=(-60, 26))]
    return {"name": "RobotSelection", "active": False, "components": [{"type": "Canvas", "sortingOrder": 30}, handler],
            "children": children}


# Daily reward ------------------------------------------------------------------------------------

def daily_award():
    scroll = node("Panel", rt((0.5, 0.5), (0, 0), (620, 460)), image("#F1E2BE", "panel", shadow=True), children=[
        node("Title", rt((0.5, 1), (0, -60), (560, 64)), text("DAILY REWARD", 30, "#6B3F12", style="Title",
                                                             raycastTarget=False)),
        body("Body", "Thank you for guarding the city today.", (0, 90), (580, 50), 26, "#5A3A1A"),
        node("Reward", rt((0.5, 0.5), (0, 10), (300, 84)), image("#6B3F12E0", "pill", raycastTarget=False), children=[
            icon("Coin", "icon_coin", 58, GOLD, (-86, 0)),
            body("Amount", "1000", (30, 0), (170, 70), 48, GOLD, fontStyle="Bold"),
        ]),
        node("Stamp", rt((1, 0.5), (-86, -60), (140, 140)), image("#C0392BD0", "ring", raycastTarget=False),
             rotation=-14, children=[body("Label", "DAY\nBONUS", (0, 0), (120, 80), 24, "#C0392B", fontStyle="Bold")]),
        text_button("Claim", (0, -150), (300, 84), GOOD, "CLAIM", call("/DailyAward:DailyAwardHandler", "ClaimAwardClicked"),
                    "Return", font=36, sprite_icon="icon_check"),
    ])
    return {"name": "DailyAward", "active": False, "components": [
        {"type": "Canvas", "sortingOrder": 60},
        {"type": "DailyAwardHandler"},
        {"type": "Animation", "clip": "dailyAwardUnroll", "playAutomatically": True}],
        "children": [node("Dim", stretch(), image("#000000A0")), scroll, hint_strip()]}


# Clips and pictures ------------------------------------------------------------------------------

def clips():
    write_json(os.path.join(ANIM, "menuPulse.clip.json"), {
        "comment": "The attention pulse of the guided purchase's buttons.",
        "name": "menuPulse", "length": 0.9, "wrapMode": "Loop", "interpolation": "Smooth",
        "tracks": [{"path": "", "scale": [[0, 1, 1, 1], [0.45, 1.12, 1.12, 1], [0.9, 1, 1, 1]]}]})
    write_json(os.path.join(ANIM, "dailyAwardUnroll.clip.json"), {
        "comment": "The reward scroll unrolls, then the stamp comes down on it.",
        "name": "dailyAwardUnroll", "length": 1.4, "wrapMode": "Once", "interpolation": "Smooth",
        "tracks": [
            {"path": "Panel", "scale": [[0, 1, 0.05, 1], [0.55, 1, 1.04, 1], [0.7, 1, 1, 1]]},
            {"path": "Panel/Stamp", "scale": [[0, 0, 0, 1], [0.85, 0, 0, 1], [0.9, 2.2, 2.2, 1], [1.15, 1, 1, 1]]},
        ],
        "events": [{"time": 0.02, "operation": "playScrollSound"}, {"time": 1.1, "operation": "playStampSound"}]})


def star_points(cx, cy, outer, inner):
    pts = []
    for i in range(10):
        a = math.pi / 2 + i * math.pi / 5
        r = outer if i % 2 == 0 else inner
        pts.append((cx + r * math.cos(a), cy - r * math.sin(a)))
    return pts


def inside(pts, x, y):
    hit = False
    j = len(pts) - 1
    for i in range(len(pts)):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def stars():
    os.makedirs(SPRITES, exist_ok=True)
    size = 96
    outer = star_points(48, 50, 46, 19)
    inner = star_points(48, 50, 36, 13)

    def coverage(x, y, test):
        n = 0
        for sx in (0.25, 0.75):
            for sy in (0.25, 0.75):
                n += test(x + sx, y + sy)
        return n / 4

    def full(x, y):
        a = coverage(x, y, lambda px, py: inside(outer, px, py))
        return (255, 205, 60, int(255 * a))

    def empty(x, y):
        a = coverage(x, y, lambda px, py: inside(outer, px, py) and not inside(inner, px, py))
        b = coverage(x, y, lambda px, py: inside(inner, px, py))
        if b:
            return (40, 60, 85, int(200 * b))
        return (200, 210, 225, int(255 * a))

    png(os.path.join(SPRITES, "star_full.png"), size, size, full)
    png(os.path.join(SPRITES, "star_empty.png"), size, size, empty)


def main():
    write_json(os.path.join(PREFABS, "MainMenu.json"), key_plates(main_menu()))
    write_json(os.path.join(PREFABS, "LevelSelection.json"), key_plates(level_selection()))
    write_json(os.path.join(PREFABS, "SelectionCamera.json"), selection_camera())
    write_json(os.path.join(PREFABS, "RobotSelection.json"), key_plates(robot_selection()))
    write_json(os.path.join(PREFABS, "DailyAward.json"), key_plates(daily_award()))
    write_json(os.path.join(PREFABS, "ReplayName.json"), key_plates(replay_name()))
    clips()
    stars()


if __name__ == "__main__":
    main()
