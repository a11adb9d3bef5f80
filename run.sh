#!/usr/bin/env bash
# Sets everything up and starts KALDO in its window on the bundled figure library.
#   ./run.sh --web [--build-only]   builds the web page into build-web/site/ and serves it on a
#                                   loopback address (KALDO_WEB_PORT, 8018 unless set)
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
tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKALDO_WINDOW=ON >/dev/null
cmake --build build --target kaldo
cd figures
exec ../build/kaldo "$@"
