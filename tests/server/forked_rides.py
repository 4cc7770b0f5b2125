#!/usr/bin/env python3
"""The game as a verifier's fork server (--verify-jobs), driven through its
pipe as pedalrush-server drives it: a ride answers with the game's exit code
and leaves its report; a job line that is not one is refused; a ride past
its wall time is killed; a ride holds none of the server's descriptors; a
ride dies with its server; the end of the jobs ends the server.

  forked_rides.py GAME WORKDIR
"""
import json
import os
import select
import shutil
import signal
import subprocess
import sys
import time

GAME, WORK = sys.argv[1:3]


def fail(msg):
    raise SystemExit("FAIL: " + msg)


def check(cond, msg):
    if not cond:
        fail(msg)


def wait_for(what, fn, seconds=30):
    end = time.time() + seconds
    while time.time() < end:
        v = fn()
        if v:
            return v
        time.sleep(0.02)
    fail("timed out waiting for " + what)


def job_folder(name, race):
    d = os.path.join(WORK, name)
    os.makedirs(os.path.join(d, "docs"))
    os.makedirs(os.path.join(d, "tmp"))
    shutil.copy(race, os.path.join(d, "race.json"))
    return d


def answer(server, seconds=120):
    ready, _, _ = select.select([server.stdout], [], [], seconds)
    check(ready, "no answer within %d s" % seconds)
    return server.stdout.readline().decode().strip()


def children(pid):
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            return [int(x) for x in f.read().split()]
    except OSError:
        return []



def limited(pid):
    try:
        with open("/proc/%d/limits" % pid) as f:
            return any(line.startswith("Max open files") and line.split()[3] == "64" for line in f)
    except OSError:
        return False


def alive(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(") ", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def main():
    shutil.rmtree(WORK, ignore_errors=True)
    os.makedirs(WORK)
    today = time.strftime("%Y-%m-%d", time.gmtime())
    race = os.path.join(WORK, "race.json")
    subprocess.run([GAME, "--headless", "--daily", "--autoplay", "--autoplay-metres", "120", "--clock",
                    today + "T12:00:00", "--data-dir", os.path.join(WORK, "gen"), "--race-replay", race,
                    "--frames", "20000"], check=True, stdout=subprocess.DEVNULL)
    claim = json.load(open(race))
    # A descriptor of the server's that no ride may hold.
    secret = open(os.path.join(WORK, "server-secret"), "w")
    env = dict(os.environ, LD_BIND_NOW="1")
    held = []
    server = subprocess.Popen([GAME, "--verify-jobs"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              pass_fds=[secret.fileno()], env=env)
    try:
        def send(line):
            server.stdin.write((line + "\n").encode())
            server.stdin.flush()

        # A ride: the game's exit code, and its report in the folder.
        d = job_folder("ok", race)
        send("ride 60 120 0 4 " + d)
        check(answer(server) == "exit 0", "a good ride did not exit 0")
        verify = json.load(open(os.path.join(d, "report.json")))["verify"]
        check(verify["matches"] and verify["score"] == claim["score"], "the ride: %s" % verify)

        # Not a job: refused, and the server goes on.
        for bad in ("ride", "ride 1 1 0 4 relative/path", "ride 0 5 0 4 " + d, "ride 5 5 0 4 /no/such/folder",
                    "walk 1 1 1 1 " + d):
            send(bad)
            check(answer(server, 10).startswith("refused "), "%r was not refused" % bad)

        # A ride held still past its wall time is killed; while it is held,
        # it has none of the server's descriptors.
        d = job_folder("held", race)
        send("ride 60 2 0 4 " + d)
        kid = wait_for("the ride's process", lambda: children(server.pid))[0]
        held.append(kid)
        # Its limits are set once its descriptors are closed.
        wait_for("the ride's limits", lambda: limited(kid))
        os.kill(kid, signal.SIGSTOP)
        theirs = {os.readlink("/proc/%d/fd/%s" % (server.pid, fd)) for fd in os.listdir("/proc/%d/fd" % server.pid)}
        mine = {os.readlink("/proc/%d/fd/%s" % (kid, fd)) for fd in ("0", "1", "2")}
        check(os.path.realpath(secret.name) in theirs, "the server should hold the test's file")
        rest = [os.readlink("/proc/%d/fd/%s" % (kid, fd)) for fd in os.listdir("/proc/%d/fd" % kid)]
        check(os.path.realpath(secret.name) not in rest and not (theirs - {"/dev/null"}) & set(rest),
              "a ride holds the server's descriptors: %s" % rest)
        check(mine == {"/dev/null", os.path.join(d, "out.log")}, "a ride's standard streams: %s" % mine)
        check(answer(server, 30) == "timeout", "a held ride was not timed out")
        check(not alive(kid), "the timed-out ride lives on")

        # A ride dies with its server.
        d = job_folder("orphan", race)
        send("ride 60 120 0 4 " + d)
        kid = wait_for("the ride's process", lambda: children(server.pid))[0]
        held.append(kid)
        wait_for("the ride's limits", lambda: limited(kid))
        os.kill(kid, signal.SIGSTOP)
        server.kill()
        server.wait(timeout=10)
        wait_for("the orphaned ride to die", lambda: not alive(kid), 10)

        # The end of the jobs ends the server.
        server = subprocess.Popen([GAME, "--verify-jobs"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env)
        server.stdin.close()
        check(server.wait(timeout=30) == 0, "the server did not end with its jobs")
    finally:
        # A ride this test held still goes too, whatever failed.
        for kid in held:
            if alive(kid):
                os.kill(kid, signal.SIGKILL)
        if server.poll() is None:
            server.kill()
            server.wait()
    shutil.rmtree(WORK, ignore_errors=True)
    print("forked rides: ok")


if __name__ == "__main__":
    main()
