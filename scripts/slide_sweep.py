#!/usr/bin/env python3
"""The slide race's long sweep: every race ends within 100 s of START.

Plays the race through the application itself (headless, --seed, --fps, --frame-jitter, an input
script) for many seeds, flick moments, both walls, steered and unsteered flights and a passive
ride, and reads the scene dump 100 s after START: the finish card shown or the race-over scene
loaded is an ended race; anything else is stuck. Prints the figures and exits 1 on any stuck race.

    scripts/slide_sweep.py [--build DIR] [--seeds N] [--jobs N]
"""
import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

REF_W = 1080  # input scripts speak in a 1080-wide reference space
DRAG = 1.2  # screen widths a second: rolls up the wall without a shoot-out
FLICK = 4.0  # screen widths a second: over the wall
LIMIT = 100.0  # seconds after START


def script(moment, right, steer, fps):
    """START, ride `moment` s, drag 0.9 widths up one wall, flick, steer 3 s, let go, wait."""
    side = 1 if right else -1
    x = 540.0
    lines = ["wait 0.5", "press StartTheGame"]
    if moment is None:
        lines.append(f"wait {LIMIT}")
        return "\n".join(lines) + "\n"
    lines += [f"wait {moment}", f"down {x:.1f} 1300", "frames 1"]
    ridden = 0.0
    step = DRAG * REF_W / fps
    while ridden < 0.9 * REF_W:
        x += side * step
        ridden += step
        lines += [f"move {x:.1f} 1300", "frames 1"]
    x += side * FLICK * REF_W / fps
    lines += [f"move {x:.1f} 1300", "frames 1"]
    for _ in range(int(3 * fps)):
        x += side * steer * REF_W / fps
        lines += [f"move {x:.1f} 1300", "frames 1"]
    lines += [f"up {x:.1f} 1300", f"wait {LIMIT - moment - 0.75 - 3.1:.2f}"]
    return "\n".join(lines) + "\n"


def run(exe, case):
    seed, fps, jitter, moment, right, steer = case
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "in.txt")
        with open(path, "w") as f:
            f.write(script(moment, right, steer, fps))
        cmd = [exe, "--headless", "--scene", "RaveluneScene", "--seed", str(seed), "--fps", str(fps),
               "--input", path, "--dump-scene", "--data-dir", os.path.join(d, "data")]
        if jitter:
            cmd += ["--frame-jitter", jitter]
        p = subprocess.run(cmd, capture_output=True, text=True, timeout=600)
        if p.returncode != 0:
            return case, "error", p.stderr[-400:]
        dump = json.loads(p.stdout)
        flew = "right" in p.stderr.split() or "left" in p.stderr.split()
        if dump["scene"] == "SampleScene":
            return case, "race over", flew
        shown = any(o["name"] == "FinishedPos" and o["own_active"] for o in dump["objects"])
        return case, "finished" if shown else "stuck", flew


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "build", "ci"))
    ap.add_argument("--seeds", type=int, default=4)
    ap.add_argument("--jobs", type=int, default=4)
    a = ap.parse_args()
    exe = os.path.join(a.build, "app", "playbox")
    if not os.access(exe, os.X_OK):
        sys.exit(f"slide_sweep: build {exe} first")
    modes = [(60, None), (20, None), (60, "0..30")]
    moments = [2.0 + 6.0 * i for i in range(12)] + [64.0, 66.0, 67.0]
    cases = []
    for seed in range(1, a.seeds + 1):
        for fps, jitter in modes:
            cases.append((seed, fps, jitter, None, True, 0.0))
            for m in moments:
                for right in (True, False):
                    for steer in (0.0, 0.25, -0.25):
                        cases.append((seed, fps, jitter, m, right, steer))
    tally = {}
    stuck = []
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        for case, outcome, extra in pool.map(lambda c: run(exe, c), cases):
            mode = f"{case[1]} fps" + (f" jitter {case[2]} ms" if case[2] else "")
            key = (mode, outcome)
            tally[key] = tally.get(key, 0) + 1
            if outcome in ("stuck", "error"):
                stuck.append((case, outcome, extra))
            elif extra:
                tally[(mode, "flew")] = tally.get((mode, "flew"), 0) + 1
    print(f"{len(cases)} races, {a.seeds} seeds, {len(moments)} flick moments x 2 walls x 3 steers + a passive ride")
    for mode in sorted({k[0] for k in tally}):
        row = ", ".join(f"{o} {tally.get((mode, o), 0)}" for o in ("finished", "race over", "stuck", "error", "flew"))
        print(f"  {mode}: {row}")
    for case, outcome, extra in stuck:
        print(f"  {outcome}: seed {case[0]} {case[1]} fps jitter {case[2]} flick {case[3]} "
              f"{'right' if case[4] else 'left'} steer {case[5]} {extra if outcome == 'error' else ''}")
    sys.exit(1 if stuck else 0)


if __name__ == "__main__":
    main()
