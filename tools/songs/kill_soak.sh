#!/bin/sh
# Kills re-imports at random instants until KILLS of them died mid-import, and checks after
# each run that every song of the data folder still loads and passes the game's check
# (six_songtool show); then that two imports run side by side both land.
# Usage: kill_soak.sh [KILLS] (default 300), from the repository
# root after `make build`. Takes a few minutes; not part of `make test`.
set -u
KILLS=${1:-300}
BUILD=${BUILD:-build}
TOOL=$BUILD/tools/songs/six_songtool
ASSETS=$BUILD/assets
ABC=tests/songs/fixtures/hot_cross_buns.abc
WORK=$(mktemp -d /tmp/six_kill_soak_XXXXXX)
DATA=$WORK/data
trap 'rm -rf "$WORK"' EXIT

abc2midi "$ABC" 7 -o "$WORK/buns.mid" -silent >/dev/null || exit 1
"$TOOL" import "$ABC" --name "Soak ABC" --data-dir "$DATA" --assets-dir "$ASSETS" >/dev/null || exit 1
"$TOOL" import "$WORK/buns.mid" --name "Soak MIDI" --data-dir "$DATA" --assets-dir "$ASSETS" >/dev/null || exit 1
songs=$(grep -o '"name"' "$DATA/Songs.json" | wc -l)

broken=0
killed=0
i=0
while [ "$killed" -lt "$KILLS" ] && [ "$i" -lt $((KILLS * 10)) ]; do
  i=$((i + 1))
  case $((i % 4)) in
    0) file=$ABC; name="Soak ABC"; level=strum ;;
    1) file=$ABC; name="Soak ABC"; level=pick ;;
    2) file=$WORK/buns.mid; name="Soak MIDI"; level=both ;;
    *) file=$WORK/buns.mid; name="Soak MIDI"; level=pick ;;
  esac
  # An instant within the import's run (1 to 46 ms; an import takes about 40).
  delay=$(awk -v s="$i" 'BEGIN { srand(s); printf "%.3f", 0.001 + rand() * 0.045 }')
  timeout -s KILL "$delay" "$TOOL" import "$file" --name "$name" --level "$level" \
    --data-dir "$DATA" --assets-dir "$ASSETS" >/dev/null 2>&1
  [ $? -eq 137 ] && killed=$((killed + 1))
  n=$(grep -o '"name"' "$DATA/Songs.json" | wc -l)
  if [ "$n" -ne "$songs" ]; then
    echo "kill $i: Songs.json lists $n songs, not $songs"; broken=$((broken + 1)); continue
  fi
  id=0
  while [ "$id" -lt "$songs" ]; do
    if ! "$TOOL" show --song "$id" --data-dir "$DATA" --assets-dir "$ASSETS" >/dev/null 2>&1; then
      echo "kill $i (after ${delay}s): song $id does not load"; broken=$((broken + 1))
    fi
    id=$((id + 1))
  done
done

# Two imports at once into a fresh folder, 30 times: both songs must be listed.
lost=0
for j in $(seq 1 30); do
  rm -rf "$WORK/pair"
  "$TOOL" import "$ABC" --name "One $j" --data-dir "$WORK/pair" --assets-dir "$ASSETS" >/dev/null 2>&1 &
  "$TOOL" import "$WORK/buns.mid" --name "Two $j" --data-dir "$WORK/pair" --assets-dir "$ASSETS" >/dev/null 2>&1 &
  wait
  grep -q "\"One $j\"" "$WORK/pair/Songs.json" && grep -q "\"Two $j\"" "$WORK/pair/Songs.json" ||
    lost=$((lost + 1))
done

echo "runs $i, killed mid-import $killed, songs broken $broken; concurrent pairs 30, songs lost $lost"
[ "$broken" -eq 0 ] && [ "$lost" -eq 0 ]
