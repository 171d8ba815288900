#!/usr/bin/env bash
# End to end in a real window: under Xvfb the game starts without --scene, and levels 1 and 2 are
# played with real X pointer events sent by xdotool. The events come from the automatic player: a
# headless run from the same fresh state records where it pressed and dragged (computed from the
# scene, docs/autoplay.md); here they are replayed through the X server at the same times. Screenshots
# at the main menu, in the middle of level 1 and at level 1's win panel go to OUT.
#
#   tests/xvfb_autoplay.sh PUTAWAY_BINARY [OUT_DIR]     exit 0 passed, 1 failed, 77 skipped
set -euo pipefail
BIN=${1:?usage: xvfb_autoplay.sh PUTAWAY_BINARY [OUT_DIR]}
OUT=${2:-$(mktemp -d -t putaway-xvfb-XXXXXX)}
ASSETS=$(cd "$(dirname "$0")/../assets" && pwd)
for tool in Xvfb xdotool import python3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
grep -q '"SelectLevel"' "$ASSETS/scenes/index.json" && grep -q '"2"' "$ASSETS/scenes/index.json" ||
  { echo "skipped: the level select and levels 1 and 2 are not in the scene index"; exit 77; }
rm -rf "$OUT/plan-data" "$OUT/window-data"
mkdir -p "$OUT"

# 1. The plan: the automatic player's own pointer events, headless.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$BIN" --headless --autoplay --autoplay-levels 1,2 --autoplay-settle 4 --offline \
  --data-dir "$OUT/plan-data" --record "$OUT/plan.txt" --autoplay-report "$OUT/plan.json" 2>"$OUT/plan.log" ||
  { echo "FAIL: the headless plan did not finish"; cat "$OUT/plan.log"; exit 1; }

# 2. The window under Xvfb.
DISPLAY_NUMBER=$((90 + RANDOM % 400))
Xvfb ":$DISPLAY_NUMBER" -screen 0 1280x720x24 -nolisten tcp >"$OUT/xvfb.log" 2>&1 &
XVFB=$!
GAME=
cleanup() {
  [[ -n "$GAME" ]] && kill "$GAME" 2>/dev/null || true
  kill "$XVFB" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=":$DISPLAY_NUMBER"
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
SDL_AUDIODRIVER=dummy "$BIN" --offline --data-dir "$OUT/window-data" --window 1280x720 >"$OUT/window.log" 2>&1 &
GAME=$!
WINDOW=$(timeout 20 xdotool search --sync --name '^putaway$' | head -1) || { echo "FAIL: no game window"; exit 1; }
xdotool windowmove "$WINDOW" 0 0
xdotool windowfocus "$WINDOW" || true  # no window manager: give it the keyboard focus by hand
# The window's run time starts at its first frame, after the assets have loaded: the boot's consent
# popup, shown in that frame, starts the replay's clock.
for _ in $(seq 300); do grep -q "consent popup shown" "$OUT/window.log" && break; sleep 0.05; done

# 3. The events through the X server, each at its recorded time (plus a short margin),
# with the screenshots taken at their moments in the background.
python3 - "$OUT" "$WINDOW" <<'PY' >"$OUT/xdotool.txt"
import json, sys
out, window = sys.argv[1], sys.argv[2]
margin = 0.3
events = []
for line in open(f"{out}/plan.txt"):
    line = line.split("#")[0].split()
    if len(line) == 4:
        events.append((float(line[0]) + margin, line[1], float(line[2]), float(line[3])))
level1 = [r for r in json.load(open(f"{out}/plan.json"))["levels"] if r["level"] == 1][0]
downs = [e for e in events if e[1] == "down"]
shots = {"menu": downs[1][0] + 0.05,  # the second press is play on the main menu
         "mid-level": level1["startRun"] + margin + level1["runSeconds"] * 0.6,
         "win-panel": level1["startRun"] + margin + level1["runSeconds"] + 1.0}
with open(f"{out}/shots.txt", "w") as f:
    for name, t in sorted(shots.items(), key=lambda kv: kv[1]):
        f.write(f"{t:.3f} {name}\n")
now = 0.0
for t, kind, x, y in events:
    if t > now:
        print(f"sleep {t - now:.3f}")
        now = t
    print(f"mousemove --window {window} {round(x)} {round(y)}")
    if kind == "down":
        print(f"windowfocus {window}")  # no window manager keeps it: the game pauses without focus
        print("mousedown 1")
    if kind == "up": print("mouseup 1")
PY
START=$(date +%s.%N)
( while read -r t name; do
    wait_s=$(python3 -c "import time; print(max(0, $START + $t - time.time()))")
    sleep "$wait_s"; import -window root "$OUT/$name.png"
  done <"$OUT/shots.txt" ) &
SHOTS=$!
xdotool - <"$OUT/xdotool.txt"
wait "$SHOTS"
sleep 3  # the last release's landing, the win panel and the analytics line

# 4. What the window's game wrote: levels 1 and 2 started and won.
python3 - "$OUT/window-data/analytics.jsonl" <<'PY'
import json, sys
ends = []
for line in open(sys.argv[1]):
    e = json.loads(line)
    if e["name"] == "level_end":
        p = {q["name"]: q["value"] for q in e["parameters"]}
        ends.append((p["level"], p["success"]))
print("level_end events:", ends)
sys.exit(0 if (1, 1) in ends and (2, 1) in ends else 1)
PY
echo "passed; screenshots in $OUT"
