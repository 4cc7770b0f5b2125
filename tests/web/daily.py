"""A Daily Race ridden in the browser and posted by the native server, for
the smoke test: the real pedalrush-server starts here on 127.0.0.1 (SQLite
in a folder of its own, the page's origin as its web origin, verifiers
running the native game) and is stopped by its pid at the end. The page
rides today's race with the autopilot and sends its race replay with the
page's fetch; the server rides it again and posts the same distance and
score as the page claimed, and the page's outbox is empty again.
"""
import json
import os
import signal
import socket
import subprocess
import time
import urllib.request

WAIT_SECONDS = 90


def _free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def _get(url):
    try:
        with urllib.request.urlopen(url, timeout=5) as r:
            return json.loads(r.read())
    except (OSError, ValueError):
        return None


def _wait(what, fn, b, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        v = fn()
        if v:
            return v
        b.pump(0.2)
    raise TimeoutError(f"waited {seconds}s for {what}")


def check_daily(b, base, native_binary, work, check, open_page, game_url):
    server_bin = os.path.join(os.path.dirname(os.path.abspath(native_binary)), "pedalrush-server")
    port = _free_port()
    url = f"http://127.0.0.1:{port}"
    origin = base.split("/index.html")[0]
    db = os.path.join(work, "daily-boards.db")
    log = open(os.path.join(work, "daily-server.log"), "w")
    server = subprocess.Popen([server_bin, "--db", db, "--listen", f"127.0.0.1:{port}", "--verifiers", "1",
                               "--game", os.path.abspath(native_binary), "--web-origin", origin],
                              stdout=log, stderr=log)
    try:
        daily = _wait("the server", lambda: _get(url + "/v1/daily"), b, 30)
        today = daily["date"]
        # A documents folder of its own, in memory: the page's kept save
        # stays as the other steps left it.
        setup = "window.pedalrushBeforeStart = [function (FS) { FS.mkdirTree('/tmp/daily'); }];"
        script = b.send("Page.addScriptToEvaluateOnNewDocument", {"source": setup})["identifier"]
        try:
            open_page(b, game_url(base, ["--data-dir", "/tmp/daily", "--daily", "--autoplay",
                                         "--autoplay-metres", "120", "--clock", today + "T12:00:00", "--server", url,
                                         "--race-replay", "/tmp/daily.json"]))
        finally:
            b.send("Page.removeScriptToEvaluateOnNewDocument", {"identifier": script})
        claim = json.loads(b.wait_for("(() => { try { return FS.readFile('/tmp/daily.json', {encoding: 'utf8'}); }"
                                      " catch (e) { return null; } })()", WAIT_SECONDS, "the daily race's replay"))
        check(claim["date"] == today and claim["seed"] == daily["seed"],
              f"the browser rode today's race ({claim['date']}, seed {claim['seed']}; the server's "
              f"{today}, {daily['seed']})")
        board = _wait("the posted run", lambda: (_get(url + "/v1/boards/daily?top=10") or {}).get("top"), b,
                      WAIT_SECONDS)
        posted = board[0]
        check(len(board) == 1 and posted["distance"] == claim["distance"] and posted["score"] == claim["score"],
              f"the browser's daily race is posted by the native server as ridden ({posted['distance']} m / "
              f"{posted['score']} against the page's {claim['distance']} m / {claim['score']})")
        replay = _get(f"{url}/v1/runs/{posted['run']}/replay")
        check(replay == claim, "the posted replay is the page's own")
        # At the game's pace the next ride is far off: the outbox is empty
        # once the server has the replay.
        left = b.wait_for("(() => { try { return FS.readdir('/tmp/daily/online_outbox').length == 2 ? 'empty' : null; }"
                          " catch (e) { return null; } })()", 20, "the page's outbox to empty")
        check(left == "empty", "the page's outbox is empty once the server has the replay")
    finally:
        if server.poll() is None:
            os.kill(server.pid, signal.SIGTERM)
            try:
                server.wait(timeout=20)
            except subprocess.TimeoutExpired:
                os.kill(server.pid, signal.SIGKILL)
                server.wait()
        log.close()
