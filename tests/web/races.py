"""Seeded autoplay races in the browser and natively, for the smoke test and
the long bench (bench/web_races.py). A race is summed up by its runs
(distance, score, item sections) and the physics digest of every step of
every world: two races with the same summary rode the same bodies bit for bit.

In the browser the race runs --headless, which goes as fast as it can
instead of at the screen's pace; its documents folder is a fresh one with
the frame rate's fps.txt, as natively.
"""
import json
import os
import subprocess
import tempfile

CLOCK = "2026-12-20T12:00:00"


def race_args(seed, frames):
    return ["--headless", "--seed", str(seed), "--clock", CLOCK, "--scene", "Game", "--autoplay",
            "--frames", str(frames)]


def summary(report):
    runs = [(r["distance"], r["score"], tuple(r["item_sections"])) for r in report.get("runs", [])]
    return {"runs": runs, "digest": report.get("physics_digest"), "fps": report.get("fps")}


def native_race(binary, seed, fps, frames, timeout=1800):
    with tempfile.TemporaryDirectory(prefix="pedalrush-race-") as work:
        data = os.path.join(work, "data")
        os.makedirs(data)
        with open(os.path.join(data, "fps.txt"), "w") as f:
            f.write(str(fps))
        report = os.path.join(work, "report.json")
        subprocess.run([binary, "--data-dir", data, "--report", report] + race_args(seed, frames), check=True,
                       timeout=timeout, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(report) as f:
            return summary(json.load(f))


def web_race(b, base, seed, fps, frames, open_page, timeout=1800):
    """b is a smoke.Browser attached to a page; open_page(b, url) loads it."""
    from urllib.parse import quote
    setup = ("window.pedalrushBeforeStart = [function (FS) { FS.mkdirTree('/tmp/race'); "
             f"FS.writeFile('/tmp/race/fps.txt', '{fps}'); }}];")
    script = b.send("Page.addScriptToEvaluateOnNewDocument", {"source": setup})["identifier"]
    try:
        args = ["--data-dir", "/tmp/race", "--report", "/tmp/race/report.json"] + race_args(seed, frames)
        open_page(b, base + "?args=" + quote(" ".join(args)))
        b.wait_for("Module.exitCode !== undefined", timeout, f"the race of seed {seed} at {fps} fps to end")
        report = b.eval("FS.readFile('/tmp/race/report.json', {encoding: 'utf8'})", timeout=60)
    finally:
        b.send("Page.removeScriptToEvaluateOnNewDocument", {"identifier": script})
    return summary(json.loads(report))


def describe(s):
    runs = ", ".join(f"{d} m / {p}" for d, p, _ in s["runs"][:3]) + (" ..." if len(s["runs"]) > 3 else "")
    return f"{runs} digest {s['digest']}"
