#!/usr/bin/env python3
"""The installable app, checked as an audit tool checks a web app, in
headless Chromium over the DevTools protocol:

  installable.py WEB_DIR

  - the manifest is found and valid: name, a short_name a home screen shows
    whole, a start_url inside its scope that serves the game, standalone
    display, theme and background colours (the theme the page's own), and
    PNG icons of 192 and 512 pixels that are what they claim;
  - Chromium finds no reason the page could not be installed;
  - the service worker registers, controls the page, and answers its
    requests (a fetch handler, not a worker that only exists);
  - after one visit every file the game fetched is kept, the pictures and
    font that come after the first frame too;
  - with the server stopped and the network emulated offline, a reload
    starts the game, reaches the title, and a race starts from it.
Exits 1 if any check fails. Every wait is bounded in time.
"""
import argparse
import base64
import json
import os
import re
import shutil
import sys
import tempfile
import time
from urllib.parse import urljoin

import smoke

failures = []


def check(ok, what):
    smoke.log(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)
    return ok


class Browser(smoke.Browser):
    """Keeps which responses the service worker gave."""

    def __init__(self, *args):
        super().__init__(*args)
        self.responses = []

    def _event(self, m):
        if m.get("method") == "Network.responseReceived":
            r = m["params"]["response"]
            self.responses.append((r["url"].split("?")[0], bool(r.get("fromServiceWorker"))))
        super()._event(m)


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        return None
    return int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big")


def fetch_bytes(b, url):
    """The bytes of url as the page's own fetch gets them (null when it fails)."""
    text = b.eval(f"fetch({json.dumps(url)}).then(r => r.ok ? r.arrayBuffer() : null).then(a => a && "
                  "btoa(Array.from(new Uint8Array(a), c => String.fromCharCode(c)).join('')))", timeout=60)
    return base64.b64decode(text) if text else None


def check_manifest(b, page_url):
    got = b.send("Page.getAppManifest")
    url, errors = got.get("url", ""), got.get("errors", [])
    check(url.endswith(".webmanifest") and not errors, f"the page names a manifest that parses ({url or 'none'}; "
                                                       f"{errors or 'no errors'})")
    try:
        m = json.loads(got.get("data") or "")
    except ValueError:
        check(False, "the manifest is JSON")
        return
    check(bool(m.get("name")) and 0 < len(m.get("short_name", "")) <= 12,
          f"the manifest has a name and a short_name a home screen shows whole ({m.get('name')!r}, "
          f"{m.get('short_name')!r})")
    check(m.get("display") == "standalone", f"the app opens standalone (display {m.get('display')!r})")
    colour = re.compile(r"^#[0-9a-fA-F]{6}$")
    page_theme = b.eval("(document.querySelector('meta[name=theme-color]') || {}).content || null")
    check(bool(colour.match(m.get("theme_color", ""))) and bool(colour.match(m.get("background_color", ""))) and
          page_theme == m.get("theme_color"),
          f"theme and background colours are set, the theme the page's own ({m.get('theme_color')!r}, "
          f"{m.get('background_color')!r}, page {page_theme!r})")
    scope = urljoin(url, m.get("scope", "."))
    start = urljoin(url, m.get("start_url", ""))
    page = fetch_bytes(b, start) if m.get("start_url") else None
    check(start.startswith(scope) and page is not None and b"pedalrush.js" in page,
          f"the start_url lies in the scope and serves the game ({start} in {scope})")
    sizes = {}
    for icon in m.get("icons", []):
        for s in icon.get("sizes", "").split():
            sizes[s] = icon
    for want in ("192x192", "512x512"):
        icon = sizes.get(want)
        data = fetch_bytes(b, urljoin(url, icon["src"])) if icon else None
        real = png_size(data) if data else None
        w, h = (int(v) for v in want.split("x"))
        check(icon is not None and icon.get("type") == "image/png" and real == (w, h),
              f"a {want} PNG icon that is that size ({icon and icon.get('src')}: {real})")
    installable = b.send("Page.getInstallabilityErrors").get("installabilityErrors", [])
    check(not installable, f"Chromium finds nothing against installing it ({installable or 'no errors'})")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("web_dir")
    ap.add_argument("--chromium", default=shutil.which("chromium") or "chromium")
    opt = ap.parse_args()
    work = tempfile.mkdtemp(prefix="pedalrush-app-")
    httpd = smoke.serve(opt.web_dir)
    base = f"http://127.0.0.1:{httpd.server_address[1]}/index.html"
    live = smoke.game_url(base, ["--clock", smoke.CLOCK])
    b = Browser(opt.chromium, work)
    server_up = True
    try:
        target = [t for t in b.send("Target.getTargets", session=False)["targetInfos"] if t["type"] == "page"][0]
        b.session = b.send("Target.attachToTarget", {"targetId": target["targetId"], "flatten": True},
                           session=False)["sessionId"]
        for m in ("Page.enable", "Runtime.enable", "Network.enable"):
            b.send(m)
        b.send("Emulation.setDeviceMetricsOverride", smoke.PHONE)
        b.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

        # The first visit, as a player's: the game plays, the rest comes.
        smoke.open_page(b, live)
        b.wait_for("UTF8ToString(Module._pedalrush_scene()) === 'Title'", 30, "the title")
        check_manifest(b, live)
        try:
            worker = b.wait_for("navigator.serviceWorker.ready.then(r => r.active && r.active.state === 'activated' "
                                "&& [r.active.scriptURL, r.scope])", 30, "an active service worker")
        except TimeoutError:
            worker = None
        check(worker is not None and worker[1] == urljoin(base, "."),
              f"a service worker registers for the whole app ({worker})")
        try:
            b.wait_for("navigator.serviceWorker.controller !== null", 15, "the worker to control the page")
            controlled = True
        except TimeoutError:
            controlled = False
        check(controlled, "the service worker controls the page it registered from")

        # A second visit, online: the worker's fetch handler answers.
        b.wait_for("Module.late.here", 30, "the pictures after the first frame")
        b.responses.clear()
        smoke.open_page(b)
        b.wait_for("Module.late.here", 30, "the pictures after the first frame")
        by_worker = {u.rsplit("/", 1)[-1] for u, sw in b.responses if sw}
        wanted = {"pedalrush.wasm", "pedalrush.data", "pedalrush-late.data"}
        check(wanted <= by_worker, f"the worker's fetch handler answers the game's requests "
                                   f"({sorted(by_worker & wanted)} of {sorted(wanted)})")

        # Everything this visit fetched is kept for the next, offline.
        fetched = b.eval("[location.href].concat(performance.getEntriesByType('resource').map(e => e.name))"
                         ".map(u => u.split('?')[0]).filter(u => u.startsWith(location.origin))")
        fetched = sorted(set(fetched))
        missing = None
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            missing = b.eval(f"Promise.all({json.dumps(fetched)}.map(u => caches.match(u).then(r => r ? null : u)))"
                             ".then(l => l.filter(u => u))")
            if not missing:
                break
            b.pump(0.5)
        check(not missing and any(u.endswith("pedalrush-late.data") for u in fetched),
              f"every file the game fetched is kept, the late pictures too ({len(fetched)} files; "
              f"missing {missing})")

        # Offline: no server, no network.
        httpd.shutdown()
        httpd.server_close()
        server_up = False
        b.send("Network.emulateNetworkConditions", {"offline": True, "latency": 0, "downloadThroughput": -1,
                                                    "uploadThroughput": -1})
        try:
            smoke.open_page(b, live)
            b.wait_for("UTF8ToString(Module._pedalrush_scene()) === 'Title' && Module.late.here", 30,
                       "the title and its late pictures, offline")
            title = True
        except TimeoutError:
            title = False
        check(title, "offline after one visit, a reload reaches the title with every picture")
        scene = None
        if title:
            try:
                scene = smoke.start_race(b)
            except TimeoutError:
                scene = None
        check(scene == "Game", f"offline, a race starts from the title ({scene})")
        errors = b.eval("typeof Module === 'object' && Module._pedalrush_errors ? Module._pedalrush_errors() : -1")
        check(errors == 0, f"no frame failed offline ({errors})")
    except Exception as e:  # a timeout or a dead browser is a failure, with what the page said
        check(False, f"{type(e).__name__}: {e}")
    finally:
        for line in b.console[-10:]:
            smoke.log("page: " + line)
        b.close()
        if server_up:
            httpd.shutdown()
        shutil.rmtree(work, ignore_errors=True)
    print(f"installable app: {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
