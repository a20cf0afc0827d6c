#!/usr/bin/env python3
"""Checks that the README stays a guide: at most MAX_LINES lines, and no table
cell over MAX_CELL_WORDS words (detail belongs on a page in docs/).
  check_readme.py README.md
A README over either limit ends it with 1, each fault named."""
import re
import sys

MAX_LINES = 250
MAX_CELL_WORDS = 80


def cells(row):
    # A table row's cells, split at the bars that are not escaped.
    return re.split(r"(?<!\\)\|", row.strip().strip("|"))


def main():
    path = sys.argv[1]
    with open(path, encoding="utf-8") as readme:
        lines = readme.read().splitlines()
    faults = []
    if len(lines) > MAX_LINES:
        faults.append(f"{path}: {len(lines)} lines, expected at most {MAX_LINES}")
    fenced = False
    for number, line in enumerate(lines, 1):
        if line.startswith("```"):
            fenced = not fenced
        if fenced or not line.lstrip().startswith("|"):
            continue
        for cell in cells(line):
            words = len(cell.split())
            if words > MAX_CELL_WORDS:
                faults.append(f"{path}:{number}: a table cell of {words} words, expected at most "
                              f"{MAX_CELL_WORDS}: \"{' '.join(cell.split()[:8])} ...\"")
    for fault in faults:
        print(fault)
    if not faults:
        print(f"{path}: {len(lines)} lines, no table cell over {MAX_CELL_WORDS} words")
    return 1 if faults else 0


sys.exit(main())
