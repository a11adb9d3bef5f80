#!/usr/bin/env python3
"""Checks that the includes of the program's folders point only down the layers.

A file may include a header of its own folder or of a folder on a lower layer; an include of a
folder on the same layer (another subsystem) or a higher one is an error, named with its file and
line. A folder of sources in no layer is an error too (its files would be built by no library).
Only platform/ may include SDL. Where SOURCE_DIR has docs/ARCHITECTURE.md, its drawing
must show the layers this check knows, in the same order. Where SOURCE_DIR has the program's
CMakeLists.txt, an
include must also name a folder whose library the including folder's library links (directly or
through the libraries it links): every library offers the whole source folder to include from, so
this check, not the compiler, keeps includes to what a library links. Exits 1 when any include
breaks a rule.

Usage: tools/check_layers.py [SOURCE_DIR]
"""
import pathlib
import re
import sys

# Top to bottom; folders on one line are one layer and never include each other.
LAYERS = [
    ["shell"],                                   # start-up, main loop and key dispatch
    ["allsolutions"],                            # the screens of all solutions: Shift+F2, Shift+F4
    ["modes"],                                   # the command-line modes: --count, --solutions, --near, --twins, --export, --steps
    ["editor", "bmp", "batch", "textview", "look"],  # the subsystems on top; look: the 3D screen
    ["library"],                                 # figure loading and save
    ["screen"],                                  # frame, markers, messages, figure drawing, turns, solver lines
    ["render"],                                  # the figure picture: mesh and camera in, true-colour pixels out
    ["solver", "mesh"],                          # the solver core: no console; the faces of a figure
    ["model"],                                   # the figure, its box, turns and normalisation
    ["platform"],                                # console, display, keys, files, clock
    ["base"],                                    # pure helpers: lines, code page 437, number forms, case, names
]
RANK = {folder: len(LAYERS) - i for i, layer in enumerate(LAYERS) for folder in layer}
# Folders of sources that are not the program's layers: the checks, the measures and the packaging.
OUTSIDE_LAYERS = {"tests", "bench", "fuzz", "packaging", "tools"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


LAYER_LIBRARY = re.compile(r"^\s*kaldo_layer\((\w+)([^)]*)\)", re.MULTILINE)


def linked_folders(root: pathlib.Path) -> dict[str, set[str]] | None:
    """Each folder's library and what it links, directly or not, by folder; None without CMakeLists.txt."""
    cmake = root / "CMakeLists.txt"
    if not cmake.is_file():
        return None
    direct = {}
    for name, rest in LAYER_LIBRARY.findall(cmake.read_text(encoding="utf-8")):
        direct[name] = {dep[len("kaldo_"):] for dep in rest.split() if dep.startswith("kaldo_")}
    closure = {}

    def reach(folder: str) -> set[str]:
        if folder not in closure:
            closure[folder] = set()
            for dep in direct.get(folder, ()):
                closure[folder] |= {dep} | reach(dep)
        return closure[folder]

    for folder in direct:
        reach(folder)
    return closure


DRAWN_FOLDERS = re.compile(r"^  ((?:[a-z]+/ +)*[a-z]+/)(?: |$)")


def drawn_layers(root: pathlib.Path) -> list[list[str]] | None:
    """The layers as the first drawing of docs/ARCHITECTURE.md shows them, top first; None without it."""
    page = root / "docs" / "ARCHITECTURE.md"
    if not page.is_file():
        return None
    text = page.read_text(encoding="utf-8")
    start = text.find("```")
    end = text.find("```", start + 3)
    layers = []
    for line in text[start + 3:end].splitlines():
        match = DRAWN_FOLDERS.match(line)
        if match:
            layers.append(sorted(re.findall(r"([a-z]+)/", match.group(1))))
    return layers


def check(root: pathlib.Path) -> list[str]:
    faults = []
    drawn = drawn_layers(root)
    known = [sorted(layer) for layer in LAYERS]
    if drawn is not None and drawn != known:
        show = lambda layers: " | ".join(" ".join(layer) for layer in layers)
        faults.append(f"docs/ARCHITECTURE.md draws the layers as {show(drawn)}; the check knows {show(known)}")
    for folder in sorted(path for path in root.iterdir() if path.is_dir()):
        name = folder.name
        if name in RANK or name in OUTSIDE_LAYERS or name.startswith((".", "build")):
            continue
        if any(path.suffix in (".h", ".cpp") for path in folder.iterdir()):
            faults.append(f"{name}/: holds sources but is in no layer")
    links = linked_folders(root)
    for folder, rank in sorted(RANK.items()):
        for path in sorted((root / folder).rglob("*")):  # platform/web/ too
            if path.suffix not in (".h", ".cpp"):
                continue
            for number, text in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                match = INCLUDE.match(text)
                if not match:
                    continue
                kind, target = match.groups()
                where = f"{path.relative_to(root)}:{number}"
                if kind == "<":
                    if target.startswith("SDL") and folder != "platform":
                        faults.append(f"{where}: includes <{target}>; only platform/ may know SDL")
                    continue
                top = target.split("/", 1)[0]
                if "/" not in target or top not in RANK:
                    faults.append(f'{where}: includes "{target}", which is in no layer')
                elif top != folder and RANK[top] >= rank:
                    way = "sideways into" if RANK[top] == rank else "up into"
                    faults.append(f'{where}: includes "{target}", {way} {top}/ from {folder}/')
                elif links is not None and top != folder and top not in links.get(folder, set()):
                    faults.append(f'{where}: includes "{target}", but kaldo_{folder} does not link kaldo_{top} '
                                  "(CMakeLists.txt)")
    return faults


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        includes = sum(1 for fault in faults if ": includes " in fault)
        if includes:
            print(f"{includes} include(s) against the layers (see docs/ARCHITECTURE.md)")
        return 1
    print("layers: every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
