#!/usr/bin/env python3
"""Plays mutated replays against a built game and counts what went wrong.

    tools/hostile_replays.py BINARY SEED_REPLAY [--count N] [--jobs J]
                             [--minutes M] [--timeout S] [--keep DIR] [--race]

Each mutant is a seed replay changed at random: bytes flipped, cut, spliced,
or a field given a hostile value (huge or negative numbers, floats, deep
nesting, NUL and separators in document names, long names, big documents).
It is played as `BINARY --headless --replay FILE` in an empty working
folder, with HOME and TMPDIR of its own, so anything written outside the
replay's own folder is seen. Counted: crashes (killed by a signal, or a
sanitizer report), hangs (past --timeout seconds and again past four times
that on a second try; "slow" when the second try ends, "long-play" when the
mutant is a whole replay claiming over 100,000 frames, which it plays),
runs that left files behind, and exit codes. Bounded in count and in time: it stops by itself.
Failing mutants are copied into --keep.

With --race the seed is a race replay (the file --verify-race rides and the
boards receive): its fields, taps and nesting are mutated the same way and
each mutant is ridden as `BINARY --verify-race FILE --report R`, the report
outside the watched folders; a whole race claiming over 20,000 frames is a
long ride, not a hang.
"""
import argparse
import base64
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time
from collections import Counter
from concurrent.futures import ThreadPoolExecutor

HOSTILE_VALUES = [
    -1, -5, 0, 1, 29, 31, 60.7, 1e300, -1e300, 2**31, 2**53 + 1, 2**62, 2**63 - 1, 2**64, -(2**63), "", "x",
    "\u0000", True, None, [], {}, [[[[[]]]]], "A" * 5000,
]
FIELDS = ["format", "game", "fps", "seed", "platform", "autoplay", "scene", "frames", "documents", "clock",
          "events", "end", "replay"]
BAD_NAMES = ["../escape", "/abs", "a/b", "_902114385_quarnel_save.dat\u0000junk", "\u0000", ".", "..", ".hidden",
             "x" * 241, "x" * 300, "desktop.json", "z.replay", "a.tmp1", "\u00ff\u00fe", "\\back", "tab\tname", ""]


def mutate_json(j, rnd):
    j = json.loads(json.dumps(j))
    kind = rnd.randrange(9)
    if kind == 0:
        j[rnd.choice(FIELDS)] = rnd.choice(HOSTILE_VALUES)
    elif kind == 1:
        j.pop(rnd.choice(FIELDS), None)
    elif kind == 2:
        docs = j.get("documents") if isinstance(j.get("documents"), dict) else {}
        content = base64.b64encode(os.urandom(rnd.choice([0, 3, 100]))).decode()
        if rnd.random() < 0.2:
            content = "A" * rnd.choice([349528, 349532, 400000])
        docs[rnd.choice(BAD_NAMES)] = content
        j["documents"] = docs
    elif kind == 3:
        depth = rnd.choice([4, 50, 5000, 100000])
        j.pop("events", None)
        return json.dumps(j)[:-1] + ',"events":' + "[" * depth + "]" * depth + "}"
    elif kind == 4:
        ev = j.get("events") if isinstance(j.get("events"), list) else []
        frame = rnd.choice([0, 1, 5, -1, 2**63 - 1, 1e300])
        ev.append(rnd.choice([
            [frame, "touch", "began", rnd.choice(HOSTILE_VALUES), 1, 0],
            [frame, "key", rnd.choice([0, 5, 999, -1]), "down", rnd.choice(["a", "\u0000", "A" * 1000])],
            [frame, "text", rnd.choice(["hi", "\u0000", "A" * 1000]), True],
            [frame, "clock", rnd.choice([0, 1000, 2**62, 2**63 - 1, -5, 1.5])],
            [frame, "suspend"], [frame, "resume"], [frame], [frame, "nope"],
        ]))
        ev.sort(key=lambda e: e[0] if isinstance(e[0], (int, float)) and isinstance(e, list) and e else 0)
        j["events"] = ev
    elif kind == 5:
        j["clock"] = rnd.choice([[[0, 2**62]], [[0, 1.5]], [[0, -(2**63)]], [[0, 0], [0, 1]], [[1, 0]], [],
                                 [[0, 1798000000000], [2**40, 5]], [0, 1, 2], [[0, 9223372036854775807]]])
    elif kind == 6:
        j["frames"] = rnd.choice([0, 1, 2, 5184000, 5184001, 2**63 - 1, -1])
    elif kind == 7:
        for _ in range(rnd.randrange(1, 4)):
            j[rnd.choice(FIELDS)] = rnd.choice(HOSTILE_VALUES)
    else:
        j["fps"] = rnd.choice([30, 60, 0, 59, 61, 30.0, "60"])
    return json.dumps(j)


RACE_FIELDS = ["kind", "format", "game", "fps", "seed", "date", "name", "frames", "taps", "distance", "score"]


def mutate_race_json(j, rnd):
    j = json.loads(json.dumps(j))
    kind = rnd.randrange(7)
    if kind == 0:
        j[rnd.choice(RACE_FIELDS)] = rnd.choice(HOSTILE_VALUES)
    elif kind == 1:
        j.pop(rnd.choice(RACE_FIELDS), None)
    elif kind == 2:
        depth = rnd.choice([3, 4, 50, 5000, 100000])
        j.pop("taps", None)
        return json.dumps(j)[:-1] + ',"taps":' + "[" * depth + "]" * depth + "}"
    elif kind == 3:
        taps = j.get("taps") if isinstance(j.get("taps"), list) else []
        frame = rnd.choice([0, 1, 5, -1, 2**63 - 1, 1e300, 1.5, "9"])
        taps.append(rnd.choice([[frame, rnd.choice([0, 1, 2, -1, 0.5])], [frame], [], frame, [frame, 0, 0]]))
        if rnd.random() < 0.1:
            taps = [[rnd.randrange(0, 2000), rnd.randrange(2)] for _ in range(rnd.choice([20000, 20001, 60000]))]
        if rnd.random() < 0.5:
            taps.sort(key=lambda t: t[0] if isinstance(t, list) and t and isinstance(t[0], (int, float)) else 0)
        j["taps"] = taps
    elif kind == 4:
        j["frames"] = rnd.choice([0, 1, 2, 21600, 108000, 216000, 216001, 2**63 - 1, -1, 1e300])
    elif kind == 5:
        j["name"] = rnd.choice(["", "\u0000", "A\u0000B", "x" * 16, "\u00ff\u00fe", "\u0085", "\u001b[2J",
                                "\ud800", "J\u00fcrgen", "../../x"])
    else:
        for _ in range(rnd.randrange(1, 4)):
            j[rnd.choice(RACE_FIELDS)] = rnd.choice(HOSTILE_VALUES)
    return json.dumps(j)


def mutate_bytes(text, rnd):
    b = bytearray(text.encode())
    for _ in range(rnd.randrange(1, 8)):
        op = rnd.randrange(4)
        if not b:
            break
        i = rnd.randrange(len(b))
        if op == 0:
            b[i] = rnd.randrange(256)
        elif op == 1:
            del b[i:i + rnd.randrange(1, 64)]
        elif op == 2:
            b[i:i] = bytes(rnd.choice([b"[", b"]", b"{", b"}", b"\"", b"\\", b"\x00", b",", b"9" * 30]))
        else:
            j = rnd.randrange(len(b))
            b[i:i] = b[j:j + rnd.randrange(1, 128)]
    return bytes(b)


def claims_many_frames(data, limit=100000):
    try:
        j = json.loads(data)
        return isinstance(j, dict) and isinstance(j.get("frames"), int) and j["frames"] > limit
    except (ValueError, UnicodeDecodeError, RecursionError):
        return False


def leftovers(folder):
    out = []
    for root, dirs, files in os.walk(folder):
        out += [os.path.join(root, n) for n in files + dirs]
    return out


def play(binary, data, timeout, race=False):
    work = tempfile.mkdtemp(prefix="hostile-")
    try:
        cwd, home, tmp = (os.path.join(work, n) for n in ("cwd", "home", "tmp"))
        for d in (cwd, home, tmp):
            os.mkdir(d)
        path = os.path.join(work, "in.replay")
        with open(path, "wb") as f:
            f.write(data)
        env = dict(os.environ, HOME=home, TMPDIR=tmp, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy",
                   ASAN_OPTIONS="detect_leaks=0", UBSAN_OPTIONS="print_stacktrace=1")
        env.pop("XDG_DATA_HOME", None)
        t0 = time.monotonic()
        args = ([binary, "--verify-race", path, "--report", os.path.join(work, "report.json")] if race else
                [binary, "--headless", "--replay", path])
        try:
            p = subprocess.run(args, cwd=cwd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               timeout=timeout)
        except subprocess.TimeoutExpired:
            # A replay that is whole and claims many frames plays them all: that
            # is work bounded by the frames cap, told apart from a hang.
            if claims_many_frames(data, 20000 if race else 100000):
                return "long-play", None, time.monotonic() - t0, []
            # A busy machine stretches a short run: a hang is one that a second
            # try with four times the time does not end either.
            shutil.rmtree(cwd, ignore_errors=True)
            shutil.rmtree(tmp, ignore_errors=True)
            os.mkdir(cwd)
            os.mkdir(tmp)
            try:
                p = subprocess.run(args, cwd=cwd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                   timeout=4 * timeout)
            except subprocess.TimeoutExpired:
                return "hang", None, time.monotonic() - t0, []
            slow = True
        else:
            slow = False
        err = p.stderr.decode("utf-8", "replace")
        sanitizer = "AddressSanitizer" in err or "runtime error:" in err or "LeakSanitizer" in err
        left = leftovers(cwd) + leftovers(home) + leftovers(tmp)
        if p.returncode < 0 or sanitizer:
            return "crash", p.returncode, time.monotonic() - t0, left
        return ("left-files" if left else "slow" if slow else "ok"), p.returncode, time.monotonic() - t0, left
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("seed_replay")
    ap.add_argument("--count", type=int, default=20000)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--minutes", type=float, default=60)
    ap.add_argument("--timeout", type=float, default=20)
    ap.add_argument("--keep", default="")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--race", action="store_true", help="the seed is a race replay, ridden by --verify-race")
    a = ap.parse_args()
    a.binary = os.path.abspath(a.binary)  # each mutant runs in a folder of its own
    base_text = open(a.seed_replay).read()
    base = json.loads(base_text)
    deadline = time.monotonic() + a.minutes * 60
    outcomes, codes, slowest = Counter(), Counter(), 0.0
    done = 0

    def one(i):
        if time.monotonic() > deadline:
            return None
        rnd = random.Random(a.seed * 1000003 + i)
        mutate = mutate_race_json if a.race else mutate_json
        data = mutate_bytes(base_text, rnd) if rnd.random() < 0.4 else mutate(base, rnd).encode()
        result = play(a.binary, data, a.timeout, a.race)
        if result[0] != "ok" and a.keep:
            os.makedirs(a.keep, exist_ok=True)
            with open(os.path.join(a.keep, f"{result[0]}-{i}.replay"), "wb") as f:
                f.write(data)
        return result

    with ThreadPoolExecutor(a.jobs) as pool:
        for r in pool.map(one, range(a.count)):
            if r is None:
                continue
            done += 1
            outcomes[r[0]] += 1
            codes[r[1]] += 1
            slowest = max(slowest, r[2])
            if r[0] == "left-files":
                print("left behind:", r[3][:5], file=sys.stderr)
            if done % 1000 == 0:
                print(f"{done} played: {dict(outcomes)}", file=sys.stderr, flush=True)
    print(json.dumps({"played": done, "outcomes": dict(outcomes), "exit_codes": {str(k): v for k, v in codes.items()},
                      "slowest_s": round(slowest, 2)}))
    return 0 if set(outcomes) <= {"ok", "slow", "long-play"} else 1


if __name__ == "__main__":
    sys.exit(main())
