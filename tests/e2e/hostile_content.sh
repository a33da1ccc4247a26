#!/usr/bin/env bash
# Hostile files planted in the first mission's level on the real binary: a model whose
# counts overflow, garbage as a model, a run-length TGA and a BMP where textures belong,
# a WAVE file whose sizes lie, a model line reaching out of the game folder, carriage
# returns in the mission files. The game names each refused file in error.txt, plays the
# level, writes nothing outside its folder and ends with exit code 0.
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../support/e2e_lib.sh" "$1"
source "$here/../support/e2e_picture.sh"
regressions="$ZT_SOURCE_DIR/tests/fuzz/regressions"

outside="$(mktemp -d /tmp/zt-outside-XXXXXX)"
trap 'zt_cleanup; rm -rf "$outside"' EXIT
cp Data/Models/Furniture/plant.md2 "$outside/elsewhere.md2"
echo "the player's own notes" >"$outside/elsewhere.md2.txt"

mkdir -p Data/Models/Hostile Data/Textures/Hostile Data/Sounds/Hostile
cp "$regressions/Md2Fuzz/overflowing-frame-count" Data/Models/Hostile/overflow.md2
head -c 3000 /dev/urandom >Data/Models/Hostile/garbage.md2
cp "$regressions/TextureFuzz/huge-rle-tga" Data/Textures/Hostile/huge.jpg
convert -size 4x4 xc:red bmp3:Data/Textures/Hostile/picture.png
cp "$regressions/SoundFuzz/alut-overread" Data/Sounds/Hostile/lying.wav
cp Data/Models/Furniture/plant.md2 Data/Models/Hostile/singer.md2
printf 'NAME=SINGER\nTYPE=SO\nMODEL=Data/Models/Hostile/singer.md2\nTEXTURE=Data/Textures/plant.png\nSCALE=1\nSOUND=Data/Sounds/Hostile/lying.wav,hum\n' \
  >Data/Models/Hostile/singer.md2.ini
level=$(awk -F= '/^MAP=/ { print $2; exit }' Data/Mission/mission1.txt)
cat >>"$level" <<BLOCKS

START
MODEL=Data/Models/Hostile/overflow.md2
POSITION=2,0,2
END

START
MODEL=Data/Models/Hostile/garbage.md2
POSITION=3,0,2
END

START
MODEL=Data/Models/Furniture/plant.md2
TEXTURE=Data/Textures/Hostile/huge.jpg
POSITION=4,0,2
END

START
MODEL=Data/Models/Furniture/plant.md2
TEXTURE=Data/Textures/Hostile/picture.png
POSITION=5,0,2
END

START
MODEL=Data/Models/Hostile/singer.md2
POSITION=6,0,2
END

START
MODEL=$outside/elsewhere.md2
POSITION=7,0,2
END
BLOCKS
sed -i 's/$/\r/' Data/Mission/*.txt
before=$(ls -A "$outside" | sort | tr '\n' ' ')

export ALSOFT_DRIVERS=null # a sound context without a device, so samples are loaded
zt_start
zt_wait_still 60 || zt_fail "the start screen never settled"
zt_key Return # START GAME
zt_wait_still 30 || zt_fail "the mission list never settled"
zt_key Return # the first mission (refusals below show the list was read, carriage returns and all)
for name in overflow.md2 garbage.md2 huge.jpg picture.png lying.wav; do
  zt_wait 90 grep -q "$name" error.txt || zt_fail "error.txt does not name the refused $name"
done
zt_key Return # past the briefing, into play
for _ in 1 2 3; do
  sleep 1
  zt_running || zt_fail "the game ended while playing the hostile level"
done
[[ "$(cat "$outside/elsewhere.md2.txt")" == "the player's own notes" ]] || zt_fail "a model line outside the game folder overwrote a file there"
[[ "$(ls -A "$outside" | sort | tr '\n' ' ')" == "$before" ]] || zt_fail "the game wrote outside its folder: $(ls -A "$outside")"
zt_key Escape
zt_wait_exit 15
[[ "$ZT_RC" -eq 0 ]] || zt_fail "the game ended with exit code $ZT_RC"
echo "hostile content: ok"
