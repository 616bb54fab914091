#!/usr/bin/env python3
"""Reads every #include "..." under src/ and fails when the layering is broken:
- a platform folder includes a game folder (the engine knows nothing of the game);
- a platform folder includes a platform folder it does not stand on;
- the game folders include each other in a cycle;
- a library includes another it does not link, or links one it never includes, as the
  eightway_library() lines of SRC_DIR/CMakeLists.txt link them.
Usage: check_layering.py SRC_DIR"""
import os
import re
import sys

# What each platform folder stands on, as src/CMakeLists.txt links them (direct links only;
# what they stand on in turn is allowed too).
PLATFORM_LINKS = {
    "core": [],
    "data": ["core"],
    "physics": ["core", "data"],
    "input": ["core"],
    "render": ["core", "data"],
    "ui": ["core", "data", "render", "input"],
    "audio": ["core", "data"],
    "anim": ["core", "data"],
    "services": ["core", "data", "ui", "render"],
    "app": ["core", "data", "physics", "input", "render", "ui", "audio", "anim", "services"],
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
CALL = re.compile(r"\b(eightway_library|set)\(([^)]*)\)", re.S)


def read_libraries(cmake_file):
    """eightway_library(name dir [RECURSE] links...) -> {name: (dir, [eightway_* links])}, with
    set() variables expanded."""
    with open(cmake_file, encoding="utf-8") as f:
        text = re.sub(r"#[^\n]*", "", f.read())
    variables, libs = {}, {}
    for kind, body in CALL.findall(text):
        words = []
        for w in body.split():
            m = re.fullmatch(r"\$\{(\w+)\}", w)
            words += variables.get(m.group(1), []) if m else [w]
        if kind == "set":
            if words:
                variables[words[0]] = [w for w in words[1:] if w != "PARENT_SCOPE"]
        elif len(words) >= 2:
            libs[words[0]] = (words[1], [w for w in words[2:] if w.startswith("eightway_")])
    return libs


def library_of(path, libs):
    """The library a path under src/ belongs to: the one with the longest folder holding it."""
    folder = path.rsplit("/", 1)[0] if "/" in path else ""
    best = None
    for name, (d, _) in libs.items():
        if (folder == d or folder.startswith(d + "/")) and (best is None or len(d) > len(libs[best][0])):
            best = name
    return best


def linked(lib, libs):
    seen, todo = set(), [lib]
    while todo:
        for d in libs.get(todo.pop(), ("", []))[1]:
            if d not in seen:
                seen.add(d)
                todo.append(d)
    return seen


def closure(folder):
    seen, todo = set(), [folder]
    while todo:
        f = todo.pop()
        for d in PLATFORM_LINKS.get(f, []):
            if d not in seen:
                seen.add(d)
                todo.append(d)
    return seen | {folder}


def folder_of(path):
    """'platform/render/x.h' -> ('platform', 'render'); 'traffic/pool/x.h' -> ('game', 'traffic/pool')."""
    parts = path.split("/")
    if len(parts) < 2:
        return None
    if parts[0] == "platform":
        return ("platform", parts[1]) if len(parts) > 2 else None
    if parts[0] == "traffic" and len(parts) > 2 and parts[1] == "pool":
        return ("game", "traffic/pool")
    return ("game", parts[0])


def find_cycle(graph):
    """One cycle of the graph as a list of nodes, or None."""
    state = {}
    stack = []

    def visit(n):
        state[n] = 1
        stack.append(n)
        for m in sorted(graph.get(n, ())):
            if state.get(m) == 1:
                return stack[stack.index(m):] + [m]
            if m not in state:
                c = visit(m)
                if c:
                    return c
        stack.pop()
        state[n] = 2
        return None

    for n in sorted(graph):
        if n not in state:
            c = visit(n)
            if c:
                return c
    return None


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else "src"
    errors = []
    game_graph = {}
    witness = {}
    libs = read_libraries(os.path.join(src, "CMakeLists.txt"))
    if not libs:
        errors.append("CMakeLists.txt: no eightway_library() lines read, so no link is checked")
    included = {}  # library -> libraries its own files include
    for root, _, files in os.walk(src):
        for name in files:
            if not name.endswith((".h", ".cpp")):
                continue
            full = os.path.join(root, name)
            rel = os.path.relpath(full, src).replace(os.sep, "/")
            owner = folder_of(rel)
            if owner is None:
                continue  # main.cpp: the executable may include anything
            with open(full, encoding="utf-8", errors="replace") as f:
                for lineno, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    where = f"{rel}:{lineno}: includes \"{m.group(1)}\""
                    mine, theirs = library_of(rel, libs), library_of(m.group(1), libs)
                    if mine and theirs and mine != theirs and os.path.exists(os.path.join(src, m.group(1))):
                        included.setdefault(mine, set()).add(theirs)
                        if theirs not in linked(mine, libs):
                            errors.append(f"{where}: {mine} does not link {theirs}")
                    target = folder_of(m.group(1))
                    if target is None:
                        continue
                    if owner[0] == "platform":
                        if target[0] == "game":
                            errors.append(f"{where}: the platform layer may not include the game ({target[1]}/)")
                        elif target[1] not in closure(owner[1]):
                            errors.append(f"{where}: platform/{owner[1]} does not stand on platform/{target[1]}")
                    elif target[0] == "game" and target[1] != owner[1]:
                        game_graph.setdefault(owner[1], set()).add(target[1])
                        witness.setdefault((owner[1], target[1]), where)
    for name, (_, links) in sorted(libs.items()):
        for d in links:
            if d not in included.get(name, set()):
                errors.append(f"CMakeLists.txt: {name} links {d} but includes none of its headers")
    cycle = find_cycle(game_graph)
    if cycle:
        errors.append("game folders include each other in a cycle: " + " -> ".join(cycle))
        for a, b in zip(cycle, cycle[1:]):
            errors.append("  " + witness[(a, b)])
    for e in errors:
        print(e)
    if errors:
        return 1
    print("layering: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
