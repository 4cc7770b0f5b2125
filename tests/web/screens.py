"""Phones of every shape in the browser: the game fills the page (no bars:
the world round the 2:3 play area shows), matches the desktop build drawn
in a window of the same shape, and keeps its edges inside the page's safe
area. Used by the smoke test.
"""
import base64
import os
import subprocess
import tempfile

LOGICAL_W, LOGICAL_H = 640, 960
SHAPES = (
    {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True},
    {"width": 360, "height": 640, "deviceScaleFactor": 2, "mobile": True},
    {"width": 844, "height": 390, "deviceScaleFactor": 3, "mobile": True},
)
INK = (0x2a, 0x22, 0x38)  # the colour the bars had
TITLE_FRAMES = 150


def name(shape):
    return f"{shape['width']}x{shape['height']}"


def play_area(shape):
    """The 2:3 play area in CSS pixels: left, top, width, height."""
    s = min(shape["width"] / LOGICAL_W, shape["height"] / LOGICAL_H)
    w, h = LOGICAL_W * s, LOGICAL_H * s
    return (shape["width"] - w) / 2, (shape["height"] - h) / 2, w, h


def page_shot(b, shape):
    shot = b.send("Page.captureScreenshot", {
        "format": "png",
        "clip": {"x": 0, "y": 0, "width": shape["width"], "height": shape["height"], "scale": 1}}, timeout=60)
    return base64.b64decode(shot["data"])


def bands(shape):
    """The parts of the page outside the play area, as fractions (x0, y0, x1, y1)."""
    x, y, w, h = play_area(shape)
    W, H = shape["width"], shape["height"]
    if y > 1:
        return [(0, 0, 1, y / H), (0, (y + h) / H, 1, 1)]
    return [(0, 0, x / W, 1), ((x + w) / W, 0, 1, 1)]


def mean_colour(png, box, read_png):
    w, h, bpp, rows = read_png(png)
    x0, y0, x1, y1 = int(box[0] * w), int(box[1] * h), max(int(box[2] * w), int(box[0] * w) + 1), \
        max(int(box[3] * h), int(box[1] * h) + 1)
    acc, n = [0, 0, 0], 0
    for yy in range(y0, min(y1, h), max(1, (y1 - y0) // 24)):
        row = rows[yy]
        for xx in range(x0, min(x1, w), max(1, (x1 - x0) // 24)):
            for k in range(3):
                acc[k] += row[xx * bpp + k]
            n += 1
    return tuple(v / max(1, n) for v in acc)


def distance(a, b):
    return max(abs(x - y) for x, y in zip(a, b))


def check_screens(b, base, check, open_page, game_url, native_binary, clock, seed, shots_dir, helpers):
    read_png, thumbnail, mean_diff = helpers["read_png"], helpers["thumbnail"], helpers["mean_diff"]
    os.makedirs(shots_dir, exist_ok=True)
    for shape in SHAPES:
        b.send("Emulation.setDeviceMetricsOverride", shape)
        open_page(b, game_url(base, ["--seed", str(seed), "--clock", clock, "--frames", str(TITLE_FRAMES)]))
        b.wait_for("Module.exitCode !== undefined", 60, "the title run to end")
        web = page_shot(b, shape)
        open(os.path.join(shots_dir, f"web-title-{name(shape)}.png"), "wb").write(web)
        colours = [mean_colour(web, box, read_png) for box in bands(shape)]
        check(all(distance(c, INK) > 20 for c in colours),
              f"at {name(shape)} the page round the play area shows the game, not bars "
              f"(mean colours {[tuple(round(v) for v in c) for c in colours]})")
        # The desktop build in a window of that shape draws the same picture.
        with tempfile.TemporaryDirectory(prefix="pedalrush-shape-") as work:
            native = os.path.join(shots_dir, f"native-title-{name(shape)}.png")
            subprocess.run([native_binary, "--headless", "--data-dir", os.path.join(work, "data"), "--clock", clock,
                            "--seed", str(seed), "--frames", str(TITLE_FRAMES), "--window", name(shape),
                            "--screenshot", native], check=True, timeout=120, stdout=subprocess.DEVNULL)
            diff = mean_diff(thumbnail(web), thumbnail(open(native, "rb").read()))
        check(diff < 12, f"at {name(shape)} the page matches the desktop window of its shape "
                         f"(mean difference {diff:.1f} of 255)")
        # A live race at that shape, for the eye.
        open_page(b, game_url(base, ["--seed", str(seed), "--clock", clock, "--scene", "Game", "--autoplay"]))
        b.pump(4)
        open(os.path.join(shots_dir, f"web-race-{name(shape)}.png"), "wb").write(page_shot(b, shape))

    # A notch and a home bar: the game's safe area is the page's.
    shape = SHAPES[0]
    b.send("Emulation.setDeviceMetricsOverride", shape)
    open_page(b, game_url(base, ["--seed", str(seed), "--clock", clock, "--scene", "Game", "--autoplay"]))
    AREAS = "UTF8ToString(Module._pedalrush_screen_areas()).split(' ').map(Number)"
    plain = b.eval(AREAS)
    b.eval("(() => { const s = document.createElement('style'); s.id = 'notch';"
           "s.textContent = '#safe { padding: 47px 0 34px 0 !important; }'; document.head.appendChild(s); })()")
    b.pump(0.5)
    notched = b.eval(AREAS)
    open(os.path.join(shots_dir, f"web-race-{name(shape)}-notch.png"), "wb").write(page_shot(b, shape))
    b.eval("document.getElementById('notch').remove()")
    height = plain[3] - plain[1]
    want_top = plain[1] + 47 / shape["height"] * height
    want_bottom = plain[3] - 34 / shape["height"] * height
    check(plain[4:] == plain[:4] and abs(notched[5] - want_top) < 1 and abs(notched[7] - want_bottom) < 1 and
          notched[:4] == plain[:4],
          f"the page's safe-area insets reach the game (visible {plain[:4]}; safe {plain[4:]} without, "
          f"{notched[4:]} with a 47 px notch and a 34 px home bar)")
