#!/usr/bin/env python3
"""How smoothly a race starts in the browser on a slow phone, and how soon a
phone on a fast 4G line sees the first frame: headless Chromium at the
phone's size, the CPU slowed --cpu times over the DevTools protocol.

  bench/web_race_start.py [--web build-web/web] [--cpu 4] [--trials 3]
                          [--network fast4g|none] [--only race-start|first-frame]

Race start: from the tap on PLAY until four seconds into the race, every
screen refresh's gap is recorded on the page; the longest is what a player
sees as a freeze (the race music is fetched and decoded meanwhile, as it is
first played). First frame: a fresh profile loads the page over the
emulated line (DevTools network emulation: 9 Mbit/s down, 1.5 up, 170 ms
latency, as Lighthouse's fast 4G) and the page tells when it drew, and
when the pictures that come after it were in.
Prints one line per trial and the worst; exits 0 (a measurement, not a check).
"""
import argparse
import json
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import smoke  # noqa: E402

FAST_4G = {"offline": False, "latency": 170, "downloadThroughput": 9 * 1024 * 1024 / 8,
           "uploadThroughput": 1.5 * 1024 * 1024 / 8}
GAPS = ("(() => { window.gaps = []; let last = performance.now();"
        "(function f(t) { gaps.push([t, t - last]); last = t; requestAnimationFrame(f); })(last); })()")


def attach(b):
    target = [t for t in b.send("Target.getTargets", session=False)["targetInfos"] if t["type"] == "page"][0]
    b.session = b.send("Target.attachToTarget", {"targetId": target["targetId"], "flatten": True},
                       session=False)["sessionId"]
    for m in ("Page.enable", "Runtime.enable", "Network.enable"):
        b.send(m)
    b.send("Emulation.setDeviceMetricsOverride", smoke.PHONE)
    b.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})


def race_start(b, base, cpu):
    live = smoke.game_url(base, ["--clock", smoke.CLOCK])
    smoke.open_page(b, live)
    b.wait_for("UTF8ToString(Module._pedalrush_scene()) === 'Title'", 60, "the title scene")
    b.pump(1.5)
    b.send("Emulation.setCPUThrottlingRate", {"rate": cpu})
    try:
        b.pump(1)
        # The menu opens as the smoke test opens it; the gaps count from PLAY.
        smoke.tap(b, 320, 550)
        b.pump(1.5)
        for _ in range(2):
            smoke.key(b, "Escape", 27)
            b.pump(0.8)
        smoke.tap(b, 320 + 115, 480 + 80)  # "Keep playing" on the quit question
        b.pump(0.8)
        b.eval(GAPS)
        t0 = b.eval("performance.now()")
        smoke.tap(b, 320, 866)
        b.wait_for("UTF8ToString(Module._pedalrush_scene()) === 'Game'", 30, "the race")
        b.pump(4)
        gaps = b.eval("gaps")
        decodes = b.eval("Module.musicDecodes || 0")
    finally:
        b.send("Emulation.setCPUThrottlingRate", {"rate": 1})
    gaps = [g for t, g in gaps if t >= t0][1:]
    gaps.sort(reverse=True)
    return {"longest_ms": round(gaps[0], 1), "next_ms": [round(g, 1) for g in gaps[1:4]], "refreshes": len(gaps),
            "decoded_by_browser": decodes}


def first_frame(b, base, network):
    b.send("Network.clearBrowserCache")
    b.send("Network.setCacheDisabled", {"cacheDisabled": True})
    b.send("Storage.clearDataForOrigin", {"origin": base.rsplit("/", 1)[0], "storageTypes": "all"})
    if network:
        b.send("Network.emulateNetworkConditions", network)
    try:
        smoke.open_page(b, smoke.game_url(base, ["--clock", smoke.CLOCK]))
        # What the line carried before the frame, file by file (bytes as sent).
        before = b.eval("Object.fromEntries(performance.getEntriesByType('resource')"
                        ".filter(e => e.responseEnd <= Module.firstFrameMs)"
                        ".map(e => [e.name.split('/').pop().split('?')[0], e.encodedBodySize]))")
        # The pictures the title does not show, and the whole font, after it.
        late = b.wait_for("Module.late.doneMs", 60, "the late pictures")
        return round(b.eval("Module.firstFrameMs")), before, round(late)
    finally:
        b.send("Network.emulateNetworkConditions", {"offline": False, "latency": 0, "downloadThroughput": -1,
                                                    "uploadThroughput": -1})
        b.send("Network.setCacheDisabled", {"cacheDisabled": False})


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--web", default="build-web/web")
    ap.add_argument("--cpu", type=float, default=4)
    ap.add_argument("--trials", type=int, default=3)
    ap.add_argument("--network", choices=("fast4g", "none"), default="fast4g")
    ap.add_argument("--only", choices=("race-start", "first-frame"))
    ap.add_argument("--chromium", default=shutil.which("chromium") or "chromium")
    opt = ap.parse_args()
    work = tempfile.mkdtemp(prefix="pedalrush-start-")
    httpd = smoke.serve(opt.web)
    base = f"http://127.0.0.1:{httpd.server_address[1]}/index.html"
    b = smoke.Browser(opt.chromium, work)
    out = {"race_start": [], "first_frame_ms": [], "late_ms": []}
    try:
        attach(b)
        for i in range(opt.trials if opt.only != "first-frame" else 0):
            r = race_start(b, base, opt.cpu)
            out["race_start"].append(r)
            print(f"race start at {opt.cpu:g}x CPU, trial {i + 1}: longest gap {r['longest_ms']} ms, "
                  f"next {r['next_ms']}, {r['refreshes']} refreshes, {r['decoded_by_browser']} tracks decoded "
                  f"by the browser", flush=True)
        for i in range(opt.trials if opt.only != "race-start" else 0):
            ms, before, late = first_frame(b, base, FAST_4G if opt.network == "fast4g" else None)
            out["first_frame_ms"].append(ms)
            out["late_ms"].append(late)
            print(f"first frame on {opt.network}, trial {i + 1}: {ms} ms, "
                  f"{sum(before.values()) / 1024 / 1024:.2f} MB came before it ({before}); "
                  f"the rest in at {late} ms", flush=True)
    finally:
        b.close()
        httpd.shutdown()
        shutil.rmtree(work, ignore_errors=True)
    print(json.dumps({"worst_gap_ms": max((r["longest_ms"] for r in out["race_start"]), default=None),
                      "first_frame_ms": out["first_frame_ms"], "late_ms": out["late_ms"]}))
    return 0


if __name__ == "__main__":
    sys.exit(main())
