#!/usr/bin/env python3
"""Runs the examples the README and the user pages quote with their output, and
fails where the program prints something else.

An example is a fenced block right after a line
    <!-- example checked in FOLDER -->
whose lines beginning with "$ " are commands and whose other lines are what
the command before them prints on standard output. The commands run one after
another with bash in FOLDER of a fresh clone-like folder whose
build/sample-install is a sample installation with the built programs
installed, in an environment with nothing but PATH (and the sanitizers'
options). A line that carries a time ("in 0.4 s", "ticks a second") is
compared up to its first time only.
  check_doc_examples.py SOURCE_DIR MAKE_SAMPLE_INSTALL BUILD_DIR
"""
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

MARKER = re.compile(r"^<!-- example checked in (\S+) -->$")
TIME = re.compile(r"\d+(?:\.\d+)? s\b|ticks a second|real time")


def examples(page):
    """(line, folder, [(command, [expected lines])]) of each marked block."""
    lines = page.read_text(encoding="utf-8").splitlines()
    for number, line in enumerate(lines):
        marker = MARKER.match(line)
        if not marker:
            continue
        if number + 1 >= len(lines) or not lines[number + 1].startswith("```"):
            raise SystemExit(f"{page}:{number + 1}: the marker is not followed by a fenced block")
        steps = []
        for text in lines[number + 2:]:
            if text.startswith("```"):
                break
            if text.startswith("$ "):
                steps.append((text[2:], []))
            elif not steps:
                raise SystemExit(f"{page}:{number + 1}: the block's output comes before any command")
            else:
                steps[-1][1].append(text)
        yield number + 1, marker.group(1), steps


def compared(line):
    time = TIME.search(line)
    return line[:time.start()] if time else line


def main():
    source, make_sample, build = (pathlib.Path(a) for a in sys.argv[1:4])
    pages = [source / "README.md"] + sorted((source / "docs").glob("*.md"))
    found = [(page, *example) for page in pages for example in examples(page)]
    if not found:
        print("no example is marked")
        return 1
    root = pathlib.Path(tempfile.mkdtemp(prefix="yrra-doc-examples-"))
    try:
        install = root / "build" / "sample-install"
        subprocess.run([str(make_sample), str(install)], check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--install", str(build), "--prefix", str(install)], check=True,
                       stdout=subprocess.DEVNULL)
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin")}
        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"):
            if name in os.environ:
                env[name] = os.environ[name]
        # Leaks of the system's libraries, as the program's other tests have them.
        suppressions = source / "tests" / "app" / "shell" / "lsan.supp"
        env["LSAN_OPTIONS"] = ":".join(filter(None, [f"suppressions={suppressions}", os.environ.get("LSAN_OPTIONS")]))
        faults = 0
        for page, line, folder, steps in found:
            where = f"{page.relative_to(source)}:{line}"
            for command, expected in steps:
                run = subprocess.run(["bash", "-c", command], cwd=root / folder, env=env, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, text=True, errors="replace", timeout=600)
                printed = run.stdout.splitlines()
                if [compared(l) for l in printed] == [compared(l) for l in expected]:
                    print(f"{where}: $ {command}: as quoted")
                    continue
                faults += 1
                print(f"{where}: $ {command}: prints other lines than the page quotes (status {run.returncode})")
                print("  quoted:\n" + "".join(f"    {l}\n" for l in expected), end="")
                print("  printed:\n" + "".join(f"    {l}\n" for l in printed), end="")
                if run.stderr:
                    print("  standard error:\n" + "".join(f"    {l}\n" for l in run.stderr.splitlines()[-10:]), end="")
        return 1 if faults else 0
    finally:
        shutil.rmtree(root, ignore_errors=True)


sys.exit(main())
