#!/usr/bin/env python3
"""Replays as a player or a bug report meets them, through the real program: a run recorded
with a window's varying time steps plays back exactly headless; a replay whose run was changed
names the second and the part that went otherwise; a replay of another version, a cut file and a
file that is no replay are refused with a message, never a crash; a failed scenario keeps its
replay.

usage: replay_checks.py SKYGUARD SOURCE_DIR WORK_DIR
"""
import os
import shutil
import struct
import subprocess
import sys

exe, source, work = sys.argv[1:4]
assets = os.path.join(source, "assets")
scenario = os.path.join(source, "tests", "scenarios", "level01_robot_battle.scn")
os.makedirs(work, exist_ok=True)
failures = []


def run(*args):
    p = subprocess.run([exe, "--assets", assets, *args], capture_output=True, text=True, timeout=240)
    return p.returncode, p.stdout + p.stderr


def check(what, ok, output=""):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)
        print(output[-2000:])


def varint(b, i):
    v = shift = 0
    while True:
        c = b[i]
        i += 1
        v |= (c & 0x7F) << shift
        shift += 7
        if not c & 0x80:
            return v, i


def sections(b):
    """The file's sections by tag: (payload start, payload end), as docs/REPLAYS.md lays them out."""
    out, i = {}, 10
    while i < len(b):
        tag = b[i:i + 4].decode()
        (n,) = struct.unpack_from("<I", b, i + 4)
        out[tag] = (i + 8, i + 8 + n)
        i += 8 + n
    return out


def write(name, data):
    path = os.path.join(work, name)
    with open(path, "wb") as f:
        f.write(data)
    return path


# A window's frames: whole microseconds of varying length.
varying = os.path.join(work, "varying.sgr")
code, out = run("--script", scenario, "--seed", "1", "--varying-steps", "--record", varying)
check("a level played with varying time steps passes", code == 0, out)
code, out = run("--replay", varying, "--headless")
check("its replay matches at every second, headless", code == 0 and "matched the recording at every second" in out
      and "level 1 complete" in out, out)

fixed = os.path.join(work, "fixed.sgr")
code, out = run("--script", scenario, "--seed", "1", "--record", fixed)
check("a level played with fixed time steps passes", code == 0, out)
good = open(fixed, "rb").read()
s = sections(good)

# The checksum of second 5 no longer matches what the run reaches: the robot's pose part.
start, end = s["SUMS"]
count, i = varint(good, start)
for _ in range(count):
    frame, i = varint(good, i)
    second, i = varint(good, i)
    if second == 5:
        break
    i += 20
damaged = bytearray(good)
damaged[i] ^= 0xFF
code, out = run("--replay", write("damaged.sgr", bytes(damaged)), "--headless")
check("a damaged checksum names its second and part", code == 1 and
      f"the replay diverged at second 5 (frame {frame}): robot pose differ" in out, out)

# Another seed makes another run: the first second that differs is named, with what differs.
start, end = s["INFO"]
n, i = varint(good, start)
n2, j = varint(good, i + n)
seeded = bytearray(good)
seeded[j + n2] ^= 0x5A
code, out = run("--replay", write("reseeded.sgr", bytes(seeded)), "--headless")
check("a run that went otherwise names the second it diverged", code == 1 and
      "the replay diverged at second " in out and " differ" in out, out)

# Another game version: refused before anything plays.
version = good[start + 1:start + 1 + n]
other = good.replace(version, b"9" * len(version), 1)
code, out = run("--replay", write("other.sgr", other), "--headless")
check("a replay of another version is refused", code == 1 and "this replay was recorded by skyguard " + "9" *
      len(version) in out and "open it with the version that recorded it" in out, out)

for name, data, message in [
    ("cut.sgr", good[:len(good) // 2], "the file ends early (truncated)"),
    ("notes.sgr", b"these are my notes\n", "this is not a replay file"),
    ("empty.sgr", b"", "this is not a replay file"),
]:
    path = write(name, data)
    code, out = run("--replay", path, "--headless")
    check(f"{name} is refused with a message", code == 1 and path + ": " in out and message in out, out)
code, out = run("--replay", os.path.join(work, "missing.sgr"), "--headless")
check("a missing replay is named", code == 1 and "missing.sgr: no such replay file" in out, out)

# A scenario that fails keeps its run's replay out of its temporary data folder and says where;
# the kept replay plays the same run.
# A scenario includes files from its own folder down only: the shared openings come along.
shutil.copytree(os.path.join(os.path.dirname(scenario), "common"), os.path.join(work, "common"), dirs_exist_ok=True)
failing = os.path.join(work, "fails_at_the_end.scn")
with open(failing, "w") as f:
    f.write(open(scenario).read())
    f.write("expect-session levelComplete false\n")
code, out = run("--script", failing, "--seed", "1")
kept = [line.split(" is kept at ")[1].split(" (")[0] for line in out.splitlines() if " is kept at " in line]
check("a failed scenario keeps its replay and prints the path", code == 1 and len(kept) == 1 and
      os.path.isfile(kept[0]), out)
if kept and os.path.isfile(kept[0]):
    code, out = run("--replay", kept[0], "--headless")
    check("the kept replay plays the failed run again", code == 0 and "level 1 complete" in out, out)
    os.remove(kept[0])

sys.exit(1 if failures else 0)
