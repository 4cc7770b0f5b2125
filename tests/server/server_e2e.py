#!/usr/bin/env python3
"""The online boards end to end: the real pedalrush-server on 127.0.0.1
against SQLite or a PostgreSQL started here, the real game submitting an
autoplayed Daily Race, forged and hostile replays, and a verifier killed
mid-job.

  server_e2e.py GAME SERVER sqlite|postgresql WORKDIR
"""
import glob
import json
import os
import pwd
import shutil
import signal
import socket
import subprocess
import sys
import time
import urllib.error
import urllib.request

GAME, SERVER, BACKEND, WORK = sys.argv[1:5]
procs = []


def fail(msg):
    raise SystemExit("FAIL: " + msg)


def check(cond, msg):
    if os.environ.get("E2E_TRACE"):
        print("  check:", msg[:60], flush=True)
    if not cond:
        fail(msg)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start(args, **kw):
    p = subprocess.Popen(args, stdout=kw.pop("stdout", subprocess.DEVNULL),
                         stderr=kw.pop("stderr", None), **kw)
    procs.append(p)
    return p


def stop(p, sig=signal.SIGTERM):
    if p.poll() is None:
        p.send_signal(sig)
        try:
            p.wait(timeout=20)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()


def http(method, url, body=None, token=None, raw=False):
    req = urllib.request.Request(url, data=body, method=method)
    if token:
        req.add_header("Authorization", "Bearer " + token)
    try:
        with urllib.request.urlopen(req, timeout=20) as r:
            data = r.read()
            return r.status, (data if raw else json.loads(data))
    except urllib.error.HTTPError as e:
        data = e.read()
        try:
            return e.code, json.loads(data)
        except ValueError:
            return e.code, data


def wait_for(what, fn, seconds=60):
    end = time.time() + seconds
    while time.time() < end:
        v = fn()
        if v:
            return v
        time.sleep(0.02)
    fail("timed out waiting for " + what)


def start_postgres():
    """initdb into a folder of our own as an unprivileged user; Unix socket only."""
    bins = sorted(glob.glob("/usr/lib/postgresql/*/bin/initdb"))
    check(bins, "no PostgreSQL (scripts/bootstrap installs postgresql)")
    bindir = os.path.dirname(bins[-1])
    pg = os.path.join(WORK, "pg")
    data, sock = os.path.join(pg, "data"), os.path.join(pg, "sock")
    os.makedirs(sock)
    user = {}
    if os.getuid() == 0:
        nobody = pwd.getpwnam("nobody")
        for d in (pg, sock):
            os.chown(d, nobody.pw_uid, nobody.pw_gid)
        user = {"user": nobody.pw_uid, "group": nobody.pw_gid}
    subprocess.run([os.path.join(bindir, "initdb"), "-D", data, "-A", "trust", "-U", "pedalrush",
                    "--no-sync", "-E", "UTF8"], check=True, stdout=subprocess.DEVNULL, cwd=pg, **user)
    p = start([os.path.join(bindir, "postgres"), "-D", data, "-k", sock, "-c", "listen_addresses=",
               "-c", "fsync=off", "-p", "5432"], cwd=pg, stderr=open(os.path.join(WORK, "postgres.log"), "w"), **user)
    wait_for("postgres", lambda: os.path.exists(os.path.join(sock, ".s.PGSQL.5432")), 30)
    time.sleep(0.3)
    return p, "postgresql:///postgres?host=%s&port=5432&user=pedalrush" % sock


def main():
    shutil.rmtree(WORK, ignore_errors=True)
    os.makedirs(WORK)
    pg = None
    if BACKEND == "postgresql":
        pg, db = start_postgres()
    else:
        db = os.path.join(WORK, "boards.db")
    port = free_port()
    url = "http://127.0.0.1:%d" % port
    # The game under test may be sanitised: its shadow memory needs no
    # address-space limit, so the test sets none.
    common = ["--db", db, "--game", GAME, "--verify-memory-mb", "0", "--lease-seconds", "3",
              "--verify-wall", "20", "--verify-cpu", "20", "--write-limit", "600", "--player-limit", "600",
              "--read-limit", "100000"]
    server = start([SERVER, "--listen", "127.0.0.1:%d" % port, "--verifiers", "0"] + common)
    wait_for("the server", lambda: _alive(url), 30)
    verifier = start([SERVER, "--verify-only"] + common)

    status, daily = http("GET", url + "/v1/daily")
    check(status == 200 and len(daily["date"]) == 10, "daily: %s" % daily)
    today = daily["date"]

    # 1. The desktop client submits an autoplayed Daily Race; it is posted
    # with the same distance and score.
    data = os.path.join(WORK, "player")
    race = os.path.join(WORK, "race.json")
    subprocess.run([GAME, "--headless", "--daily", "--autoplay", "--autoplay-metres", "120",
                    "--clock", today + "T12:00:00", "--data-dir", data, "--race-replay", race,
                    "--server", url, "--frames", "1500"], check=True, stdout=subprocess.DEVNULL)
    claim = json.load(open(race))
    check(claim["date"] == today and claim["seed"] == daily["seed"], "the game rode another day's race")
    account = json.load(open(os.path.join(data, "online.json")))
    check(not os.listdir(os.path.join(data, "online_outbox")), "the replay stayed in the outbox")
    board = wait_for("the posted run", lambda: _posted(url, account["id"]))
    me = board["player"]
    check(me["distance"] == claim["distance"] and me["score"] == claim["score"],
          "posted %s, claimed %s" % (me, claim))
    status, text = http("GET", "%s/v1/runs/%d/replay" % (url, me["run"]), raw=True)
    check(status == 200 and json.loads(text) == claim, "the posted replay is not the one sent")
    token = account["token"]

    # 2. Forged: a bigger claim is ridden and rejected; another day's race and
    # another version's are turned away at once, with the reason.
    def submit(doc):
        return http("POST", url + "/v1/runs", json.dumps(doc).encode(), token)

    forged = dict(claim, score=claim["score"] + 5000)
    status, r = submit(forged)
    check(status == 202 and r["status"] == "pending", "forged: %s" % r)
    run = wait_for("the forged verdict", lambda: _verdict(url, r["id"]))
    check(run["status"] == "rejected" and "claims" in run["reason"], "forged: %s" % run)
    for doc, words in ((dict(claim, date="2020-01-01"), "not of today"),
                       (dict(claim, game="0.0.0-other"), "Pedal Rush 0.0.0-other")):
        status, r = submit(doc)
        check(status == 202 and r["status"] == "rejected" and words in r["reason"], "%s: %s" % (words, r))
        status, run = http("GET", "%s/v1/runs/%d" % (url, r["id"]))
        check(run["status"] == "rejected" and words in run["reason"], "%s: %s" % (words, run))

    # 3. Hostile: huge, deeply nested, endless frames, not JSON; no token.
    huge = b'{"kind":"pedalrush-race","pad":"' + b"x" * (400 * 1024) + b'"}'
    status, _ = http("POST", url + "/v1/runs", huge, token)
    check(status == 413, "a huge body gave %d" % status)
    status, _ = http("POST", url + "/v1/runs", b"[" * 200000 + b"]" * 200000, token)
    check(status in (400, 413), "deep nesting gave %d" % status)
    status, _ = http("POST", url + "/v1/runs", b"[" * 100 + b"]" * 100, token)
    check(status == 400, "nesting gave %d" % status)
    status, _ = http("POST", url + "/v1/runs", json.dumps(claim).encode())
    check(status == 401, "no token gave %d" % status)
    endless = dict(claim, frames=60 * 60 * 60, taps=[], distance=9999999, score=999999999)
    status, r = submit(endless)
    check(status == 202, "endless: %s" % r)
    run = wait_for("the endless verdict", lambda: _verdict(url, r["id"]))
    check(run["status"] == "rejected", "endless: %s" % run)
    bad_taps = dict(claim, taps=[[5, 7]] * 10)
    status, r = submit(bad_taps)
    run = wait_for("the bad taps verdict", lambda: _verdict(url, r["id"]))
    check(run["status"] == "rejected" and "tap" in run["reason"], "bad taps: %s" % run)
    check(_alive(url), "the server died")
    status, r = http("POST", url + "/v1/players", json.dumps({"name": "bad\u0007name"}).encode())
    check(status == 400, "a control character in a name gave %d" % status)
    status, r = http("POST", url + "/v1/players", json.dumps({"name": "x" * 16}).encode())
    check(status == 400, "a 16-byte name gave %d" % status)

    # 4. A verifier killed with SIGKILL mid-job: the run is ridden again by
    # another and posted once.
    status, r = http("POST", url + "/v1/players", json.dumps({"name": "Kim"}).encode())
    check(status == 201, "player: %s" % r)
    kim = r
    status, r = http("POST", url + "/v1/runs", json.dumps(claim).encode(), kim["token"])
    check(status == 202, "kill: %s" % r)
    wait_for("the lease", lambda: http("GET", "%s/v1/runs/%d" % (url, r["id"]))[1]["attempts"] >= 1)
    # Its game and the ride in hand die with it: nothing rides on.
    games = wait_for("the verifier's game and its ride", lambda: len(_descendants(verifier.pid)) >= 2 and
                     _descendants(verifier.pid), 20)
    stop(verifier, signal.SIGKILL)
    wait_for("the killed verifier's game and ride to end", lambda: not any(_alive_pid(p) for p in games), 20)
    status, run = http("GET", "%s/v1/runs/%d" % (url, r["id"]))
    check(run["status"] == "pending", "the run was finished before the kill: %s" % run)
    verifier = start([SERVER, "--verify-only"] + common)
    run = wait_for("the re-ride", lambda: _verdict(url, r["id"]))
    check(run["status"] == "posted" and run["attempts"] >= 2 and run["score"] == claim["score"],
          "after the kill: %s" % run)
    status, board = http("GET", url + "/v1/boards/daily?top=100&player=%d" % kim["id"])
    check([row["player"] for row in board["top"]].count(kim["id"]) == 1, "posted twice: %s" % board)
    for kind in ("weekly", "alltime"):
        status, b = http("GET", url + "/v1/boards/%s?player=%d" % (kind, account["id"]))
        check(status == 200 and b["player"]["score"] == claim["score"], "%s: %s" % (kind, b))

    stop(verifier)
    stop(server)
    check(server.returncode == 0, "the server stopped with %s" % server.returncode)

    # Rate limits: an address that keeps registering is told to wait. A
    # server of its own with a tight limit, so a slow machine's requests
    # cannot outlast the refill of the generous one above.
    port = free_port()
    url = "http://127.0.0.1:%d" % port
    strict = start([SERVER, "--listen", "127.0.0.1:%d" % port, "--verifiers", "0", "--db", db,
                    "--game", GAME, "--player-limit", "3"])
    wait_for("the strict server", lambda: _alive(url), 30)
    codes = [http("POST", url + "/v1/players", json.dumps({"name": "Spam"}).encode())[0] for _ in range(10)]
    check(codes[0] == 201 and 429 in codes, "no rate limit in %s" % codes)
    stop(strict)
    if pg:
        stop(pg)
    print("server end to end (%s): ok" % BACKEND)


def _descendants(pid):
    found, todo = [], [pid]
    while todo:
        p = todo.pop()
        kids = []
        # A child belongs to the thread that forked it.
        for children in glob.glob("/proc/%d/task/*/children" % p):
            try:
                with open(children) as f:
                    kids += [int(x) for x in f.read().split()]
            except OSError:
                pass
        found += kids
        todo += kids
    return found


def _alive_pid(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(") ", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def _alive(url):
    try:
        return http("GET", url + "/v1/daily")[0] == 200
    except OSError:
        return False


def _posted(url, player):
    status, b = http("GET", url + "/v1/boards/daily?player=%d" % player)
    return b if status == 200 and b.get("player") else None


def _verdict(url, run):
    status, r = http("GET", "%s/v1/runs/%d" % (url, run))
    return r if status == 200 and r["status"] != "pending" else None


if __name__ == "__main__":
    # A ctest timeout sends SIGTERM: the servers and the database still go.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    try:
        main()
    finally:
        for p in procs:
            if p.poll() is None:
                p.kill()
                p.wait()
