#!/usr/bin/env bash
# Installs the Debian packages KALDO needs to build, run and test, when they are missing.
#   tools/install-deps.sh          build and run
#   tools/install-deps.sh --test   also what the tests need (Xvfb, xdotool, ImageMagick, clang, and
#                                  dpkg-dev, appstream and man-db for the package and manual page)
set -euo pipefail
packages=(cmake ninja-build g++ libsdl2-dev libgtest-dev libbenchmark-dev)
if [[ "${1:-}" == "--test" ]]; then
  packages+=(xvfb xdotool imagemagick x11-apps clang libclang-rt-14-dev dpkg-dev appstream man-db)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
