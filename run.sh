#!/usr/bin/env bash
# Sets everything up and starts KALDO in its window on the bundled figure library.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKALDO_WINDOW=ON >/dev/null
cmake --build build --target kaldo
cd figures
exec ../build/kaldo "$@"
