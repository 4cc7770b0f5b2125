"""Our own services in the browser, for the smoke test: the board and
achievements screens open from the main menu and close with the back key,
empty, partly filled and full (each captured whole at the phone's size for a
person to look at), and the result dialog's share goes through the page's
Web Share, or the clipboard where there is none, and counts as a completed
share (the "share" achievement, the day's share bonus).

Each case starts the game on a documents folder of its own that the page
fills before the game starts, so nothing here touches the page's store.
"""
import base64
import json
import os
import re

CLOCK = "2026-12-22T12:00:00"  # a Tuesday: no party; the menu's first opening announces the next one
DATA = "/tmp/services"
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
ACHIEVEMENTS = ["hiscore_100k", "hiscore_500k", "hiscore_1m", "hiscore_3m", "hiscore_5m", "long_ride_1km",
                "long_ride_3km", "long_ride_5km", "total_distance_10km", "total_distance_30km", "ridiz_gem_100",
                "ridiz_gem_300", "ridiz_gem_500", "lot", "start_session_time", "fq_play", "total_session", "share",
                "login_bonus_30", "login_bonus_100"]
DAY = 86400
NOW = 1797940800  # 2026-12-22 12:00 UTC, about the clock above


def text_of(key):
    """A text of the game's own table, as the game shows it."""
    source = open(os.path.join(ROOT, "src", "core", "MultiLanguage.cpp"), encoding="utf-8").read()
    m = re.search(r'\{"' + re.escape(key) + r'", "((?:[^"\\]|\\.)*)"\}', source)
    assert m, f"no text {key}"
    return m.group(1).encode().decode("unicode_escape")


def boards(rows):
    """A boards file with `rows` runs on each board, the best first."""
    runs = [{"date": NOW - k * DAY * 9, "distance": 9800 - k * 431, "score": 12_345_678 - k * 517_301,
             "costume": 1 + k % 4} for k in range(rows)]
    by_distance = sorted(runs, key=lambda r: -r["distance"])
    if rows:
        runs[-1]["date"] = 0  # one run of an older save: no date known
    return json.dumps({"version": 1, "score": runs, "distance": by_distance})


def achievements(keys):
    return json.dumps({"version": 1, "unlocked": [{"key": k, "time": NOW - i * DAY * 3} for i, k in enumerate(keys)]})


FILLS = {
    "empty": {},
    # The longest ride on the boards proves the long rides: the file has them already.
    "partly": {"boards.json": boards(5), "achievements.json": achievements(ACHIEVEMENTS[:3] + ACHIEVEMENTS[5:8])},
    "full": {"boards.json": boards(20), "achievements.json": achievements(ACHIEVEMENTS)},
}


def before_start(files, extra=""):
    writes = "".join(f"FS.writeFile('{DATA}/{name}', {json.dumps(text)});" for name, text in files.items())
    return f"{extra} window.pedalrushBeforeStart = [function (FS) {{ FS.mkdirTree('{DATA}'); {writes} }}];"


def url(base, args):
    from urllib.parse import quote
    return base + "?args=" + quote(" ".join(["--data-dir", DATA, "--clock", CLOCK] + args))


def find(b, name):
    """Where a picture (by file) or a text shows on top, as a point of the viewport; None if nowhere."""
    at = b.eval(f"Module.ccall('pedalrush_find', 'string', ['string'], [{json.dumps(name)}])")
    if not at:
        return None
    fx, fy = (float(v) for v in at.split())
    metrics = b.eval("[innerWidth, innerHeight]")
    return fx * metrics[0], fy * metrics[1]


def texts(b):
    return b.eval("UTF8ToString(Module._pedalrush_texts())").split("\n")


def touch(b, point):
    p = {"x": point[0], "y": point[1], "radiusX": 4, "radiusY": 4, "id": 1}
    b.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [p]})
    b.pump(0.08)
    b.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})


def tap_named(b, name, timeout=20):
    b.wait_for(f"Module.ccall('pedalrush_find', 'string', ['string'], [{json.dumps(name)}]) !== ''", timeout,
               f"{name} to show")
    touch(b, find(b, name))


def game_wait(b, seconds):
    f0 = b.eval("Module._pedalrush_frames()")
    frames = seconds * b.eval("Module._pedalrush_fps()")
    b.wait_for(f"Module._pedalrush_frames() >= {f0 + frames}", seconds * 10 + 10, f"{seconds} s of game time")


def shows(b, text):
    return text in texts(b)


def capture(b, path):
    """The whole viewport, at the phone's own pixels."""
    shot = b.send("Page.captureScreenshot", {"format": "png"}, timeout=60)
    with open(path, "wb") as f:
        f.write(base64.b64decode(shot["data"]))


def read_file(b, name):
    return b.eval(f"(() => {{ try {{ return FS.readFile('{DATA}/{name}', {{encoding: 'utf8'}}); }}"
                  " catch (e) { return null; } })()")


def open_with(b, open_page, page_url, scripts):
    ids = [b.send("Page.addScriptToEvaluateOnNewDocument", {"source": s})["identifier"] for s in scripts]
    try:
        open_page(b, page_url)
    finally:
        for i in ids:
            b.send("Page.removeScriptToEvaluateOnNewDocument", {"identifier": i})


def to_menu(b):
    b.wait_for("UTF8ToString(Module._pedalrush_scene()) === 'Title'", 30, "the title scene")
    game_wait(b, 1.5)
    tap_named(b, "button_kind_next.png")  # start
    game_wait(b, 1.5)
    b.eval("Module._pedalrush_back_key()")  # the coming party's announcement
    game_wait(b, 1)


def open_screen(b, button, title):
    tap_named(b, button)
    b.wait_for(f"UTF8ToString(Module._pedalrush_texts()).split('\\n').includes({json.dumps(title)})", 10,
               f"{title} to open")
    game_wait(b, 1)  # the scale-in


def back_closes(b, title, button):
    b.eval("Module._pedalrush_back_key()")
    game_wait(b, 1)
    return not shows(b, title) and find(b, button) is not None


def check_screens(b, base, open_page, check, shots):
    os.makedirs(shots, exist_ok=True)
    ranking, medals = text_of("title_ranking"), text_of("title_achievements")
    for fill, files in FILLS.items():
        open_with(b, open_page, url(base, []), [before_start(files)])
        to_menu(b)
        open_screen(b, "button_ranking.png", ranking)
        capture(b, os.path.join(shots, f"board-{fill}.png"))
        empty = shows(b, text_of("label_board_empty"))
        if fill == "full":
            tap_named(b, text_of("tab_board_distance"))
            game_wait(b, 0.5)
            capture(b, os.path.join(shots, f"board-{fill}-distance.png"))
            tap_named(b, text_of("label_board_today"))  # online: offline in the browser, with its ride button
            game_wait(b, 1)
            capture(b, os.path.join(shots, f"board-{fill}-today.png"))
        board_closed = back_closes(b, ranking, "button_ranking.png")
        check(empty == (fill == "empty") and board_closed,
              f"{fill}: the board screen opens from the menu ({'empty' if empty else 'with rows'}) and the back "
              f"key closes it ({board_closed})")

        open_screen(b, "button_achievement.png", medals)
        capture(b, os.path.join(shots, f"achievements-{fill}.png"))
        unlocked = len(json.loads(files.get("achievements.json", '{"unlocked": []}'))["unlocked"])
        counted = shows(b, f"{unlocked}{text_of('label_achievement_count')}")
        if fill == "full":
            tap_named(b, "button_kind_next.png")  # the next page's arrow
            game_wait(b, 0.8)
            capture(b, os.path.join(shots, f"achievements-{fill}-2.png"))
        medals_closed = back_closes(b, medals, "button_achievement.png")
        check(counted and medals_closed,
              f"{fill}: the achievements screen opens from the menu with {unlocked} unlocked ({counted}) and the "
              f"back key closes it ({medals_closed})")


# navigator.share that records what it was given, or none at all; a
# clipboard that records what was written.
RECORDS = "window.shared = []; window.copied = [];"
WEB_SHARE = ("Object.defineProperty(Navigator.prototype, 'share', {configurable: true,"
             " value: function (data) { window.shared.push(data); return Promise.resolve(); }});")
NO_WEB_SHARE = "Object.defineProperty(Navigator.prototype, 'share', {configurable: true, value: undefined});"
CLIPBOARD = ("Object.defineProperty(Navigator.prototype, 'clipboard', {configurable: true,"
             " get: function () { return {writeText: function (t) { window.copied.push(t);"
             " return Promise.resolve(); }}; }});")


def check_share(b, base, open_page, check):
    message = (text_of("sns_post_message_1"), text_of("sns_post_message_2"))
    thanks = text_of("label_sns_bonus").split("\n")[0]
    copied_note = text_of("sys_message_share_copied").split("\n")[0]
    score_label = text_of("label_game_score")
    for name, stubs, sent_to in (("Web Share", [WEB_SHARE, CLIPBOARD], "window.shared.map(d => d.text)"),
                                 ("the clipboard", [NO_WEB_SHARE, CLIPBOARD], "window.copied")):
        # A race nobody rides: the rider falls by itself and the result shows.
        open_with(b, open_page, url(base, ["--seed", "7", "--scene", "Game"]), [before_start({}), RECORDS] + stubs)
        tap_named(b, "button_share.png", timeout=120)
        game_wait(b, 1.5)  # the dialog's drop, after which its buttons take taps
        score = next((t[len(score_label):] for t in texts(b) if t.startswith(score_label)), None)
        save = json.loads(read_file(b, "_902114385_quarnel_save.dat"))
        lives = save["main"].get("point")
        tap_named(b, "button_share.png")
        sent = b.wait_for(f"{sent_to}.length > 0 && {sent_to}", 10, f"the share through {name}")
        b.wait_for(f"UTF8ToString(Module._pedalrush_texts()).split('\\n').includes({json.dumps(thanks)})", 10,
                   "the share bonus dialog")
        b.pump(0.5)
        told = shows(b, copied_note)
        others = b.eval("window.shared.length") if name != "Web Share" else b.eval("window.copied.length")
        after = json.loads(read_file(b, "_902114385_quarnel_save.dat"))
        medals = [e["key"] for e in json.loads(read_file(b, "achievements.json") or '{"unlocked": []}')["unlocked"]]
        want = message[0] + (score or "?") + message[1]
        check(sent == [want] and others == 0 and told == (name != "Web Share"),
              f"the result's share goes through {name} with the share text ({sent} against {want!r}; "
              f"the other way used {others} times; clipboard note shown {told})")
        check("share" in medals and after["tobrel"].get("isDailyShareBonus") is True and
              after["main"].get("point") == lives + 5,
              f"a share through {name} counts as completed: the share achievement ({'share' in medals}), the "
              f"day's share bonus ({after['tobrel'].get('isDailyShareBonus')}, lives {lives} then "
              f"{after['main'].get('point')})")
