#!/usr/bin/env bash
# Makes the Debian package of a build, unpacks it into a scratch folder and runs what it holds:
# the program (--version and a --batch), the manual page, the desktop entry, the icons and the
# AppStream data; checks the dependencies the package names; and checks the package as a
# distribution would, with lintian.
#   tests/deb_test.sh BUILD_DIR SOURCE_DIR [window|no-window]
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
window=${3:-window}
for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (tools/install-deps.sh --test installs it)"; exit 1; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1) ||
  { cat "$scratch/cpack.log"; exit 1; }
version=$(sed -n 's/^project(kaldo VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
deb="$scratch/out/kaldo_${version}_$(dpkg --print-architecture).deb"
[[ -f "$deb" ]] || { echo "no package $deb:"; ls "$scratch/out"; exit 1; }

info=$(dpkg-deb -I "$deb")
depends=$(sed -n 's/^ Depends: //p' <<<"$info")
echo "Depends: $depends"
deps=(libc6 libzip4 zlib1g libcairo2 libwebp7 libwebpmux3)
[[ "$window" == window ]] && deps+=(libsdl2-2.0-0)
for dep in "${deps[@]}"; do
  grep -Eq "(^|, )$dep( |,|$)" <<<"$depends" || { echo "the package does not depend on $dep"; exit 1; }
done

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
bin="$root/usr/bin/kaldo"
for f in "$bin" usr/share/kaldo/figures/SFIGBASE.HTM usr/share/kaldo/figures/NOSOL.HTM \
         usr/share/applications/kaldo.desktop usr/share/metainfo/io.github.kaldo.kaldo.metainfo.xml \
         usr/share/man/man1/kaldo.1.gz; do
  [[ "$f" == /* ]] || f="$root/$f"
  [[ -e "$f" ]] || { echo "not in the package: ${f#$root/}"; exit 1; }
done
# The program does not link SDL2: it loads it when a window opens.
if ldd "$bin" | grep -qi sdl; then echo "the packaged kaldo links SDL2:"; ldd "$bin"; exit 1; fi

[[ "$("$bin" --version)" == "KALDO V1.00" ]]
work="$scratch/work"
mkdir -p "$work" && cp "$root/usr/share/kaldo/figures/NOSOL.HTM" "$work/"
(cd "$work" && "$bin" --batch NOSOL 2>"$work/batch.txt")
grep -q "NOSOL.HTB is ready: 19 figures, 19 without solution" "$work/batch.txt" || { cat "$work/batch.txt"; exit 1; }
# The same report as the built program makes.
mkdir -p "$scratch/built" && cp "$source/figures/NOSOL.HTM" "$scratch/built/"
(cd "$scratch/built" && "$build/kaldo" --batch NOSOL 2>/dev/null)
cmp "$work/NOSOL.HTB" "$scratch/built/NOSOL.HTB"

# The icons are PNG images of their sizes.
for size in 48 128 256; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/kaldo.png"
  [[ -f "$icon" ]] || { echo "no icon $size"; exit 1; }
  header=$(od -An -tx1 -j16 -N8 "$icon" | tr -d ' \n')
  [[ "$header" == "$(printf '%08x%08x' "$size" "$size")" ]] || { echo "icon $size is $header"; exit 1; }
done
grep -q '^Icon=kaldo$' "$root/usr/share/applications/kaldo.desktop"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.kaldo.kaldo.metainfo.xml"
fi
# The manual page reads as one (man-db's man formats a page given by its path).
if command -v man >/dev/null; then
  MANWIDTH=80 man -l "$root/usr/share/man/man1/kaldo.1.gz" 2>/dev/null | grep -q -- '--batch NAME'
fi
# As a distribution checks a package: lintian finds no error and no warning. Its notes (I:) are
# let through, and the overrides the package carries (packaging/kaldo.lintian-overrides) say why.
lintian_ok=yes
lintian --fail-on error,warning --no-tag-display-limit "$deb" >"$scratch/lintian.txt" 2>&1 || lintian_ok=no
grep -v '^running with root privileges' "$scratch/lintian.txt" || true
[[ "$lintian_ok" == yes ]] || { echo "lintian finds faults in $(basename "$deb")"; exit 1; }
# The changelog's latest entry is this version (lintian does not compare them).
latest=$(gzip -dc "$root/usr/share/doc/kaldo/changelog.gz" | sed -n '1s/^kaldo (\([^)]*\)).*/\1/p')
[[ "$latest" == "$version" ]] || { echo "the changelog's latest entry is '$latest', the package is $version"; exit 1; }
echo "package test passed: $(basename "$deb")"
