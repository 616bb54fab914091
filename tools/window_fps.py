#!/usr/bin/env python3
"""Windowed frame rate of a scene under Xvfb at each quality level: runs the game in a window,
reads its telemetry and prints, per level, the median and minimum of the per-second frame rates
(after a warm-up) of each run, with triangles and draw calls per frame, the load average at the
start of the run, and the minimum and median of the runs' medians.
It also prints the CPU time the game's process spent per frame over the same seconds, on all its
threads (software GL rasterizes on threads of its own) and on its main thread: on a shared,
loaded machine a frame's wall time swings with the other work, its CPU time far less. The levels take turns, so a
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


def game_pid(prefs):
    """The game's process under xvfb-run: the one running exe with this run's store."""
    for d in os.listdir("/proc"):
        if not d.isdigit():
            continue
        try:
            with open(f"/proc/{d}/cmdline", "rb") as f:
                args = f.read().split(b"\0")
        except OSError:
            continue
        if args and args[0].decode(errors="replace") == exe and prefs.encode() in args:
            return int(d)
    return None


def cpu_ticks(pid):
    """Clock ticks of user and system time: all threads, and the main thread. None once it is gone."""
    def ticks(path):
        with open(path) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])  # utime, stime
    try:
        total = sum(ticks(f"/proc/{pid}/task/{t}/stat") for t in os.listdir(f"/proc/{pid}/task"))
        return total, ticks(f"/proc/{pid}/task/{pid}/stat")
    except (OSError, ValueError, IndexError):
        return None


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
    pid, start, end = None, None, None  # (cpu ticks, frame) when the measured seconds begin and end
    while proc.poll() is None and time.monotonic() < deadline:
        lines = read_telemetry(tel)
        if pid is None:
            pid = game_pid(prefs)
        if pid is not None and lines:
            now = (cpu_ticks(pid), lines[-1].get("frame", 0))
            if start is None and len(lines) >= warmup:
                start = now
            end = now
        if len(lines) >= warmup + seconds:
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
    cpu = None
    if start and end and start[0] and end[0] and end[1] > start[1]:
        per_frame = 1000.0 / os.sysconf("SC_CLK_TCK") / (end[1] - start[1])
        cpu = ((end[0][0] - start[0][0]) * per_frame, (end[0][1] - start[0][1]) * per_frame)
    return {"median": fps[len(fps) // 2], "min": fps[0], "seconds": len(fps), "load": load,
            "triangles": last.get("triangles", 0), "draws": last.get("drawCalls", 0), "cpu": cpu}


results = {level: [] for level in levels}
with tempfile.TemporaryDirectory() as tmp:
    for r in range(runs):
        for level in levels:
            res = run_once(tmp, level, r)
            if res is None:
                print(f"{scene} {level} run {r + 1}: no telemetry", flush=True)
                continue
            results[level].append(res)
            cpu = (f"; CPU {res['cpu'][0]:.1f} ms a frame, {res['cpu'][1]:.1f} ms of it the main thread"
                   if res["cpu"] else "")
            print(f"{scene} {level} run {r + 1}: median {res['median']:.1f} fps, min {res['min']:.1f} fps over "
                  f"{res['seconds']} s; {res['triangles']} triangles, {res['draws']} draws per frame; "
                  f"load {res['load']:.1f}{cpu}", flush=True)
for level in levels:
    meds = [r["median"] for r in results[level]]
    if len(meds) > 1:
        cpus = [r["cpu"][0] for r in results[level] if r["cpu"]]
        cpu = f"; CPU ms a frame median {statistics.median(cpus):.1f}" if cpus else ""
        print(f"{scene} {level}: {len(meds)} runs, median fps min {min(meds):.1f}, median "
              f"{statistics.median(meds):.1f}{cpu}")
