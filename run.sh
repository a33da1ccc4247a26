#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine, builds, and starts the game
# from its assembled folder build/game/.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cd build/game
exec ./zirpel-trox "$@"
