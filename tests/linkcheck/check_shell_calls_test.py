#!/usr/bin/env python3
"""The shell-calls check fails on two units that reach each other, directly
or around a circle, and passes a tree whose includes go one way."""
import pathlib
import subprocess
import sys
import tempfile

script = pathlib.Path(sys.argv[1])
ONE_WAY = {
    "main.cpp": ["Loop", "Events"],
    "Loop.h": [],
    "Loop.cpp": ["Loop", "Events"],
    "Events.h": ["Context"],
    "Events.cpp": ["Events", "Splash"],
    "Splash.cpp": ["Splash", "Context"],
    "Splash.h": [],
    "Context.h": [],
}
CIRCLES = [
    ("Events.cpp", "Loop", "Events, Loop"),             # the two call each other
    ("Splash.h", "Loop", "Events, Loop, Splash"),       # around a circle, through a header
]


def write(folder, files):
    for name, used in files.items():
        (folder / name).write_text("".join(f'#include "app/shell/{u}.h"\n' for u in used) + "int x;\n")


failures = []
with tempfile.TemporaryDirectory() as root:
    folder = pathlib.Path(root) / "app" / "shell"
    folder.mkdir(parents=True)
    write(folder, ONE_WAY)
    run = subprocess.run([sys.executable, script, root], capture_output=True, text=True)
    if run.returncode != 0:
        failures.append("a one-way tree was refused: " + run.stderr)
    for name, used, group in CIRCLES:
        files = dict(ONE_WAY)
        files[name] = files[name] + [used]
        write(folder, files)
        run = subprocess.run([sys.executable, script, root], capture_output=True, text=True)
        if run.returncode != 1 or group not in run.stderr:
            failures.append(f"not caught: {name} -> {used}: {run.stderr}")
        write(folder, ONE_WAY)
for failure in failures:
    print(failure, file=sys.stderr)
sys.exit(1 if failures else 0)
