#!/usr/bin/env python3
"""The door check fails on each kind of read planted outside the door, and
passes the same tree without them."""
import pathlib
import subprocess
import sys
import tempfile

script = pathlib.Path(sys.argv[1])
PLANTED = [
    'std::ifstream in(path);',
    'FILE* f = std::fopen(path.c_str(), "rb");',
    'const int fd = ::open(path.c_str(), O_RDONLY);',
    'SDL_IOStream* io = SDL_IOFromFile(path.c_str(), "rb");',
    'void* data = SDL_LoadFile(path.c_str(), &size);',
    'for (const auto& e : std::filesystem::directory_iterator(folder)) {}',
    'DIR* dir = opendir(folder.c_str());',
    'const auto size = std::filesystem::file_size(path);',
    'if (std::filesystem::exists(path)) {}',
    'struct stat st; ::stat(path.c_str(), &st);',
    'ReadWholeFile(path, text, 100);',
    'OpenRegularFile(path, 100, fd, size);',
    'file.Open(path.c_str(), FileStream::kRead);',
]
failures = []
with tempfile.TemporaryDirectory() as root:
    folder = pathlib.Path(root) / "scene"
    folder.mkdir()
    clean = folder / "Clean.cpp"
    clean.write_text('// std::ifstream in a comment\nconst char* k = "fopen(";\nstd::string open(int);\n')
    if subprocess.run([sys.executable, script, root], capture_output=True).returncode != 0:
        failures.append("a clean tree was refused")
    for line in PLANTED:
        planted = folder / "Planted.cpp"
        planted.write_text("void f() {\n    " + line + "\n}\n")
        run = subprocess.run([sys.executable, script, root], capture_output=True, text=True)
        if run.returncode != 1 or "scene/Planted.cpp:2:" not in run.stderr:
            failures.append("not caught: " + line)
        planted.unlink()
for failure in failures:
    print(failure, file=sys.stderr)
sys.exit(1 if failures else 0)
