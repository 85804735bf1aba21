# Shared set-up of the scripted sessions, sourced by each session script: strict mode, the
# program under test $app (every session script's first argument), a temporary folder $work
# (removed when the script ends) and the helpers below.
set -euo pipefail
app="$1"
work="$(mktemp -d /tmp/six_session_XXXXXX)"
trap 'rm -rf "$work"' EXIT

# returning_player DIR: makes DIR a data folder whose profile is past the terms and the intro
# pages, so a run starts on "Guitar".
returning_player() {
    mkdir -p "$1"
    cat > "$1/userPortrait.json" <<'JSON'
{"first_Open":false,"isBeginner":false,"isReviewed":false,"lastReviewTimestamp":0,"PatLibViewed":false,"GuitarLibViewd":false,"ChordLibViewed":false,"SongPlayTimes":0,"isTermAccept":true,"playChordsCount":0,"playProgressionCount":0}
JSON
}

# rms FILE START LENGTH: the RMS amplitude (0..1) of FILE from START for LENGTH seconds (sox).
rms() {
    sox "$1" -n trim "$2" "$3" stat 2>&1 | awk '/RMS +amplitude/ {print $3}'
}

# record_session: runs the app without a window on the script $work/session.txt and the data
# folder $work/data, writing what it sounds to $work/mix.wav.
record_session() {
    "$app" --script "$work/session.txt" --data-dir "$work/data" --audio-out "$work/mix.wav"
}
