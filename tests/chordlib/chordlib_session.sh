#!/usr/bin/env bash
# End-to-end: a returning user opens the chord library, chooses G and G7, hears a shape, adds
# it in place of Am, returns, chooses G7 on the bar, strums and plucks each string. The mix
# must hold G7's notes (G B D F) and none of the open strings' E or A.
source "$(dirname "${BASH_SOURCE[0]}")/../support/session.sh"
returning_player "$work/data"
cat > "$work/session.txt" <<'EOF2'
wait 4
expect-screen Guitar
tap @ChordLibButton
wait 0.5
expect-screen ChordLib
tap @DeleteBt_5
expect-hidden @PanelChord_5
tap @Root_G
tap @Mode_G7
tap @CrdOutline_0
expect-shown @AddButton_0
wait 1.5
tap @AddButton_0
expect-shown @PanelChord_5
tap @GoGuitarFromCLib
wait 0.5
expect-screen Guitar
tap @ChordItem_1059
expect-shown @CrdGraphic
drag 960 790 960 20 over 0.4
wait 2.5
tap @String_6
wait 0.7
tap @String_5
wait 0.7
tap @String_4
wait 0.7
tap @String_3
wait 0.7
tap @String_2
wait 0.7
tap @String_1
wait 1.5
quit
EOF2
record_session >/dev/null 2>&1

fail() { echo "$1"; exit 1; }
grep -q '"id":1059' "$work/data/chord_collection.json" || fail "G7 was not saved in the chord bar"
grep -q '"id":1355' "$work/data/chord_collection.json" && fail "Am is still in the chord bar"

# The strum sounds: the 0.6 s after the drag began carry sound.
total=$(soxi -D "$work/mix.wav")
# Six plucks 0.7 s apart (plus a frame each), then 1.5 s: the first one is about 5.1 s before
# the end. Start the window on aubio's onset of that first pluck, after the strum has decayed.
first_pluck=$(aubioonset -i "$work/mix.wav" 2>/dev/null |
    awk -v from="$(awk -v t="$total" 'BEGIN { print t - 5.4 }')" '$1 >= from { print $1; exit }')
pluck_start=$(awk -v p="$first_pluck" 'BEGIN { printf "%.3f", p - 0.01 }')
strum_start=$(awk -v p="$pluck_start" 'BEGIN { printf "%.3f", p - 2.9 }')
strum_rms=$(rms "$work/mix.wav" "$strum_start" 0.6)
awk -v r="$strum_rms" 'BEGIN { exit !(r > 0.01) }' || fail "the strum is silent (RMS $strum_rms)"

# The six plucks, read by aubio: pitch classes of G7 only, the seventh (F) among them.
sox "$work/mix.wav" "$work/plucks.wav" trim "$pluck_start"
aubionotes -i "$work/plucks.wav" 2>/dev/null | awk 'NF == 3 { print int($1 + 0.5) }' > "$work/notes.txt"
echo "notes heard: $(tr '\n' ' ' < "$work/notes.txt")"
awk '
    BEGIN { ok[7] = ok[11] = ok[2] = ok[5] = 1 }
    { n++; pc = $1 % 12; if (!(pc in ok)) bad = bad " " $1; seen[pc] = 1 }
    END {
        if (n < 4) { print "only " n " notes heard"; exit 1 }
        if (bad != "") { print "notes outside G7:" bad; exit 1 }
        if (!(5 in seen) || !(7 in seen) || !(11 in seen)) { print "G7 incomplete"; exit 1 }
        print "1 passed, 0 failed"
    }' "$work/notes.txt"
