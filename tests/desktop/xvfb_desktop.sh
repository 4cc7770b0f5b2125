#!/usr/bin/env bash
# The game in a real window under Xvfb, driven as a player would with
# xdotool: a race left (its window unmapped, so it loses the focus) freezes
# and shows the pause screen on return; F11 and Alt+Enter switch fullscreen
# and the choice is remembered in desktop.json; with no window manager at
# all, the window really covers the screen, the world shown round the game
# instead of bars, and comes back to its own size drawn whole.
# Usage: xvfb_desktop.sh PEDALRUSH_BINARY WORK_DIR
set -euo pipefail
game=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
cd "$work"

display=":$((100 + $$ % 800))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The whole display once, then what it showed at (x, y), as "r g b".
grab_screen() {
  ffmpeg -v error -y -f x11grab -video_size 1280x1024 -i "$display" -frames:v 1 -f rawvideo -pix_fmt rgb24 screen.rgb
}
screen_pixel() {
  od -An -tu1 -j $((($2 * 1280 + $1) * 3)) -N 3 screen.rgb | xargs
}
geometry() {
  (eval "$(xdotool getwindowgeometry --shell "$1")" && echo "$X $Y $WIDTH $HEIGHT")
}
ink="42 34 56"  # the colour bars had

# The X and D-Bus client libraries keep a few allocations to exit; the
# headless tests are where the game's own leaks are looked for.
ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$game" --data-dir data --seed 3 --scene Game --autoplay \
  --frames 480 --report report.json --screenshot end.png 2>game.log &
pid=$!
wid=$(xdotool search --sync --name "Pedal Rush" | head -1)
xdotool windowfocus "$wid"
sleep 1.5
# Away for a second and a half: no logic frame may run.
xdotool windowunmap "$wid"
sleep 1.5
xdotool windowmap "$wid"
sleep 0.3
xdotool windowfocus "$wid"
sleep 0.3
xdotool key --window "$wid" F11
sleep 0.4
grep -q '"fullscreen": true' data/desktop.json || fail "F11 did not go fullscreen: $(cat data/desktop.json 2>&1)"
[ "$(geometry "$wid")" = "0 0 1280 1024" ] || fail "fullscreen window is $(geometry "$wid"), not the screen"
grab_screen
# 640 x 960 scaled to 1024 high is 683 wide, centred: the world left and
# right of it, not bars (the sky above the road, with its clouds and hills).
for px in "100 200" "1180 200"; do
  # shellcheck disable=SC2086
  [ "$(screen_pixel $px)" != "$ink" ] || fail "a bar beside the game at $px: $(screen_pixel $px)"
  # shellcheck disable=SC2086
  [ "$(screen_pixel $px)" != "0 0 0" ] || fail "nothing drawn beside the game at $px"
done
[ "$(screen_pixel 400 200)" != "$ink" ] || fail "the game is not drawn across the middle of the screen"
xdotool key --window "$wid" F11
sleep 0.4
grep -q '"fullscreen": false' data/desktop.json || fail "F11 did not come back to the window"
read -r wx wy ww wh <<<"$(geometry "$wid")"
[ "$ww $wh" = "480 720" ] || fail "the window came back at ${ww}x${wh}"
grab_screen
# 480 x 720 is the game at three quarters: no bar anywhere inside it.
for px in "$((wx + 5)) $((wy + 360))" "$((wx + 240)) $((wy + 360))" "$((wx + 474)) $((wy + 360))"; do
  # shellcheck disable=SC2086
  [ "$(screen_pixel $px)" != "$ink" ] || fail "a letterbox bar inside the window at $px after fullscreen"
done
xdotool key --window "$wid" alt+Return
sleep 0.4
grep -q '"fullscreen": true' data/desktop.json || fail "Alt+Enter did not go fullscreen"
wait "$pid" || fail "the game exited with $?: $(cat game.log)"

python3 - <<'PY'
import json, subprocess, sys
r = json.load(open("report.json"))
away = r["runner_frames"] - r["frames"]
# A second and a half away is some ninety runner frames; a loaded machine
# ticks fewer, but any logic run while away would leave almost none.
if away < 30:
    sys.exit(f"FAIL: only {away} frames were frozen while away")
# The pause screen dims the race and holds its continue button in the middle.
# The screenshot is the window's whole view (fullscreen at the end): the
# game's 640 x 960 sits in its middle.
import struct
width = struct.unpack(">I", open("end.png", "rb").read(24)[16:20])[0]
left = (width - 640) // 2
def pixel(x, y):
    x += left
    out = subprocess.run(["ffmpeg", "-v", "error", "-i", "end.png", "-vf", f"crop=1:1:{x}:{y}",
                          "-f", "rawvideo", "-pix_fmt", "rgb24", "-"], capture_output=True, check=True).stdout
    return tuple(out[:3])
r_, g_, b_ = pixel(285, 480)  # left of the play triangle
if not (r_ > 200 and 100 < g_ < 220 and b_ < 120):
    sys.exit(f"FAIL: no continue button at the centre on return: {(r_, g_, b_)}")
sky = pixel(600, 400)
if max(sky) > 170:
    sys.exit(f"FAIL: the race is not dimmed by the pause screen: {sky}")
print(f"ok: {away} frames frozen away, pause screen up on return, fullscreen toggled and remembered")
PY
