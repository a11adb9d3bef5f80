#!/usr/bin/env bash
# Sets everything up and starts KALDO in its window.
#   ./run.sh [ARGS]                 works in the user's KALDO folder (kaldo --user-folder: ~/KALDO or
#                                   $KALDO_HOME, made on the first start with the bundled libraries)
#   ./run.sh --here [ARGS]          works in the checkout's figures/ (saves land in the checkout)
#   ./run.sh --web [--build-only]   builds the web page into build-web/site/ and serves it on a
#                                   loopback address (KALDO_WEB_PORT, 8018 unless set)
# Further ARGS go to kaldo.
set -euo pipefail
cd "$(dirname "$0")"
if [[ "${1:-}" == "--web" ]]; then
  tools/install-deps.sh --web
  tools/build-web.sh
  [[ "${2:-}" == "--build-only" ]] && exit 0
  port="${KALDO_WEB_PORT:-8018}"
  echo "KALDO's page: http://127.0.0.1:$port/  (Ctrl+C stops the server)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/site
fi
here=no
if [[ "${1:-}" == "--here" ]]; then
  here=yes
  shift
fi
tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKALDO_WINDOW=ON >/dev/null
cmake --build build --target kaldo
if [[ "$here" == yes ]]; then
  echo "KALDO works in $(pwd)/figures (the checkout's libraries)"
  cd figures
  exec ../build/kaldo "$@"
fi
echo "KALDO works in ${KALDO_HOME:-$HOME/KALDO} (./run.sh --here works in the checkout's figures/)"
exec build/kaldo --user-folder "$@"
