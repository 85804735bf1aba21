#!/usr/bin/env bash
# End-to-end: a returning user plays the shortest catalogue song twice, once touching every
# note when it is due (script written by the song tool from the song's tracks) and once
# touching nothing. The stored result must be three stars, then one; the results are shot.
source "$(dirname "${BASH_SOURCE[0]}")/../support/session.sh"
tool="$2"
assets="$3"
shots="${4:-}"
returning_player "$work/data"

count=$(grep -o '"ID"' "$assets/Songs.json" | wc -l)
if [ "$count" -eq 0 ]; then echo "no songs in $assets/Songs.json"; exit 1; fi

# The shortest of the songs the panel shows without scrolling (the first six): the one whose
# script waits least in all.
best=-1; bestTime=0
for ((id = 0; id < count && id < 6; id++)); do
    printf 'tap @SongPlay_%d\n' "$id" > "$work/start.txt"
    "$tool" script --song "$id" --before "$work/start.txt" --out "$work/probe.txt" \
        --assets-dir "$assets" >/dev/null
    t=$(awk '$1 == "wait" { s += $2 } END { print s }' "$work/probe.txt")
    if [ "$best" -lt 0 ] || awk -v a="$t" -v b="$bestTime" 'BEGIN { exit !(a < b) }'; then
        best=$id; bestTime=$t
    fi
done
echo "song $best, $bestTime s"

cat > "$work/before.txt" <<EOF2
wait 3.5
expect-screen Guitar
tap @SongButton
expect-shown @SongPanel
tap @SongPlay_$best
expect-shown @QuitGame
EOF2
cat > "$work/after.txt" <<'EOF2'
expect-shown @ResultDialog
wait 1.5
screenshot Results
EOF2

rank() {  # the stored rank of song $best
    tr -d ' \n' < "$work/data/user_song.json" |
        grep -o "{\"ID\":$best,[^}]*}" | grep -o '"rank":[0-9]*' | cut -d: -f2
}

status=0
"$tool" script --song "$best" --before "$work/before.txt" --after "$work/after.txt" \
    --out "$work/all.txt" --assets-dir "$assets"
"$app" --script "$work/all.txt" --data-dir "$work/data" --screenshot "$work/all" >"$work/all.log" 2>&1 ||
    { cat "$work/all.log"; exit 1; }
r=$(rank); echo "every note touched: $r stars"
[ "$r" = 3 ] || status=1
[ -s "$work/all/Results.png" ] || { echo "no results screenshot"; status=1; }

"$tool" script --song "$best" --before "$work/before.txt" --after "$work/after.txt" --untouched \
    --out "$work/none.txt" --assets-dir "$assets"
"$app" --script "$work/none.txt" --data-dir "$work/data" --screenshot "$work/none" >"$work/none.log" 2>&1 ||
    { cat "$work/none.log"; exit 1; }
r=$(rank); echo "nothing touched: $r stars"
[ "$r" = 1 ] || status=1

# Three songs further down the list, one of each level (picked, strummed, both), found by
# title: the scripted tap scrolls each row into view first; every note touched gives 3 stars.
passed=2
for title in "Für Elise" "Old MacDonald Had a Farm" "Korobeiniki"; do
    id=$(tr -d '\n' < "$assets/Songs.json" | grep -o "{[^}]*\"name\":\"$title\"[^}]*}" |
        grep -o '"ID":[0-9]*' | cut -d: -f2)
    [ -n "$id" ] || { echo "no song \"$title\""; status=1; continue; }
    sed "s/@SongPlay_$best\$/@SongPlay_$id/" "$work/before.txt" > "$work/before_$id.txt"
    "$tool" script --song "$id" --before "$work/before_$id.txt" --after "$work/after.txt" \
        --out "$work/song_$id.txt" --assets-dir "$assets"
    "$app" --script "$work/song_$id.txt" --data-dir "$work/data" >"$work/song_$id.log" 2>&1 ||
        { cat "$work/song_$id.log"; status=1; continue; }
    r=$(best=$id rank); echo "$title, every note touched: $r stars"
    if [ "$r" = 3 ]; then passed=$((passed + 1)); else status=1; fi
done

if [ -n "$shots" ]; then
    cp "$work/all/Results.png" "$shots/ResultsAll.png"
    cp "$work/none/Results.png" "$shots/ResultsNone.png"
fi
[ "$status" = 0 ] && echo "$passed passed, 0 failed" || echo "failed"
exit "$status"
