#!/usr/bin/env python3
"""Fails when a subsystem includes a header of a layer above it, or when its
CMakeLists links a library of a layer above it.

The layers, lowest first; each may use only what stands below it:
  1. base/                          pieces that depend on nothing: the bounded reader,
                                    the load budget, the door to the installation's files
  2. plantools/, geometry/          standard library only / maths
     app/stats/                     the batch's tables read back (standard library only)
  3. app/core/, then app/audio/     file layer, texts, pack, ini, clock, context; audio;
     then geometry/models/          models, materials and component instances
     then geometry/anim/            animation files, assemblies and the player
  4. behaviours/base/, plans/base/  the bases the scene calls through (one layer)
  5. scene/, then behaviours/, then plans/
  6. render/, then frontend/, then devtools/
  7. app/shell/                     main, start-up, window, events, main loop
tools/writers/ (the fixture and sample writers) stand on layers 1-3; tools/,
tests/ and bench/ may use anything.

Usage: check_layers.py [source root]
"""
import pathlib
import re
import sys

# folder, its library, the folders below it that it may use
LAYERS = [
    ("base", "yrra_base", []),
    ("plantools", "ortex", ["base"]),
    ("geometry", "yrra_geometry", ["base"]),
    ("app/stats", "yrra_batchstats", ["base"]),
    ("app/core", "yrra_core", ["base", "plantools", "geometry"]),
    ("app/audio", "yrra_audio", ["base", "plantools", "geometry", "app/core"]),
    ("geometry/models", "yrra_models", ["base", "plantools", "geometry", "app/core", "app/audio"]),
    ("geometry/anim", "yrra_anim", ["<geometry/models", "geometry/models"]),
    # The two bases form one layer: a behaviour releases the interactors it armed.
    ("behaviours/base", "yrra_behaviour_base",
     ["<geometry/anim", "geometry/anim", "plans/base"]),
    ("plans/base", "yrra_plan_base", ["<behaviours/base", "behaviours/base"]),
    ("scene", "yrra_scene", ["<plans/base", "plans/base"]),
    ("behaviours", "yrra_behaviours", ["<scene", "scene"]),
    ("plans", "yrra_plans", ["<behaviours", "behaviours"]),
    ("render", "yrra_render", ["<plans", "plans"]),
    ("frontend", "yrra_frontend", ["<render", "render"]),
    ("devtools", "yrra_devtools", ["<frontend", "frontend"]),
    ("app/shell", "yrra_shell", ["<devtools", "devtools"]),
    ("tools/writers", "yrra_writers", ["base", "plantools", "geometry", "app/core"]),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def expand(layers):
    """'<x' stands for everything x may use."""
    allowed = {}
    for folder, _, uses in layers:
        result = set()
        for use in uses:
            result |= allowed[use[1:]] if use.startswith("<") else {use}
        allowed[folder] = result | {folder}
    return allowed


def owner(path, folders):
    best = None
    for folder in folders:
        if path.startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    allowed = expand(LAYERS)
    folders = [folder for folder, _, _ in LAYERS]
    libraries = {folder: lib for folder, lib, _ in LAYERS}
    failures = []
    for folder in folders:
        directory = root / folder
        if not directory.is_dir():
            continue
        for file in sorted(directory.rglob("*")):
            if file.suffix not in (".cpp", ".h"):
                continue
            relative = file.relative_to(root).as_posix()
            if owner(relative, folders) != folder:
                continue  # a nested folder has its own row
            for number, line in enumerate(file.read_text(errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                target = owner(match.group(1), folders) if match else None
                if target and target not in allowed[folder]:
                    failures.append(f"{relative}:{number}: includes {match.group(1)}: {folder} may not use {target}")
        cmakelists = directory / "CMakeLists.txt"
        if cmakelists.is_file():
            text = "\n".join(l for l in cmakelists.read_text().splitlines() if not l.lstrip().startswith("#"))
            for other in folders:
                if other not in allowed[folder] and re.search(rf"(?<![\w-]){libraries[other]}(?![\w-])", text):
                    failures.append(f"{folder}/CMakeLists.txt: links {libraries[other]}: {folder} may not use {other}")
    for failure in failures:
        print(failure, file=sys.stderr)
    if failures:
        print(f"check_layers: {len(failures)} upward use(s)", file=sys.stderr)
        return 1
    print("check_layers: every subsystem uses only the layers below it")
    return 0


if __name__ == "__main__":
    sys.exit(main())
