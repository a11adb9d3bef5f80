#!/usr/bin/env bash
# Builds KALDO's web page into build-web/site/ with Debian's emscripten (tools/install-deps.sh
# --web installs it). The folder is static: any web server can serve it as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
# Debian's emscripten takes its JavaScript modules (acorn) from Debian's Node module folder, also
# when the node on PATH is not Debian's own.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DKALDO_WINDOW=OFF -DKALDO_WERROR=ON >/dev/null
cmake --build build-web
