#!/usr/bin/env bash
# The installed game: `cmake --install` into a scratch DESTDIR gives a valid menu entry,
# metainfo, icons and manual page; the installed command, started from another folder,
# fills the player's folder and plays there; the installed tree is never written; a newer
# install brings its changed and new files and keeps what the game wrote.
source "$(dirname "$0")/../support/e2e_lib.sh" "$1"
build_dir=$(cd "$ZT_GAME_SRC/.." && pwd)
dest="$ZT_SCRATCH/dest"
root="$dest/usr"
xdg="$ZT_SCRATCH/xdg"
player="$xdg/zirpel-trox"
app=org.zirpeltrox.ZirpelTrox

DESTDIR="$dest" cmake --install "$build_dir" --prefix /usr >install.log 2>&1 ||
  { cat install.log; zt_fail "cmake --install failed"; }
[[ -x "$root/bin/zirpel-trox" ]] || zt_fail "no installed binary in bin/"
desktop-file-validate "$root/share/applications/$app.desktop" || zt_fail "the desktop file is not valid"
appstreamcli validate --no-net "$root/share/metainfo/$app.metainfo.xml" >as.log 2>&1 ||
  { cat as.log; zt_fail "the metainfo file is not valid"; }
for size in 16 22 24 32 48 64 128 256; do
  icon="$root/share/icons/hicolor/${size}x${size}/apps/$app.png"
  [[ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" == "${size}x${size}" ]] || zt_fail "icon $icon is not ${size}x${size}"
done
grep -q "<svg" "$root/share/icons/hicolor/scalable/apps/$app.svg" || zt_fail "no scalable icon"
MANWIDTH=80 man -l "$root/share/man/man6/zirpel-trox.6" 2>/dev/null | grep -q "CONTROLS" || zt_fail "the manual page does not render"
"$root/bin/zirpel-trox" --version | grep -q "^zirpel-trox " || zt_fail "--version printed nothing"

tree_hash() { (cd "$dest" && find . -type f -print0 | sort -z | xargs -0 sha1sum); }
tree_hash >installed.before

# Starts the installed command from an unrelated folder and waits for its window.
elsewhere="$ZT_SCRATCH/elsewhere"
mkdir -p "$elsewhere"
start_installed() {
  (cd "$elsewhere" && XDG_DATA_HOME="$xdg" exec "$root/bin/zirpel-trox") >>"$ZT_SCRATCH/stdout.log" 2>&1 &
  ZT_PID=$!
  zt_wait 20 xdotool search --name '^Zirpel Trox$' || zt_fail "the installed game opened no window"
  ZT_WIN=$(xdotool search --name '^Zirpel Trox$' | head -n 1)
  xdotool mousemove --window "$ZT_WIN" 320 240
}
quit_installed() {
  zt_key Escape
  zt_wait_exit 15
  [[ "$ZT_RC" -eq 0 ]] || zt_fail "the installed game ended with exit code $ZT_RC"
}

start_installed
cmp -s "$player/Data/Level/level1.txt" "$root/share/zirpel-trox/Data/Level/level1.txt" || zt_fail "the player's folder has no copy of the levels"
ls "$player"/Data/Models/*/*.md2 >/dev/null 2>&1 || zt_fail "the player's folder has no generated models"
quit_installed
[[ -z "$(ls -A "$elsewhere")" ]] || zt_fail "the game wrote into the folder it was started from: $(ls -A "$elsewhere")"
tree_hash | diff -q installed.before - >/dev/null || zt_fail "the installed tree changed while the game ran"

# The game unlocks a locked mission in the player's folder (as winning the one before does).
mission2="$player/Data/Mission/mission2.txt"
sed -i 's/^END$/UNLOCKED\nEND/' "$mission2"
unlocked=$(sha1sum <"$mission2")

# A newer version: a changed shipped level, a new file, and a changed mission2.
echo "" >>"$root/share/zirpel-trox/Data/Level/level1.txt"
cp "$root/share/zirpel-trox/Data/Level/level1.txt" "$root/share/zirpel-trox/Data/Level/level_new.txt"
echo "" >>"$root/share/zirpel-trox/Data/Mission/mission2.txt"
start_installed
cmp -s "$player/Data/Level/level1.txt" "$root/share/zirpel-trox/Data/Level/level1.txt" || zt_fail "the changed shipped level did not arrive"
[[ -f "$player/Data/Level/level_new.txt" ]] || zt_fail "the new shipped file did not arrive"
[[ "$(sha1sum <"$mission2")" == "$unlocked" ]] || zt_fail "the game-written mission was overwritten"
grep -q "Kept your own Mission/mission2.txt" "$ZT_SCRATCH/stdout.log" || zt_fail "the game did not say it kept the player's file"
quit_installed
echo "installed game: ok"
