#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ]; then
  echo "play.sh: no display here, so the game runs offscreen where nothing shows; to see it, take a screenshot:" \
       "scripts/play.sh --data-dir /tmp/trinket-shot --frames 240 --screenshot /tmp/trinket.png" >&2
fi
# --help names the command the player typed, not the binary under build/.
export TRINKET_COMMAND_NAME="scripts/play.sh"
exec build/app/desktop/trinket "$@"
