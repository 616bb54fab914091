#!/usr/bin/env python3
"""Windowed frame rate of a scene under Xvfb at each quality level: runs the game in a window,
reads its telemetry and prints the median and minimum of the per-second frame rates (after a
warm-up), with triangles and draw calls per frame.
Usage: window_fps.py BUILD_DIR [SCENE] [SECONDS]"""
import json
import os
import sqlite3
import subprocess
import sys
import tempfile

build = sys.argv[1]
scene = sys.argv[2] if len(sys.argv) > 2 else "Play"
seconds = int(sys.argv[3]) if len(sys.argv) > 3 else 20
exe = os.path.join(build, "src", "eightway")
assets = os.path.join(build, "assets")

with tempfile.TemporaryDirectory() as tmp:
    for level in ("Low", "Medium", "High"):
        prefs = os.path.join(tmp, f"prefs-{level}.sqlite3")
        # The game makes its store (a file it did not make is set aside), then the level goes in.
        subprocess.run([exe, "--headless", "--no-sound", "--scene", scene, "--assets", assets, "--prefs", prefs,
                        "--frames", "1"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        db = sqlite3.connect(prefs)
        db.execute("INSERT OR REPLACE INTO prefs VALUES('Graphic', 2, ?)", (level,))  # 2: a string value
        db.commit()
        db.close()
        tel = os.path.join(tmp, f"tel-{level}.jsonl")
        frames = 60 * (seconds + 5)
        subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", exe, "--scene", scene, "--assets", assets,
                        "--prefs", prefs, "--no-sound", "--frames", str(frames), "--telemetry", tel],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60 * 30, check=False)
        lines = []
        if os.path.exists(tel):
            with open(tel) as f:
                lines = [json.loads(l) for l in f if l.strip()]
        lines = lines[5:]  # loading and the first frames' shader compiles
        fps = sorted(1000.0 / l["frameMs"]["mean"] for l in lines if l.get("frameMs", {}).get("mean", 0) > 0)
        if not fps:
            print(f"{scene} {level}: no telemetry")
            continue
        last = lines[-1]
        print(f"{scene} {level}: median {fps[len(fps) // 2]:.1f} fps, min {fps[0]:.1f} fps over {len(fps)} s of game time; "
              f"{last.get('triangles', 0)} triangles, {last.get('drawCalls', 0)} draws per frame")
