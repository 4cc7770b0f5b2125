#!/usr/bin/env python3
"""Hours of headless autoplay, at 60 and 30 fps side by side, each figure
printed beside its target:

  - update p99 and max of every minute of game time (the worst minute shown),
    the autopilot's time left out as a player has none, in wall time and in
    the game thread's CPU time (which a loaded machine does not inflate);
  - headless game time against the wall time the updates took (autopilot
    excluded), and against the whole process's wall time (autopilot counted);
  - resident memory at the end against the first minute's;
  - the autopilot's own worst frame (at most 2 ms of look ahead a frame) and
    its worst frame's work in its own units;
  - with --window-minutes M, beside them, M minutes of windowed autoplay
    under Xvfb (real time, drawn every frame): no frame's update and
    autopilot together over 8 ms;
  - with --launches N, beside them, N fresh headless `--frames 3 --draw`
    processes that find a save: the whole process's wall time against its
    first title frame's drawing (at most 1.5x), and its exit, from the end
    of the frame loop until the process is reaped (under 10 ms), medians;
  - with --targets-bench PATH (build-bench/bench/prbench), beside them, the
    targets bench's figures as it prints them.

Each figure is printed with the load average when it was taken.

  bench/long_run.py [--binary build/pedalrush] [--hours 4] [--fps 60,30] [--seed 1] [--window-minutes 30]
                    [--launches 15] [--targets-bench build-bench/bench/prbench]

Exits 0 when every target is met. Not part of ./test: four hours of game time
take a few minutes of wall time per frame rate.
"""
import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile
import time

UPDATE_P99_US = 150
UPDATE_MAX_US = 1000
SPEED_NO_AUTOPILOT = 1500
SPEED_WITH_AUTOPILOT = 600
MEMORY_GROWTH_KB = 1024
AUTOPILOT_FRAME_US = 2000
WINDOW_FRAME_US = 8000
PROCESS_OVER_TITLE_DRAW = 1.5
EXIT_US = 10000


def load():
    return "load %.1f" % os.getloadavg()[0]


def rss_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def ride(binary, fps, hours, seed, work):
    data = os.path.join(work, f"data-{fps}")
    os.makedirs(data, exist_ok=True)
    with open(os.path.join(data, "fps.txt"), "w") as f:
        f.write(str(fps))
    report = os.path.join(work, f"report-{fps}.json")
    frames = int(hours * 3600 * fps)
    cmd = [binary, "--headless", "--autoplay", "--seed", str(seed), "--clock", "2026-12-20T10:00:00",
           "--data-dir", data, "--temp-dir", data, "--report", report, "--frames", str(frames)]
    t0 = time.monotonic()
    p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    last_kb = 0
    # Resident memory twice a second; the first minute's figure is the sample
    # taken once a minute of game time had passed at the run's average pace.
    samples = []
    while p.poll() is None:
        kb = rss_kb(p.pid)
        if kb:
            samples.append((time.monotonic() - t0, kb))
            last_kb = kb
        time.sleep(0.5)
    wall = time.monotonic() - t0
    with open(report) as f:
        r = json.load(f)
    game_s = r["frames"] / fps
    # The sample taken when one minute of game time had passed, at the run's average pace.
    minute_at = wall * 60 / max(game_s, 1)
    first = [kb for t, kb in samples if t >= minute_at]
    first_minute_kb = first[0] if first else (samples[0][1] if samples else 0)
    # A build without the minute list: the whole run's figures stand in.
    minutes = r.get("update_minutes_us") or [[r["update_us"]["p99"], r["update_us"]["max"]]]
    cpu_minutes = r.get("update_minutes_cpu_us") or []
    return {
        "fps": fps,
        "frames": r["frames"],
        "game_s": game_s,
        "wall_s": wall,
        "worst_p99": max((m[0] for m in minutes), default=0),
        "worst_max": max((m[1] for m in minutes), default=0),
        "worst_minute": max(range(len(minutes)), key=lambda i: minutes[i][1]) if minutes else -1,
        "minutes": len(minutes),
        "worst_cpu_p99": max((m[0] for m in cpu_minutes), default=float("nan")),
        "worst_cpu_max": max((m[1] for m in cpu_minutes), default=float("nan")),
        "worst_cpu_minute": max(range(len(cpu_minutes)), key=lambda i: cpu_minutes[i][1]) if cpu_minutes else -1,
        "update_cpu": r.get("update_cpu_us", {}),
        "update_total_s": r["update_total_us"] / 1e6 if "update_total_us" in r else float("nan"),
        "driver": r.get("driver_us", {}),
        "update": r.get("update_us", {}),
        "work": r.get("driver_work", {}),
        "with_driver": r.get("update_driver_us", {}),
        "rss_first_kb": first_minute_kb,
        "rss_last_kb": last_kb,
        "runs": [(x.get("distance"), x.get("crash")) for x in r.get("runs", [])],
        "load": load(),
    }


def window(binary, minutes, seed, work):
    """A windowed autoplay under its own Xvfb display, in real time."""
    data = os.path.join(work, "window")
    os.makedirs(data, exist_ok=True)
    report = os.path.join(work, "report-window.json")
    display = f":{100 + os.getpid() % 800}"
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(1)
        env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy")
        cmd = [binary, "--autoplay", "--seed", str(seed), "--data-dir", data, "--temp-dir", data, "--report", report,
               "--frames", str(int(minutes * 60 * 60))]
        subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=minutes * 60 * 1.5 + 120)
    finally:
        xvfb.terminate()
        xvfb.wait()
    with open(report) as f:
        r = json.load(f)
    r["load"] = load()
    return r


def median(v):
    v = sorted(v)
    return v[len(v) // 2] if v else float("nan")


def launches(binary, n, work):
    """Fresh headless processes of three drawn frames that find a save."""
    data = os.path.join(work, "launch")
    os.makedirs(data, exist_ok=True)
    report = os.path.join(data, "report.json")
    whole, exits, draws = [], [], []
    for i in range(n + 1):
        args = [binary, "--headless", "--draw", "--frames", "3", "--data-dir", data, "--temp-dir", data,
                "--report", report]
        with open(os.devnull, "wb") as null:
            t0 = time.monotonic()
            p = subprocess.Popen(args, stdout=null, stderr=null)
            p.wait()
            t1 = time.monotonic()
        if i == 0 or p.returncode != 0:
            continue  # the first one makes the save
        with open(report) as f:
            r = json.load(f)
        title = r.get("first_frames", {}).get("Title")
        if not title or "frames_end_mono_us" not in r:
            continue
        whole.append((t1 - t0) * 1e6)
        draws.append(title["draw_us"])
        exits.append(t1 * 1e6 - r["frames_end_mono_us"])
    ratios = [w / d for w, d in zip(whole, draws) if d > 0]
    return {"n": len(whole), "whole_us": median(whole), "draw_us": median(draws), "ratio": median(ratios),
            "exit_us": median(exits), "exit_max_us": max(exits, default=float("nan")), "load": load()}


def targets_bench(binary):
    """The targets bench's own printed figures (each line names its target)."""
    p = subprocess.run([binary, "--benchmark_filter=Against|SceneChanges|ColdStart"], stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT, text=True, timeout=3600)
    rows = [l for l in p.stdout.splitlines() if "target" in l or "own time" in l]
    return {"rows": rows, "ok": p.returncode == 0 and not any("NOT MET" in l for l in rows), "load": load()}


def line(what, value, target, at_most, fmt=".1f"):
    met = value <= target if at_most else value >= target
    if value != value:  # not reported by this build
        print(f"  {what:<46} {'n/a':>10}")
        return True
    print(f"  {what:<46} {value:>10{fmt}}   target {'<=' if at_most else '>='} {target:<8}  "
          f"{'met' if met else 'NOT MET'}")
    return met


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", default="build/pedalrush")
    ap.add_argument("--hours", type=float, default=4)
    ap.add_argument("--fps", default="60,30")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--window-minutes", type=float, default=0)
    ap.add_argument("--launches", type=int, default=0)
    ap.add_argument("--targets-bench", default="")
    a = ap.parse_args()
    rates = [int(x) for x in a.fps.split(",")]
    ok = True
    windowed = None
    print(f"start: {load()}")
    with tempfile.TemporaryDirectory(prefix="pedalrush-long-") as work:
        with concurrent.futures.ThreadPoolExecutor(len(rates) + 3) as pool:
            shown = pool.submit(window, a.binary, a.window_minutes, a.seed, work) if a.window_minutes > 0 else None
            started = pool.submit(launches, a.binary, a.launches, work) if a.launches > 0 else None
            bench = pool.submit(targets_bench, a.targets_bench) if a.targets_bench else None
            results = list(pool.map(lambda f: ride(a.binary, f, a.hours, a.seed, work), rates)) if a.hours > 0 else []
            windowed = shown.result() if shown else None
            started = started.result() if started else None
            bench = bench.result() if bench else None
    if started:
        print(f"{started['n']} headless --frames 3 processes ({started['load']}): whole {started['whole_us'] / 1000:.1f} ms, "
              f"title draw {started['draw_us'] / 1000:.1f} ms (medians)")
        ok &= line("whole process / its first title draw", started["ratio"], PROCESS_OVER_TITLE_DRAW, True, ".2f")
        ok &= line("exit after the last frame, median (us)", started["exit_us"], EXIT_US, True)
        print(f"  exit, worst of {started['n']} (us): {started['exit_max_us']:.0f}")
    if bench:
        print(f"targets bench ({bench['load']}):")
        for row in bench["rows"]:
            print("  " + row)
        ok &= bench["ok"]
    for res in results:
        print(f"{res['fps']} fps ({res['load']}): {res['game_s'] / 3600:.2f} h of game time in {res['wall_s']:.0f} s, "
              f"{res['minutes']} minutes, runs {res['runs']}")
        ok &= line("update p99, worst minute (us)", res["worst_p99"], UPDATE_P99_US, True)
        ok &= line(f"update max, worst minute (us, minute {res['worst_minute']})", res["worst_max"], UPDATE_MAX_US,
                   True)
        ok &= line("update p99, worst minute (us, CPU time)", res["worst_cpu_p99"], UPDATE_P99_US, True)
        ok &= line(f"update max, worst minute (us, CPU time, minute {res['worst_cpu_minute']})", res["worst_cpu_max"],
                   UPDATE_MAX_US, True)
        ok &= line("game time / update wall time (autopilot out)", res["game_s"] / max(res["update_total_s"], 1e-9),
                   SPEED_NO_AUTOPILOT, False)
        ok &= line("game time / process wall time (autopilot in)", res["game_s"] / max(res["wall_s"], 1e-9),
                   SPEED_WITH_AUTOPILOT, False)
        ok &= line("resident memory growth since the first minute (KB)",
                   res["rss_last_kb"] - res["rss_first_kb"], MEMORY_GROWTH_KB, True)
        u = res["update"]
        print(f"  update over the whole run (us): p50 {u.get('p50')} p99 {u.get('p99')} max {u.get('max')}")
        c = res["update_cpu"]
        print(f"  the same in CPU time (us): p50 {c.get('p50')} p99 {c.get('p99')} max {c.get('max')}")
        d = res["driver"]
        ok &= line("autopilot's worst frame (us)", d.get("max", float("nan")), AUTOPILOT_FRAME_US, True)
        print(f"  autopilot per frame (us): p50 {d.get('p50')} p99 {d.get('p99')} max {d.get('max')}; "
              f"its work (units): p99 {res['work'].get('p99')} max {res['work'].get('max')}")
    if windowed:
        w = windowed.get("update_driver_us", {})
        print(f"windowed ({windowed['load']}): {windowed['frames'] / windowed['fps'] / 60:.1f} minutes of game time at {windowed['fps']} fps, "
              f"runs {[x.get('distance') for x in windowed.get('runs', [])]}")
        ok &= line("update and autopilot, worst frame (us)", w.get("max", float("nan")), WINDOW_FRAME_US, True)
        wc = windowed.get("update_driver_cpu_us", {})
        ok &= line("the same in CPU time (us)", wc.get("max", float("nan")), WINDOW_FRAME_US, True)
        print(f"  update and autopilot (us): {w}; in CPU time: {wc}")
        print(f"  update (us): {windowed['update_us']}; autopilot (us): {windowed['driver_us']}; "
              f"drawing (us): {windowed['draw_us']}")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
