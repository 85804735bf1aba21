#!/usr/bin/env bash
# End-to-end: open the guitar library from "Guitar", drag to the electric guitar, choose it,
# strum all strings and pick string 1. The recorded mix is compared with each instrument's own
# clips by aubio's MFCC timbre: both passages must be nearest to the electric clips, and aubio
# must hear string 1 as E4 (MIDI 64).
source "$(dirname "${BASH_SOURCE[0]}")/../support/session.sh"
audios="$2"
returning_player "$work/data"
# Canvas is y up. The library's pages are 700 units apart: a 1400-unit drag shows page 2.
cat > "$work/session.txt" <<'EOF2'
wait 3.5
expect-screen Guitar
tap @GuitarLibButton
wait 0.5
expect-screen GuitarLib
drag 1500 530 100 530 over 0.5
wait 3
tap @ChooseButton
wait 1
expect-screen Guitar
drag 960 790 960 20 over 0.4
wait 3
tap @String_1
wait 3
quit
EOF2
record_session >/dev/null
grep -q '"name":"Electric"' "$work/data/user_guitar.json" || { echo "Electric not stored"; exit 1; }

# The strum and the single note are the last two attacks of the session.
mapfile -t onsets < <(aubioonset -i "$work/mix.wav" -O hfc -t 0.5 2>/dev/null)
n=${#onsets[@]}
[ "$n" -ge 2 ] || { echo "too few onsets: ${onsets[*]}"; exit 1; }
single_at=${onsets[$((n - 1))]}
strum_at=""
for ((i = n - 2; i >= 0; i--)); do  # the first attack of the strum: after the preview's end
    gap=$(awk -v a="${onsets[$i]}" -v b="$single_at" 'BEGIN { print (b - a > 2.5) ? 1 : 0 }')
    if [ "$gap" = 1 ]; then
        strum_at=${onsets[$i]}
        prev=$((i - 1))
        while [ $prev -ge 0 ] && awk -v a="${onsets[$prev]}" -v b="$strum_at" \
            'BEGIN { exit !(b - a < 0.5) }'; do
            strum_at=${onsets[$prev]}
            prev=$((prev - 1))
        done
        break
    fi
done
[ -n "$strum_at" ] || { echo "no strum found in ${onsets[*]}"; exit 1; }
sox "$work/mix.wav" -c 1 "$work/single.wav" trim "$(awk -v t="$single_at" 'BEGIN{print t-0.02}')" 1.2
sox "$work/mix.wav" -c 1 "$work/strum.wav" trim "$(awk -v t="$strum_at" 'BEGIN{print t-0.02}')" 1.5

mean_mfcc() {  # mean of coefficients 1..12 over all frames (coefficient 0 is loudness)
    aubiomfcc -i "$1" 2>/dev/null | awk '{ for (k = 3; k <= 14; k++) s[k] += $k; n++ }
        END { for (k = 3; k <= 14; k++) printf "%f ", s[k] / n; print "" }'
}
distance() {
    awk -v a="$1" -v b="$2" 'BEGIN { split(a, x); split(b, y); d = 0
        for (k = 1; k <= 12; k++) d += (x[k] - y[k]) ^ 2; printf "%f\n", sqrt(d) }'
}
nearest() {  # nearest KIND: the instrument whose clips sound most like the recorded passage
    local kind="$1" got best="" bestd=1e9 inst d
    got=$(mean_mfcc "$work/$kind.wav")
    for inst in Acoustic Classic Electric Jazz Twelve Distortion; do
        a="$audios/$inst"
        if [ "$kind" = single ]; then
            sox "$a/27.ogg" -c 1 "$work/ref.wav" trim 0 1.2
        else
            sox -m "$a/3.ogg" "$a/8.ogg" "$a/13.ogg" "$a/18.ogg" "$a/22.ogg" "$a/27.ogg" -c 1 \
                "$work/ref.wav" trim 0 1.5
        fi
        d=$(distance "$got" "$(mean_mfcc "$work/ref.wav")")
        echo "  $kind vs $inst: $d" >&2
        if awk -v d="$d" -v b="$bestd" 'BEGIN { exit !(d < b) }'; then
            best=$inst
            bestd=$d
        fi
    done
    echo "$best"
}
fails=0
for kind in strum single; do
    got=$(nearest "$kind")
    echo "$kind sounds like: $got"
    [ "$got" = Electric ] || fails=$((fails + 1))
done
note=$(aubionotes -i "$work/single.wav" 2>/dev/null | awk 'NF == 3 { print int($1 + 0.5); exit }')
echo "string 1 heard as MIDI $note"
[ "$note" = 64 ] || fails=$((fails + 1))
echo "$((3 - fails)) passed, $fails failed"
[ "$fails" = 0 ]
