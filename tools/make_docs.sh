#!/usr/bin/env bash
# Makes the pictures of the README's tour with the headless mode: docs/*.png.
#   tools/make_docs.sh [path/to/kaldo]
set -euo pipefail
cd "$(dirname "$0")/.."
kaldo=${1:-build/kaldo}
[[ -x "$kaldo" ]] || { echo "build kaldo first (cmake --build build), or name it: $0 path/to/kaldo" >&2; exit 1; }
kaldo=$(realpath "$kaldo")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp figures/SFIGBASE.HTM figures/NOSOL.HTM "$work"/
mkdir -p docs

# The seven pieces apart, each cube holding its piece number, for the legend of the pieces.
pieces() {
  cat <<'LIBRARY'
The seven pieces, each cube holding its piece number.
/SOMA1 the seven pieces
; Pieces 1, 2, 3, 4 at the back, 5, 6, 7 in front.
/.............../.........44....
/.............../..........44...
/.............../...............
/.............../......333......
/.............../.......3.......
/.............../...............
/.............../...222.........
/.............../...2...........
/.............7./.............77
/.............../11...........7.
/.............../1..............
/...........6.../...........6...
/.............../...........66..
/.............../...............
/........5....../........55.....
/.............../.........5.....
---
/SOMAEND
LIBRARY
}
pieces | sed 's/$/\r/' > "$work/PIECES.lib"

shoot() {  # name, keys[, library]: runs the keys in a fresh copy of the libraries (and of the
           # library named, as NAME.HTM) and keeps the last screen
  local name=$1 keys=$2 dir="$work/$1"
  mkdir -p "$dir" && cp "$work"/*.HTM "$dir"/
  if [[ -n "${3:-}" ]]; then cp "$work/$3.lib" "$dir/$3.HTM"; fi
  printf '%s' "$keys" > "$dir/keys.txt"
  (cd "$dir" && "$kaldo" --script keys.txt --screenshot shot.png >/dev/null)
  if command -v convert >/dev/null 2>&1; then
    convert "$dir/shot.png" -define png:compression-level=9 "docs/tour-$name.png"
  else
    cp "$dir/shot.png" "docs/tour-$name.png"
  fi
  echo "docs/tour-$name.png"
}

shoot library-prompt ''
shoot figure-list '{Enter}{F1}'
shoot loaded '{Enter}{F1}13{Enter}'
shoot solved '{Enter}{F1}13{Enter}{F2}'
shoot solved-colour '{Enter}{F1}13{Enter}{F2}{F3}'
shoot turned '{Enter}{F1}13{Enter}{F2}{F3}{Home}'
shoot text-view '{Enter}{F1}13{Enter}{F2}{F4}'
shoot editor '{Enter}{F5}n{Enter}{Ins}{Right}{Ins}{Right}{Ins}{Down}{Ins}{PgUp}{Ins}{Left}{Ins}'
shoot editor-below '{Enter}{F5}n{Enter}{Ins}{Right}{Ins}{Right}{Ins}{Down}{Ins}{PgUp}{Ins}{Left}{Ins}{Tab}'
shoot figure-index '{Enter}{F1}13{Enter}{Shift+F1}{Down}{Down}'
shoot batch-end '{Enter}{F6}NOSOL{Enter}'
shoot all-solutions '{Enter}{F1}13{Enter}{Shift+F2}{PgDn}'
shoot why-none 'NOSOL{Enter}{F1}6{Enter}{Shift+F2}'
shoot pieces 'PIECES{Enter}{F1}1{Enter}{F3}' PIECES

# The 3D screen (Shift+F3): its true-colour picture, written by {Shot} while it is up.
shoot3d() {  # name, keys
  local name=$1 keys=$2 dir="$work/look-$1"
  mkdir -p "$dir" && cp "$work"/*.HTM "$dir"/
  printf '%s{Shot look}' "$keys" > "$dir/keys.txt"
  (cd "$dir" && "$kaldo" --script keys.txt >/dev/null)
  if command -v convert >/dev/null 2>&1; then
    convert "$dir/look.png" -define png:compression-level=9 "docs/look-$name.png"
  else
    cp "$dir/look.png" "docs/look-$name.png"
  fi
  echo "docs/look-$name.png"
}

dog='{Enter}{F1}109{Enter}{F2}{Shift+F3}'
shoot3d solved "$dog"
shoot3d exploded "${dog}{Drag 40 0}e"
shoot3d step1 "${dog}b"
shoot3d step4 "${dog}b{PgDn}{PgDn}{PgDn}"
shoot3d step7 "${dog}b{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}"
