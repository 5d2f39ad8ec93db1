#!/usr/bin/env python3
"""Writes card.png: a white rounded rectangle (96 x 96 pixels, corners of 32 pixels radius,
edges smoothed over one pixel) that a sliced image stretches into a card of any size with the
border [32, 32, 32, 32]; the image's colour tints it.

    python3 scenes/tools/card_picture.py scenes/login/card.png scenes/samples/quiz/card.png ...

With --white W H it writes a plain white picture of W x H pixels instead (a whiteboard's clean
surface):

    python3 scenes/tools/card_picture.py --white 120 80 scenes/samples/whiteboard/board.png
"""
import math
import struct
import sys
import zlib

SIZE = 96
RADIUS = 32


def coverage(x, y):
    """The share of pixel (x, y) inside the rounded rectangle, sampled 4 x 4."""
    inside = 0
    for sy in range(4):
        for sx in range(4):
            px, py = x + (sx + 0.5) / 4, y + (sy + 0.5) / 4
            cx = min(max(px, RADIUS), SIZE - RADIUS)
            cy = min(max(py, RADIUS), SIZE - RADIUS)
            if math.hypot(px - cx, py - cy) <= RADIUS:
                inside += 1
    return inside / 16


def png(width, height, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + row for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main(paths):
    if paths[:1] == ["--white"]:
        width, height = int(paths[1]), int(paths[2])
        picture = png(width, height, [b"\xff" * 4 * width] * height)
        for path in paths[3:]:
            with open(path, "wb") as out:
                out.write(picture)
        return
    rows = [bytes(v for x in range(SIZE) for v in (255, 255, 255, round(255 * coverage(x, y)))) for y in range(SIZE)]
    picture = png(SIZE, SIZE, rows)
    for path in paths:
        with open(path, "wb") as out:
            out.write(picture)


if __name__ == "__main__":
    main(sys.argv[1:] or ["card.png"])
