#!/usr/bin/env bash
# End-to-end: on "Solo" a returning user picks A and the minor pentatonic, slides to the
# twelfth fret and touches the high E string at frets 5, 6, 8, 10 and 12. Fret 6 (A#) is not
# in the scale and must stay silent; the notes heard in the recorded mix (aubionotes) must be
# A4 C5 D5 E5 (MIDI 69 72 74 76), in that order (after 5 s: the start sound comes first).
source "$(dirname "${BASH_SOURCE[0]}")/../support/session.sh"
returning_player "$work/data"
# Canvas is y up. Bank rows: key row k at y 902 - 60 k (x 64), scale entry i at y 902 - 60 i
# (x 282); the high E string's notes at y 245, fret f at x 180 f - 380 once the slider is right.
cat > "$work/session.txt" <<'EOF2'
wait 4
expect-screen Guitar
tap @SoloButton
wait 1
expect-screen Solo
tap @Button_Scale
expect-shown @FullMask
tap 64 302
tap 282 662
tap @Button_Scale
expect-hidden @FullMask
tap 1559 70
wait 1
tap 520 245
wait 0.8
tap 700 245
wait 0.8
tap 1060 245
wait 0.8
tap 1420 245
wait 0.8
tap 1780 245
wait 2
quit
EOF2
record_session

notes=$(aubionotes -i "$work/mix.wav" 2>/dev/null | awk 'NF == 3 && $2 > 5 {printf "%d ", $1 + 0.5}')
echo "notes heard: $notes"
if [ "$notes" != "69 72 74 76 " ]; then
    echo "expected the scale's notes 69 72 74 76"
    exit 1
fi
echo "1 passed, 0 failed"
