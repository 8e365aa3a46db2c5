#!/usr/bin/env python3
"""An attack on the game from outside, run by hand (not by ./test): mutated asset trees, damaged
stores, a full disk, kill -9 during saves, hostile command lines, hostile scenario files and
misbehaving newsletter servers on 127.0.0.1. Every run is bounded in time, at most --jobs game
processes run at once, and the summary gives runs, crashes, hangs, progress lost and torn
invariants per kind.

    tools/hostile_campaign.py --skyguard build-asan/skyguard --trees 2000 --jobs 4

A crash is a signal, a sanitizer report, an uncaught exception or an exit code other than 0, 1
and 2 (the game's own refusals); a hang is a run that outlives its time limit. Inputs that found
something are kept under --out.
"""
import argparse
import concurrent.futures
import http.server
import json
import os
import random
import resource
import shutil
import signal
import socket
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PRICES = [0, 2000, 5000, 9000, 15000]
ENV = dict(os.environ, ALSOFT_DRIVERS="null", SDL_AUDIODRIVER="dummy",
           # Mesa's driver leaks at exit; the unit tests check leaks, these runs look for damage.
           ASAN_OPTIONS="detect_leaks=0:halt_on_error=1:abort_on_error=0",
           UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
ENV.pop("DISPLAY", None)
CRASH_MARKS = ("AddressSanitizer", "runtime error:", "terminate called", "Segmentation fault", "LeakSanitizer")

HOSTILE_NUMBERS = [0, -1, 1e308, -1e308, 1e300, 1e-300, 18, 2147483648, -2147483649, 4294967296, 65536,
                   1e9, 0.5, 3.5e38, -3.5e38, 123456789012]
HOSTILE_STRINGS = ["", "../../../../dev/zero", "/etc/passwd", "prefab:../Robot", "prefab:", "/", ":", "@",
                   "x" * 70000, "\u0000", "../" * 40 + "etc/shadow", "city/../../secret", "%s%n%s",
                   "http://evil.example/", "javascript:alert(1)", "#ffffffffff", "\ud7ff" * 50]


class Tally:
    def __init__(self):
        self.lock = threading.Lock()
        self.kinds = {}
        # The coin totals the killed games had reached: spread over the run, not all at its end.
        self.totals = []

    def add(self, kind, outcome, detail=""):
        with self.lock:
            k = self.kinds.setdefault(kind, {"runs": 0, "crashes": 0, "hangs": 0, "lost": 0, "torn": 0,
                                             "details": []})
            k["runs"] += 1
            if outcome in ("crashes", "hangs", "lost", "torn"):
                k[outcome] += 1
                if len(k["details"]) < 20:
                    k["details"].append(detail)


TALLY = Tally()


def run(cmd, timeout, cwd=None, preexec=None):
    """Runs the game; returns (outcome, returncode, output, max RSS in MB)."""
    start = time.monotonic()
    try:
        p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=ENV, cwd=cwd,
                             preexec_fn=preexec, start_new_session=True)
    except OSError as e:
        return "crashes", -1, str(e), 0
    try:
        out, _ = p.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        os.killpg(p.pid, signal.SIGKILL)
        out, _ = p.communicate()
        return "hangs", None, out.decode("utf-8", "replace")[-4000:], 0
    text = out.decode("utf-8", "replace")
    rss = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
    if p.returncode < 0 or p.returncode not in (0, 1, 2) or any(m in text for m in CRASH_MARKS):
        return "crashes", p.returncode, text[-4000:], rss
    return "ok", p.returncode, text[-2000:], rss


def keep(out_dir, kind, name, text):
    d = os.path.join(out_dir, "findings", kind)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name + ".txt"), "w") as f:
        f.write(text)


# Asset trees.

def mutable_files(assets):
    files = []
    for folder, _, names in os.walk(assets):
        for n in names:
            if n.endswith((".json", ".city", ".toml")):
                files.append(os.path.relpath(os.path.join(folder, n), assets))
    return sorted(files)


def mutate_json(value, rng):
    """Changes one node of a parsed JSON document in place; returns a description."""
    nodes = []

    def walk(v, parent, key):
        nodes.append((v, parent, key))
        if isinstance(v, dict):
            for k in list(v):
                walk(v[k], v, k)
        elif isinstance(v, list):
            for i, e in enumerate(v):
                walk(e, v, i)

    walk(value, None, None)
    v, parent, key = rng.choice(nodes)
    if parent is None:
        return "root kept"
    choice = rng.random()
    if isinstance(v, (int, float)) and not isinstance(v, bool) and choice < 0.7:
        parent[key] = rng.choice(HOSTILE_NUMBERS) * (rng.choice([1, -1]) if rng.random() < 0.2 else 1)
        return "number %r -> %r" % (key, parent[key])
    if isinstance(v, str) and choice < 0.7:
        parent[key] = rng.choice(HOSTILE_STRINGS)
        return "string %r -> %r" % (key, parent[key][:40])
    if choice < 0.8 and isinstance(parent, dict):
        del parent[key]
        return "removed %r" % (key,)
    if choice < 0.9:
        parent[key] = rng.choice([None, True, [], {}, "", [v] * 50, {"x": v}])
        return "retyped %r" % (key,)
    if isinstance(v, list) and v:
        parent[key] = v * rng.randint(2, 200)
        return "repeated %r" % (key,)
    parent[key] = [[[[[[[[v]]]]]]]]
    return "nested %r" % (key,)


def mutate_bytes(data, rng):
    data = bytearray(data)
    kind = rng.randrange(4)
    if kind == 0 and data:
        for _ in range(rng.randint(1, 8)):
            data[rng.randrange(len(data))] = rng.randrange(256)
        return bytes(data), "flipped bytes"
    if kind == 1 and data:
        return bytes(data[:rng.randrange(len(data))]), "truncated"
    if kind == 2:
        at = rng.randrange(len(data) + 1)
        return bytes(data[:at] + bytes(rng.randrange(256) for _ in range(rng.randint(1, 64))) + data[at:]), "garbage"
    return bytes(data) * rng.randint(2, 5), "repeated"


def link_tree(src, dst):
    def link(a, b):
        try:
            os.link(a, b)
        except OSError:
            shutil.copy2(a, b)
    shutil.copytree(src, dst, copy_function=link, symlinks=True)


def asset_tree_run(args, index, files):
    rng = random.Random(args.seed * 100003 + index)
    with tempfile.TemporaryDirectory(dir=args.work) as tmp:
        tree = os.path.join(tmp, "assets")
        link_tree(args.assets, tree)
        changes = []
        for _ in range(rng.randint(1, 3)):
            rel = rng.choice(files)
            path = os.path.join(tree, rel)
            if not os.path.isfile(path) or os.path.islink(path):
                continue  # made a pipe, a link or a folder by an earlier change of this tree
            with open(path, "rb") as f:
                data = f.read()
            os.unlink(path)  # never write through a hard link into the real assets
            special = rng.random()
            if special < 0.03:
                os.mkfifo(path)
                changes.append(rel + ": a pipe")
                continue
            if special < 0.05:
                os.symlink("/dev/zero", path)
                changes.append(rel + ": a link to /dev/zero")
                continue
            if special < 0.06:
                os.mkdir(path)
                changes.append(rel + ": a folder")
                continue
            what = ""
            if rel.endswith(".json") and rng.random() < 0.75:
                try:
                    doc = json.loads(data)
                    for _ in range(rng.randint(1, 4)):
                        what += mutate_json(doc, rng) + "; "
                    data = json.dumps(doc).encode()
                except (ValueError, RecursionError):
                    data, what = mutate_bytes(data, rng)
            else:
                data, what = mutate_bytes(data, rng)
            with open(path, "wb") as f:
                f.write(data)
            changes.append(rel + ": " + what)
        data_dir = os.path.join(tmp, "data")
        os.makedirs(data_dir)
        # The clips of unchanged recipes come from a shared cache: sounds are still all made
        # (a changed recipe is a cache miss), without every run paying for all of them.
        os.makedirs(os.path.join(data_dir, "cache"))
        os.symlink(args.clip_cache, os.path.join(data_dir, "cache", "sounds"))
        cmd = [args.skyguard, "--offscreen", "--assets", tree, "--data-dir", data_dir, "--seed", str(index),
               "--seconds", str(args.seconds)]
        if rng.random() < args.level_share:
            cmd += ["--level", str(rng.randint(1, 21))]
        outcome, code, text, _ = run(cmd, args.seconds * 6 + 60)
        TALLY.add("asset trees", outcome, "%d: %s" % (index, "; ".join(changes)))
        if outcome != "ok":
            keep(args.out, "asset-trees", "tree-%d" % index, " ".join(cmd) + "\n" + "\n".join(changes) + "\n\n" + text)


# Stores.

def read_keys(path):
    db = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
    try:
        return {k: v for k, _, v in db.execute("SELECT key, kind, value FROM prefs")}
    finally:
        db.close()


def healthy_store(data_dir, args, coins=12345, robots=(1, 3)):
    """A store made by the game itself, then given known progress."""
    os.makedirs(data_dir, exist_ok=True)
    run([args.skyguard, "--headless", "--assets", args.assets, "--data-dir", data_dir, "--frames", "5"], 120)
    db = sqlite3.connect(os.path.join(data_dir, "prefs.sqlite"))
    db.execute("INSERT OR REPLACE INTO prefs VALUES ('coins', 'int', ?)", (coins,))
    db.execute("INSERT OR REPLACE INTO prefs VALUES ('totalCoinsEarned', 'int', ?)",
               (coins + sum(PRICES[r] for r in robots),))
    for r in robots:
        db.execute("INSERT OR REPLACE INTO prefs VALUES (?, 'int', 1)", ("robot%d" % r,))
    db.execute("INSERT OR REPLACE INTO prefs VALUES ('LevelsUnlocked', 'int', 9)")
    db.commit()
    db.close()


def damaged_store_run(args, index):
    rng = random.Random(args.seed * 7919 + index)
    with tempfile.TemporaryDirectory(dir=args.work) as tmp:
        data_dir = os.path.join(tmp, "data")
        healthy_store(data_dir, args)
        store = os.path.join(data_dir, "prefs.sqlite")
        with open(store, "rb") as f:
            original = f.read()
        kind = rng.randrange(7)
        damaged = True
        if kind == 0:
            data = bytearray(original)
            for _ in range(rng.randint(1, 40)):
                data[rng.randrange(100, len(data))] = rng.randrange(256)
            what = "bytes flipped"
        elif kind == 1:
            data = original[:rng.randrange(len(original))]
            what = "truncated"
        elif kind == 2:
            data = bytes(rng.randrange(256) for _ in range(rng.randint(0, 8192)))
            what = "garbage"
        elif kind == 3:
            data = bytearray(original)
            data[rng.randrange(16)] ^= 0xff
            what = "header"
        elif kind == 4:
            db = sqlite3.connect(store)
            db.execute("PRAGMA ignore_check_constraints=ON")
            db.execute("UPDATE prefs SET kind = 'bool' WHERE key = 'coins'") if rng.random() < 0.5 else \
                db.execute("UPDATE prefs SET value = ? WHERE key = 'coins'", (rng.choice(["lots", 1e300, 2 ** 40]),))
            db.commit()
            db.close()
            with open(store, "rb") as f:
                data = f.read()
            what = "rows"
            damaged = None  # a bad row or a value out of range: refused or read as its limit, never a crash
        elif kind == 5:
            os.unlink(store)
            rng.choice([lambda: os.mkfifo(store), lambda: os.mkdir(store), lambda: os.symlink("/dev/zero", store)])()
            data, what = None, "special file"
        else:
            data, what, damaged = original, "a full disk", False
        if data is not None and kind != 6:
            with open(store, "wb") as f:
                f.write(data)
        preexec = None
        if kind == 6:
            def preexec():
                signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
                resource.setrlimit(resource.RLIMIT_FSIZE, (0, resource.RLIM_INFINITY))
        outcome, code, text, _ = run([args.skyguard, "--headless", "--assets", args.assets, "--data-dir", data_dir,
                                      "--frames", "120"], 180, preexec=preexec)
        detail = "%d: %s: exit %s" % (index, what, code)
        if outcome != "ok":
            TALLY.add("damaged stores", outcome, detail)
            keep(args.out, "stores", "store-%d" % index, detail + "\n" + text)
            return
        # Nothing lost: a healthy store keeps its progress; a damaged one is kept byte for byte aside.
        lost = False
        if damaged is False:
            try:
                keys = read_keys(store)
                lost = keys.get("coins") != 12345 or keys.get("LevelsUnlocked") != 9
            except sqlite3.Error as e:
                lost, detail = True, detail + ": " + str(e)
        elif damaged and data is not None:
            asides = [n for n in os.listdir(data_dir) if n.startswith("prefs.sqlite.damaged-") and
                      not n.endswith(("-wal", "-shm"))]
            kept = False
            for n in asides:
                with open(os.path.join(data_dir, n), "rb") as f:
                    kept = kept or f.read() == data
            # A flip SQLite never reads (free pages) leaves a store that passes every check.
            passes = os.path.exists(store) and not asides
            lost = not kept and not passes
        TALLY.add("damaged stores", "lost" if lost else "ok", detail)
        if lost:
            keep(args.out, "stores", "store-%d" % index, detail + "\n" + text)


# kill -9 during saves.

def save_loop_scenario(path, awards):
    lines = ["prefs set RobotSelectionFirstTime int 1", "prefs set FIRST_TIME int 1", "boot",
             "until-active @GameManager.mainMenu 30"]
    robot = 1
    coins = 0
    for i in range(awards):
        lines.append("call @RobotSelectionHandler RewardedVideoComplete")
        coins += 100
        if robot <= 4 and coins >= PRICES[robot]:
            lines += ["set @RobotSelectionHandler currentRobot %d" % robot, "call @RobotSelectionHandler YesClicked"]
            coins -= PRICES[robot]
            robot += 1
        # Frames between the saves, so that a kill can land at any moment of the run.
        lines.append("frames 2")
    lines.append("wait 600")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def kill_run(args, index, scenario):
    rng = random.Random(args.seed * 31337 + index)
    # One kill per store: a second run of the same purchases would pay for owned robots again.
    for round_ in range(3):
        with tempfile.TemporaryDirectory(dir=args.work) as tmp:
            data_dir = os.path.join(tmp, "data")
            os.makedirs(data_dir)
            p = subprocess.Popen([args.skyguard, "--script", scenario, "--assets", args.assets, "--data-dir", data_dir,
                                  "--seed", str(index)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                 env=ENV, start_new_session=True)
            time.sleep(rng.uniform(0.5, args.kill_window))
            os.killpg(p.pid, signal.SIGKILL)
            p.wait()
            store = os.path.join(data_dir, "prefs.sqlite")
            if not os.path.exists(store):
                TALLY.add("kill -9 during saves", "ok")
                continue
            try:
                db = sqlite3.connect(store)
                ok = db.execute("PRAGMA integrity_check").fetchone()[0] == "ok"
                keys = {k: v for k, _, v in db.execute("SELECT key, kind, value FROM prefs")}
                db.close()
            except sqlite3.Error as e:
                ok, keys = False, {"error": str(e)}
            coins, total = keys.get("coins", 0), keys.get("totalCoinsEarned", 0)
            owned = [r for r in range(1, 5) if keys.get("robot%d" % r) == 1]
            detail = "%d/%d: coins %s, total %s, owned %s %s" % (index, round_, coins, total, owned,
                                                                keys.get("error", ""))
            if not ok:
                TALLY.add("kill -9 during saves", "lost", detail + ": damaged")
            elif total % 100 != 0 or coins != total - sum(PRICES[r] for r in owned):
                TALLY.add("kill -9 during saves", "torn", detail)
            else:
                TALLY.add("kill -9 during saves", "ok", detail)
                with TALLY.lock:
                    TALLY.totals.append(total)


# Command lines.

def command_lines(args, rng):
    values = ["", "-1", "0", "999", "1e309", "nan", "inf", "-inf", "0x10", "2147483648", "9" * 400, "x" * 5000,
              "/dev/zero", "/dev/null", "/proc/self/mem", "/etc", "/nonexistent/x", "--headless", "\u00e9\u00e8",
              "0x0", "99999x99999", "-5x10", "1280x", "x720", "8x8", "1e9x1e9"]
    options = ["--level", "--robot", "--seconds", "--frames", "--seed", "--size", "--data-dir", "--settings",
               "--assets", "--script", "--screenshot", "--scene"]
    flags = ["--headless", "--offscreen", "--window", "--fullscreen", "--help", "--fly", "-", "--"]
    out = []
    for i in range(args.cli_runs):
        cmd = []
        for _ in range(rng.randint(1, 4)):
            if rng.random() < 0.3:
                cmd.append(rng.choice(flags))
            else:
                cmd += [rng.choice(options), rng.choice(values)]
        if "--seconds" not in cmd and "--frames" not in cmd:
            cmd += ["--frames", "30"]
        out.append(cmd)
    return out


def cli_run(args, index, extra, fifo_dir):
    extra = [fifo_dir + "/fifo" if v == "/dev/zero" and i % 2 else v for i, v in enumerate(extra)]
    with tempfile.TemporaryDirectory(dir=args.work) as tmp:
        cmd = [args.skyguard] + extra
        if "--data-dir" not in extra:
            cmd += ["--data-dir", os.path.join(tmp, "data")]
        if "--assets" not in extra:
            cmd += ["--assets", args.assets]
        if "--offscreen" not in extra and "--window" not in extra:
            cmd.append("--headless")
        outcome, code, text, _ = run(cmd, 120, cwd=tmp)
        TALLY.add("command lines", outcome, "%d: %s" % (index, " ".join(extra)[:300]))
        if outcome != "ok":
            keep(args.out, "cli", "cli-%d" % index, " ".join(cmd) + "\n\n" + text)


# Scenario files.

def hostile_scenarios(folder, rng, count):
    os.makedirs(os.path.join(folder, "inc"), exist_ok=True)
    files = []

    def write(name, text):
        path = os.path.join(folder, name)
        with open(path, "w") as f:
            f.write(text)
        return path

    for i in range(40):
        write("inc/bomb%d.scn" % i, "frames 1\ninclude bomb%d.scn\ninclude bomb%d.scn\n" % (i + 1, i + 1))
    write("inc/bomb40.scn", "frames 1\n")
    for i in range(3000):
        write("inc/chain%d.scn" % i, "include chain%d.scn\n" % (i + 1))
    write("inc/chain3000.scn", "frames 1\n")
    fixed = [
        "include inc/bomb0.scn\n", "include inc/chain0.scn\n", "include /etc/passwd\n", "include ../../etc/passwd\n",
        "include inc\n", "include /dev/zero\n", "include inc/self.scn\n",
        "boot\nexpect-log-match (.*.*)*X\n", "boot\nexpect-log-match (a|aa)*b\n", "expect-log-match (\n",
        "prefs set coins int 2147483648\n", "prefs set coins int -1e308\n", "prefs set v float nan\n",
        "prefs set v float 1e39\n", "boot\nexpect-field @GameManager#1e308 enabled true\n",
        "boot\nexpect-field @LevelHandler.levels[1e308] enabled true\n", "boot\nexpect-active @GameManager/1e308\n",
        "boot\nteleport @HeroCtrl 1e308 0 0\n", "screenshot /tmp/skyguard-campaign-escape.png\n",
        "screenshot ../escape.png\n", "screenshot x.sh\n", "wait 1e308\n", "frames 1e18\n", "wait-game nan\n",
        "until-log x 1e308\n", "boot\nsession currentLevel 1e308\n", "boot\nsession currentLevel \"x\"\n",
        "boot\nset @GameManager enabled 2\n", "boot\ncall @GameManager NoSuchOp\n", "boot\ncall /Nothing Op\n",
        "boot\nclick button:\n", "boot\nclick button:X.Y(\n", "boot\nclick ui:.\n", "boot\ntype @Subscribe " + "x" * 100000 + "\n",
        "boot\nchoose ui:Subscribe.AgeSelection 1e308\n", "boot\nslide ui:settings.MusicSlider nan\n",
        "boot\naxis Horizontal 1e308\n", "boot\nkey Escape sideways\n", "\x00\x01\x02\n", "\xff\xfe garbage\n",
        "boot\n" + "frames 1\n" * 5000, "# scene ../../etc/passwd\nboot\n", "# scene /dev/zero\nboot\n",
    ]
    write("inc/self.scn", "include self.scn\n")
    for i, text in enumerate(fixed):
        files.append(write("fixed%d.scn" % i, text))
    words = ["boot", "frames", "wait", "wait-game", "prefs set coins int", "session currentLevel", "call", "set",
             "expect-field", "expect-log-match", "until-active", "teleport", "click", "include", "screenshot"]
    while len(files) < count:
        lines = []
        for _ in range(rng.randint(1, 12)):
            w = rng.choice(words)
            arg = rng.choice(["@GameManager", "@HeroCtrl#2", "/UI", "1e308", "-1", "nan", "(.*)*", "inc/bomb0.scn",
                              "../x.scn", "\"", "@Subscribe.Window[99]", "9" * 30, "button:A.B(c)"])
            lines.append("%s %s" % (w, arg if w not in ("frames", "wait") else rng.choice(["1", "0", "1e9", "-3"])))
        files.append(write("random%d.scn" % len(files), "\n".join(lines) + "\n"))
    return files


def scenario_run(args, index, path):
    with tempfile.TemporaryDirectory(dir=args.work) as tmp:
        cmd = [args.skyguard, "--script", path, "--assets", args.assets, "--data-dir", os.path.join(tmp, "data"),
               "--seed", "1"]
        outcome, code, text, _ = run(cmd, 180, cwd=tmp)
        escaped = os.path.exists("/tmp/skyguard-campaign-escape.png")
        if escaped:
            os.unlink("/tmp/skyguard-campaign-escape.png")
            outcome = "crashes"
            text = "a screenshot was written outside the run's folder\n" + text
        TALLY.add("scenario files", outcome, "%d: %s" % (index, os.path.basename(path)))
        if outcome != "ok":
            keep(args.out, "scenarios", "scn-%d" % index, path + "\n\n" + text)


# Newsletter servers.

SERVERS = {
    "a gigabyte answer": lambda s: (s.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 1073741824\r\n\r\n"),
                                    [s.sendall(b"x" * 65536) for _ in range(16384)]),
    "an endless answer without a length": lambda s: (s.sendall(b"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n"),
                                                     [s.sendall(b"y" * 65536) for _ in range(16384)]),
    "endless chunks": lambda s: (s.sendall(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"),
                                 [s.sendall(b"10000\r\n" + b"z" * 65536 + b"\r\n") for _ in range(16384)]),
    "endless headers": lambda s: (s.sendall(b"HTTP/1.1 200 OK\r\n"),
                                  [s.sendall(b"X-Pad: " + b"p" * 1000 + b"\r\n") for _ in range(100000)]),
    "one huge header line": lambda s: (s.sendall(b"HTTP/1.1 200 OK\r\nX-Long: "), [s.sendall(b"q" * 65536)
                                                                                   for _ in range(4096)]),
    "a reply cut off mid-header": lambda s: s.sendall(b"HTTP/1.1 200 OK\r\nContent-Ty"),
    "a reply cut off mid-body": lambda s: s.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort"),
    "a redirect": lambda s: s.sendall(b"HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:1/\r\nContent-Length: 0\r\n\r\n"),
    "a permanent redirect to file:": lambda s: s.sendall(b"HTTP/1.1 308 Moved\r\nLocation: file:///etc/passwd\r\n"
                                                         b"Content-Length: 0\r\n\r\n"),
    "no content": lambda s: s.sendall(b"HTTP/1.1 204 No Content\r\n\r\n"),
    "forged log lines": lambda s: s.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 60\r\n\r\n" +
                                            b"ok\nSubscription sent: forged\r\n\x1b[2J\x00\xff".ljust(60, b"!")),
    "not HTTP at all": lambda s: s.sendall(b"\x16\x03\x01garbage that is no protocol at all\r\n\r\n"),
    "HTTP/0.9 body only": lambda s: s.sendall(b"subscribed\n"),
    "a drip, one byte a second": lambda s: [(s.sendall(b"HTTP/1.1 200 OK\r\n"[i:i + 1]), time.sleep(1))
                                            for i in range(17)],
    "silence, then a hang-up": lambda s: time.sleep(5),
    "an immediate hang-up": lambda s: None,
    "a status out of range": lambda s: s.sendall(b"HTTP/1.1 999 What\r\nContent-Length: 2\r\n\r\nok"),
    "a negative length": lambda s: s.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nok"),
    "a 100-continue storm": lambda s: [s.sendall(b"HTTP/1.1 100 Continue\r\n\r\n") for _ in range(20000)],
    "a proper success": lambda s: s.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nsubscribed"),
}


def newsletter_scenario(path, expect_subscribed):
    lines = ["include common/returning_player.scn", "frames 2", "click button:Subscribe.Register",
             "toggle ui:Subscribe.TermsAndConditions", "type ui:Subscribe.NameEditing Camp Aign",
             "choose ui:Subscribe.AgeSelection 1", "choose ui:Subscribe.GenderSelection 1",
             "type ui:Subscribe.EmailEditing camp.aign@example.com", "click button:Subscribe.Submit",
             "until-log-match \"Subscription (sent|failed): .*\" 20"]
    lines.append("expect-pref Subscription 1" if expect_subscribed else "expect-no-pref Subscription")
    lines.append("expect-no-log-match .*(Camp Aign|camp.aign).*")
    lines.append("expect-no-log Subscription sent: forged")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def serve(behaviour, stop):
    srv = socket.socket()
    srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    srv.bind(("127.0.0.1", 0))
    srv.listen(8)
    srv.settimeout(0.5)

    def loop():
        while not stop.is_set():
            try:
                c, _ = srv.accept()
            except OSError:
                continue
            def handle(c=c):
                c.settimeout(10)
                try:
                    data = b""
                    while b"\r\n\r\n" not in data:
                        chunk = c.recv(4096)
                        if not chunk:
                            break
                        data += chunk
                    behaviour(c)
                except OSError:
                    pass
                finally:
                    try:
                        c.close()
                    except OSError:
                        pass
            threading.Thread(target=handle, daemon=True).start()
        srv.close()

    threading.Thread(target=loop, daemon=True).start()
    return srv.getsockname()[1]


def newsletter_run(args, index, name):
    stop = threading.Event()
    port = serve(SERVERS[name], stop)
    try:
        with tempfile.TemporaryDirectory(dir=args.work) as tmp:
            scenario = os.path.join(args.scenario_home, "campaign_newsletter_%d.scn" % index)
            newsletter_scenario(scenario, name in ("a proper success", "forged log lines"))
            settings = os.path.join(tmp, "settings.toml")
            with open(settings, "w") as f:
                f.write('[subscription]\nendpoint = "http://127.0.0.1:%d"\n' % port)
            cmd = [args.skyguard, "--script", scenario, "--assets", args.assets, "--settings", settings,
                   "--data-dir", os.path.join(tmp, "data"), "--seed", "1"]
            start = time.monotonic()
            outcome, code, text, rss = run(cmd, 240, cwd=tmp)
            os.unlink(scenario)
            if outcome == "ok" and code != 0:
                outcome = "lost"  # the scenario's checks failed: a bad answer stored, or personal data logged
            TALLY.add("newsletter servers", outcome, "%s: exit %s, %.1f s" % (name, code, time.monotonic() - start))
            if outcome != "ok":
                keep(args.out, "newsletter", "server-%d" % index, name + "\n\n" + text)
    finally:
        stop.set()


def store_kill_test(args):
    if not args.store_test:
        return
    env = dict(ENV, SKYGUARD_KILLS=str(args.store_kills))
    p = subprocess.run([args.store_test, "--gtest_filter=StoreKill*"], capture_output=True, text=True, env=env,
                       timeout=1800)
    line = [l for l in p.stdout.splitlines() if l.startswith("kill test:")]
    print("store kill test: " + (line[0] if line else "no summary") + (" (passed)" if p.returncode == 0 else
                                                                         " (FAILED)"), flush=True)
    k = TALLY
    with k.lock:
        entry = k.kinds.setdefault("kill -9 of the store writer", {"runs": 0, "crashes": 0, "hangs": 0, "lost": 0,
                                                                    "torn": 0, "details": []})
        if line:
            parts = dict(x.strip().split(" ", 1)[::-1] for x in line[0][len("kill test:"):].split(","))
            entry["runs"] += int(parts.get("kills", 0))
            entry["lost"] += int(parts.get("lost", 0)) + int(parts.get("damaged", 0))
            entry["torn"] += int(parts.get("torn", 0))
        if p.returncode != 0:
            entry["details"].append(p.stdout[-2000:])


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--skyguard", default=os.path.join(ROOT, "build-asan", "skyguard"))
    ap.add_argument("--store-test", default=os.path.join(ROOT, "build-asan", "tests", "test_platform_store"))
    ap.add_argument("--assets", default=os.path.join(ROOT, "assets"))
    ap.add_argument("--trees", type=int, default=2000)
    ap.add_argument("--stores", type=int, default=80)
    ap.add_argument("--kills", type=int, default=40, help="game runs (three stores each) killed during saves")
    ap.add_argument("--store-kills", type=int, default=321)
    ap.add_argument("--cli-runs", type=int, default=90)
    ap.add_argument("--scenarios", type=int, default=80)
    ap.add_argument("--seconds", type=float, default=3.0, help="how long each asset-tree run plays")
    ap.add_argument("--level-share", type=float, default=0.15, help="share of asset-tree runs that start a level")
    ap.add_argument("--kill-window", type=float, default=12.0)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--out", default=os.path.join(tempfile.gettempdir(), "skyguard-campaign"))
    ap.add_argument("--only", default="", help="comma-separated kinds: trees,stores,kills,cli,scenarios,servers")
    args = ap.parse_args()
    args.skyguard = os.path.abspath(args.skyguard)
    args.assets = os.path.abspath(args.assets)
    os.makedirs(args.out, exist_ok=True)
    args.work = tempfile.mkdtemp(prefix="work-", dir=args.out)
    args.clip_cache = os.path.join(args.out, "clip-cache")
    # Scenarios of the campaign sit beside a copy of the shared openings, which they include.
    args.scenario_home = os.path.join(args.work, "scenarios")
    shutil.copytree(os.path.join(ROOT, "tests", "scenarios", "common"), os.path.join(args.scenario_home, "common"))
    os.makedirs(args.clip_cache, exist_ok=True)
    only = set(filter(None, args.only.split(",")))
    want = lambda k: not only or k in only
    rng = random.Random(args.seed)
    started = time.monotonic()
    tasks = []
    if want("servers"):
        tasks += [(newsletter_run, (args, i, name)) for i, name in enumerate(SERVERS)]
    if want("cli"):
        fifo_dir = tempfile.mkdtemp(dir=args.out)
        os.mkfifo(os.path.join(fifo_dir, "fifo"))
        tasks += [(cli_run, (args, i, cmd, fifo_dir)) for i, cmd in enumerate(command_lines(args, rng))]
    if want("scenarios"):
        folder = tempfile.mkdtemp(prefix="scenarios-", dir=args.out)
        tasks += [(scenario_run, (args, i, p)) for i, p in enumerate(hostile_scenarios(folder, rng, args.scenarios))]
    if want("stores"):
        tasks += [(damaged_store_run, (args, i)) for i in range(args.stores)]
    if want("kills"):
        scenario = os.path.join(args.scenario_home, "campaign_save_loop.scn")
        save_loop_scenario(scenario, 400)
        tasks += [(kill_run, (args, i, scenario)) for i in range(args.kills)]
        tasks.append((store_kill_test, (args,)))
    if want("trees"):
        files = mutable_files(args.assets)
        tasks += [(asset_tree_run, (args, i, files)) for i in range(args.trees)]
    done = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = [pool.submit(fn, *a) for fn, a in tasks]
        for f in concurrent.futures.as_completed(futures):
            done += 1
            try:
                f.result()
            except Exception as e:  # a fault of this script, not of the game
                print("campaign: a task failed: %r" % e, flush=True)
            if done % 100 == 0:
                print("campaign: %d of %d tasks in %.0f s" % (done, len(tasks), time.monotonic() - started),
                      flush=True)
    shutil.rmtree(args.work, ignore_errors=True)
    total = {"runs": 0, "crashes": 0, "hangs": 0, "lost": 0, "torn": 0}
    print("\n%-30s %6s %8s %6s %14s %15s" % ("kind", "runs", "crashes", "hangs", "progress lost", "torn invariants"))
    for kind, k in TALLY.kinds.items():
        print("%-30s %6d %8d %6d %14d %15d" % (kind, k["runs"], k["crashes"], k["hangs"], k["lost"], k["torn"]))
        for key in total:
            total[key] += k[key]
        for d in k["details"]:
            print("    " + d[:300])
    print("%-30s %6d %8d %6d %14d %15d" % ("all", total["runs"], total["crashes"], total["hangs"], total["lost"],
                                           total["torn"]))
    if TALLY.totals:
        t = sorted(TALLY.totals)
        print("kill -9 during saves: totals reached when killed: min %d, median %d, max %d, %d distinct" %
              (t[0], t[len(t) // 2], t[-1], len(set(t))))
    print("campaign: %.0f s; findings (if any) under %s" % (time.monotonic() - started, os.path.join(args.out,
                                                                                                     "findings")))
    return 1 if any(total[k] for k in ("crashes", "hangs", "lost", "torn")) else 0


if __name__ == "__main__":
    sys.exit(main())
