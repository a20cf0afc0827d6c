#!/usr/bin/env python3
"""Fails when two files of the program's shell (app/shell/) reach each other,
directly or around a circle.

Calls go one way: main, the run, its loop, the events and frames, the game's
systems. A file calls another's functions through its header, so the graph of
the shell's own includes (a header and its source taken as one unit) is the
graph of its calls; a lower unit that must tell a higher one something
returns it or sets it on the run's context. The check prints the units in an
order that has each one below those that use it.

Usage: check_shell_calls.py [source root]
"""
import pathlib
import re
import sys

CHECKED = "app/shell"
INCLUDE = re.compile(r'^\s*#\s*include\s+"app/shell/([A-Za-z0-9_]+)\.h"', re.M)


def graph(root):
    units = {}
    folder = root / CHECKED
    for file in sorted(folder.glob("*")):
        if file.suffix not in (".cpp", ".h"):
            continue
        unit = file.stem
        edges = units.setdefault(unit, set())
        for used in INCLUDE.findall(file.read_text(errors="replace")):
            if used != unit:
                edges.add(used)
    return units


def cycles(units):
    """Each strongly connected group of more than one unit (Tarjan)."""
    index = {}
    low = {}
    stack = []
    on_stack = set()
    groups = []
    counter = [0]

    def visit(unit):
        index[unit] = low[unit] = counter[0]
        counter[0] += 1
        stack.append(unit)
        on_stack.add(unit)
        for used in sorted(units.get(unit, ())):
            if used not in index:
                visit(used)
                low[unit] = min(low[unit], low[used])
            elif used in on_stack:
                low[unit] = min(low[unit], index[used])
        if low[unit] == index[unit]:
            group = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                group.append(top)
                if top == unit:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    sys.setrecursionlimit(10000)
    for unit in sorted(units):
        if unit not in index:
            visit(unit)
    return groups


def layers(units):
    """The units from the bottom up, each after everything it uses."""
    order = []
    placed = set()
    remaining = dict(units)
    while remaining:
        ready = sorted(u for u, used in remaining.items() if all(x in placed or x not in units for x in used))
        if not ready:
            break
        order.append(ready)
        placed.update(ready)
        for u in ready:
            del remaining[u]
    return order


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    units = graph(root)
    found = cycles(units)
    if found:
        for group in found:
            edges = [f"{a} -> {b}" for a in group for b in sorted(units[a]) if b in group]
            print(f"check_shell_calls: these units reach each other: {', '.join(group)} ({'; '.join(edges)})",
                  file=sys.stderr)
        return 1
    print("check_shell_calls: the shell's calls go one way; from the bottom up:")
    for level, group in enumerate(layers(units)):
        print(f"  {level}: {' '.join(group)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
