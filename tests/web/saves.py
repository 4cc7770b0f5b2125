"""Saves that never vanish, in the browser: the documents folder against a
full store, a missing or broken IndexedDB and no storage at all. Used by the
smoke test; each case starts from an empty origin and checks that the game
plays on and that what it saved is read after a reload (or, with nothing to
keep it in, that the player was told).
"""
import json

SAVE_FILE = "/save/_902114385_quarnel_save.dat"
LAUNCHES = (f"(() => {{ try {{ return JSON.parse(FS.readFile('{SAVE_FILE}', {{encoding: 'utf8'}}))"
            ".tobrel.totalLaunchCount; } catch (e) { return null; } })()")
# Resolves once the page's storage has had its say about everything written
# so far; null when it never does.
SETTLED = ("Promise.race([new Promise(r => Module.whenPersisted(() => r(true))),"
           " new Promise(r => setTimeout(() => r(false), 15000))])")

NO_INDEXEDDB = "Object.defineProperty(window, 'indexedDB', {value: undefined, configurable: true});"
OPEN_THROWS = ("IDBFactory.prototype.open = function () {"
               " throw new DOMException('The user denied permission', 'SecurityError'); };")
NO_LOCALSTORAGE = ("Object.defineProperty(window, 'localStorage', {configurable: true, get: function () {"
                   " throw new DOMException('Access is denied', 'SecurityError'); }});")
LOCALSTORAGE_FULL = ("Storage.prototype.setItem = function () {"
                     " throw new DOMException('full', 'QuotaExceededError'); };")


def fresh_origin(b, base):
    # The game's page writes its saves back as it goes: leave it first.
    b.send("Page.navigate", {"url": "about:blank"})
    b.pump(0.5)
    origin = base.split("/index.html")[0]
    b.send("Storage.clearDataForOrigin", {"origin": origin, "storageTypes": "indexeddb,local_storage,cache_storage,service_workers"})
    return origin


def with_scripts(b, sources):
    return [b.send("Page.addScriptToEvaluateOnNewDocument", {"source": s})["identifier"] for s in sources]


def drop_scripts(b, ids):
    for i in ids:
        b.send("Page.removeScriptToEvaluateOnNewDocument", {"identifier": i})


def storage(b):
    return b.eval("JSON.parse(JSON.stringify(Module.storage))")


def reload_keeps_launches(b, open_page, url):
    """Loads twice; the second launch must have read the first one's save."""
    open_page(b, url)
    b.pump(1)
    first_settled = b.eval(SETTLED, timeout=30)
    first = b.eval(LAUNCHES)
    state = storage(b)
    open_page(b, url)
    b.pump(1)
    second = b.eval(LAUNCHES)
    return first_settled, first, second, state


def check_saves(b, base, url, check, open_page):
    # A store too full for the save: IndexedDB aborts the write. The save
    # goes to localStorage meanwhile, nothing hangs, and a reload reads it.
    origin = fresh_origin(b, base)
    b.send("Storage.overrideQuotaForOrigin", {"origin": origin, "quotaSize": 2000})
    settled, first, second, state = reload_keeps_launches(b, open_page, url)
    check(settled and first is not None and second == first + 1 and state["mirrored"] > 0,
          f"a full IndexedDB keeps the save elsewhere and it survives a reload (settled {settled}, launches "
          f"{first} then {second}, {state})")

    # Full everywhere: the player is told once, the game goes on, and the
    # write is tried again with growing waits until room is made.
    ids = with_scripts(b, [LOCALSTORAGE_FULL])
    try:
        open_page(b, url)
        b.pump(4)
        state = storage(b)
        alive = b.eval("Module._pedalrush_frames()")
        b.pump(0.5)
        moving = b.eval("Module._pedalrush_frames()") > alive
        told = state["notices"].count(1)
        check(told == 1 and state["failures"] >= 2 and moving,
              f"a save kept nowhere is told once and tried again while the game plays on ({state})")
        b.send("Storage.overrideQuotaForOrigin", {"origin": origin})  # room again
        b.wait_for("Module.storage.failures === 0", 20, "a retry to succeed")
        state = storage(b)
        check(state["notices"].count(1) == 1 and state["notices"].count(3) == 1,
              f"once a retry keeps the save the player is told so, once ({state})")
        launches = b.eval(LAUNCHES)
    finally:
        drop_scripts(b, ids)
    open_page(b, url)
    b.pump(1)
    check(b.eval(LAUNCHES) == launches + 1, "once there is room again the retried save is kept")

    # No IndexedDB, or one that throws when opened: localStorage keeps the saves.
    for name, script in (("no IndexedDB", NO_INDEXEDDB), ("IndexedDB.open throws", OPEN_THROWS)):
        fresh_origin(b, base)
        ids = with_scripts(b, [script])
        try:
            settled, first, second, state = reload_keeps_launches(b, open_page, url)
        finally:
            drop_scripts(b, ids)
        check(state["kind"] == "localstorage" and settled and first is not None and second == first + 1,
              f"{name}: the game starts and its saves survive a reload ({state['kind']}, launches {first} "
              f"then {second})")

    # Nothing at all: memory only, the player is warned, the game plays.
    fresh_origin(b, base)
    ids = with_scripts(b, [NO_INDEXEDDB, NO_LOCALSTORAGE])
    try:
        open_page(b, url)
        b.pump(1)
        settled = b.eval(SETTLED, timeout=30)
        state = storage(b)
        f0 = b.eval("Module._pedalrush_frames()")
        b.pump(0.5)
        moving = b.eval("Module._pedalrush_frames()") > f0
    finally:
        drop_scripts(b, ids)
    check(state["kind"] == "memory" and state["notices"] == [2] and settled and moving,
          f"without any storage the game warns once and plays from memory ({state})")
    fresh_origin(b, base)
    return json.dumps(state)
