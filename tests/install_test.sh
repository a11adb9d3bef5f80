#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs the installed program: headless on a copy
# of the installed library, and with --user-folder in a fresh home, which must get its copies.
#   tests/install_test.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
bin="$prefix/bin/kaldo"
data="$prefix/share/kaldo/figures"
for f in "$bin" "$data/SFIGBASE.HTM" "$data/NOSOL.HTM" "$prefix/share/applications/kaldo.desktop"; do
  [[ -e "$f" ]] || { echo "not installed: $f"; exit 1; }
done
grep -q '^Exec=kaldo --user-folder$' "$prefix/share/applications/kaldo.desktop"
# The command line never needs the window library: the program does not link it.
if ldd "$bin" | grep -qi sdl; then echo "the installed kaldo links SDL2"; exit 1; fi
# man finds the manual page under the prefix.
if command -v man >/dev/null; then
  page=$(MANPATH="$prefix/share/man" man -w kaldo)
  [[ "$page" == "$prefix/share/man/man1/kaldo.1"* ]] || { echo "man kaldo finds '$page'"; exit 1; }
  MANPATH="$prefix/share/man" MANWIDTH=80 man kaldo 2>/dev/null | grep -q 'KALDO_HOME'
fi

# Headless, in a folder of its own: F1 1, F2 solves the cube.
work="$prefix/work"
mkdir -p "$work" && cp "$data/SFIGBASE.HTM" "$work/"
printf '{Enter}{F1}1{Enter}{F2}' > "$work/keys.txt"
(cd "$work" && "$bin" --script keys.txt --text end.txt)
grep -q 'SOLUTION EXISTS!' "$work/end.txt"

# The installed program knows where its libraries are: a first start in a fresh home makes the
# user's folder with copies of them (the script ends at once, so no window is needed).
home="$prefix/home"
mkdir -p "$home"
printf 'q{Enter}' > "$prefix/quit.txt"
HOME="$home" KALDO_HOME= "$bin" --user-folder --script "$prefix/quit.txt"
cmp "$home/KALDO/SFIGBASE.HTM" "$data/SFIGBASE.HTM"
cmp "$home/KALDO/NOSOL.HTM" "$data/NOSOL.HTM"
echo "install test passed"
