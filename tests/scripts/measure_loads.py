#!/usr/bin/env python3
"""Measures the batch of one match on the sample installation with one file
made costly, against the plain installation: status, CPU time (user and
system) and peak resident size of each run, quiet and beside busy loops, and
the bounds (the plain run's CPU + 0.5 s + 0.1 s a MB the case adds; its peak
+ 64 MB + 16 times those bytes). Not a test: the figures depend on the
machine. Prints a Markdown table.

  measure_loads.py BUILD_DIR [--runs N] [--busy N] [--loops N] [CASE...]

BUILD_DIR holds torvane_Yrra, tools/make_sample_install and the installed
files (cmake --install); --program PATH runs another build's program (a
sanitizer build's) in that installation. Without CASE, every case is
measured.
"""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SHELL_TESTS = os.path.join(HERE, "..", "app", "shell")
HOSTILE = os.path.join(SHELL_TESTS, "hostile_loads.py")
MULTIPLIED = os.path.join(SHELL_TESTS, "multiplied_names.py")

# Names whose 64-bit FNV-1a hashes (of their lower-case letters) share bits
# 6 to 17: a table hashed that way and indexed by those bits puts them all
# in one run of probes.
COLLIDER_C = r"""
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
int main(int argc, char** argv) {
    const char* prefix = argv[1];
    long want = atol(argv[2]);
    char name[64];
    uint64_t target = ~0ull;
    for (uint64_t i = 0; want > 0; ++i) {
        int n = snprintf(name, sizeof name, "%s%llx", prefix, (unsigned long long)i);
        uint64_t h = 0xcbf29ce484222325ull;
        for (int k = 0; k < n; ++k) {
            unsigned char c = (unsigned char)name[k];
            if (c >= 'A' && c <= 'Z') c += 32;
            h = (h ^ c) * 0x100000001b3ull;
        }
        uint64_t bits = (h >> 6) & 0xfff;
        if (target == ~0ull) target = bits;
        if (bits != target) continue;
        puts(name);
        --want;
    }
    return 0;
}
"""


def find(folder, name):
    """The file of that name in folder, whatever its letter case."""
    for entry in os.listdir(folder):
        if entry.lower() == name.lower():
            return os.path.join(folder, entry)
    raise SystemExit("no %s in %s" % (name, folder))


def append(path, data):
    with open(path, "ab") as f:
        f.write(data)


class Setup:
    def __init__(self, game, tools):
        self.game = game
        self.data = os.path.join(game, "Data")
        self.tools = tools

    def hostile(self, kind, path, size):
        subprocess.run([sys.executable, HOSTILE, kind, path, str(size)], check=True)

    def colliders(self, prefix, count):
        out = subprocess.run([self.tools["collider"], prefix, str(count)], check=True, capture_output=True)
        return out.stdout.decode().split()

    def first_team(self):
        with open(find(self.data, "teams.cat"), "rb") as f:
            lines = [l.strip() for l in f.read().split(b"\n") if l.strip() and not l.startswith(b"#")]
        return find(self.data, lines[0].decode())

    def materials(self):
        found = []
        for root, _, files in os.walk(os.path.join(self.data, "Models")):
            found += [os.path.join(root, f) for f in files if f.lower() == "awaykit.mat"]
        return found


# Each case changes the installation and gives the bytes it adds.
def material_names(size):
    def make(s):
        for path in s.materials():
            s.hostile("material-names", path, size)
        return size
    return make


def material_spellings(s):
    # One material of a megabyte named four ways by the away team: as it is,
    # through ./, through a link to its folder and by a hard link.
    for path in s.materials():
        s.hostile("material-names", path, 1000000)
        folder = os.path.dirname(path)
        os.symlink(".", os.path.join(folder, "kitlink"))
        os.link(path, os.path.join(folder, "HARDKIT.mat"))
    away = find(s.data, "AWAYS.TEM")
    with open(away, "rb") as f:
        text = f.read()
    spellings = [b"mat = AWAYKIT", b"mat = ./AWAYKIT", b"mat = kitlink/AWAYKIT", b"mat = HARDKIT"]
    parts = text.split(b"mat = AWAYKIT")
    out = parts[0]
    for i, part in enumerate(parts[1:]):
        out += spellings[i % len(spellings)] + part
    with open(away, "wb") as f:
        f.write(out)
    return 1000000


def ini(kind, size):
    def make(s):
        path = find(s.data, "quobe.ini")
        before = os.path.getsize(path)
        s.hostile(kind, path, size)
        return os.path.getsize(path) - before
    return make


def ini_duplicates(s):
    path = find(s.data, "quobe.ini")
    line = b"Difficulty=1\r\n"
    data = b"[Game]\r\n" + line * (512 * 1024 // len(line))
    append(path, data)
    return len(data)


def comments(name, size):
    def make(s):
        path = find(s.data, name)
        before = os.path.getsize(path)
        s.hostile("comments", path, size)
        return os.path.getsize(path) - before
    return make


def add_enumeration(s, block):
    """Puts block before the header's closing #endif; gives its bytes."""
    path = find(s.data, "EnumIDs.H")
    with open(path, "rb") as f:
        data = f.read()
    at = data.rindex(b"#endif")
    with open(path, "wb") as f:
        f.write(data[:at] + block + data[at:])
    return len(block)


def colliding_enum(count):
    def make(s):
        names = s.colliders("id_F_", count)
        block = b"enum HostileFnv\r\n{\r\n" + b"".join(b"    %s,\r\n" % n.encode() for n in names[:-1])
        block += b"    %s\r\n};\r\n\r\n" % names[-1].encode()
        return add_enumeration(s, block)
    return make


def colliding_sounds(count):
    def make(s):
        data = b"\r\n" + b"".join(b"%s 100 0 0\r\n" % n.encode() for n in s.colliders("F", count))
        append(find(s.data, "SndFiles.lst"), data)
        return len(data)
    return make


def sound_case_variants(s):
    # A sound of ten letters in 1,023 files whose names differ only in case,
    # named 8,000 times by those spellings.
    sounds = os.path.join(s.data, "Sounds")
    source = find(sounds, "Crowd.wav")
    base = "crowdnoise"
    variants = []
    for mask in range(1, 1024):
        variants.append("".join(c.upper() if mask >> i & 1 else c for i, c in enumerate(base)))
    for name in variants:
        os.link(source, os.path.join(sounds, name + ".wav"))
    data = b"\r\n" + b"".join(b"%s 100 0 0\r\n" % variants[i % 1023].encode() for i in range(8000))
    append(find(s.data, "SndFiles.lst"), data)
    return len(data)


def links(kind, count):
    def make(s):
        name = "AnimAssm.txt" if kind == "anim-links" else "teams.cat"
        folder = os.path.join(s.data, "AnimData") if kind == "anim-links" else s.data
        path = find(folder, name)
        before = os.path.getsize(path)
        s.hostile(kind, folder, count)
        return os.path.getsize(path) - before
    return make


def team_plan_names(s):
    path = s.first_team()
    before = os.path.getsize(path)
    # Thirty names a line.
    subprocess.run([sys.executable, MULTIPLIED, "repeated-plans", path, "1334"], check=True)
    return os.path.getsize(path) - before


def change_of_plan_names(s):
    # OffWing with behaviours of CHANGE_OF_PLAN statements naming plans no
    # object has: 1.8 MB of names.
    import struct
    sys.path.insert(0, SHELL_TESTS)
    import multiplied_names as plan
    path = find(os.path.join(s.data, "Plans"), "OffWing.pbn")
    with open(path, "rb") as f:
        data = f.read()
    (count,) = struct.unpack_from("<I", data)
    words = list(struct.unpack_from("<%dI" % count, data, 4))
    body, i = [], 0
    while i < len(words) and words[i + 1] != plan.END_PLAN:
        j = plan.skip(words, i)
        body += words[i:j]
        i = j
    change_of_plan, in_place, per_behaviour = 0x160000, 6, 18750
    made = 0
    for b in range(2):
        name = "hostile%d" % b
        body += [plan.INSTRUCTION, plan.DECLARE_BEHAVIOR, 2 + per_behaviour, in_place, plan.STRING]
        body += [ord(c) for c in name] + [0]
        for n in range(per_behaviour):
            target = "X%05d" % made
            made += 1
            body += [plan.INSTRUCTION, change_of_plan, 2, plan.STRING] + [ord(c) for c in target] + [0, 1]
    body += [plan.INSTRUCTION, plan.END_PLAN]
    out = struct.pack("<I%dI" % len(body), len(body), *body)
    with open(path, "wb") as f:
        f.write(out)
    return len(out) - len(data)


def hostile_file(kind, name, size):
    def make(s):
        path = find(s.data, name)
        before = os.path.getsize(path)
        s.hostile(kind, path, size)
        return os.path.getsize(path) - before
    return make


def info_names(size):
    # Lines of a name, a number and a text, each name its own.
    def make(s):
        lines, total, i = [], 0, 0
        while total < size:
            line = b"Hostile%07d 0 Message\r\n" % i
            lines.append(line)
            total += len(line)
            i += 1
        data = b"\r\n" + b"".join(lines)
        append(find(s.data, "InfoBTxt.LST"), data)
        return len(data)
    return make


def one_enumeration(count):
    def make(s):
        block = b"enum Single\r\n{\r\n" + b"".join(b"    id_S_%07d,\r\n" % i for i in range(count))
        return add_enumeration(s, block + b"};\r\n\r\n")
    return make


CASES = {
    "materials of 256 KB of distinct names": material_names(256 * 1024),
    "materials of 1 MB of distinct names": material_names(1000000),
    "a 1 MB material by four spellings (./, a folder link, a hard link)": material_spellings,
    "quobe.ini of 1 MiB: one long section, 4,080-byte keys": ini("ini-long-section", 1040000),
    "quobe.ini with 512 KB of one duplicated key": ini_duplicates,
    "quobe.ini of 1 MiB without [Keys]": ini("ini-without-keys", 1040000),
    "teams.cat of 64 MB of comments": comments("teams.cat", 64000000),
    "game.cfg of 60 MB of comments": comments("game.cfg", 60000000),
    "gauntlet.cfg of 60 MB of comments": comments("gauntlet.cfg", 60000000),
    "30,000 colliding names in an enumeration": colliding_enum(30000),
    "60,000 colliding names in an enumeration": colliding_enum(60000),
    "30,000 colliding names in the sound list": colliding_sounds(30000),
    "60,000 colliding names in the sound list": colliding_sounds(60000),
    "1,023 files of one sound in other cases, named 8,000 times": sound_case_variants,
    "26 links in AnimData, 3,000 files, 1,698 spellings": links("anim-links", 3000),
    "a team by 28 link spellings beside 30,000 files": links("team-links", 30000),
    "40,000 plan names in a team file": team_plan_names,
    "1.8 MB of CHANGE_OF_PLAN names in a plan": change_of_plan_names,
    "SndFiles.lst of 16 MB of names": hostile_file("sound-names", "SndFiles.lst", 16000000),
    "InfoBTxt.LST of 16 MB of distinct names": info_names(16000000),
    "InfoBTxt.LST of 16 MB of one-letter lines": hostile_file("info-letters", "InfoBTxt.LST", 16000000),
    "EnumIDs.H, four enumerations of 200,000 short names": hostile_file("short-enums", "EnumIDs.H", 200000),
    "EnumIDs.H, one enumeration of 400,000 names": one_enumeration(400000),
}


def run_once(game, program):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin")}
    for key in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
        if key in os.environ:
            env[key] = os.environ[key]
    with open(os.path.join(game, "err.txt"), "wb") as err:
        child = subprocess.Popen([program, "-sim", "0", "1", "1", "1", "one.csv"], cwd=game, env=env,
                                 stdout=subprocess.DEVNULL, stderr=err)
        _, status, usage = os.wait4(child.pid, 0)
    child.returncode = os.waitstatus_to_exitcode(status)
    with open(os.path.join(game, "err.txt"), "rb") as f:
        lines = [l for l in f.read().decode("latin-1").splitlines() if "damaged" in l or "refused" in l]
    return child.returncode, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0, lines[:1]


def measure(game, program, runs, busy, loops):
    figures = []
    for condition, count in (("quiet", runs), ("busy", busy)):
        hogs = []
        if condition == "busy":
            hogs = [subprocess.Popen(["yes"], stdout=subprocess.DEVNULL) for _ in range(loops)]
            time.sleep(0.5)
        try:
            for _ in range(count):
                figures.append((condition,) + run_once(game, program))
        finally:
            for hog in hogs:
                hog.send_signal(signal.SIGTERM)
                hog.wait()
    return figures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--busy", type=int, default=2)
    parser.add_argument("--loops", type=int, default=4)
    parser.add_argument("--program", help="another build's program, run in the installation instead")
    parser.add_argument("cases", nargs="*")
    args = parser.parse_intermixed_args()
    build = os.path.abspath(args.build)
    work = tempfile.mkdtemp(prefix="yrra-measure-")
    try:
        pristine = os.path.join(work, "pristine")
        subprocess.run([os.path.join(build, "tools", "make_sample_install"), pristine], check=True,
                       stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--install", build, "--prefix", pristine], check=True, stdout=subprocess.DEVNULL)
        program = os.path.join(pristine, "torvane_Yrra")
        if args.program:
            shutil.copy(args.program, program)
        # The first start writes the text cache; every case starts after it.
        run_once(pristine, program)
        collider = os.path.join(work, "collider")
        subprocess.run(["cc", "-O2", "-x", "c", "-", "-o", collider], input=COLLIDER_C.encode(), check=True)
        tools = {"collider": collider}

        plain = measure(pristine, program, args.runs, args.busy, args.loops)
        base = {}
        for condition in ("quiet", "busy"):
            rows = [f for f in plain if f[0] == condition]
            if rows:
                base[condition] = (max(f[2] for f in rows), max(f[3] for f in rows))
        print("| shape | status | CPU quiet / busy (s) | peak (MB) | CPU bound quiet / busy (s) | peak bound (MB) |")
        print("|---|---|---|---|---|---|")
        print("| the sample installation | %s | %s | %s | | |" % (
            " ".join(str(f[1]) for f in plain),
            " / ".join("%.2f-%.2f" % (min(f[2] for f in plain if f[0] == c), max(f[2] for f in plain if f[0] == c))
                       for c in base),
            "%.0f" % max(f[3] for f in plain)))
        sys.stdout.flush()
        for name, make in CASES.items():
            if args.cases and not any(c in name for c in args.cases):
                continue
            game = os.path.join(work, "case")
            shutil.rmtree(game, ignore_errors=True)
            shutil.copytree(pristine, game, symlinks=True)
            added = make(Setup(game, tools))
            figures = measure(game, os.path.join(game, "torvane_Yrra"), args.runs, args.busy, args.loops)
            mb = added / 1e6
            cpu = {c: [f[2] for f in figures if f[0] == c] for c in base}
            cpu_bound = {c: base[c][0] + 0.5 + 0.1 * mb for c in base}
            peak = max(f[3] for f in figures)
            peak_bound = max(b[1] for b in base.values()) + 64 + 16 * mb
            over = [c for c in base if cpu[c] and max(cpu[c]) > cpu_bound[c]]
            if peak > peak_bound:
                over.append("peak")
            statuses = sorted(set(f[1] for f in figures))
            said = next((f[4][0] for f in figures if f[4]), "")
            print("| %s (%d bytes) | %s%s | %s | %.0f | %s | %.0f |%s" % (
                name, added, "/".join(str(s) for s in statuses), " (flips)" if len(statuses) > 1 else "",
                " / ".join("%.2f-%.2f" % (min(cpu[c]), max(cpu[c])) for c in base if cpu[c]), peak,
                " / ".join("%.2f" % cpu_bound[c] for c in base), peak_bound,
                (" OVER: " + ", ".join(over)) if over else ""))
            if said:
                print("  " + name + ": " + said[:200], file=sys.stderr)
            sys.stdout.flush()
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
