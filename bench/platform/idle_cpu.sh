#!/bin/sh
# Idle CPU of the app in a real window: the "Guitar" screen at 1920 x 1080 on a virtual display
# (Xvfb) with SDL's software renderer, measured from /proc over 10 s. Goal: under 1 % of a core
# with nothing animating (a returning player); a beginner's pulsing song button is shown too.
set -u
APP="@CMAKE_BINARY_DIR@/sixstrings"
command -v Xvfb >/dev/null || { echo "idle CPU: Xvfb missing (package xvfb), skipped"; exit 0; }
command -v xdotool >/dev/null || { echo "idle CPU: xdotool missing, skipped"; exit 0; }
work=$(mktemp -d /tmp/six_idle_cpu_XXXXXX)
xvfb=""
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

display=""
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "idle CPU: no free display"; exit 1; }
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1

# A profile past the terms and the intro pages, so the window opens on "Guitar".
mkdir -p "$work/data"
cat > "$work/data/userPortrait.json" <<'JSON'
{"first_Open":false,"isBeginner":false,"isReviewed":false,"lastReviewTimestamp":0,"PatLibViewed":false,"GuitarLibViewd":false,"ChordLibViewed":false,"SongPlayTimes":0,"isTermAccept":true,"playChordsCount":0,"playProgressionCount":0}
JSON
cat > "$work/check.txt" <<'SCRIPT'
wait 4
expect-screen Guitar
SCRIPT
"$APP" --script "$work/check.txt" --data-dir "$work/data" >/dev/null 2>&1 || {
  echo "idle CPU: could not reach Guitar"; exit 1; }

measure() {  # $1 = label
  DISPLAY="$display" SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
    "$APP" --data-dir "$work/data" >/dev/null 2>&1 &
  app=$!
  sleep 2
  win=$(DISPLAY="$display" xdotool search --name "Six Strings" 2>/dev/null | head -1)
  [ -n "$win" ] && DISPLAY="$display" xdotool windowsize "$win" 1920 1080
  sleep 5
  a=$(awk '{print $14 + $15}' "/proc/$app/stat")
  sleep 10
  b=$(awk '{print $14 + $15}' "/proc/$app/stat")
  kill "$app" 2>/dev/null
  wait "$app" 2>/dev/null
  app=""
  hz=$(getconf CLK_TCK)
  pct=$(awk -v d=$((b - a)) -v hz="$hz" 'BEGIN { printf "%.2f", 100 * d / hz / 10 }')
  echo "$1: $pct % of a core"
  LAST="$pct"
}

echo "== idle CPU, Guitar screen, 1920 x 1080, software renderer, 10 s"
sed -i 's/"isBeginner":true/"isBeginner":false/' "$work/data/userPortrait.json"
measure "returning player, nothing animating"
idle="$LAST"
sed -i 's/"isBeginner":false/"isBeginner":true/' "$work/data/userPortrait.json"
measure "beginner, song button pulsing (animating, drawn every frame)"
if awk -v p="$idle" 'BEGIN { exit !(p < 1) }'; then
  echo "goal: idle under 1 % of a core: met ($idle %)"
else
  echo "goal: idle under 1 % of a core: missed by $(awk -v p="$idle" 'BEGIN { printf "%.2f", p - 1 }') points"
fi
