#!/usr/bin/env python3
"""The Kubernetes Indexed Job's own command, taken from its manifest, run here
for each index with JOB_COMPLETION_INDEX set: each part is byte for byte the
part the README's command writes by hand, and yrra_stats joins them the same.
No cluster runs: the paths the manifest gives inside the pod are moved to
temporary folders, and the number of matches is made small.
  kube_job_test.py MANIFEST make_sample_install BUILD_DIR
Exit code 77 means skipped (no YAML reader for Python)."""
import os
import subprocess
import sys
import tempfile

try:
    import yaml
except ImportError:
    print("SKIP: python3-yaml is not installed, so the manifest cannot be read")
    sys.exit(77)

TASKS = 4
MATCHES = 10


def main():
    manifest, make_sample, build = sys.argv[1:4]
    with open(manifest, encoding="utf-8") as f:
        job = next(d for d in yaml.safe_load_all(f) if d and d.get("kind") == "Job")
    spec = job["spec"]
    failures = []
    if spec.get("completionMode") != "Indexed":
        failures.append("the Job is not Indexed")
    pod = spec["template"]["spec"]
    container = pod["containers"][0]
    command = container["command"] + container.get("args", [])
    env = {e["name"]: e.get("value") for e in container["env"]}
    mounts = {m["name"]: m["mountPath"] for m in container["volumeMounts"]}
    if mounts.get("game-data") != env["YRRA_DATA"]:
        failures.append("the game's volume is not mounted where the command reads it")
    if mounts.get("results") != env["YRRA_RESULTS"]:
        failures.append("the results volume is not mounted where the command writes")

    with tempfile.TemporaryDirectory(prefix="yrra-kube-") as tmp:
        data, program, hand = (os.path.join(tmp, d) for d in ("data", "program", "hand"))
        subprocess.run([make_sample, data], check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--install", build, "--prefix", program], check=True, stdout=subprocess.DEVNULL)
        # The image's folder holds the program; the installation holds the game.
        subprocess.run(["cmake", "--install", build, "--prefix", hand], check=True, stdout=subprocess.DEVNULL)
        subprocess.run([make_sample, hand], check=True, stdout=subprocess.DEVNULL)
        base = dict(os.environ, YRRA_MESSAGE_BOXES="stderr", SDL_AUDIO_DRIVER="dummy")
        base.update({k: v for k, v in env.items() if v is not None})
        base.update(YRRA_PROGRAM=program, YRRA_DATA=data, YRRA_RESULTS=os.path.join(tmp, "results"),
                    JOB_UID="uid-1", MATCHES_PER_TASK=str(MATCHES))
        pods, by_hand = [], []
        for t in range(TASKS):
            pod_env = dict(base, JOB_COMPLETION_INDEX=str(t), YRRA_WORK=os.path.join(tmp, f"work{t}"))
            pods.append(subprocess.Popen(command, env=pod_env))
            seed = int(env["FIRST_SEED"]) + t * MATCHES
            by_hand.append(subprocess.Popen(
                ["./torvane_Yrra", "-sim", env["HOME_TEAM"], env["AWAY_TEAM"], str(MATCHES), str(seed),
                 env["PLANS"], f"part-{t}.csv"], cwd=hand, env=base, stdout=subprocess.DEVNULL))
        for t, p in enumerate(pods):
            if p.wait(timeout=600) != 0:
                failures.append(f"index {t} ended with {p.returncode}")
        for p in by_hand:
            p.wait(timeout=600)
        results = os.path.join(tmp, "results", "uid-1")
        parts = [f"part-{t}.csv" for t in range(TASKS)]
        for part in parts:
            with open(os.path.join(results, part), "rb") as a, open(os.path.join(hand, part), "rb") as b:
                if a.read() != b.read():
                    failures.append(f"{part} differs from the same command run by hand")
        joined = [subprocess.run([os.path.join(program, "yrra_stats"), *parts], cwd=d, capture_output=True,
                                 text=True) for d in (results, hand)]
        if joined[0].returncode != 0 or joined[0].stdout != joined[1].stdout:
            failures.append("yrra_stats over the pods' parts differs from the parts by hand:\n"
                            + joined[0].stdout + joined[0].stderr + joined[1].stdout)
    for f in failures:
        print("FAIL:", f)
    if failures:
        return 1
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
