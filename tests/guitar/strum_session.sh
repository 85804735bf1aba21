#!/usr/bin/env bash
# End-to-end: a returning user strums all six strings, picks C, strums again; the mix must
# carry sound right after each strum and be quiet just before the first one.
source "$(dirname "${BASH_SOURCE[0]}")/../support/session.sh"
returning_player "$work/data"
# Canvas is y up: string 6 is at y 710, string 1 at y 90.
cat > "$work/session.txt" <<'EOF2'
wait 4
expect-screen Guitar
expect-hidden @CrdGraphic
drag 960 790 960 20 over 0.4
wait 1.6
tap @ChordItem_1
wait 0.5
expect-shown @CrdGraphic
drag 960 790 960 20 over 0.4
wait 1.6
quit
EOF2
record_session

quiet=$(rms "$work/mix.wav" 3.5 0.45)
first=$(rms "$work/mix.wav" 4.0 0.6)
second=$(rms "$work/mix.wav" 6.5 0.6)
echo "RMS before: $quiet, first strum: $first, second strum: $second"
awk -v q="$quiet" -v a="$first" -v b="$second" 'BEGIN {
    if (a < 0.01 || b < 0.01) { print "a strum is silent"; exit 1 }
    if (q * 3 > a) { print "no rise at the first strum"; exit 1 }
    print "1 passed, 0 failed"
}'
