#!/usr/bin/env bash
# Installs the Debian packages Trinket needs (only the missing ones), then configures and builds.
# Usage: scripts/setup.sh [--no-build]
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libepoxy-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libglu1-mesa-dev
  libbullet-dev libglm-dev nlohmann-json3-dev libfreetype-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev glslang-tools
  fonts-dejavu-core fonts-wqy-microhei
  openjdk-17-jdk-headless
  chromium
  clang libclang-rt-14-dev llvm python3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: every package is installed"
else
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if [ "${1:-}" != "--no-build" ]; then
  cmake --preset default
  cmake --build --preset default -j "$(nproc)"
fi
