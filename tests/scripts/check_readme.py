#!/usr/bin/env python3
"""Checks that the README stays a guide and the user pages stay readable: the
README at most MAX_LINES lines with no table cell over MAX_CELL_WORDS words
(detail belongs on a page in docs/), and no paragraph of the README or of a
user page (docs/*.md but the developers' pages) over MAX_PARAGRAPH_WORDS words.
  check_readme.py README.md
Text over any limit ends it with 1, each fault named."""
import pathlib
import re
import sys

MAX_LINES = 250
MAX_CELL_WORDS = 80
MAX_PARAGRAPH_WORDS = 150
# Pages for developers: measurements and internals, read as references.
DEVELOPER_PAGES = {"batch-internals.md", "hostile-files-measured.md", "testing.md"}


def cells(row):
    # A table row's cells, split at the bars that are not escaped.
    return re.split(r"(?<!\\)\|", row.strip().strip("|"))


def paragraphs(lines):
    """(first line, words) of each paragraph: lines between blank lines, outside
    code blocks, tables, headings and comments; a list item starts one."""
    words, start, fenced = [], 0, False
    for number, line in enumerate(lines, 1):
        text = line.strip()
        if line.startswith("```"):
            fenced = not fenced
        ends = fenced or line.startswith("```") or not text or text[0] in "#|" or text.startswith("<!--")
        if ends or re.match(r"\s*([-*+]|\d+\.)\s", line):
            if words:
                yield start, words
            words = []
            if ends:
                continue
        if not words:
            start = number
        words += text.split()
    if words:
        yield start, words


def check(path, lines, faults, readme):
    if readme and len(lines) > MAX_LINES:
        faults.append(f"{path}: {len(lines)} lines, expected at most {MAX_LINES}")
    fenced = False
    for number, line in enumerate(lines, 1):
        if line.startswith("```"):
            fenced = not fenced
        if not readme or fenced or not line.lstrip().startswith("|"):
            continue
        for cell in cells(line):
            words = len(cell.split())
            if words > MAX_CELL_WORDS:
                faults.append(f"{path}:{number}: a table cell of {words} words, expected at most "
                              f"{MAX_CELL_WORDS}: \"{' '.join(cell.split()[:8])} ...\"")
    for number, words in paragraphs(lines):
        if len(words) > MAX_PARAGRAPH_WORDS:
            faults.append(f"{path}:{number}: a paragraph of {len(words)} words, expected at most "
                          f"{MAX_PARAGRAPH_WORDS}: \"{' '.join(words[:8])} ...\"")


def main():
    readme = pathlib.Path(sys.argv[1])
    pages = [readme] + sorted(p for p in (readme.parent / "docs").glob("*.md") if p.name not in DEVELOPER_PAGES)
    faults = []
    for page in pages:
        check(page, page.read_text(encoding="utf-8").splitlines(), faults, page == readme)
    for fault in faults:
        print(fault)
    if not faults:
        print(f"{readme} and {len(pages) - 1} user pages: no table cell over {MAX_CELL_WORDS} words, "
              f"no paragraph over {MAX_PARAGRAPH_WORDS}")
    return 1 if faults else 0


sys.exit(main())
