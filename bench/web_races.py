#!/usr/bin/env python3
"""The same seed, the same race, in the browser and natively, for a long
time: rides seeds with the autopilot for --minutes of game time at each
frame rate, natively (--jobs processes at once) and in headless Chromium
(one page, one race after the other), and compares every run's distance,
score and item sections and the physics digest of every step.

  bench/web_races.py [--web build-web/web] [--binary build/pedalrush]
                     [--seeds 1-20] [--fps 60,30] [--minutes 20] [--jobs 6]

Exits with 0 when every race matched. A nightly check, not part of CI (the
smoke test compares three seeds over a minute).
"""
import argparse
import concurrent.futures
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import races  # noqa: E402
import smoke  # noqa: E402


def parse_seeds(text):
    seeds = []
    for part in text.split(","):
        lo, _, hi = part.partition("-")
        seeds += list(range(int(lo), int(hi or lo) + 1))
    return seeds


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--web", default="build-web/web")
    ap.add_argument("--binary", default="build/pedalrush")
    ap.add_argument("--seeds", default="1-20")
    ap.add_argument("--fps", default="60,30")
    ap.add_argument("--minutes", type=float, default=20)
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--chromium", default=shutil.which("chromium") or "chromium")
    opt = ap.parse_args()
    seeds = parse_seeds(opt.seeds)
    rates = [int(f) for f in opt.fps.split(",")]
    cases = [(s, f, int(opt.minutes * 60 * f)) for f in rates for s in seeds]
    start = time.monotonic()

    # The browser first: its pipe must be set up before other processes start.
    work = tempfile.mkdtemp(prefix="pedalrush-web-races-")
    httpd = smoke.serve(opt.web)
    base = f"http://127.0.0.1:{httpd.server_address[1]}/index.html"
    b = smoke.Browser(opt.chromium, work)
    bad = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=opt.jobs) as pool:
        native = {c: pool.submit(races.native_race, opt.binary, *c) for c in cases}
        try:
            target = [t for t in b.send("Target.getTargets", session=False)["targetInfos"] if t["type"] == "page"][0]
            b.session = b.send("Target.attachToTarget", {"targetId": target["targetId"], "flatten": True},
                               session=False)["sessionId"]
            for m in ("Page.enable", "Runtime.enable"):
                b.send(m)
            for c in cases:
                seed, fps, frames = c
                got = races.web_race(b, base, seed, fps, frames, smoke.open_page, timeout=3600)
                want = native[c].result()
                same = got == want
                bad += not same
                print(f"{'same' if same else 'DIFFERENT'} seed {seed} at {fps} fps, {frames} frames: "
                      f"web {races.describe(got)}" + ("" if same else f"; native {races.describe(want)}"),
                      flush=True)
        finally:
            b.close()
            httpd.shutdown()
            shutil.rmtree(work, ignore_errors=True)
    print(f"{len(cases) - bad} of {len(cases)} races the same in {time.monotonic() - start:.0f} s")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
