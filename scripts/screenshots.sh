#!/usr/bin/env bash
# Makes the README's screenshots with the game itself: each screen is reached by a script in the
# game's own script language and photographed offscreen, in a data folder of its own (a player's
# progress is never touched). Run it again after any change to the look; it writes docs/*.png.
# Usage: scripts/screenshots.sh   (after a build: scripts/setup.sh or scripts/test.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
game=build/app/desktop/trinket
[ -x "$game" ] || { echo "screenshots: build the game first (scripts/setup.sh)" >&2; exit 2; }
mkdir -p docs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shot NAME FRAMES SCRIPT: plays SCRIPT with seed 3 and writes docs/NAME.png after FRAMES frames.
shot() {
  local name=$1 frames=$2 script=$3
  rm -rf "$work/data"
  printf '%b' "$script" > "$work/events.txt"
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" --data-dir "$work/data" --seed 3 --window 360x640 \
    --frames "$frames" --events "$work/events.txt" --screenshot "docs/$name.png" > "$work/log.txt" 2>&1 ||
    { echo "screenshots: $name failed:" >&2; cat "$work/log.txt" >&2; exit 1; }
  echo "docs/$name.png"
}

shot main_menu 30 'set int SavedLevel 11\nboot\nframes 20\n'
shot word_level 200 'set int SavedLevel 3\nboot\npress PlayButton\nwait 3\n'
shot generated_level 300 'set int SavedLevel 30\nboot\npress PlayButton\nwait 4.5\n'
# Level 0 with seed 3 spells CAT (kinds 3, 1, 20) beside item kind 80.
shot victory 400 'boot\npress PlayButton\nwait 1\ntap 3\ntap 3\ntap 3\ntap 1\ntap 1\ntap 1\ntap 20\ntap 20\ntap 20\ntap 80\ntap 80\ntap 80\nwait 3\n'
# Level 1 with seed 3 drops DOG (kinds 4, 15, 7) and items 80 and 81: seven without a triple.
shot lose_popup 400 'set int SavedLevel 1\nboot\npress PlayButton\nwait 1\ntap 4\ntap 15\ntap 7\ntap 4\ntap 15\ntap 7\ntap 80\nwait 3\n'
shot pause_panel 300 'set int SavedLevel 3\nboot\npress PlayButton\nwait 2\npress PauseGame\nwait 1.5\n'
shot how_to_play 300 'set int SavedLevel 3\nboot\npress PlayButton\nwait 2\npress HowToPlayButton\nwait 1\n'
