#!/usr/bin/env python3
"""Load bench of the online boards on loopback, bounded in count and time.

Prints, side by side for SQLite (one server) and PostgreSQL (two server
processes sharing it):
  - race replays verified per second per core (five-minute races ridden by
    the game's --verify-race, the figure the verifiers are limited by),
    and submissions posted per second through the server's own queue;
  - board reads per second and their p50/p99 latency.

  bench/server_bench.py [--build build] [--clients 4] [--reads 4000] [--players 2000]
                        [--rides 8] [--jobs 2] [--before OLD_BUILD/pedalrush]

Uses the Release tree (./play builds it). Starts and stops every process it
needs by its pid; PostgreSQL runs from a temporary folder as an
unprivileged user.
"""
import argparse
import glob
import http.client
import json
import os
import pwd
import select
import shutil
import signal
import socket
import sqlite3
import subprocess
import sys
import tempfile
import time
import urllib.request

MAX_SECONDS = 120  # every phase stops by itself after this
procs = []


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start(args, **kw):
    p = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kw)
    procs.append(p)
    return p


def stop(p):
    if p.poll() is None:
        p.send_signal(signal.SIGTERM)
        try:
            p.wait(timeout=20)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()


def wait_port(port):
    end = time.time() + 30
    while time.time() < end:
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=0.2):
                return
        except OSError:
            time.sleep(0.05)
    raise SystemExit("server on %d did not start" % port)


def call(url, method="GET", body=None, token=None):
    req = urllib.request.Request(url, data=body, method=method)
    if token:
        req.add_header("Authorization", "Bearer " + token)
    with urllib.request.urlopen(req, timeout=30) as r:
        return json.loads(r.read())


def five_minute_race(game, work):
    """An autopiloted Daily Race of today that lasts five minutes of game time."""
    today = time.strftime("%Y-%m-%d", time.gmtime())
    race = os.path.join(work, "race5.json")
    # The autopilot rides about 29 m/s; it lets go near 8.6 km and crashes soon after.
    subprocess.run([game, "--headless", "--daily", "--autoplay", "--autoplay-metres", "8600", "--clock",
                    today + "T12:00:00", "--data-dir", os.path.join(work, "gen"), "--race-replay", race,
                    "--frames", str(60 * 60 * 8)], check=True, stdout=subprocess.DEVNULL)
    return race


def verify_direct(game, race, n, jobs, work):
    """n rides of the replay, jobs at a time; CPU seconds of the children."""
    os.makedirs(work, exist_ok=True)
    t0 = time.time()
    before = os.times()
    running = []
    done = 0
    i = 0
    while done < n and time.time() - t0 < MAX_SECONDS:
        while len(running) < jobs and i < n:
            d = os.path.join(work, "v%d" % i)
            running.append(subprocess.Popen([game, "--verify-race", race, "--report", d + ".json", "--data-dir", d],
                                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            i += 1
        for p in list(running):
            if p.poll() is not None:
                running.remove(p)
                done += 1
        time.sleep(0.005)
    for p in running:
        p.wait()
    after = os.times()
    cpu = (after.children_user - before.children_user) + (after.children_system - before.children_system)
    wall = time.time() - t0
    ok = all(json.load(open(os.path.join(work, "v%d.json" % k)))["verify"]["matches"] for k in range(done))
    return done, wall, cpu, ok


def verify_forked(game, race, n, jobs, work):
    """n rides of the replay through jobs games started once (--verify-jobs),
    one job at a time each, as the server's verifiers hand them; CPU seconds
    of the games and their rides."""
    os.makedirs(work, exist_ok=True)
    env = {"PATH": "/usr/bin:/bin", "SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy", "LD_BIND_NOW": "1",
           "HOME": work}
    t0 = time.time()
    before = os.times()
    games = [subprocess.Popen([game, "--verify-jobs"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, env=env) for _ in range(jobs)]
    busy = {}
    i = done = 0
    answers = []

    def hand(g):
        nonlocal i
        d = os.path.join(work, "f%d" % i)
        os.makedirs(os.path.join(d, "docs"))
        os.makedirs(os.path.join(d, "tmp"))
        shutil.copy(race, os.path.join(d, "race.json"))
        g.stdin.write(("ride 40 50 1024 4 %s\n" % d).encode())
        g.stdin.flush()
        busy[g.stdout.fileno()] = (g, d)
        i += 1

    for g in games:
        if i < n:
            hand(g)
    while busy and time.time() - t0 < MAX_SECONDS:
        ready, _, _ = select.select(list(busy), [], [], 1.0)
        for fd in ready:
            g, d = busy.pop(fd)
            answers.append((g.stdout.readline().decode().strip(), d))
            done += 1
            if i < n:
                hand(g)
    for g in games:
        g.stdin.close()
        g.wait(timeout=MAX_SECONDS)
    after = os.times()
    cpu = (after.children_user - before.children_user) + (after.children_system - before.children_system)
    wall = time.time() - t0
    ok = all(a == "exit 0" and json.load(open(os.path.join(d, "report.json")))["verify"]["matches"]
             for a, d in answers)
    return done, wall, cpu, ok


def submit_through_queue(urls, race, n):
    """n submissions through the server; seconds until every one is posted."""
    text = open(race, "rb").read()
    players = [call(urls[k % len(urls)] + "/v1/players", "POST", json.dumps({"name": "bench%d" % k}).encode())
               for k in range(min(n, 20))]
    t0 = time.time()
    ids = []
    for k in range(n):
        r = call(urls[k % len(urls)] + "/v1/runs", "POST", text, players[k % len(players)]["token"])
        ids.append(r["id"])
    pending = set(ids)
    while pending and time.time() - t0 < MAX_SECONDS:
        for rid in list(pending):
            if call("%s/v1/runs/%d" % (urls[0], rid))["status"] != "pending":
                pending.discard(rid)
        time.sleep(0.05)
    return n - len(pending), time.time() - t0


def seed_sqlite(path, players):
    db = sqlite3.connect(path)
    today = time.strftime("%Y-%m-%d", time.gmtime())
    db.executemany("INSERT INTO players(name, token_hash, created) VALUES(?, ?, 0)",
                   [("rider%d" % k, "seed%d" % k) for k in range(players)])
    db.executemany("INSERT INTO runs(player_id, date, status, claim_distance, claim_score, distance, score, replay,"
                   " created) SELECT id, ?, 'posted', 0, 0, ?, ?, '{}', 0 FROM players WHERE token_hash = ?",
                   [(today, k * 3, (k * 7919) % 500000, "seed%d" % k) for k in range(players)])
    db.commit()
    db.close()


def reader(port, path, n, seconds, out):
    """One client process: n board reads on a keep-alive connection, their latencies to out."""
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    lat = []
    end = time.time() + seconds
    for _ in range(n):
        if time.time() > end:
            break
        t = time.perf_counter()
        try:
            conn.request("GET", path)
            r = conn.getresponse()
            r.read()
        except (http.client.HTTPException, OSError):
            conn.close()
            conn = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
            continue
        lat.append(time.perf_counter() - t)
        if r.status != 200:
            sys.exit("board read gave %d" % r.status)
    conn.close()
    with open(out, "w") as f:
        f.write("\n".join("%.9f" % x for x in lat))


def read_bench(ports, clients, reads, player, work):
    paths = ["/v1/boards/daily?top=10&player=%d" % player, "/v1/boards/weekly?top=10&player=%d" % player,
             "/v1/boards/alltime?top=10"]

    def run(count):
        outs, ps = [], []
        for k in range(clients):
            out = os.path.join(work, "lat%d.txt" % k)
            outs.append(out)
            ps.append(subprocess.Popen([sys.executable, __file__, "--reader", str(ports[k % len(ports)]),
                                        paths[k % len(paths)], str(count // clients), str(MAX_SECONDS // 4), out]))
        for p in ps:
            p.wait(timeout=MAX_SECONDS)
        return [float(x) for o in outs for x in open(o).read().split()]

    run(clients * 50)  # warm the caches and connections
    t0 = time.time()
    allv = sorted(run(reads))
    wall = time.time() - t0
    return len(allv), wall, allv[len(allv) // 2] * 1000, allv[int(len(allv) * 0.99)] * 1000


def start_postgres(work):
    bindir = os.path.dirname(sorted(glob.glob("/usr/lib/postgresql/*/bin/initdb"))[-1])
    pg = os.path.join(work, "pg")
    data, sock = os.path.join(pg, "data"), os.path.join(pg, "sock")
    os.makedirs(sock)
    user = {}
    if os.getuid() == 0:
        nobody = pwd.getpwnam("nobody")
        for d in (pg, sock):
            os.chown(d, nobody.pw_uid, nobody.pw_gid)
        user = {"user": nobody.pw_uid, "group": nobody.pw_gid}
    subprocess.run([os.path.join(bindir, "initdb"), "-D", data, "-A", "trust", "-U", "pedalrush", "--no-sync"],
                   check=True, stdout=subprocess.DEVNULL, cwd=pg, **user)
    p = start([os.path.join(bindir, "postgres"), "-D", data, "-k", sock, "-c", "listen_addresses=", "-c",
               "fsync=off", "-c", "max_connections=200", "-p", "5432"], cwd=pg, **user)
    end = time.time() + 30
    while not os.path.exists(os.path.join(sock, ".s.PGSQL.5432")) and time.time() < end:
        time.sleep(0.05)
    time.sleep(0.3)
    return p, sock, "postgresql:///postgres?host=%s&port=5432&user=pedalrush" % sock


def seed_postgres(sock, players):
    today = time.strftime("%Y-%m-%d", time.gmtime())
    sql = ("INSERT INTO players(name, token_hash, created) SELECT 'rider' || g, 'seed' || g, 0 "
           "FROM generate_series(0, %d) g; "
           "INSERT INTO runs(player_id, date, status, claim_distance, claim_score, distance, score, replay, created) "
           "SELECT id, '%s', 'posted', 0, 0, id * 3, (id * 7919) %% 500000, '{}', 0 FROM players "
           "WHERE token_hash LIKE 'seed%%';") % (players - 1, today)
    subprocess.run(["psql", "-q", "-h", sock, "-p", "5432", "-U", "pedalrush", "-d", "postgres", "-c", sql],
                   check=True, stdout=subprocess.DEVNULL)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "build"))
    ap.add_argument("--clients", type=int, default=4)
    ap.add_argument("--reads", type=int, default=8000)
    ap.add_argument("--players", type=int, default=2000)
    ap.add_argument("--rides", type=int, default=8)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--before", help="another build's game for the one-process-a-ride row (an older build, to compare)")
    a = ap.parse_args()
    game = os.path.abspath(os.path.join(a.build, "pedalrush"))
    server = os.path.abspath(os.path.join(a.build, "pedalrush-server"))
    work = tempfile.mkdtemp(prefix="pedalrush-bench-")
    os.chmod(work, 0o755)  # the database runs as another user below it
    limits = ["--read-limit", "0", "--write-limit", "0", "--player-limit", "0", "--http-threads", "8"]
    rows = {}
    try:
        race = five_minute_race(game, work)
        claim = json.load(open(race))
        minutes = claim["frames"] / claim["fps"] / 60
        print("race replay: %.1f min of race, %d m, %d taps; load average %.1f %.1f %.1f on %d cores" %
              ((minutes, claim["distance"], len(claim["taps"])) + os.getloadavg() + (os.cpu_count(),)))
        # Both ways in turn, twice, so a load that comes and goes falls on both.
        totals = {"one process a ride (exec)": [0, 0.0, 0.0, True], "loaded once, forked a ride": [0, 0.0, 0.0, True]}
        for _ in range(2):
            for name, fn in (("one process a ride (exec)", verify_direct), ("loaded once, forked a ride", verify_forked)):
                rider = os.path.abspath(a.before) if a.before and fn is verify_direct else game
                n, wall, cpu, ok = fn(rider, race, max(1, a.rides // 2), a.jobs, os.path.join(work, "%s%d" % (fn.__name__, _)))
                t = totals[name]
                t[0] += n
                t[1] += wall
                t[2] += cpu
                t[3] = t[3] and ok
        print("\n%-28s %6s %22s %12s %14s" % ("verifications", "rides", "5-min races/s/core", "CPU s each", "rides/s"))
        for name, (n, wall, cpu, ok) in totals.items():
            per_core = n / cpu if cpu else 0
            print("%-28s %6d %22.2f %12.3f %14.2f%s" % (name, n, per_core * minutes / 5, cpu / max(n, 1), n / wall,
                                                       "" if ok else "  NOT ALL MATCHED"))
        print("(%d processes at a time%s; target: >= 4 five-minute races/s/core)\n" %
              (a.jobs, "; exec row: " + a.before if a.before else ""))

        # SQLite: one server process.
        db = os.path.join(work, "boards.db")
        port = free_port()
        s1 = start([server, "--db", db, "--listen", "127.0.0.1:%d" % port, "--verifiers", str(a.jobs),
                    "--game", game] + limits)
        wait_port(port)
        posted, secs = submit_through_queue(["http://127.0.0.1:%d" % port], race, a.rides)
        seed_sqlite(db, a.players)
        reads = read_bench([port], a.clients, a.reads, a.players // 2, work)
        rows["SQLite, 1 server"] = (posted / secs, reads)
        stop(s1)

        # PostgreSQL: two server processes sharing it, verifiers in each.
        pg, sock, url = start_postgres(work)
        ports = [free_port(), free_port()]
        servers = [start([server, "--db", url, "--listen", "127.0.0.1:%d" % p, "--verifiers", str(max(1, a.jobs // 2)),
                          "--game", game] + limits) for p in ports]
        for p in ports:
            wait_port(p)
        posted, secs = submit_through_queue(["http://127.0.0.1:%d" % p for p in ports], race, a.rides)
        seed_postgres(sock, a.players)
        reads = read_bench(ports, a.clients, a.reads, a.players // 2, work)
        rows["PostgreSQL, 2 servers"] = (posted / secs, reads)
        for s in servers:
            stop(s)
        stop(pg)

        print("\n%-22s %14s %12s %9s %9s" % ("", "posted/s", "reads/s", "p50 ms", "p99 ms"))
        for name, (rate, (count, wall, p50, p99)) in rows.items():
            print("%-22s %14.2f %12.0f %9.2f %9.2f" % (name, rate, count / wall, p50, p99))
        print("(%d board reads each over %d keep-alive clients; %d riders on the board; targets: >= 4 five-minute"
              " races/s/core, >= 2000 reads/s at p99 < 20 ms on SQLite)" % (a.reads, a.clients, a.players))
    finally:
        for p in procs:
            if p.poll() is None:
                p.kill()
                p.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) == 7 and sys.argv[1] == "--reader":
        reader(int(sys.argv[2]), sys.argv[3], int(sys.argv[4]), float(sys.argv[5]), sys.argv[6])
        sys.exit(0)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    main()
