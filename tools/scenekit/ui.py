"""The UI builders every screen is made of: rect transforms, images, texts, buttons with their key
plates, icons, labels, dialogs and the menus' hint strip, and the colours the screens share."""

# Colours shared by the screens.
WHITE = "#FFFFFF"
GOLD = "#FFC23A"
ACCENT = "#FF8A1F"
PRIMARY = "#2F7FD8"
GOOD = "#2FB36B"
DANGER = "#D8443A"
MUTED = "#4A5A6E"
PANEL_TEXT = "#E3EDF6"
HINT_TEXT = "#CFE3F5"
PLATE = "#0B1118C0"

# The HUD's path; its buttons carry their key hints right under it.
HUD = "/Hud"


def rt(anchor, pos=(0, 0), size=(100, 100), pivot=None, anchor_max=None):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
            "pivot": list(pivot or (0.5, 0.5)), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch():
    return rt((0, 0), size=(0, 0), anchor_max=(1, 1))


def image(color, sprite=None, **extra):
    c = {"type": "Image", "color": color}
    if sprite:
        c["sprite"] = sprite
    c.update(extra)
    return c


def text(value, size=28, color=WHITE, **extra):
    c = {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": "MiddleCenter"}
    c.update(extra)
    return c


def node(name, *components, children=(), active=True, rotation=None):
    n = {"name": name}
    if not active:
        n["active"] = False
    if rotation is not None:
        n["transform"] = {"rotation": [0, 0, rotation]}
    n["components"] = list(components)
    if children:
        n["children"] = list(children)
    return n



def still(color, sprite=None, **extra):
    """An image that lets the pointer through to what lies under it."""
    c = {"type": "Image", "color": color, "raycastTarget": False}
    if sprite:
        c["sprite"] = sprite
    c.update(extra)
    return c


def call(target, operation, argument=None):
    b = {"target": target, "operation": operation}
    if argument is not None:
        b["argument"] = argument
    return b


def key_hint(path, pos):
    """A small plate naming the button's key or pad button, whichever the player used last."""
    return node("KeyHint", rt((0.5, 0.5), pos, (10, 10)),
                {"type": "KeyHint", "plate": path + "/KeyHint/Plate", "label": path + "/KeyHint/Plate/Text:Text"},
                children=[node("Plate", rt((0.5, 0.5), (0, 0), (64, 26)), image(PLATE, "pill", raycastTarget=False),
                               children=[node("Text", stretch(), text("", 16, WHITE, fontStyle="Bold", raycastTarget=False,
                                                                       bestFit=True, minSize=10, maxSize=16, wrap=False))])])


# What the menus' hint strip names: the keys and pad buttons that move focus, press and go back.
MENU_HINTS = [("Move", "Arrows|Pad dpad"), ("Select", "Return|Pad A"), ("Back", "Escape|Pad B")]


def hint_strip(scope=".", pos=(0, 26)):
    """A strip along the bottom edge of a menu screen saying which keys move, select and go back,
    on the keyboard or the pad, whichever the player touched last. scope names the object it sits
    under; "." is the root of the prefab holding it. pos: its centre above the bottom edge."""
    items = []
    width = 200
    for i, (caption, keys) in enumerate(MENU_HINTS):
        path = scope + "/HintStrip/" + caption
        items.append(node(caption, rt((0.5, 0.5), ((i - (len(MENU_HINTS) - 1) / 2) * width, 0), (width, 34)),
                          {"type": "KeyHint", "shortcut": keys, "plate": path + "/Plate",
                           "label": path + "/Plate/Text:Text"},
                          children=[
                              node("Plate", rt((0.5, 0.5), (-48, 0), (84, 26)), image("#FFFFFF26", "pill", raycastTarget=False),
                                   children=[node("Text", stretch(), text("", 16, WHITE, fontStyle="Bold",
                                                                          raycastTarget=False, bestFit=True, minSize=10,
                                                                          maxSize=16, wrap=False))]),
                              node("Caption", rt((0.5, 0.5), (44, 0), (96, 30)),
                                   text(caption, 18, HINT_TEXT, alignment="MiddleLeft", raycastTarget=False, wrap=False)),
                          ]))
    return node("HintStrip", rt((0.5, 0), pos, (width * len(MENU_HINTS) + 20, 40)),
                image(PLATE, "pill", raycastTarget=False), children=items)


def key_plates(root, skip=("Escape|Pad B", "Escape", "Return", "Return|Escape|Pad B"), min_width=120):
    """Gives every button of a menu prefab that has a shortcut of its own a key plate on its top
    edge at the right, as the HUD's buttons have, clear of the caption below it. The keys the
    hint strip names already (going back, pressing) and small round buttons get none."""
    def walk(n, path):
        for c in n.get("components", []):
            if c.get("type") != "Button" or not c.get("shortcut") or c["shortcut"] in skip:
                continue
            w, h = next(r["sizeDelta"] for r in n["components"] if r["type"] == "RectTransform")
            if w >= min_width:
                n.setdefault("children", []).append(key_hint(path, (w / 2 - 56, h / 2 + 2)))
        for child in n.get("children", []):
            if "name" in child and "prefab" not in child:
                walk(child, path + "/" + child["name"])
    walk(root, ".")
    return root


def button(name, rect, look, shortcut, children=(), click=None, down=None, up=None, active=True, hint=None):
    if hint is not None:
        # Only the HUD's own buttons carry hints; they sit right under it.
        children = list(children) + [key_hint(HUD + "/" + name, hint)]
    b = {"type": "Button", "shortcut": shortcut}
    if click:
        b["onClick"] = [click]
    if down:
        b["onPointerDown"] = [down]
    if up:
        b["onPointerUp"] = [up]
    return node(name, rect, look, b, children=children, active=active)


def icon(name, sprite, size, color=WHITE, pos=(0, 0)):
    return node(name, rt((0.5, 0.5), pos, (size, size)), image(color, sprite, raycastTarget=False, preserveAspect=True))


def label(name, value, pos, size, font=24, color=WHITE, **extra):
    return node(name, rt((0.5, 0.5), pos, size), text(value, font, color, **extra))


def dim(name, panel_size, children, active=False, components=()):
    """A full-screen dimmer that takes the pointer, with a rounded panel in its centre."""
    panel = node("Panel", rt((0.5, 0.5), (0, 0), panel_size), image("#16202CF5", "panel", shadow=True),
                 children=children)
    return node(name, stretch(), image("#000000A0"), *components, children=[panel], active=active)
