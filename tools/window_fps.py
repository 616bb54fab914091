#!/usr/bin/env python3
"""Windowed frame rate of a scene under Xvfb at each quality level: runs the game in a window,
reads its telemetry and prints, per level, the median and minimum of the per-second frame rates
(after a warm-up) of each run, with triangles and draw calls per frame, the load average at the
start of the run, and the minimum and median of the runs' medians. The levels take turns, so a
change in the machine's load falls on every level alike.
"Menu" forces its own level whatever the setting says, so it runs once per round.
Usage: window_fps.py BUILD_DIR [SCENE] [SECONDS] [RUNS]"""
import json
import os
import signal
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

build = sys.argv[1]
scene = sys.argv[2] if len(sys.argv) > 2 else "Play"
seconds = int(sys.argv[3]) if len(sys.argv) > 3 else 20
runs = int(sys.argv[4]) if len(sys.argv) > 4 else 1
exe = os.path.join(build, "src", "eightway")
assets = os.path.join(build, "assets")
warmup = 5  # seconds of telemetry skipped: loading and the first frames' shader compiles
levels = ("Menu",) if scene == "Menu" else ("Low", "Medium", "High")


def read_telemetry(path):
    if not os.path.exists(path):
        return []
    with open(path) as f:
        out = []
        for line in f:
            try:
                out.append(json.loads(line))
            except json.JSONDecodeError:
                pass  # the line being written
        return out


def run_once(tmp, level, index):
    prefs = os.path.join(tmp, f"prefs-{level}-{index}.sqlite3")
    # The game makes its store (a file it did not make is set aside), then the level goes in.
    subprocess.run([exe, "--headless", "--no-sound", "--scene", scene, "--assets", assets, "--prefs", prefs,
                    "--frames", "1"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    db = sqlite3.connect(prefs)
    # A returning player: the privacy notice accepted (0: an int value), so it does not cover the menu.
    db.execute("INSERT OR REPLACE INTO prefs VALUES('Policy', 0, 1)")
    if level != "Menu":
        db.execute("INSERT OR REPLACE INTO prefs VALUES('Graphic', 2, ?)", (level,))  # 2: a string value
    db.commit()
    db.close()
    tel = os.path.join(tmp, f"tel-{level}-{index}.jsonl")
    # An advertisement pauses game time (and with it the telemetry): close it as a player does.
    script = os.path.join(tmp, "close-ads.txt")
    with open(script, "w") as f:
        f.write("close-ad 20\nclose-ad 5\n")
    load = os.getloadavg()[0]
    # Stopped by wall time, not a frame count: a slow frame rate must not make the run long.
    proc = subprocess.Popen(["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", exe, "--scene", scene, "--assets",
                             assets, "--prefs", prefs, "--no-sound", "--telemetry", tel, "--script", script],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    deadline = time.monotonic() + 600
    while proc.poll() is None and time.monotonic() < deadline:
        if len(read_telemetry(tel)) >= warmup + seconds:
            break
        time.sleep(0.5)
    if proc.poll() is None:
        os.killpg(proc.pid, signal.SIGTERM)
        try:
            proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()
    lines = read_telemetry(tel)[warmup:warmup + seconds]
    fps = sorted(1000.0 / l["frameMs"]["mean"] for l in lines if l.get("frameMs", {}).get("mean", 0) > 0)
    if not fps:
        return None
    last = lines[-1]
    return {"median": fps[len(fps) // 2], "min": fps[0], "seconds": len(fps), "load": load,
            "triangles": last.get("triangles", 0), "draws": last.get("drawCalls", 0)}


results = {level: [] for level in levels}
with tempfile.TemporaryDirectory() as tmp:
    for r in range(runs):
        for level in levels:
            res = run_once(tmp, level, r)
            if res is None:
                print(f"{scene} {level} run {r + 1}: no telemetry", flush=True)
                continue
            results[level].append(res)
            print(f"{scene} {level} run {r + 1}: median {res['median']:.1f} fps, min {res['min']:.1f} fps over "
                  f"{res['seconds']} s; {res['triangles']} triangles, {res['draws']} draws per frame; "
                  f"load {res['load']:.1f}", flush=True)
for level in levels:
    meds = [r["median"] for r in results[level]]
    if len(meds) > 1:
        print(f"{scene} {level}: {len(meds)} runs, median fps min {min(meds):.1f}, median "
              f"{statistics.median(meds):.1f}")
