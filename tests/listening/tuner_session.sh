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
# Without --mic-in a run without a window has no microphone; the reference raised to 442 Hz
# is kept for the next run, where the same string reads 7.9 cents flatter.
cat > "$work/raise.txt" <<'EOF2'
wait 4
tap @TunerButton
wait 1
tap @A4Up
tap @A4Up
quit
EOF2
log=$("$app" --script "$work/raise.txt" --data-dir "$work/data" 2>&1) || { echo "$log"; exit 1; }
if echo "$log" | grep -q "tuner hears"; then
    echo "nothing should be heard without an input"
    exit 1
fi
grep -q '"a4":442' "$work/data/tuner_settings.json" || { echo "A4 442 not stored"; exit 1; }
log=$("$app" --script "$work/session.txt" --data-dir "$work/data" --mic-in "$work/pluck.wav" 2>&1)
echo "$log" | grep "tuner hears"
echo "$log" | grep -q "tuner hears A2 on the 5th (A) string, -2[89]\." ||
    { echo "expected about -28.4 cents against A4 = 442 Hz"; exit 1; }
echo "1 passed, 0 failed"
