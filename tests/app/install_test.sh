#!/usr/bin/env bash
# make install's tree, checked from outside: the program, its assets, the desktop entry, the
# AppStream metainfo and the icon where desktops look for them, each file valid by the
# freedesktop tools, and the installed program running a session on its installed assets.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

id=io.github.sixstrings.SixStrings
for f in bin/sixstrings share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$id.svg share/sixstrings/assets/chords.db \
         share/sixstrings/assets/Total.json share/sixstrings/assets/Songs.json; do
  [ -s "$prefix/$f" ] || { echo "missing: $f"; exit 1; }
done
[ -x "$prefix/bin/sixstrings" ] || { echo "not executable: bin/sixstrings"; exit 1; }
[ -n "$(ls "$prefix/share/sixstrings/assets/Audios")" ] || { echo "no clips installed"; exit 1; }
[ ! -e "$prefix/share/sixstrings/assets/CMakeFiles" ] || { echo "build files installed"; exit 1; }

desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null
grep -q "^Exec=sixstrings$" "$prefix/share/applications/$id.desktop"
grep -q "^Icon=$id$" "$prefix/share/applications/$id.desktop"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
  "$prefix/share/metainfo/$id.metainfo.xml"

# The installed program, moved away from the build, finds its own assets.
moved=$(mktemp -d)
trap 'rm -rf "$prefix" "$moved"' EXIT
cp -a "$prefix/." "$moved/"
rm -rf "$prefix"
printf 'wait 3.5\nexpect-screen Splash\nexpect-shown @acceptBtn\n' > "$moved/session.txt"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$moved/bin/sixstrings" --script "$moved/session.txt" \
  > "$moved/out.txt" 2>&1 || { cat "$moved/out.txt"; exit 1; }
grep -q "assets: $moved/share/sixstrings/assets" "$moved/out.txt" ||
  { echo "the installed program read other assets:"; grep "assets" "$moved/out.txt"; exit 1; }
echo "install tree valid"
