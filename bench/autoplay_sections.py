#!/usr/bin/env python3
"""Where autopiloted races end: rides seeds at 60 and 30 fps and prints, per
frame rate, the median distance, how runs ended, and the death rate in each
kind of stretch (an item section's kind, or "road" between sections), with
the cave's rate against the worst of the others.

  bench/autoplay_sections.py [--binary build/pedalrush] [--seeds 1-100]
                             [--fps 60,30] [--jobs 6] [--minutes 50]

It exits with 0 when, at every frame rate, the cave's death rate is at most
twice the worst other kind's, the median distance is at least 20 km and no
run ended by the no-progress rule.

Each race is one headless process (`--scene Game --autoplay --seed N
--report`), at most --jobs at once. A race that is still going after
--minutes of game time is stopped there and counts as a survivor.
"""
import argparse
import concurrent.futures
import json
import os
import statistics
import subprocess
import sys
import tempfile


def parse_seeds(text):
    seeds = []
    for part in text.split(","):
        if "-" in part:
            a, b = part.split("-")
            seeds.extend(range(int(a), int(b) + 1))
        else:
            seeds.append(int(part))
    return seeds


def ride(binary, seed, fps, minutes, work):
    data = os.path.join(work, f"data-{fps}-{seed}")
    os.makedirs(data, exist_ok=True)
    with open(os.path.join(data, "fps.txt"), "w") as f:
        f.write(str(fps))
    report = os.path.join(work, f"report-{fps}-{seed}.json")
    cmd = [binary, "--headless", "--scene", "Game", "--autoplay", "--seed", str(seed),
           "--data-dir", data, "--temp-dir", data, "--report", report,
           "--frames", str(minutes * 60 * fps)]
    subprocess.run(cmd, env=dict(os.environ), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    try:
        with open(report) as f:
            runs = json.load(f).get("runs", [])
    except (OSError, ValueError):
        runs = []
    # With a frame budget the autopilot rides again after a crash: the
    # seed's race is the first run.
    if not runs:
        return {"seed": seed, "distance": 0, "crash": "no report", "stretches": []}
    run = runs[0]
    return {"seed": seed, "distance": run["distance"], "crash": run["crash"],
            "stretches": run.get("stretches", [])}


def summarise(fps, results):
    print(f"== {fps} fps: {len(results)} races")
    distances = [r["distance"] for r in results]
    print(f"median distance  {statistics.median(distances):.0f} m"
          f"  (min {min(distances)}, max {max(distances)})")
    ends = {}
    for r in results:
        ends[r["crash"]] = ends.get(r["crash"], 0) + 1
    print("ended by         " + ", ".join(f"{k} {v}" for k, v in sorted(ends.items())))
    entered, deaths = {}, {}
    for r in results:
        for kind in r["stretches"]:
            entered[kind] = entered.get(kind, 0) + 1
        if r["crash"] not in ("none",) and r["stretches"]:
            last = r["stretches"][-1]
            deaths[last] = deaths.get(last, 0) + 1
    rates = {}
    print(f"{'stretch':10} {'entered':>8} {'deaths':>7} {'rate':>7}")
    for kind in sorted(entered):
        rates[kind] = deaths.get(kind, 0) / entered[kind]
        print(f"{kind:10} {entered[kind]:8d} {deaths.get(kind, 0):7d} {100 * rates[kind]:6.2f}%")
    cave = rates.get("cave", 0.0)
    others = {k: v for k, v in rates.items() if k != "cave"}
    worst = max(others.values()) if others else 0.0
    best = min(others.values()) if others else 0.0
    print(f"cave {100 * cave:.2f}%; other kinds from {100 * best:.2f}% to {100 * worst:.2f}%"
          + (f"; cave / worst other = {cave / worst:.1f}" if worst > 0 else ""))
    return {"median": statistics.median(distances), "pinned": ends.get("pinned", 0),
            "cave": cave, "others": others}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", default="build/pedalrush")
    ap.add_argument("--seeds", default="1-100")
    ap.add_argument("--fps", default="60,30")
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--minutes", type=int, default=50)
    ap.add_argument("--keep", help="keep the reports in this folder")
    args = ap.parse_args()
    seeds = parse_seeds(args.seeds)
    rates = [int(x) for x in args.fps.split(",")]
    work = args.keep or tempfile.mkdtemp(prefix="autoplay-sections-")
    os.makedirs(work, exist_ok=True)
    jobs = [(s, f) for f in rates for s in seeds]
    results = {f: [] for f in rates}
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        futures = [pool.submit(ride, args.binary, s, f, args.minutes, work) for s, f in jobs]
        for (s, f), fut in zip(jobs, futures):
            results[f].append(fut.result())
    for f in rates:
        results[f].sort(key=lambda r: r["seed"])
        with open(os.path.join(work, f"races-{f}.json"), "w") as out:
            json.dump(results[f], out, indent=1)
    ok = True
    for f in rates:
        s = summarise(f, results[f])
        # Some kinds see no deaths at all (the pot sections), so the cave is
        # held against the worst of the others.
        worst = max(s["others"].values()) if s["others"] else 0.0
        fair = s["cave"] <= 2 * worst
        print(f"cave within twice the worst other kind: {'yes' if fair else 'NO'};"
              f" median >= 20 km: {'yes' if s['median'] >= 20000 else 'NO'};"
              f" no-progress ends: {s['pinned']}")
        ok = ok and fair and s["median"] >= 20000 and s["pinned"] == 0
        print()
    print(f"races per seed: {work}/races-<fps>.json")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
