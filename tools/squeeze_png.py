#!/usr/bin/env python3
"""Copies PNG images into a folder compressed: their image data deflated anew at the best level,
every other chunk kept as it is. The web build has no zlib of its own, so the images it writes
(the page's icons) hold their pixels in stored, uncompressed blocks.

    tools/squeeze_png.py OUT_FOLDER IMAGE.png...
"""
import os
import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def chunks(data):
    pos = len(SIGNATURE)
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        yield data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        pos += 12 + length


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def squeeze(data):
    if not data.startswith(SIGNATURE):
        raise ValueError("not a PNG image")
    pixels = b"".join(body for kind, body in chunks(data) if kind == b"IDAT")
    out, written = [SIGNATURE], False
    for kind, body in chunks(data):
        if kind != b"IDAT":
            out.append(chunk(kind, body))
        elif not written:
            out.append(chunk(b"IDAT", zlib.compress(zlib.decompress(pixels), 9)))
            written = True
    return b"".join(out)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    for name in sys.argv[2:]:
        try:
            with open(name, "rb") as f:
                data = squeeze(f.read())
        except (OSError, ValueError, zlib.error) as e:
            sys.exit(f"squeeze_png.py: {name}: {e}")
        # Written whole under another name, then put in place, readable by a web server.
        out = os.path.join(sys.argv[1], os.path.basename(name))
        with open(out + ".tmp", "wb") as f:
            f.write(data)
        os.chmod(out + ".tmp", 0o644)
        os.replace(out + ".tmp", out)


if __name__ == "__main__":
    main()
