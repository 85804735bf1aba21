#!/usr/bin/env bash
# End-to-end: the "Tuner" screen opened from "Guitar" hears a plucked string fed with --mic-in
# (made here by sox's plucked-string synthesis, a fifth string 20 cents flat) and names it.
source "$(dirname "${BASH_SOURCE[0]}")/../support/session.sh"
returning_player "$work/data"
sox -n -r 44100 -c 1 "$work/pluck.wav" synth 0.5 sine 0 vol 0 : synth 2 pluck 110 pitch -20
cat > "$work/session.txt" <<'EOF2'
wait 4
expect-screen Guitar
tap @TunerButton
wait 3
expect-screen Tuner
quit
EOF2
log=$("$app" --script "$work/session.txt" --data-dir "$work/data" --mic-in "$work/pluck.wav" 2>&1)
echo "$log" | grep "tuner hears"
if ! echo "$log" | grep -q "tuner hears A2 on the 5th (A) string"; then
    echo "expected the tuner to hear A2 on the 5th string"
    exit 1
fi
# Without --mic-in a run without a window has no microphone, and the screen says so.
log=$("$app" --script "$work/session.txt" --data-dir "$work/data" 2>&1) || exit 1
if echo "$log" | grep -q "tuner hears"; then
    echo "nothing should be heard without an input"
    exit 1
fi
echo "1 passed, 0 failed"
