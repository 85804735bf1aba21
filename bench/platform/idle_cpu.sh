#!/bin/sh
# CPU of the app in a real 1920 x 1080 window on a virtual display (Xvfb), read from /proc over
# 10 s per state, with the renderer the app picks by default and with SDL's software renderer
# forced. States: "Guitar" idle, the beginner's pulsing song button, a pattern slot looping, a
# song game running, and its results dialog left open. Each is printed against its goal.
# IDLE_CPU_RUNS=N repeats every state N times and prints the median; IDLE_CPU_RENDERERS lists
# the renderers ("default", or any SDL_RENDER_DRIVER name such as software or opengl).
set -u
APP="@CMAKE_BINARY_DIR@/sixstrings"
RUNS="${IDLE_CPU_RUNS:-1}"
RENDERERS="${IDLE_CPU_RENDERERS:-default software}"
command -v Xvfb >/dev/null || { echo "window CPU: Xvfb missing (package xvfb), skipped"; exit 0; }
command -v xdotool >/dev/null || { echo "window CPU: xdotool missing, skipped"; exit 0; }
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
[ -n "$display" ] || { echo "window CPU: no free display"; exit 1; }
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1

# A profile past the terms and the intro pages, so the window opens on "Guitar".
profile() {  # $1 = true for a beginner
  mkdir -p "$work/data"
  cat > "$work/data/userPortrait.json" <<JSON
{"first_Open":false,"isBeginner":$1,"isReviewed":false,"lastReviewTimestamp":0,"PatLibViewed":false,"GuitarLibViewd":false,"ChordLibViewed":false,"SongPlayTimes":0,"isTermAccept":true,"playChordsCount":0,"playProgressionCount":0}
JSON
}
profile false
printf 'wait 4\nexpect-screen Guitar\n' > "$work/check.txt"
"$APP" --script "$work/check.txt" --data-dir "$work/data" >/dev/null 2>&1 || {
  echo "window CPU: could not reach Guitar"; exit 1; }

ticks() { awk '{print $14 + $15}' "/proc/$app/stat"; }
pct() {  # $1 $2 = ticks before and after 10 s
  awk -v d=$(($2 - $1)) -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.2f", 100 * d / hz / 10 }'
}
# Clicks at a point of the 1920 x 1080 canvas (y up), which fills the window at the origin.
tap() { DISPLAY="$display" xdotool mousemove "$1" $((1080 - $2)) click 1; sleep 0.3; }

start() {  # $1 = renderer
  if [ "$1" = default ]; then
    DISPLAY="$display" SDL_AUDIODRIVER=dummy "$APP" --data-dir "$work/data" >"$work/log" 2>&1 &
  else
    DISPLAY="$display" SDL_RENDER_DRIVER="$1" SDL_AUDIODRIVER=dummy \
      "$APP" --data-dir "$work/data" >"$work/log" 2>&1 &
  fi
  app=$!
  sleep 2
  win=$(DISPLAY="$display" xdotool search --name "Six Strings" 2>/dev/null | head -1)
  if [ -n "$win" ]; then
    DISPLAY="$display" xdotool windowmove "$win" 0 0 windowsize "$win" 1920 1080
  fi
  sleep 2
}
stop() { kill "$app" 2>/dev/null; wait "$app" 2>/dev/null; app=""; }

# One run of every state with renderer $1; prints "state value" lines.
run_states() {
  profile false
  start "$1"
  a=$(ticks); sleep 10; echo "idle $(pct "$a" "$(ticks)")"
  grep -m1 'renderer:' "$work/log" | sed 's/^\[info\] /used /' >&2
  stop
  profile true
  start "$1"
  a=$(ticks); sleep 10; echo "pulse $(pct "$a" "$(ticks)")"
  stop
  profile false
  start "$1"
  tap 459 980    # chord C
  tap 1853 694   # the first pattern slot: loops until stopped
  sleep 2
  a=$(ticks); sleep 10; echo "pattern $(pct "$a" "$(ticks)")"
  stop
  start "$1"
  tap 1258 990   # Songs
  sleep 1.5
  tap 1403 757   # PLAY on the first song
  sleep 3
  # A state the clicks did not reach is said, never measured as if it were.
  if grep -q 'song play:' "$work/log"; then
    a=$(ticks); sleep 10; echo "song $(pct "$a" "$(ticks)")"
  else
    echo "window CPU: the song game did not start (has the song list moved?)" >&2
  fi
  # The song ends within 45 s of its start; then its results stay open.
  sleep 40
  if grep -q 'show result:' "$work/log"; then
    a=$(ticks); sleep 10; echo "results $(pct "$a" "$(ticks)")"
  else
    echo "window CPU: the results did not show" >&2
  fi
  stop
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }

for r in $RENDERERS; do
  : > "$work/all"
  i=0
  while [ "$i" -lt "$RUNS" ]; do run_states "$r" >> "$work/all"; i=$((i + 1)); done
  echo "== window CPU, 1920 x 1080, renderer $r, 10 s per state, median of $RUNS"
  for s in "idle 1 Guitar idle, nothing animating" "pulse 3 beginner's pulsing song button" \
           "pattern 10 a pattern slot looping" "song 15 a song game running" \
           "results 1 the results dialog left open"; do
    set -- $s
    key=$1; goal=$2; shift 2
    v=$(grep "^$key " "$work/all" | cut -d' ' -f2 | median)
    if [ -z "$v" ]; then
      printf '%-40s not reached\n' "$*"
      continue
    fi
    if awk -v p="$v" -v g="$goal" 'BEGIN { exit !(p < g) }'; then
      verdict="met"
    else
      verdict="missed by $(awk -v p="$v" -v g="$goal" 'BEGIN { printf "%.2f", p - g }') points"
    fi
    printf '%-40s %6s %% of a core (runs: %s)  goal under %s %%: %s\n' "$*" "$v" \
      "$(grep "^$key " "$work/all" | cut -d' ' -f2 | tr '\n' ' ' | sed 's/ $//')" "$goal" "$verdict"
  done
done
