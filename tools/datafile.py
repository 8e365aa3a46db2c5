"""Writes the game's data files for the generators in tools/, all in one way:

- a top-level "generated" key says which tool wrote the file and how to write it again;
- in scenes and prefabs, a value equal to the engine's default for its field is left out (the
  defaults are tools/registered_defaults.json, printed by `skyguard --dump-defaults`);
- lists of numbers (vectors, colours, keyframes) and anything short stay on one line.

    from datafile import write_data
    write_data("assets/prefabs/Crate.json", prefab, tool=__file__)
"""
import json
import os
import struct

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
DEFAULTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "registered_defaults.json")
WIDTH = 120

_defaults = None


def defaults():
    """The engine's defaults: {"object": {...}, "types": {type: {field: value}}}."""
    global _defaults
    if _defaults is None:
        with open(DEFAULTS) as f:
            _defaults = json.load(f)
    return _defaults


def stamp(tool):
    rel = os.path.relpath(os.path.abspath(tool), ROOT)
    return f"by {rel}: change the script, then run python3 {rel}"


def write_data(path, data, tool):
    """Writes `data` (a scene, a prefab, a clip, a material...) to `path` as JSON, stamped with
    `tool` (the generator's own file: pass __file__)."""
    data = dict(data)
    data.pop("generated", None)
    data = {"generated": stamp(tool), **data}
    folder = os.path.basename(os.path.dirname(os.path.abspath(path)))
    if folder == "prefabs":
        data = strip_object(data)
    elif folder == "scenes" and "objects" in data:
        data["objects"] = [strip_object(o) for o in data["objects"]]
    with open(path, "w") as f:
        f.write(dumps(data) + "\n")


# Defaults ----------------------------------------------------------------------------------------

def _as_float(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def _number_equal(value, default):
    if value == default:
        return True
    # Fields are mostly floats: the engine's default 0.1f is 0.100000001 in the table (nine
    # digits, as a float prints). A value the field reads as that same float is the default.
    try:
        near = _as_float(default)
        return abs(near - default) <= 1e-8 * max(1.0, abs(default)) and _as_float(value) == near
    except (OverflowError, struct.error):
        return False


def _colour(value):
    """[r, g, b, a] of a colour written as "#rrggbb(aa)" or [r, g, b(, a)], else None."""
    if isinstance(value, str) and value.startswith("#") and len(value) in (7, 9):
        try:
            channels = [int(value[i:i + 2], 16) / 255 for i in range(1, len(value), 2)]
        except ValueError:
            return None
    elif isinstance(value, list) and len(value) in (3, 4) and all(_is_number(x) for x in value):
        channels = list(value)
    else:
        return None
    return channels + [1.0] * (4 - len(channels))


def _is_number(x):
    return isinstance(x, (int, float)) and not isinstance(x, bool)


def equal(value, default):
    """Whether a value as a generator writes it reads as the engine's default."""
    if isinstance(value, bool) or isinstance(default, bool) or value is None or default is None:
        return value is default or (type(value) is type(default) and value == default)
    if _is_number(value) and _is_number(default):
        return _number_equal(value, default)
    if isinstance(default, list) and len(default) == 4 and all(_is_number(x) for x in default):
        colour = _colour(value)
        if colour is not None:
            return all(abs(a - b) < 1e-6 for a, b in zip(colour, default))
    if isinstance(value, list) and isinstance(default, list):
        return len(value) == len(default) and all(equal(a, b) for a, b in zip(value, default))
    if isinstance(value, dict) and isinstance(default, dict):
        return value.keys() == default.keys() and all(equal(value[k], default[k]) for k in value)
    return type(value) is type(default) and value == default


def strip_object(obj):
    """A copy of a scene object without the values that are the defaults anyway. The keys of a
    prefab instance and of its overrides change the copy, so they are all kept; the children
    they add are objects of their own."""
    out = {}
    table = defaults()
    keys = table["object"]
    instance = "prefab" in obj
    for k, v in obj.items():
        if k == "children":
            out[k] = [strip_object(c) for c in v]
        elif k == "overrides":
            out[k] = {path: _strip_override(o) for path, o in v.items()}
        elif instance:
            out[k] = v
        elif k in ("tag", "layer", "active") and equal(v, keys[k]):
            continue
        elif k == "transform" and isinstance(v, dict):
            t = {tk: tv for tk, tv in v.items() if not equal(tv, keys["transform"].get(tk))}
            if t:
                out[k] = t
        elif k == "components" and isinstance(v, list):
            out[k] = [_strip_component(c, table["types"]) for c in v]
        else:
            out[k] = v
    return out


def _strip_override(o):
    return {k: ([strip_object(c) for c in v] if k == "children" else v) for k, v in o.items()}


def _strip_component(c, types):
    # A class with a field named "type" (Light) names itself under "component" instead.
    key = "component" if isinstance(c, dict) and "component" in c else "type"
    fields = types.get(c.get(key)) if isinstance(c, dict) else None
    if not fields:
        return c
    return {k: v for k, v in c.items() if k == key or k not in fields or not equal(v, fields[k])}


# Layout ------------------------------------------------------------------------------------------

def _one_line(v):
    return json.dumps(v, ensure_ascii=False, separators=(", ", ": "))


def dumps(v, indent=0, lead=0):
    """JSON with one-space indents: a list of numbers, and any list or object that fits in the
    line, on one line; scene objects (with components or children) one key a line."""
    line = _one_line(v)
    if not isinstance(v, (dict, list)) or not v:
        return line
    if isinstance(v, list) and all(_is_number(x) or isinstance(x, bool) or x is None for x in v):
        return line
    spread = isinstance(v, dict) and ("components" in v or "children" in v or "objects" in v)
    if not spread and indent + lead + len(line) + 1 <= WIDTH:
        return line
    pad = " " * (indent + 1)
    if isinstance(v, dict):
        items = []
        for k, x in v.items():
            key = json.dumps(k, ensure_ascii=False) + ": "
            items.append(pad + key + dumps(x, indent + 1, len(key)))
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    return "[\n" + ",\n".join(pad + dumps(x, indent + 1) for x in v) + "\n" + " " * indent + "]"
