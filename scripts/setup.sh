#!/usr/bin/env bash
# Installs the Debian packages the game (and, with --test, the tests) need,
# then configures and builds into build/. Quiet and quick when all is present.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(build-essential cmake pkg-config freeglut3-dev libglu1-mesa-dev libgl1-mesa-dri
          libopenal-dev libalut-dev libfreeimage-dev libgtest-dev libbenchmark-dev)
if [[ "${1:-}" == "--test" ]]; then
  packages+=(xvfb xauth xdotool x11-utils imagemagick sox libopenal1 libbullet-dev
             libembree-dev libfcl-dev desktop-file-utils appstream man-db)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

jobs=$(nproc)
cmake_args=(-S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo)
[[ "${CI:-}" == "true" || "${1:-}" == "--test" ]] && cmake_args+=(-DZT_WERROR=ON)
cmake "${cmake_args[@]}" >/dev/null
cmake --build build -j "$jobs"
