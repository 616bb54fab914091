#!/usr/bin/env python3
"""Longest frame at a chunk change: drives "Play" through the sensor to the next chunk and reads
the telemetry. Prints, per run, the longest frame from 6 s of game time on (the change and the
drive after it), the steady frame (the median of the last three seconds' longest frames) and the
difference, the hitch the change itself adds.
Usage: tools/chunk_hitch.py BUILD LABEL RUNS [--level Low|Medium|High] [game options, e.g. --headless]
Windowed runs go under Xvfb: xvfb-run -a -s "-screen 0 1280x720x24" tools/chunk_hitch.py ..."""
import json, os, sqlite3, statistics, subprocess, sys, tempfile

build, label, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
extra = sys.argv[4:]
level = None
if "--level" in extra:
    i = extra.index("--level")
    level = extra[i + 1]
    del extra[i:i + 2]
exe, assets = f"{build}/src/eightway", f"{build}/assets"
SCRIPT = "wait 3\nclose-ad 1\nwait 1\nteleport Player Sensor\nwait 1.5\nclick Continue\nclose-ad 2\nwait 5\nquit\n"

longest, hitch = [], []
with tempfile.TemporaryDirectory() as tmp:
    script = os.path.join(tmp, "chunk.script")
    with open(script, "w") as f:
        f.write(SCRIPT)
    for i in range(runs):
        prefs, tel = os.path.join(tmp, f"p-{i}.sqlite3"), os.path.join(tmp, f"t-{i}.jsonl")
        if level:
            # The game makes its store first (a file it did not make is set aside), then the level goes in.
            subprocess.run([exe, "--headless", "--no-sound", "--scene", "Play", "--assets", assets, "--prefs",
                            prefs, "--frames", "1"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            db = sqlite3.connect(prefs)
            db.execute("INSERT OR REPLACE INTO prefs VALUES('Graphic', 2, ?)", (level,))  # 2: a string
            db.commit()
            db.close()
        cmd = [exe, "--assets", assets, "--prefs", prefs, "--no-sound", "--scene", "Play", "--script", script,
               "--telemetry", tel] + extra
        subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=400)
        lines = [json.loads(l) for l in open(tel)]
        win = [l["frameMs"]["max"] for l in lines if l["time"] >= 6.0]
        steady = statistics.median(win[-3:])
        longest.append(max(win))
        hitch.append(max(win) - steady)
        print(f"{label} run {i}: longest frame {max(win):.2f} ms, steady {steady:.2f} ms, hitch "
              f"{max(win) - steady:.2f} ms, player x at end {lines[-1]['player'][0]:.0f}", flush=True)
print(f"{label}: longest min {min(longest):.2f} median {statistics.median(longest):.2f} ms; hitch min "
      f"{min(hitch):.2f} median {statistics.median(hitch):.2f} ms  load {os.getloadavg()[0]:.2f}", flush=True)
