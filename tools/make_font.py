#!/usr/bin/env python3
"""Generate platform/Font8x16.cpp: the 8 x 16 code page 437 text font.

Glyphs come from the public-domain console font Uni2-VGA16.psf.gz (Debian
package console-setup-linux), looked up by Unicode through the font's own
mapping table. Block, shade and box-drawing characters the console font
lacks (or only approximates with another character's glyph) are drawn here
as plain shapes; anything still missing is taken from the Terminus ibm437
font (xfonts-terminus-dos, OFL-1.1) when it is installed, else drawn as a
hollow box.

Usage: python3 tools/make_font.py [output]   (default platform/Font8x16.cpp,
relative to the repository root)
"""
import gzip
import os
import struct
import sys
import textwrap
import unicodedata

PSF_PATH = "/usr/share/consolefonts/Uni2-VGA16.psf.gz"
TERMINUS_PATH = "/usr/share/fonts/X11/misc/ter-u16n_ibm437.pcf.gz"
HEIGHT = 16

# Codes 0-31 and 127 are control codes to the cp437 codec; the screen shows
# the usual graphic symbols instead (code 0 is blank).
LOW_GLYPHS = (" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼")


def unicode_for(code):
    if code < 32:
        return LOW_GLYPHS[code]
    if code == 127:
        return "⌂"
    return bytes([code]).decode("cp437")


def read_psf(path):
    """Return {unicode character: (glyph index, place in the glyph's list,
    16 row bytes)} from a PSF1 or PSF2 font."""
    data = gzip.open(path).read()
    glyphs, table = [], {}
    if data[:2] == b"\x36\x04":
        mode, size = data[2], data[3]
        count = 512 if mode & 1 else 256
        if not mode & 2 or size != HEIGHT:
            sys.exit(f"{path}: need an 8x{HEIGHT} PSF1 font with a Unicode table")
        glyphs = [data[4 + i * size:4 + (i + 1) * size] for i in range(count)]
        pos = 4 + count * size
        for index in range(count):
            in_sequences, place = False, 0
            while True:
                (value,) = struct.unpack_from("<H", data, pos)
                pos += 2
                if value == 0xFFFF:
                    break
                if value == 0xFFFE:
                    in_sequences = True
                elif not in_sequences:
                    table.setdefault(chr(value), (index, place, glyphs[index]))
                    place += 1
    elif data[:4] == b"\x72\xb5\x4a\x86":
        _, header, flags, count, size, height, width = struct.unpack_from("<7I", data, 4)
        if not flags & 1 or height != HEIGHT or width != 8:
            sys.exit(f"{path}: need an 8x{HEIGHT} PSF2 font with a Unicode table")
        glyphs = [data[header + i * size:header + (i + 1) * size] for i in range(count)]
        pos = header + count * size
        for index in range(count):
            end = data.index(b"\xff", pos)
            entry = data[pos:end]
            pos = end + 1
            for place, char in enumerate(entry.split(b"\xfe")[0].decode("utf-8")):
                table.setdefault(char, (index, place, glyphs[index]))
    else:
        sys.exit(f"{path}: not a PSF font")
    return table


def read_pcf_by_code(path):
    """Return {byte code: 16 row bytes} from an 8-pixel-wide, 16-high PCF font."""
    data = gzip.open(path).read()
    if data[:4] != b"\x01fcp":
        sys.exit(f"{path}: not a PCF font")
    (ntables,) = struct.unpack_from("<I", data, 4)
    tables = {}
    for i in range(ntables):
        kind, fmt, size, offset = struct.unpack_from("<4I", data, 8 + 16 * i)
        tables[kind] = offset

    def section(kind):
        offset = tables[kind]
        (fmt,) = struct.unpack_from("<I", data, offset)
        return fmt, offset + 4, ">" if fmt & 4 else "<"

    # accelerators: font ascent gives the baseline row
    fmt, pos, end = section(1 << 8 if (1 << 8) in tables else 1 << 1)
    font_ascent, font_descent = struct.unpack_from(end + "ii", data, pos + 8)
    if font_ascent + font_descent != HEIGHT:
        sys.exit(f"{path}: font is not {HEIGHT} pixels high")

    fmt, pos, end = section(1 << 2)  # metrics
    metrics = []
    if fmt & 0x100:  # compressed
        (count,) = struct.unpack_from(end + "H", data, pos)
        for i in range(count):
            lsb, rsb, width, asc, desc = (b - 0x80 for b in data[pos + 2 + 5 * i:pos + 7 + 5 * i])
            metrics.append((lsb, rsb, asc, desc))
    else:
        (count,) = struct.unpack_from(end + "I", data, pos)
        for i in range(count):
            lsb, rsb, width, asc, desc, _ = struct.unpack_from(end + "5hH", data, pos + 4 + 12 * i)
            metrics.append((lsb, rsb, asc, desc))

    fmt, pos, end = section(1 << 3)  # bitmaps
    (count,) = struct.unpack_from(end + "I", data, pos)
    offsets = struct.unpack_from(end + f"{count}I", data, pos + 4)
    pad = 1 << (fmt & 3)
    bitmap_base = pos + 4 + 4 * count + 16
    msb_bit_first = bool(fmt & 8)

    fmt, pos, end = section(1 << 5)  # encodings
    min_col, max_col, min_row, max_row, default = struct.unpack_from(end + "5H", data, pos)
    if min_row != 0 or max_row != 0:
        sys.exit(f"{path}: expected a single-byte encoding")
    result = {}
    for code in range(min_col, max_col + 1):
        (index,) = struct.unpack_from(end + "H", data, pos + 10 + 2 * (code - min_col))
        if index == 0xFFFF:
            continue
        lsb, rsb, asc, desc = metrics[index]
        stride = ((rsb - lsb + 7) // 8 + pad - 1) // pad * pad
        rows = [0] * HEIGHT
        for r in range(asc + desc):
            y = font_ascent - asc + r
            byte = data[bitmap_base + offsets[index] + r * stride]
            if not msb_bit_first:
                byte = int(f"{byte:08b}"[::-1], 2)
            if 0 <= y < HEIGHT:
                rows[y] = (byte >> max(lsb, 0)) & 0xFF if lsb >= 0 else (byte << -lsb) & 0xFF
        result[code] = bytes(rows)
    return result


def rect(x0, y0, x1, y1):
    """Cell with pixels x0..x1-1 of rows y0..y1-1 set (x = 0 is the left edge)."""
    mask = 0
    for x in range(x0, x1):
        mask |= 0x80 >> x
    return bytes(mask if y0 <= y < y1 else 0 for y in range(HEIGHT))


def dither(even, odd):
    return bytes(even if y % 2 == 0 else odd for y in range(HEIGHT))


# Shapes drawn here when the console font has no glyph for them.
DRAWN = {
    "█": rect(0, 0, 8, 16),
    "▄": rect(0, 8, 8, 16),
    "▀": rect(0, 0, 8, 8),
    "▌": rect(0, 0, 4, 16),
    "▐": rect(4, 0, 8, 16),
    "░": dither(0x11, 0x44),
    "▒": dither(0x55, 0xAA),
    "▓": dither(0xEE, 0xBB),
    "■": rect(1, 4, 7, 11),
    "♫": bytes([0, 0, 0x3F, 0x3F, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21,
                0x63, 0xE7, 0xC6, 0, 0, 0]),
}

# Drawn even though the console font has them: its small square is 7 x 9
# pixels and touches the left cell edge; the menus want it centred.
ALWAYS_DRAWN = {"■"}

# Box-drawing pieces, drawn on the VGA grid so that they meet the console
# font's own pieces: a single vertical stroke fills columns 3-4, a double one
# columns 2-3 and 5-6; a single horizontal stroke is row 7, a double one rows
# 5 and 7. Every stroke runs from the cell edge to the strokes it meets.
OPPOSITE = {"up": "down", "down": "up", "left": "right", "right": "left"}
SIDES = {"up": ("left", "right"), "down": ("left", "right"),
         "left": ("up", "down"), "right": ("up", "down")}


def stroke_lines(direction, weight):
    """{side label: position} of an arm's strokes; 'mid' for a single one."""
    if direction in ("up", "down"):
        return {"mid": (3, 4)} if weight == 1 else {"left": (2, 3), "right": (5, 6)}
    return {"mid": 7} if weight == 1 else {"up": 5, "down": 7}


def box_arms(char):
    """Arm weights {direction: 1 or 2} of a box-drawing character, or None."""
    name = unicodedata.name(char, "")
    if not name.startswith("BOX DRAWINGS "):
        return None
    words = name[len("BOX DRAWINGS "):].split()
    overall = {"LIGHT": 1, "DOUBLE": 2}.get(words[0])
    if overall:
        words = words[1:]
    arms = {}
    for part in " ".join(words).split(" AND "):
        tokens = part.split()
        weight = {"SINGLE": 1, "DOUBLE": 2}.get(tokens[-1], overall)
        for token in tokens:
            dirs = {"UP": ["up"], "DOWN": ["down"], "LEFT": ["left"], "RIGHT": ["right"],
                    "VERTICAL": ["up", "down"], "HORIZONTAL": ["left", "right"]}.get(token)
            if dirs is None and token not in ("SINGLE", "DOUBLE"):
                return None  # arcs, diagonals, dashes, heavy lines
            for d in dirs or []:
                arms[d] = weight
    return arms if arms and None not in arms.values() else None


def draw_box(arms):
    pixels = set()
    for direction, weight in arms.items():
        crossing = [d for d in SIDES[direction] if d in arms]
        vertical = direction in ("up", "down")

        def towards_edge(positions):
            # the crossing position furthest from this arm's own edge
            if direction == "up":
                return max(positions)
            if direction == "down":
                return min(positions)
            if direction == "left":
                return max(positions, key=max)
            return min(positions, key=min)

        for label, position in stroke_lines(direction, weight).items():
            if weight == 2:
                side = label
                other = OPPOSITE[side]
                if side in arms:
                    lines = stroke_lines(side, arms[side])
                    target = lines.get(direction, lines.get("mid"))
                elif other in arms:
                    lines = stroke_lines(other, arms[other])
                    target = lines.get(OPPOSITE[direction], lines.get("mid"))
                else:
                    target = 7 if vertical else (3, 4)
            elif not crossing:
                target = 7 if vertical else (3, 4)
            elif (len(crossing) == 2 and all(arms[d] == 2 for d in crossing)
                  and OPPOSITE[direction] not in arms):
                # a single stroke stops at the near side of a straight double one
                target = stroke_lines(crossing[0], 2)[direction]
            else:
                target = towards_edge([p for d in crossing
                                       for p in stroke_lines(d, arms[d]).values()])
            if vertical:
                rows = range(0, target + 1) if direction == "up" else range(target, HEIGHT)
                pixels.update((x, y) for x in position for y in rows)
            else:
                cols = range(0, max(target) + 1) if direction == "left" else range(min(target), 8)
                pixels.update((x, position) for x in cols)
    return bytes(sum(0x80 >> x for x in range(8) if (x, y) in pixels) for y in range(HEIGHT))


HOLLOW_BOX = bytes([0, 0, 0x7E] + [0x42] * 9 + [0x7E, 0, 0, 0])


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out_path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "platform", "Font8x16.cpp")
    console = read_psf(PSF_PATH)
    terminus = read_pcf_by_code(TERMINUS_PATH) if os.path.exists(TERMINUS_PATH) else {}

    # The console font stands in one glyph for several characters it lacks
    # (double box lines drawn as single ones, the triangles as arrows). Of
    # the characters sharing a glyph only the one it lists first keeps it.
    owner = {}
    for code in range(1, 256):
        char = unicode_for(code)
        if char in console and any(console[char][2]):
            index, place, _ = console[char]
            if index not in owner or place < console[owner[index]][1]:
                owner[index] = char

    font, source = [], {}
    for code in range(256):
        char = unicode_for(code)
        arms = box_arms(char)
        if code == 0:
            glyph, where = bytes(HEIGHT), "drawn"
        elif (char in console and char not in ALWAYS_DRAWN
              and owner.get(console[char][0], char) == char):
            glyph, where = console[char][2], "Uni2-VGA16"
            if arms and draw_box(arms) != glyph:
                sys.exit(f"code {code}: drawn box piece does not match the console font")
        elif char in DRAWN:
            glyph, where = DRAWN[char], "drawn"
        elif arms:
            glyph, where = draw_box(arms), "drawn"
        elif code in terminus:
            glyph, where = terminus[code], "Terminus"
        else:
            glyph, where = HOLLOW_BOX, "drawn"
        font.append(glyph)
        source.setdefault(where, []).append(code)

    def code_list(codes):
        return textwrap.wrap(", ".join(str(c) for c in codes), 72,
                             initial_indent="//     ", subsequent_indent="//     ")

    lines = [
        "// Generated by tools/make_font.py; do not edit by hand.",
        "//",
        "// 8 x 16 code page 437 text font, one glyph per code, 16 rows from the top,",
        "// bit 7 the leftmost pixel.",
        "//",
        "// Glyphs from Uni2-VGA16.psf.gz (console-setup-linux, public domain) except:",
    ]
    if "drawn" in source:
        lines.append("//   drawn by the generator:")
        lines += code_list(source["drawn"])
    if "Terminus" in source:
        lines.append("//   from Terminus ter-u16n_ibm437 (xfonts-terminus-dos, SIL OFL-1.1):")
        lines += code_list(source["Terminus"])
    lines += ["", '#include "platform/Font8x16.h"', "", "namespace kaldo {", "",
              "const unsigned char kFont8x16[256][16] = {"]
    for code, glyph in enumerate(font):
        char = {0: "NUL", 32: "space", 92: "backslash", 255: "no-break space"}.get(
            code, unicode_for(code))
        body = ", ".join(f"0x{b:02X}" for b in glyph)
        lines.append(f"    {{{body}}},  // {code:3d} {char}")
    lines += ["};", "", "}  // namespace kaldo", ""]
    with open(out_path, "w", encoding="utf-8") as out:
        out.write("\n".join(lines))
    for where, codes in source.items():
        print(f"{where}: {len(codes)} glyphs", file=sys.stderr)


if __name__ == "__main__":
    main()
