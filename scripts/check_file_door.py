#!/usr/bin/env python3
"""Fails when code of the program opens, reads, lists or looks up a file
anywhere but in the door to the installation (base/InstallDoor.cpp).

Every read of an installation or pack file goes through the door, which finds
the name case-blind from an index of its folder, reads a file once a run
whatever its name and opens the load's budget for its bytes. A loader that
opened a file itself would go around all three.

Outside the door, only the places listed in ALLOWED may use these calls, each
with its reason: the program's own writers, its /proc readers and the plan
tools' command line. tests/, tools/ and bench/ are not the program and are not
checked.

Usage: check_file_door.py [source root]
"""
import pathlib
import re
import sys

# The folders of the program's code.
CHECKED = ["base", "plantools", "geometry", "app", "behaviours", "plans", "scene", "render", "frontend",
           "devtools"]

# Calls that open, read, list or look up a file by its name.
FORBIDDEN = [
    (re.compile(r"::open(?:at)?\s*\(|\bopen(?:at)?\s*\([^;]*\bO_[A-Z]+"), "open()"),
    (re.compile(r"\bfopen\s*\("), "fopen()"),
    (re.compile(r"\b(?:std::)?[io]?fstream\b|\bifstream\b"), "a file stream"),
    (re.compile(r"\bSDL_IOFromFile\b"), "SDL_IOFromFile"),
    (re.compile(r"\bSDL_LoadFile\b"), "SDL_LoadFile"),
    (re.compile(r"\b(?:recursive_)?directory_iterator\b"), "a folder listing"),
    (re.compile(r"\b(?:opendir|readdir|scandir|glob)\s*\("), "a folder listing"),
    (re.compile(r"\bfile_size\s*\("), "file_size()"),
    (re.compile(r"\b(?:is_regular_file|is_directory|exists|status|symlink_status)\s*\("), "a file lookup"),
    (re.compile(r"(?<![\w.>])(?:::)?l?stat\s*\("), "stat()"),
    (re.compile(r"\bReadWholeFile\b"), "ReadWholeFile"),
    (re.compile(r"\bOpenRegularFile\b"), "OpenRegularFile"),
    (re.compile(r"\bmmap\s*\("), "mmap()"),
    (re.compile(r"\b(?:freopen|access|realpath|canonical|weakly_canonical)\s*\("), "a file lookup"),
    (re.compile(r"\b(?:SDL_LoadBMP|SDL_LoadWAV|stbi_load|stbi_info|stbi_load_from_file)\b|_init_file\w*\s*\("),
     "a library's own file read"),
    (re.compile(r"FileStream::kRead\b"), "a FileStream opened for reading outside a load"),
]

# file -> why it may use them. Keep it short: each line is a place the door
# does not reach, said with its reason.
ALLOWED = {
    # The door itself, and the open and read it is made of.
    "base/InstallDoor.cpp": "the door",
    "base/WholeFile.h": "the checked open and whole read the door is made of",
    # The program's own writers: they write, and tell the door what they wrote.
    "app/core/FileSystem.cpp": "the writers of settings, saves and career (through a temporary file)",
    "app/core/FileStream.cpp": "the stream writer (kCreate, kUpdate); its reads go through the door",
    "app/core/BoundedWriter.cpp": "the writer of the text cache and the plan fixes",
    "app/shell/SimTable.cpp": "the batch's table of results (a CSV it appends to)",
    # Reads that are not of the installation.
    "app/shell/StopWatchdog.cpp": "/proc/self/task, the process's own threads",
    "app/shell/main.cpp": "/dev/null held open for the standard streams",
    "app/shell/Events.cpp": "/proc/self/status, the process's own capabilities",
    "app/stats/cli/yrra_stats.cpp": "the statistics' command line: the tables its user names, not the installation",
    "plantools/cli/ortex.cpp": "the plan tools' command line: the files its user names, not the installation",
    # A reader whose parse loops open the budget themselves: what an object
    # block loads is charged to its own files, not to the block's.
    "scene/GameConfig.cpp": "ConfigFile, read through the door; its readers budget each parse loop",
}

COMMENT = re.compile(r"//.*$")
STRING = re.compile(r'"(?:\\.|[^"\\])*"')


def violations(root):
    found = []
    for folder in CHECKED:
        directory = root / folder
        if not directory.is_dir():
            continue
        for file in sorted(directory.rglob("*")):
            if file.suffix not in (".cpp", ".h"):
                continue
            relative = file.relative_to(root).as_posix()
            if relative in ALLOWED:
                continue
            for number, line in enumerate(file.read_text(errors="replace").splitlines(), 1):
                code = COMMENT.sub("", STRING.sub('""', line))
                if code.lstrip().startswith("*") or code.lstrip().startswith("#include"):
                    continue
                for pattern, what in FORBIDDEN:
                    if pattern.search(code):
                        found.append(f"{relative}:{number}: {what} outside the door: {line.strip()}")
                        break
    return found


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    found = violations(root)
    for line in found:
        print(line, file=sys.stderr)
    if found:
        print(f"check_file_door: {len(found)} file access(es) outside base/InstallDoor.cpp", file=sys.stderr)
        return 1
    print("check_file_door: every file of the installation is read through the door")
    return 0


if __name__ == "__main__":
    sys.exit(main())
