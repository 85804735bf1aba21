#!/usr/bin/env bash
# End-to-end: a returning user picks C and switches on a slot holding "Campfire Strum
# D-DU-D-DU" (96 bpm, steps of 0.15625 s, not a whole number of 60 fps frames), lets it loop
# for two bars, and quits. aubio finds the onsets in the recorded mix (after the start
# screen's sound): each stroke must have an onset at one of its strings' start times (a down
# stroke begins at string 5, 15 ms after the step, as string 6 is closed for C; the strings
# follow 15 ms apart), and no onset may fall off those times. With each step waiting whole
# frames (0.1667 s instead of 0.15625 s) the second bar would sit 160 ms late.
source "$(dirname "${BASH_SOURCE[0]}")/../support/session.sh"
returning_player "$work/data"
echo '{"PatIdx":[10]}' > "$work/data/UserPattern.json"
cat > "$work/session.txt" <<'EOF2'
wait 4
expect-screen Guitar
tap @ChordItem_1
expect-shown @PatInGroup
tap @PatInGroup
wait 4.9
quit
EOF2
record_session >/dev/null 2>&1
grep -q '"name":"Campfire Strum D-DU-D-DU"' "$work/data/Patterns.json"

aubioonset -i "$work/mix.wav" -O complex -B 512 -H 64 -t 0.3 -M 0.010 |
    awk '$1 > 3.5' > "$work/onsets.txt"
echo "onsets: $(tr '\n' ' ' < "$work/onsets.txt")"
awk '
BEGIN {
    step = 60 / 96 * 4 * 0.0625; bar = 16 * step; tol = 0.010  # aubio alone is good to 5-8 ms
    # strokes of one bar: step, 1 = down (strings 5..1 sound at +15..+75 ms), 0 = up (1..5)
    n = split("0 1 4 1 6 0 8 1 12 1 14 0", s, " ")
    k = 0
    for (b = 0; b < 2; b++)
        for (i = 1; i <= n; i += 2) {
            t = b * bar + s[i] * step
            k++; down[k] = s[i + 1]
            first[k] = t + (down[k] ? 0.015 : 0)
            for (j = 0; j < 5; j++) strings[k, j] = first[k] + j * 0.015
        }
    strokes = k
}
{ on[++m] = $1 }
END {
    if (m < strokes) { printf "only %d onsets for %d strokes\n", m, strokes; exit 1 }
    # where the grid starts: the first onset is the first down stroke; then the median of the
    # distances from each onset to its nearest string start takes out the detector delay
    g = on[1] - first[1]
    for (i = 1; i <= m; i++) {
        best = 1; arg = 0
        for (k = 1; k <= strokes; k++) for (j = 0; j < 5; j++) {
            d = on[i] - g - strings[k, j]; a = d < 0 ? -d : d; if (a < best) { best = a; arg = d } }
        r[i] = arg
    }
    for (i = 2; i <= m; i++) { v = r[i]; for (j = i - 1; j >= 1 && r[j] > v; j--) r[j + 1] = r[j]; r[j + 1] = v }
    g += r[int((m + 1) / 2)]
    bad = 0
    for (k = 1; k <= strokes; k++) {
        best = 1
        for (i = 1; i <= m; i++) for (j = 0; j < 5; j++) {
            d = on[i] - g - strings[k, j]; if (d < 0) d = -d; if (d < best) best = d }
        if (best > tol) { printf "stroke %d (%.4f s) has no onset within %.0f ms (nearest %.1f ms)\n", k, first[k], tol * 1000, best * 1000; bad++ }
    }
    worst = 0
    for (i = 1; i <= m; i++) {
        best = 1
        for (k = 1; k <= strokes; k++) for (j = 0; j < 5; j++) {
            d = on[i] - g - strings[k, j]; if (d < 0) d = -d; if (d < best) best = d }
        if (best > worst) worst = best
        if (best > tol) { printf "onset %.4f s is %.1f ms off the strings grid\n", on[i], best * 1000; bad++ }
    }
    if (bad) exit 1
    printf "%d strokes on the grid; %d onsets, the farthest %.1f ms off\n1 passed, 0 failed\n", strokes, m, worst * 1000
}
' "$work/onsets.txt"
