#!/usr/bin/env python3
"""Reruns every content generator of tools/ on a copy of the tree and fails, naming the files,
when what they write differs from what is committed: generated content is changed through its
generator, never by hand. Given the game's program, it first checks that the defaults the
generators leave out (tools/registered_defaults.json) are still the engine's: a default that moved
would silently change every file that left it out.
Usage: reproduce_generators.py REPO_ROOT [SKYGUARD]"""
import filecmp
import json
import os
import shutil
import subprocess
import sys
import tempfile

# The gameplay scene reads what the other generators wrote, so it runs after them.
LAST = ["gen_gameplay_scene.py"]
# Generators that need a program the build does not; they run only where it is installed.
NEEDS = {"gen_icons.py": "rsvg-convert"}
COPIED = ["tools", "assets", "packaging"]


def stale_defaults(root, program):
    """What tools/registered_defaults.json says that the engine no longer does. Fields the table
    does not name yet are fine: the generators write them out."""
    with open(os.path.join(root, "tools", "registered_defaults.json")) as f:
        table = json.load(f)
    run = subprocess.run([program, "--dump-defaults"], capture_output=True, text=True)
    if run.returncode != 0:
        return [f"{program} --dump-defaults failed: {run.stderr.strip()}"]
    engine = json.loads(run.stdout)
    stale = []
    if table["object"] != engine["object"]:
        stale.append(f"object keys: {table['object']} in the table, {engine['object']} in the engine")
    for type_name, fields in table["types"].items():
        now = engine["types"].get(type_name)
        if now is None:
            stale.append(f"{type_name}: no longer a registered type")
            continue
        for field, value in fields.items():
            if field not in now:
                stale.append(f"{type_name}.{field}: no longer a field")
            elif now[field] != value:
                stale.append(f"{type_name}.{field}: {json.dumps(value)} in the table, {json.dumps(now[field])} in the engine")
    return stale


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
    if len(sys.argv) > 2:
        stale = stale_defaults(root, sys.argv[2])
        if stale:
            print("tools/registered_defaults.json is out of date; write it again with")
            print("  skyguard --dump-defaults > tools/registered_defaults.json")
            print("then rerun the generators and commit what they write:")
            for s in stale:
                print("  " + s)
            return 1
    gens = sorted(g for g in os.listdir(os.path.join(root, "tools")) if g.startswith("gen_") and g.endswith(".py"))
    gens = [g for g in gens if g not in LAST] + [g for g in LAST if g in gens]
    with tempfile.TemporaryDirectory(prefix="skyguard-gen-") as tmp:
        for d in COPIED:
            if os.path.isdir(os.path.join(root, d)):
                shutil.copytree(os.path.join(root, d), os.path.join(tmp, d))
        for g in gens:
            if g in NEEDS and shutil.which(NEEDS[g]) is None:
                print(f"{g}: skipped, {NEEDS[g]} is not installed")
                continue
            run = subprocess.run([sys.executable, os.path.join("tools", g)], cwd=tmp, capture_output=True, text=True)
            if run.returncode != 0:
                print(f"{g} failed:\n{run.stdout}{run.stderr}")
                return 1
        changed = []
        for d in COPIED:
            for base, _, files in os.walk(os.path.join(tmp, d)):
                for f in files:
                    made = os.path.join(base, f)
                    rel = os.path.relpath(made, tmp)
                    committed = os.path.join(root, rel)
                    if "__pycache__" in rel:
                        continue
                    if not os.path.exists(committed):
                        changed.append(rel + " (new)")
                    elif not filecmp.cmp(made, committed, shallow=False):
                        changed.append(rel)
        if changed:
            print("the generators do not reproduce what is committed; rerun them and commit the output:")
            for c in sorted(changed):
                print("  " + c)
            return 1
    print(f"{len(gens)} generators reproduce the committed content")
    return 0


if __name__ == "__main__":
    sys.exit(main())
