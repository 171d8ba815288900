#!/usr/bin/env bash
# The game in a real window under Xvfb (with a window manager, which full screen needs): it starts at
# the boot scene; xdotool presses agree and play; Esc goes back from the level select to the menu; F11
# switches to full screen; a 1000x1000 window shows bars instead of a cropped scene. Full-screen ads
# are switched off in a copy of the assets (they would take presses at times set by the wall clock).
# Screenshots go to
# OUT (default /tmp/putaway-window-check) to be looked at; the script prints what it found and exits 1
# when a step did not happen.
#   tools/window_check.sh [build/app/putaway] [OUT]
set -uo pipefail
BIN=${1:-build/app/putaway}
OUT=${2:-/tmp/putaway-window-check}
DISPLAY_NUMBER=:71
rm -rf "$OUT"; mkdir -p "$OUT/data"
# The game's assets with full-screen ads that never fill (the banner stays), so no ad covers a press.
ASSETS=$(dirname "$(readlink -f "$0")")/../assets
cp -r "$ASSETS" "$OUT/assets"
python3 - "$OUT/assets/config/ads.json" <<'PY'
import json, sys
path = sys.argv[1]
ads = json.load(open(path))
for kind in ("interstitial", "rewardedVideo", "appOpen"):
    ads[kind]["fillRate"] = 0.0
ads["banner"]["fillRate"] = 1.0
json.dump(ads, open(path, "w"), indent=1)
PY
Xvfb $DISPLAY_NUMBER -screen 0 1920x1080x24 >/dev/null 2>&1 & xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
sleep 1
export DISPLAY=$DISPLAY_NUMBER
openbox >/dev/null 2>&1 &
sleep 1
SDL_AUDIODRIVER=dummy "$BIN" --assets "$OUT/assets" --data-dir "$OUT/data" >/dev/null 2>"$OUT/stderr.txt" & game=$!
sleep 3
win=$(xdotool search --name '^putaway$' | head -1)
shot() { sleep "$1"; import -window root "$OUT/$2.png"; }
click() { xdotool mousemove --window "$win" "$1" "$2" click 1; }
size() { xwininfo -id "$win" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}'; }
shot 0 1_popup
click 780 488                 # agree (1280x720 window)
shot 9 2_menu
click 640 432                 # play
shot 5 3_level_select
xdotool key --window "$win" Escape
shot 5 4_menu_again
click 640 432
sleep 5
xdotool key --window "$win" F11
shot 2 5_full_screen
full=$(size)
xdotool key --window "$win" F11
sleep 2
xdotool windowsize "$win" 1000 1000
sleep 2
import -window "$win" "$OUT/6_square_window.png"
top=$(convert "$OUT/6_square_window.png" -format '%[pixel:p{500,40}]' info:)
middle=$(convert "$OUT/6_square_window.png" -format '%[pixel:p{500,500}]' info:)
xdotool key --window "$win" Escape   # level select -> menu
sleep 5
xdotool key --window "$win" Escape   # menu -> quit
sleep 2
status=0
if kill -0 $game 2>/dev/null; then echo "FAIL: Esc on the menu did not end the game"; kill $game; status=1; fi
log=$(grep -a -E "boot: consent|scene: " "$OUT/data/putaway.log" | tr '\n' '|')
want="boot: consent popup shown|.*boot: consent agreed|.*scene: Scenes/MainScene/Scenes/MainScene|.*scene: SelectLevel|.*scene: Scenes/MainScene/Scenes/MainScene|.*scene: SelectLevel|.*scene: Scenes/MainScene/Scenes/MainScene"
if [[ $log =~ $want ]]; then echo "ok: popup, agree, menu, level select, Esc to the menu, play, Esc, Esc"; else echo "FAIL: scenes were: $log"; status=1; fi
if [[ $full == 1920x1080 ]]; then echo "ok: F11 made the window 1920x1080"; else echo "FAIL: full screen window is $full"; status=1; fi
if [[ $top == *"(0,0,0)"* && $middle != *"(0,0,0)"* ]]; then echo "ok: the 1000x1000 window shows bars above the game"; else echo "FAIL: bars: top $top, middle $middle"; status=1; fi
echo "screenshots in $OUT"
exit $status
