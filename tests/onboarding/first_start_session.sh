#!/usr/bin/env bash
# End-to-end first start: accept, three intro pages, the tutorial, a strum on "Guitar". The
# recorded mix, read by aubio, must carry each page's sound at its moment, stay silent through
# the tutorial, and sound the six strings of the strum.
source "$(dirname "${BASH_SOURCE[0]}")/../support/session.sh"
# Canvas is y up: string 6 is at y 710, string 1 at y 90.
cat > "$work/session.txt" <<'EOF2'
wait 0.5
expect-shown @AcceptMask
tap @acceptBtn
wait 3.2
expect-screen IntroPage
wait 1.0
tap @wizardBt
wait 1.0
expect-shown @imgPage2_1
tap @wizardBt
wait 2.5
expect-shown @crdGo0
tap @wizardBt
expect-screen Tutorial
wait 2.8
tap @gotBt
wait 2.5
tap @gotBt
expect-screen Guitar
wait 1.0
drag 960 790 960 20 over 0.4
wait 1.5
quit
EOF2
record_session 2>/dev/null
grep -q '"first_Open":false' "$work/data/userPortrait.json" || { echo "first_Open not cleared"; exit 1; }
grep -q '"isTermAccept":true' "$work/data/userPortrait.json" || { echo "acceptance not stored"; exit 1; }
onsets=$(aubioonset -i "$work/mix.wav" | tr '\n' ' ')
echo "onsets: $onsets"
# Expected starts (s of the run): the start sound on accepting (0.53), the page 1 sound
# 3.05 s later, page 2's on the first Next (4.77), page 3's 0.7 s after the second Next (6.48);
# then nothing until the strum (14.65 .. 15.05), which sounds at least five strings.
awk -v list="$onsets" 'BEGIN {
    n = split(list, t, " ");
    split("0.53 3.59 4.77 6.48", want, " ");
    bad = 0;
    for (i = 1; i <= 4; ++i) {
        found = 0;
        for (k = 1; k <= n; ++k) if (t[k] >= want[i] - 0.06 && t[k] <= want[i] + 0.06) found = 1;
        if (!found) { print "no onset near " want[i]; bad = 1 }
    }
    strum = 0;
    for (k = 1; k <= n; ++k) {
        if (t[k] > 7.6 && t[k] < 14.6) { print "sound during the tutorial at " t[k]; bad = 1 }
        if (t[k] >= 14.6 && t[k] <= 15.1) ++strum;
    }
    if (strum < 5) { print "strum has " strum " onsets"; bad = 1 }
    if (bad) exit 1;
    print "1 passed, 0 failed";
}'
