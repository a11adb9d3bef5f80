#!/usr/bin/env bash
# Installs the Debian packages KALDO needs to build, run and test, when they are missing.
#   tools/install-deps.sh          build and run
#   tools/install-deps.sh --test   also what the tests need (Xvfb, xdotool, ImageMagick, clang,
#                                  dpkg-dev, appstream, man-db and lintian for the package and
#                                  the manual page,
#                                  the web page's: emscripten, Chromium, Node and its modules)
#   tools/install-deps.sh --web    also what the web page needs to build (emscripten, Node)
set -euo pipefail
cd "$(dirname "$0")/.."
packages=(cmake ninja-build g++ libsdl2-dev libgtest-dev libbenchmark-dev libzip-dev zlib1g-dev
  libcairo2-dev libwebp-dev)  # documents (PDF, SVG) and animations, loaded when first made
web=0
if [[ "${1:-}" == "--test" ]]; then
  packages+=(xvfb xdotool imagemagick x11-apps clang libclang-rt-14-dev dpkg-dev appstream man-db lintian)
  packages+=(admesh python3-savitar)  # the print files read by Debian's STL tool and 3MF reader
  packages+=(poppler-utils librsvg2-bin)  # the documents read back (ImageMagick the animations)
  packages+=(chromium)
  web=1
fi
[[ "${1:-}" == "--web" ]] && web=1
if ((web)); then
  packages+=(emscripten python3)
  # A Node.js of another origin (with its own npm) serves as well as Debian's.
  command -v node >/dev/null || packages+=(nodejs)
  [[ "${1:-}" == "--test" ]] && ! command -v npm >/dev/null && packages+=(npm)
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

# The browser tests' Node modules, at the versions tests/web/package-lock.json pins.
if [[ "${1:-}" == "--test" ]] && [[ ! -f tests/web/node_modules/.package-lock.json ||
      tests/web/package-lock.json -nt tests/web/node_modules/.package-lock.json ]]; then
  echo "Installing the browser tests' Node modules"
  npm ci --prefix tests/web --no-audit --no-fund --loglevel=error
fi
