#!/usr/bin/env python3
"""Smoke test of the web build in headless Chromium, driven over the DevTools
protocol (on a pipe, so no port is opened for it).

  smoke.py WEB_DIR NATIVE_BINARY [--report FILE]

Checks, at a phone's size with touch:
  - the title draws, and its pixels match the native build's screenshot of
    the same frame, seed and clock in a window of the phone's shape;
  - at 390x844, 360x640 and 844x390 the page shows the game round its 2:3
    play area (no bars), as the desktop does in a window of that shape, and
    the page's safe-area insets reach the game;
  - a seeded autoplay race reports the same distance and score as natively;
  - seeded races of three seeds over a minute at both frame rates ride the
    same bodies bit for bit as natively (the physics digest of every step);
  - a Daily Race ridden here is sent with the page's fetch to the real
    native server (started here on 127.0.0.1, allowing this page's origin),
    which rides it again and posts the same distance and score;
  - the title's music is fetched when it first plays, not before;
  - the phone's keyboard types into the rename field, and the frame-rate
    change in the settings starts the game again at the new rate;
  - a touch tap on the start button starts a race, and frames advance at the
    game's rate;
  - the back gesture is the game's back key; a race keeps the screen on;
  - a hidden tab is away, and comes back without a burst of catching up;
  - sound suspended from outside comes back on a touch and on showing again;
  - a jump gives the phone a short vibration;
  - a save written before a reload is read after it; a full store, a
    missing or throwing IndexedDB and no storage at all lose no save the
    browser could keep, stop nothing, and tell the player what was lost;
  - the board and achievements screens open from the menu and close with
    the back key, empty, partly filled and full (captured whole for a
    person to look at, into build-web/screens), and the result's share goes
    through Web Share or the clipboard and counts as completed;
  - no frame threw.
Then measures the frame rate with the CPU slowed six times, checks that the
page is installable (manifest, icons, service worker) and, with the server
stopped, that the game starts from its offline copy. Every wait and
every command is bounded in time, so a stuck browser fails the test.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import zlib

import daily
import races
import saves
import screens
import services

PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True}
LOGICAL_W, LOGICAL_H = 640, 960
CLOCK = "2026-12-20T12:00:00"
SEED = 7
TITLE_FRAMES = 150
RACE_FRAMES = 900
RACE_SEEDS = (3, 7, 11)
LONG_RACE_FRAMES = 3600
THUMB_W, THUMB_H = 32, 48
SAVE_FILE = "/save/_902114385_quarnel_save.dat"
# The save as the game last wrote it, once the browser's storage has it too.
READ_SAVE = ("(async () => { await new Promise(r => Module.whenPersisted(r)); "
             f"try {{ return FS.readFile('{SAVE_FILE}', {{encoding: 'utf8'}}); }} catch (e) {{ return null; }} }})()")

failures = []
passes = []
figures = {}
started = time.monotonic()


def log(msg):
    print(f"[web {time.monotonic() - started:6.1f}s] {msg}", flush=True)


def check(ok, what):
    log(("ok   " if ok else "FAIL ") + what)
    (passes if ok else failures).append(what)
    return ok


# ---- PNG (8-bit RGB/RGBA, not interlaced) ----
def read_png(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, w = 8, b"", 0
    while pos < len(data):
        n = int.from_bytes(data[pos:pos + 4], "big")
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h = int.from_bytes(body[0:4], "big"), int.from_bytes(body[4:8], "big")
            depth, ctype, interlace = body[8], body[9], body[12]
            assert depth == 8 and ctype in (2, 6) and interlace == 0, "unsupported PNG"
            bpp = 4 if ctype == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if f == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 255
        elif f == 2:
            for i in range(stride):
                line[i] = (line[i] + prev[i]) & 255
        elif f == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif f == 4:
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b = prev[i]
                c = prev[i - bpp] if i >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pr = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pr) & 255
        rows.append(line)
        prev = line
    return w, h, bpp, rows


def thumbnail(png_bytes):
    """Box-averaged RGB thumbnail, THUMB_W x THUMB_H, as a flat list."""
    w, h, bpp, rows = read_png(png_bytes)
    out = []
    for ty in range(THUMB_H):
        y0, y1 = ty * h // THUMB_H, (ty + 1) * h // THUMB_H
        for tx in range(THUMB_W):
            x0, x1 = tx * w // THUMB_W, (tx + 1) * w // THUMB_W
            acc = [0, 0, 0]
            count = 0
            for y in range(y0, y1, max(1, (y1 - y0) // 8)):
                row = rows[y]
                for x in range(x0, x1, max(1, (x1 - x0) // 8)):
                    i = x * bpp
                    acc[0] += row[i]
                    acc[1] += row[i + 1]
                    acc[2] += row[i + 2]
                    count += 1
            out.extend(v / count for v in acc)
    return out


def mean_diff(a, b):
    return sum(abs(x - y) for x, y in zip(a, b)) / len(a)


def spread(a):
    m = sum(a) / len(a)
    return sum(abs(x - m) for x in a) / len(a)


# ---- DevTools protocol over --remote-debugging-pipe ----
class Browser:
    def __init__(self, chromium, profile):
        r_in, w_in = os.pipe()    # we write commands, Chromium reads fd 3
        r_out, w_out = os.pipe()  # Chromium writes fd 4, we read
        self.log = open(os.path.join(profile, "chromium.log"), "wb")
        args = [chromium, "--headless=new", "--remote-debugging-pipe", "--no-sandbox",
                "--no-first-run", "--no-default-browser-check", "--disable-gpu-sandbox",
                "--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--autoplay-policy=no-user-gesture-required",
                "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
                f"--user-data-dir={profile}/chrome", "about:blank"]

        def fds():
            os.dup2(r_in, 3)
            os.dup2(w_out, 4)

        # The pipe ends must be fds 3 and 4 in Chromium: set in the child, kept open.
        self.proc = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log,
                                     preexec_fn=fds, close_fds=False)
        os.close(r_in)
        os.close(w_out)
        self.w, self.r = w_in, r_out
        self.buf = b""
        self.next_id = 0
        self.events = []
        self.session = None
        self.console = []

    def _read_message(self, deadline):
        import select
        while b"\0" not in self.buf:
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError("no answer from Chromium")
            ready, _, _ = select.select([self.r], [], [], left)
            if ready:
                chunk = os.read(self.r, 1 << 20)
                if not chunk:
                    raise RuntimeError("Chromium closed its pipe")
                self.buf += chunk
        msg, self.buf = self.buf.split(b"\0", 1)
        return json.loads(msg)

    def send(self, method, params=None, session=True, timeout=30):
        self.next_id += 1
        msg = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            msg["sessionId"] = self.session
        os.write(self.w, json.dumps(msg).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            m = self._read_message(deadline)
            if m.get("id") == self.next_id:
                if "error" in m:
                    raise RuntimeError(f"{method}: {m['error']}")
                return m.get("result", {})
            self._event(m)

    def _event(self, m):
        if m.get("method") == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in m["params"]["args"])
            self.console.append(text)
        elif m.get("method") == "Runtime.exceptionThrown":
            self.console.append("exception: " + json.dumps(m["params"]["exceptionDetails"])[:400])

    def pump(self, seconds):
        """Reads events for a while (the page keeps running meanwhile)."""
        deadline = time.monotonic() + seconds
        try:
            while True:
                self._event(self._read_message(deadline))
        except TimeoutError:
            pass

    def eval(self, expr, timeout=30):
        r = self.send("Runtime.evaluate", {"expression": expr, "returnByValue": True, "awaitPromise": True},
                      timeout=timeout)
        if "exceptionDetails" in r:
            raise RuntimeError(f"{expr}: {r['exceptionDetails'].get('text')}")
        return r["result"].get("value")

    def wait_for(self, expr, timeout, what):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                v = self.eval(expr)
                if v:
                    return v
            except RuntimeError:
                pass
            self.pump(0.2)
        raise TimeoutError(f"waited {timeout}s for {what}")

    def close(self):
        try:
            self.send("Browser.close", session=False, timeout=5)
        except Exception:
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait(timeout=10)


def _web_serve():
    """The project's own server (scripts/web-serve), so the test gets what a phone gets."""
    import importlib.machinery
    import importlib.util
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "web-serve")
    loader = importlib.machinery.SourceFileLoader("web_serve", path)
    spec = importlib.util.spec_from_loader("web_serve", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


web_serve = _web_serve()


class QuietHandler(web_serve.Handler):
    def log_message(self, *args):
        pass


def serve(web_dir):
    httpd = web_serve.serve(web_dir, 0, QuietHandler)
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    return httpd


def run_native(binary, data_dir, args, timeout=120):
    cmd = [binary, "--headless", "--data-dir", data_dir, "--clock", CLOCK, "--seed", str(SEED)] + args
    subprocess.run(cmd, check=True, timeout=timeout, stdout=subprocess.DEVNULL)


def game_url(base, args):
    from urllib.parse import quote
    return base + "?args=" + quote(" ".join(args))


# True once a new page (not the one left behind) has drawn its first frame.
NEW_PAGE_DRAWN = "!window.leftBehind && typeof Module === 'object' && Module.firstFrameMs !== undefined"


def open_page(b, url=None):
    """Opens url, or reloads the page; returns once the new page has drawn."""
    b.eval("window.leftBehind = true")
    if url:
        b.send("Page.navigate", {"url": url})
    else:
        b.send("Page.reload")
    b.wait_for(NEW_PAGE_DRAWN, 90, "the first frame")


def game_rect():
    """The game's 2:3 play area on the phone, in CSS pixels (the page shows more round it)."""
    scale = min(PHONE["width"] / LOGICAL_W, PHONE["height"] / LOGICAL_H)
    w, h = LOGICAL_W * scale, LOGICAL_H * scale
    return (PHONE["width"] - w) / 2, (PHONE["height"] - h) / 2, scale


def screenshot(b):
    # A small capture of the whole page is enough to compare the layout.
    shot = b.send("Page.captureScreenshot", {
        "format": "png",
        "clip": {"x": 0, "y": 0, "width": PHONE["width"], "height": PHONE["height"], "scale": 160 / PHONE["width"]}},
        timeout=60)
    import base64
    return base64.b64decode(shot["data"])


def tap(b, lx, ly):
    x, y, scale = game_rect()
    point = {"x": x + lx * scale, "y": y + ly * scale, "radiusX": 4, "radiusY": 4, "id": 1}
    b.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [point]})
    b.pump(0.08)
    b.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})


def key(b, name, code):
    for kind in ("rawKeyDown", "keyUp"):
        b.send("Input.dispatchKeyEvent", {"type": kind, "key": name, "code": name,
                                          "windowsVirtualKeyCode": code, "nativeVirtualKeyCode": code})
        b.pump(0.05)


def start_race(b):
    """Start on the title opens the menu; its play button starts the race."""
    tap(b, 320, 550)
    b.pump(1.5)  # the menu's panel settles
    # The menu's first opening shows the party's dialog: the back key closes
    # it. Pressed again, with none showing, the back key asks before it
    # quits; "Keep playing" goes on with the game.
    for _ in range(2):
        key(b, "Escape", 27)
        b.pump(0.8)
    tap(b, 320 + 115, 480 + 80)  # Keep playing
    b.pump(0.8)
    tap(b, 320, 866)
    return b.wait_for("(s => s !== 'Title' && s)(UTF8ToString(Module._pedalrush_scene()))", 15,
                      "the race to start")


def top_bar_y(b, y):
    """A point of the menu's top bar, which keeps to the safe area's top."""
    return y + b.eval("Number(UTF8ToString(Module._pedalrush_screen_areas()).split(' ')[5])")


def game_wait(b, seconds):
    """Waits for `seconds` of game time (a slowed page takes longer)."""
    f0 = b.eval("Module._pedalrush_frames()")
    frames = seconds * b.eval("Module._pedalrush_fps()")
    b.wait_for(f"Module._pedalrush_frames() >= {f0 + frames}", seconds * 10 + 10, f"{seconds} s of game time")


def game_rate(b, seconds):
    f0, r0, t0 = b.eval("[Module._pedalrush_frames(), Module._pedalrush_refreshes(), performance.now()]")
    b.pump(seconds)
    f1, r1, t1 = b.eval("[Module._pedalrush_frames(), Module._pedalrush_refreshes(), performance.now()]")
    dt = (t1 - t0) / 1000
    return (f1 - f0) / dt, (r1 - r0) / dt


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("web_dir")
    ap.add_argument("native_binary")
    ap.add_argument("--report")
    ap.add_argument("--shots", help="keep the screenshots of every screen shape here")
    ap.add_argument("--chromium", default=shutil.which("chromium") or "chromium")
    opt = ap.parse_args()

    work = tempfile.mkdtemp(prefix="pedalrush-web-")
    httpd = serve(opt.web_dir)
    base = f"http://127.0.0.1:{httpd.server_address[1]}/index.html"
    log(f"serving {opt.web_dir} at {base}")

    # The native build's figures, with the same seed, clock and save history.
    native_data = os.path.join(work, "native-data")
    native_title = os.path.join(work, "native-title.png")
    native_report = os.path.join(work, "native-race.json")
    run_native(opt.native_binary, native_data, ["--frames", str(TITLE_FRAMES), "--screenshot", native_title,
                                                "--window", f"{PHONE['width']}x{PHONE['height']}"])
    run_native(opt.native_binary, native_data,
               ["--scene", "Game", "--autoplay", "--frames", str(RACE_FRAMES), "--report", native_report])
    native_run = json.load(open(native_report))["runs"][0]
    log(f"native race: distance {native_run['distance']} score {native_run['score']}")

    b = Browser(opt.chromium, work)
    try:
        target = [t for t in b.send("Target.getTargets", session=False)["targetInfos"] if t["type"] == "page"][0]
        b.session = b.send("Target.attachToTarget", {"targetId": target["targetId"], "flatten": True},
                           session=False)["sessionId"]
        for m in ("Page.enable", "Runtime.enable"):
            b.send(m)
        b.send("Emulation.setDeviceMetricsOverride", PHONE)
        b.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

        # 1. The title, stopped on the same frame as the native screenshot.
        t0 = time.monotonic()
        open_page(b, game_url(base, ["--seed", str(SEED), "--clock", CLOCK, "--frames", str(TITLE_FRAMES)]))
        figures["first_frame_ms"] = round(b.eval("Module.firstFrameMs"))
        # What the size report promises is what came over the wire.
        wire = b.eval("Object.fromEntries(performance.getEntriesByType('navigation')"
                      ".concat(performance.getEntriesByType('resource'))"
                      ".map(e => [e.name.split('/').pop().split('?')[0] || 'index.html', e.encodedBodySize]))")
        wire["index.html"] = wire.pop(next(k for k in wire if k.startswith("index.html")), None)
        promised = web_size.sizes(opt.web_dir)["start"]
        got = {k: wire.get(k) for k in promised}
        check(got == promised, f"the bytes sent before the first frame are the ones reported ({got} against {promised})")
        b.wait_for("Module.exitCode !== undefined", 60, "the title run to end")
        log(f"first frame after {figures['first_frame_ms']} ms (page load to drawn frame), "
            f"{time.monotonic() - t0:.1f}s in all")
        web = thumbnail(screenshot(b))
        native = thumbnail(open(native_title, "rb").read())
        diff = mean_diff(web, native)
        figures["title_pixel_diff"] = round(diff, 2)
        check(spread(web) > 20, f"the title draws something (spread {spread(web):.1f})")
        check(diff < 12, f"title pixels match the native screenshot (mean difference {diff:.1f} of 255)")

        # 1b. Every shape of phone: no bars, the desktop's picture, the safe area.
        screens.check_screens(b, base, check, open_page, game_url, opt.native_binary, CLOCK, SEED,
                              opt.shots or os.path.join(work, "shots"),
                              {"read_png": read_png, "thumbnail": thumbnail, "mean_diff": mean_diff})
        b.send("Emulation.setDeviceMetricsOverride", PHONE)

        # 2. A seeded autoplay race, as natively (the save history matches too).
        open_page(b, game_url(base, ["--seed", str(SEED), "--clock", CLOCK, "--scene", "Game", "--autoplay",
                                     "--frames", str(RACE_FRAMES), "--report", "/tmp/race.json"]))
        b.wait_for("Module.exitCode !== undefined", RACE_FRAMES / 60 * 4 + 30, "the seeded race to end")
        web_run = json.loads(b.eval("FS.readFile('/tmp/race.json', {encoding: 'utf8'})"))["runs"][0]
        log(f"web race: distance {web_run['distance']} score {web_run['score']}")
        check(web_run["distance"] == native_run["distance"] and web_run["score"] == native_run["score"],
              f"seeded race matches natively ({web_run['distance']} m / {web_run['score']} against "
              f"{native_run['distance']} m / {native_run['score']})")

        # 2b. A minute of three seeds at both rates, body for body (headless:
        # as fast as the browser goes).
        for seed in RACE_SEEDS:
            for fps in (60, 30):
                want = races.native_race(opt.native_binary, seed, fps, LONG_RACE_FRAMES)
                got = races.web_race(b, base, seed, fps, LONG_RACE_FRAMES, open_page)
                check(got == want and got["fps"] == fps,
                      f"seed {seed} at {fps} fps rides as natively for {LONG_RACE_FRAMES} frames "
                      f"(web {races.describe(got)}; native {races.describe(want)})")

        # 2c. A Daily Race ridden here, sent with the page's fetch, is posted
        # by the native server with the distance and score the page claimed.
        daily.check_daily(b, base, opt.native_binary, work, check, open_page, game_url)

        # 3. A real session: tap start, the race runs at the game's rate.
        live = game_url(base, ["--clock", CLOCK])
        open_page(b, live)
        b.wait_for("UTF8ToString(Module._pedalrush_scene()) === 'Title'", 30, "the title scene")
        b.pump(1.5)
        fetched = b.eval("performance.getEntriesByType('resource').map(e => e.name.split('/').pop())")
        check("title.mp3" in fetched and "fever.mp3" not in fetched,
              "the title's music is fetched when first played, the others not yet")
        scene = start_race(b)
        check(scene == "Game", f"touch taps on start and play open the race (scene {scene})")
        # A jump buzzes the phone: heard by a stand-in for the browser's own.
        # This race is not seeded and an untouched rider soon meets a blocker
        # (52-163 m), so the taps start with the race: one every quarter
        # second of game time until one finds the rider on the ground.
        b.eval("window.buzzes = []; navigator.vibrate = p => { buzzes.push(p); return true; }")
        for _ in range(16):
            tap(b, 320, 300)
            game_wait(b, 0.25)
            if b.eval("buzzes.length") > 0:
                break
        buzzes = b.eval("buzzes")
        check(buzzes and all(0 < p <= 50 for p in buzzes),
              f"a jump gives the phone a short buzz (navigator.vibrate {buzzes}, scene "
              f"{b.eval('UTF8ToString(Module._pedalrush_scene())')})")
        check(b.eval("Module.exitCode === undefined"), "the back key asks before quitting, and the page runs on")
        # The back gesture is the game's back key, and the page stays.
        where = b.eval("location.href")
        b.eval("history.back()")
        b.pump(0.5)
        backs, still = b.eval("[Module.backKeys(), location.href]")
        check(backs == 1 and still == where and b.eval("Module.exitCode === undefined"),
              f"the back gesture reaches the game as its back key and the page stays ({backs} back keys)")
        rate, refreshes = game_rate(b, 3)
        figures["fps"] = round(rate, 1)
        wake = b.eval("({asked: Module.wake.asked, held: !!Module.wake.lock})")
        check(wake["asked"] >= 1, f"a race asks to keep the screen on ({wake})")
        check(40 <= rate <= 66, f"race runs at the game's rate: {rate:.1f} frames/s ({refreshes:.0f} refreshes/s)")

        # Sound that a call or another app stopped comes back on the next
        # touch, and when the page shows again.
        AUDIO = "(Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none')"
        b.eval("Module.SDL2.audioContext.suspend()")
        suspended = b.eval(AUDIO)
        tap(b, 320, 300)
        b.pump(0.5)
        after_touch = b.eval(AUDIO)
        b.eval("Module.SDL2.audioContext.suspend()")
        check(suspended == "suspended" and after_touch == "running",
              f"suspended sound comes back on the next touch ({suspended}, then {after_touch})")

        # A hidden tab is an app in the background: away, then back without a
        # burst of catching up.
        page = b.send("Target.getTargets", session=False)["targetInfos"]
        this_page = [t for t in page if t["type"] == "page"][0]["targetId"]
        other = b.send("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        b.send("Target.activateTarget", {"targetId": other}, session=False)
        b.pump(1)
        hidden = b.eval("[document.visibilityState, Module._pedalrush_away()]")
        b.send("Target.activateTarget", {"targetId": this_page}, session=False)
        b.send("Target.closeTarget", {"targetId": other}, session=False)
        b.wait_for("document.visibilityState === 'visible' && Module._pedalrush_away() === 0", 10, "the tab back")
        f0 = b.eval("Module._pedalrush_frames()")
        b.pump(0.5)
        burst = b.eval("Module._pedalrush_frames()") - f0
        check(hidden == ["hidden", 1] and burst <= 45,
              f"a hidden tab is away and comes back at the game's pace ({hidden}, {burst:.0f} frames in 0.5 s)")
        b.pump(0.5)
        shown_audio = b.eval(AUDIO)
        check(shown_audio == "running", f"suspended sound comes back when the page shows again ({shown_audio})")

        # 4. Saves live in IndexedDB: written before a reload, read after it.
        b.pump(2)
        saved = b.wait_for(READ_SAVE, 20, "a save file")
        open_page(b)
        reread = b.eval(READ_SAVE)
        # The reloaded game read the save: it counts one launch more and
        # keeps everything else the race left in it.
        before, after = json.loads(saved), json.loads(reread or "{}")
        launches = (before["tobrel"]["totalLaunchCount"], after.get("tobrel", {}).get("totalLaunchCount"))
        check(launches[1] == launches[0] + 1 and after.get("main") == before["main"],
              f"the save written before the reload is read after it (launches {launches[0]} then {launches[1]})")

        # 4b. Saves against a full store, no IndexedDB, no storage at all.
        saves.check_saves(b, base, live, check, open_page)

        # 4c. Rename with the phone's keyboard: a tap on the game's field
        # focuses the page's own input, and what the keyboard types (and
        # deletes) is the game's, cut at 15 bytes; OK stores it.
        open_page(b, live)
        b.wait_for("UTF8ToString(Module._pedalrush_scene()) === 'Title'", 30, "the title scene")
        for x, y in ((320, 550), (320, 756), (52, None), (320, 550)):  # start, party OK, settings, rename
            game_wait(b, 1.5)
            tap(b, x, top_bar_y(b, 64) if y is None else y)
        game_wait(b, 1.5)
        FIELD = "UTF8ToString(Module._pedalrush_text_field())"
        head, _, text = (b.eval(FIELD) or "0 0 0 0 0\n").partition("\n")
        left, top, right, bottom, _ = (float(v) for v in head.split())
        point = {"x": (left + right) / 2 * PHONE["width"], "y": (top + bottom) / 2 * PHONE["height"], "id": 1}
        b.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [point]})
        b.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
        b.pump(0.3)
        focused = b.eval("document.activeElement && document.activeElement.id")
        b.send("Input.insertText", {"text": "Rider"})
        b.pump(0.2)
        typed = b.eval(FIELD).partition("\n")[2]
        b.send("Input.insertText", {"text": "ABCDEFGHIJ"})
        b.pump(0.2)
        cut = b.eval(FIELD).partition("\n")[2]
        key(b, "Backspace", 8)
        b.pump(0.2)
        deleted = [b.eval(FIELD).partition("\n")[2], b.eval("document.getElementById('field').value")]
        tap(b, 320, 605)  # OK
        game_wait(b, 1.5)
        stored = json.loads(b.wait_for(READ_SAVE, 20, "the save"))["main"]["playername"]
        check(focused == "field" and typed == text + "Rider" and cut == (text + "RiderABCDEFGHIJ")[:15] and
              deleted == [cut[:-1]] * 2 and stored == cut[:-1],
              f"the phone's keyboard types into the name field ({text!r}: focus {focused}, typed {typed!r}, "
              f"cut {cut!r}, deleted {deleted}, stored {stored!r})")

        # 4d. The frame rate changed in the settings starts the game again in
        # place, at the new rate.
        open_page(b, live)
        b.wait_for("UTF8ToString(Module._pedalrush_scene()) === 'Title'", 30, "the title scene")
        before = b.eval("Module._pedalrush_fps()")
        b.eval("window.leftBehind = true")
        for x, y in ((320, 550), (320, 756), (52, None), (320, 670), (205, 750)):  # start, party OK, settings, rate, OK
            game_wait(b, 1.5)
            tap(b, x, top_bar_y(b, 64) if y is None else y)
        try:
            b.wait_for(NEW_PAGE_DRAWN, 30, "the game to start again")
            after = b.eval("Module._pedalrush_fps()")
        except TimeoutError:
            after = None
        check(before == 60 and after == 30, f"the frame-rate change restarts the game at the new rate ({before} then {after})")

        # 4e. Quitting on the title: asked first, then the game's loop stops
        # and the page says so (a page cannot close its tab).
        open_page(b, live)
        b.wait_for("UTF8ToString(Module._pedalrush_scene()) === 'Title'", 30, "the title scene")
        game_wait(b, 1)
        key(b, "Escape", 27)
        game_wait(b, 0.8)
        asked = b.eval("Module.exitCode === undefined")
        key(b, "Escape", 27)
        b.wait_for("Module.exitCode !== undefined", 10, "the game to quit")
        said = b.eval("document.getElementById('message').textContent")
        check(asked and "play again" in said, f"the back key asks, a second one quits and the page says so ({said!r})")
        saves.fresh_origin(b, base)

        # 4f. Our own boards, achievements and share.
        services.check_screens(b, base, open_page, check, os.path.join(opt.web_dir, "..", "screens"))
        services.check_share(b, base, open_page, check)
        open_page(b, live)

        # 5. Phone-like speed: the CPU slowed six times.
        b.send("Emulation.setCPUThrottlingRate", {"rate": 6})
        b.pump(1)
        start_race(b)
        b.pump(2)
        slow, slow_refreshes = game_rate(b, 5)
        figures["fps_cpu_6x"] = round(slow, 1)
        log(f"CPU slowed 6x: {slow:.1f} frames/s ({slow_refreshes:.0f} refreshes/s)")
        b.send("Emulation.setCPUThrottlingRate", {"rate": 1})
        errors = b.eval("Module._pedalrush_errors()")
        check(errors == 0, f"no frame failed ({errors})")

        # 6. An installable app that plays offline after one visit.
        installable = b.send("Page.getInstallabilityErrors").get("installabilityErrors", [])
        manifest = b.send("Page.getAppManifest")
        check(not installable and not manifest.get("errors"),
              f"the page is installable ({installable or 'no errors'}; manifest {manifest.get('errors') or 'ok'})")
        kept = b.wait_for("navigator.serviceWorker.ready.then(r => caches.open('pedalrush')).then(c => c.keys())"
                          ".then(k => k.length >= 13 && k.length)", 60, "the offline copy")
        httpd.shutdown()
        httpd.server_close()
        try:
            open_page(b, live)
            offline = b.eval("UTF8ToString(Module._pedalrush_scene())")
        except TimeoutError:
            offline = None
        check(offline in ("Loading", "Title"), f"with the server gone the game starts from its offline copy "
                                               f"({kept} files kept; scene {offline})")
    except Exception as e:  # a timeout or a dead browser is a failure, with what the page said
        check(False, f"{type(e).__name__}: {e}")
    finally:
        for line in b.console[-15:]:
            log("page: " + line)
        b.close()
        httpd.shutdown()

    sizes = download_size(opt.web_dir)
    figures.update(sizes)
    log("download: " + ", ".join(f"{k} {v}" for k, v in sizes.items()))
    if opt.report:
        json.dump(figures, open(opt.report, "w"), indent=2)
    shutil.rmtree(work, ignore_errors=True)
    print(f"web: {len(passes)} passed, {len(failures)} failed")
    return 1 if failures else 0


def _web_size():
    import importlib.machinery
    import importlib.util
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "web-size")
    loader = importlib.machinery.SourceFileLoader("web_size", path)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader("web_size", loader))
    loader.exec_module(module)
    return module


web_size = _web_size()


def download_size(web_dir):
    """Bytes of the download as the server sends them (scripts/web-size)."""
    s = web_size.sizes(web_dir)
    first = sum(s["start"].values())
    return {"download_bytes": first, "music_bytes": s["music"], "total_bytes": first + s["music"] + s["other"]}


if __name__ == "__main__":
    sys.exit(main())
