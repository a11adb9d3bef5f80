#!/usr/bin/env bash
# The program as built needs the C library alone to start: no maths library, no C++ runtime, no
# SDL2 or libzip (each is loaded, or linked in, where a mode needs it). Every library more is
# mapped and bound at every start of every mode. Names the ones it finds beyond.
#   tests/start_libraries_test.sh PROGRAM
set -euo pipefail
program=${1:?usage: tests/start_libraries_test.sh PROGRAM}
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
extra=$(grep -vE '^(libc\.so\.6|ld-linux[-a-z0-9_]*\.so\.[0-9]+)$' <<<"$needed" || true)
if [[ -n "$extra" ]]; then
  echo "$program needs at start: $(tr '\n' ' ' <<<"$extra")(only libc.so.6 is expected)"
  exit 1
fi
echo "$program needs at start: $(tr '\n' ' ' <<<"$needed")"
