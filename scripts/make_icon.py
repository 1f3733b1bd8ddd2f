#!/usr/bin/env python3
"""Build a 32x32 or 16x16, 16-colour Windows .ico file from a text pixel grid.

Usage:
    python3 make_icon.py INPUT.txt OUTPUT.ico [--png PREVIEW.png]

INPUT.txt holds 32 lines of 32 characters, or 16 lines of 16.  Every character is a key from
KEYS below; lines that start with '#' are comments, blank lines are skipped.
The icon contains one image: 4 bits per pixel with the standard 16-colour
VGA palette, followed by a 1-bit AND mask (1 = transparent).

--png also writes an 8x enlarged preview PNG (transparent pixels are drawn
as a light checkerboard) so the picture can be looked at.
"""

import argparse
import struct
import sys
import zlib

SIZES = (32, 16)
PREVIEW_SCALE = 8

# Standard 16-colour Windows/VGA palette, index order as used by GDI.
PALETTE = [
    (0x00, 0x00, 0x00),  # 0 black
    (0x80, 0x00, 0x00),  # 1 dark red
    (0x00, 0x80, 0x00),  # 2 green
    (0x80, 0x80, 0x00),  # 3 olive
    (0x00, 0x00, 0x80),  # 4 navy
    (0x80, 0x00, 0x80),  # 5 purple
    (0x00, 0x80, 0x80),  # 6 teal
    (0xC0, 0xC0, 0xC0),  # 7 silver
    (0x80, 0x80, 0x80),  # 8 dark grey
    (0xFF, 0x00, 0x00),  # 9 red
    (0x00, 0xFF, 0x00),  # 10 lime
    (0xFF, 0xFF, 0x00),  # 11 yellow
    (0x00, 0x00, 0xFF),  # 12 blue
    (0xFF, 0x00, 0xFF),  # 13 magenta
    (0x00, 0xFF, 0xFF),  # 14 cyan
    (0xFF, 0xFF, 0xFF),  # 15 white
]

TRANSPARENT = "."

# Grid key -> palette index.  '.' is transparent (mask bit 1, XOR index 0).
KEYS = {
    "k": 0,   # black
    "r": 1,   # dark red
    "G": 2,   # green
    "y": 3,   # olive
    "b": 4,   # navy
    "m": 5,   # purple
    "c": 6,   # teal
    "s": 7,   # silver / light grey
    "g": 8,   # dark grey
    "R": 9,   # red
    "L": 10,  # lime
    "Y": 11,  # yellow
    "B": 12,  # blue
    "M": 13,  # magenta
    "C": 14,  # cyan
    "w": 15,  # white
}


class GridError(Exception):
    pass


def parse_grid(text, name="input"):
    """Return a square list of rows, each a list of palette indices or None."""
    rows = []
    size = None
    for lineno, raw in enumerate(text.splitlines(), 1):
        line = raw.rstrip("\r\n")
        if line.startswith("#"):
            continue
        line = line.rstrip()
        if not line:
            continue
        if size is None:
            size = len(line)
            if size not in SIZES:
                raise GridError("%s:%d: row has %d characters, expected one of %s"
                                % (name, lineno, size, SIZES))
        if len(line) != size:
            raise GridError("%s:%d: row has %d characters, expected %d"
                            % (name, lineno, len(line), size))
        row = []
        for col, ch in enumerate(line, 1):
            if ch == TRANSPARENT:
                row.append(None)
            elif ch in KEYS:
                row.append(KEYS[ch])
            else:
                raise GridError("%s:%d:%d: unknown colour key %r (known: %s)"
                                % (name, lineno, col, ch,
                                   TRANSPARENT + "".join(sorted(KEYS))))
        rows.append(row)
    if size is None or len(rows) != size:
        raise GridError("%s: found %d pixel rows, expected %s"
                        % (name, len(rows), size or SIZES[0]))
    return rows


def build_ico(grid):
    """Encode the grid as the bytes of a single-image 4bpp .ico file."""
    SIZE = len(grid)
    xor_stride = ((SIZE * 4 + 31) // 32) * 4   # rows padded to 4 bytes
    and_stride = ((SIZE * 1 + 31) // 32) * 4

    xor = bytearray()
    mask = bytearray()
    for row in reversed(grid):                 # DIBs are stored bottom-up
        line = bytearray(xor_stride)
        bits = bytearray(and_stride)
        for x, idx in enumerate(row):
            if idx is None:
                bits[x // 8] |= 0x80 >> (x % 8)
                idx = 0
            if x % 2 == 0:
                line[x // 2] |= idx << 4
            else:
                line[x // 2] |= idx
        xor += line
        mask += bits

    palette = b"".join(struct.pack("<BBBB", b, g, r, 0)
                       for (r, g, b) in PALETTE)
    header = struct.pack("<IiiHHIIiiII",
                         40,            # biSize
                         SIZE,          # biWidth
                         SIZE * 2,      # biHeight: XOR + AND
                         1,             # biPlanes
                         4,             # biBitCount
                         0,             # biCompression = BI_RGB
                         len(xor) + len(mask),  # biSizeImage
                         0, 0,          # resolution
                         0, 0)          # colours used / important
    image = header + palette + bytes(xor) + bytes(mask)

    icondir = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII",
                        SIZE, SIZE,     # width, height
                        16,             # colour count
                        0,              # reserved
                        1,              # planes
                        4,              # bits per pixel
                        len(image),     # bytes in resource
                        6 + 16)         # offset of image data
    return icondir + entry + image


def _png_chunk(kind, data):
    body = kind + data
    return (struct.pack(">I", len(data)) + body
            + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF))


def build_png(grid, scale=PREVIEW_SCALE):
    """Encode an enlarged RGB preview of the grid as PNG bytes."""
    width = height = len(grid) * scale
    raw = bytearray()
    for y in range(height):
        raw.append(0)                          # filter type: none
        row = grid[y // scale]
        for x in range(width):
            idx = row[x // scale]
            if idx is None:
                check = ((x // (scale // 2 or 1)) + (y // (scale // 2 or 1))) % 2
                raw += b"\xee\xee\xee" if check else b"\xd8\xd8\xd8"
            else:
                raw += bytes(PALETTE[idx])
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n"
            + _png_chunk(b"IHDR", ihdr)
            + _png_chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + _png_chunk(b"IEND", b""))


def main(argv=None):
    parser = argparse.ArgumentParser(
        description="Build a 32x32 or 16x16 16-colour .ico from a text pixel grid.")
    parser.add_argument("input", help="text grid, 32 rows of 32 keys or 16 of 16")
    parser.add_argument("output", help=".ico file to write")
    parser.add_argument("--png", metavar="PREVIEW",
                        help="also write an 8x enlarged PNG preview")
    args = parser.parse_args(argv)

    try:
        with open(args.input, "r", encoding="ascii") as f:
            text = f.read()
    except (OSError, UnicodeDecodeError) as e:
        print("make_icon: cannot read %s: %s" % (args.input, e),
              file=sys.stderr)
        return 1

    try:
        grid = parse_grid(text, args.input)
    except GridError as e:
        print("make_icon: %s" % e, file=sys.stderr)
        return 1

    try:
        with open(args.output, "wb") as f:
            f.write(build_ico(grid))
        if args.png:
            with open(args.png, "wb") as f:
                f.write(build_png(grid))
    except OSError as e:
        print("make_icon: cannot write output: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
