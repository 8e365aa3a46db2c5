#!/usr/bin/env python3
"""Fails, naming the file and the header, when a folder of src/ includes a header of a folder
(a game folder or one of the engine's, platform/X) that its library in src/CMakeLists.txt does not
link itself, or when the game folders' libraries link each other in a cycle. The engine
(src/platform) includes no game header at all.
Usage: folder_includes.py REPO_ROOT"""
import os
import re
import sys


def _folders(deps):
    """The folders of the libraries among `deps`: game_X is X, platform_X is platform/X."""
    out = set()
    for d in deps.split():
        if d.startswith("game_"):
            out.add(d[len("game_"):])
        elif d.startswith("platform_"):
            out.add("platform/" + d[len("platform_"):])
    return out


def libraries(cmake_text):
    """{folder: set of folders it links} from the skyguard_library(...) lines."""
    out = {}
    folder_of = {}
    for name, folder, deps in re.findall(r"skyguard_library\((\w+)\s+([\w/]+)([^)]*)\)", cmake_text):
        folder_of[name] = folder
        out[folder] = _folders(deps)
    for name, deps in re.findall(r"target_link_libraries\(((?:game|platform)_\w+)([^)]*)\)", cmake_text):
        if name in folder_of:
            out[folder_of[name]] |= _folders(deps)
    return out


def cycle(links):
    """A list of folders that link round in a circle, or None."""
    state = {}

    def visit(f, path):
        state[f] = "open"
        for d in sorted(links.get(f, ())):
            if state.get(d) == "open":
                return path[path.index(d):] + [d] if d in path else path + [d]
            if d not in state:
                found = visit(d, path + [d])
                if found:
                    return found
        state[f] = "done"
        return None

    for f in sorted(links):
        if f not in state:
            found = visit(f, [f])
            if found:
                return found
    return None


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
    src = os.path.join(root, "src")
    with open(os.path.join(src, "CMakeLists.txt")) as f:
        links = libraries(f.read())
    games = {f for f in links if not f.startswith("platform")}
    faults = []
    for base, _, files in os.walk(src):
        rel = os.path.relpath(base, src).split(os.sep)
        # A file's library is its folder's: platform/X for the engine's, the top folder for the game's.
        folder = "/".join(rel[:2]) if rel[0] == "platform" else rel[0]
        if folder not in links:
            continue
        for name in files:
            if not name.endswith((".h", ".cpp")):
                continue
            with open(os.path.join(base, name)) as f:
                text = f.read()
            for header in re.findall(r'^\s*#\s*include\s+"((?:platform/)?\w+)/', text, re.M):
                if header == folder or (header not in games and header not in links):
                    continue
                if folder.startswith("platform") and header in games:
                    faults.append(f"src/{'/'.join(rel)}/{name} includes {header}/: the engine includes no game header")
                elif header not in links[folder]:
                    faults.append(f"src/{'/'.join(rel)}/{name} includes {header}/ but {folder} does not link it")
    found = cycle({f: links[f] & games for f in games})
    if found:
        faults.append("the game folders link round in a circle: " + " -> ".join(found))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
