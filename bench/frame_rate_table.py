#!/usr/bin/env python3
"""The same rider at 30 and 60 fps, measured on the real game with scripted
taps (--input) at the same game times, read back from the physics trace:

  - a second tap 33 or 67 ms after the first: refused or a double jump;
  - a jump tapped 133, 150 or 167 ms after a landing: with the landing
    streak's bonus (landed recently) or without;
  - the rise of a single jump and of the two landing-streak jumps after it;
  - races with no taps at all: metres ridden against points scored.

  bench/frame_rate_table.py [BINARY]       (default build/pedalrush)
"""
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile

BIN = sys.argv[1] if len(sys.argv) > 1 else "build/pedalrush"
POINTS_PER_METRE = 30.0  # the physics world's scale
FIRST_TAP_MS = 1500      # the ball has settled on the road by then


def f32(word):
    return struct.unpack(">f", bytes.fromhex(word))[0]


def run(fps, taps, frames, seed=1, trace=True):
    """A race with taps at runner frames: the ball's (y, vy) after each step, and the report."""
    d = tempfile.mkdtemp()
    try:
        with open(os.path.join(d, "fps.txt"), "w") as f:
            f.write(str(fps))
        script = os.path.join(d, "in.txt")
        with open(script, "w") as f:
            for t in taps:
                f.write(f"{t} tap 320 600\n")
        args = [BIN, "--headless", "--scene", "Game", "--seed", str(seed), "--frames", str(frames), "--data-dir", d,
                "--input", script, "--report", os.path.join(d, "r.json")]
        if trace:
            args += ["--trace-physics", os.path.join(d, "t.txt") + ",0-100000000"]
        subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
        ball, pending = {}, None
        if trace:
            for line in open(os.path.join(d, "t.txt")):
                p = line.split()
                if p[0] == "body" and p[1] == "2":  # the player's ball, the race's first dynamic body
                    pending = (float(p[9]), f32(p[6]) * POINTS_PER_METRE)
                elif p[0] == "world" and pending:
                    ball[int(p[3])] = pending
                    pending = None
        with open(os.path.join(d, "r.json")) as f:
            return ball, json.load(f)
    finally:
        shutil.rmtree(d)


# A tap in runner frame F comes before the physics step F - 1 (the race's
# world starts stepping in the frame after it is built); a contact in step s
# is heard by the rider in frame s + 2, after that frame's input.
def tap_frame_before_step(step):
    return step + 1


def landing_step(ball, after):
    """The step whose contact ended the flight begun after `after`: the fall stops short."""
    steps = sorted(k for k in ball if k > after)
    for prev, s in zip(steps, steps[1:]):
        if ball[prev][1] > 100 and ball[s][1] < ball[prev][1] - 100:
            return s
    return None


def rise(ball, tap_step):
    ground = ball[tap_step - 1][0]
    land = landing_step(ball, tap_step) or max(ball)
    return ground - min(ball[s][0] for s in range(tap_step, land + 1))


def table(fps):
    ms = 1000.0 / fps
    first = round(FIRST_TAP_MS / ms)
    length = first + 3 * fps
    out = {}
    plain, _ = run(fps, [tap_frame_before_step(first)], length)
    out["single_rise"] = rise(plain, first)
    land = landing_step(plain, first)
    heard = land + 2  # the frame whose rider step hears the landing

    # A second tap soon after the first.
    for gap_ms in (33, 67):
        gap = round(gap_ms / ms)
        if gap == 0:
            continue
        ball, _ = run(fps, [tap_frame_before_step(first), tap_frame_before_step(first + gap)], length)
        step = first + gap
        out[f"second_tap_{gap_ms}ms"] = "jumps" if ball[step][1] < plain[step][1] - 50 else "refused"

    # A jump soon after the landing: with the streak's bonus it rises higher.
    for after_ms in (133, 150, 167):
        k = after_ms / ms
        if abs(k - round(k)) > 0.05:
            continue  # not a whole number of frames at this rate
        tap = heard + round(k)
        ball, _ = run(fps, [tap_frame_before_step(first), tap], tap + 2 * fps)
        r = rise(ball, tap - 1)
        out[f"tap_{after_ms}ms_after_landing"] = ("landed recently" if r > out["single_rise"] * 1.05 else
                                                   "not landed recently") + f" (rise {r:.2f})"

    # The landing streak: each jump tapped one frame after the rider hears its landing.
    taps, rises, step = [tap_frame_before_step(first)], [], first
    for _ in range(2):
        ball, _ = run(fps, taps, taps[-1] + 2 * fps)
        heard = landing_step(ball, step) + 2
        taps.append(heard + 1)
        step = taps[-1] - 1
    ball, _ = run(fps, taps, taps[-1] + 2 * fps)
    for t in taps:
        rises.append(rise(ball, t - 1))
    out["streak_rises"] = [round(r, 2) for r in rises]
    return out


def unpaid(fps, seeds=range(1, 6)):
    """No taps: every metre of a short race is worth 100 points, gems 15 each."""
    rows = []
    for seed in seeds:
        _, report = run(fps, [], 90 * fps, seed=seed, trace=False)
        r = report["runs"][0]
        rows.append((seed, r["distance"], r["score"], r["crash"]))
    return rows


if __name__ == "__main__":
    results = {fps: table(fps) for fps in (60, 30)}
    for key in results[60]:
        print(f"{key:32} 60 fps: {results[60].get(key)!s:40} 30 fps: {results[30].get(key)}")
    for fps in (60, 30):
        for seed, dist, score, crash in unpaid(fps):
            rest = score - 100 * dist
            print(f"{fps} fps seed {seed}: {dist} m, {score} points ({rest:+d} beyond 100 a metre), {crash}")
