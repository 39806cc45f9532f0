#!/usr/bin/env python3
"""Draws the windowed programs' icons and writes them as .ico files beside this script.

The shapes are laid out on a 32-unit square; their edges sit on multiples of 4 units where
they can, so they fall on whole pixels at 16, 24, 32, 48 and 256 pixels. Run it again after a
change and commit the .ico files with it: the build only embeds them.

    python3 resources/icons/make_icons.py [--preview DIR]
"""
import argparse
import os
import struct
import zlib

SIZES = (16, 24, 32, 48, 256)
UNITS = 32.0

# Colours as (red, green, blue, alpha).
OUTLINE = (0x3A, 0x3F, 0x4A, 255)
FOLDER = (0xF2, 0xC1, 0x4E, 255)
FOLDER_BACK = (0xD9, 0x9E, 0x2B, 255)
BLUE = (0x3D, 0x7E, 0xDB, 255)
GREEN = (0x3F, 0xAE, 0x6A, 255)
RED = (0xE0, 0x5A, 0x47, 255)
TEAL = (0x2C, 0x9C, 0xA6, 255)


def rect(x0, y0, x1, y1, radius=0.0):
    """A rectangle with rounded corners, as a test on a point."""

    def inside(x, y):
        if not (x0 <= x < x1 and y0 <= y < y1):
            return False
        cx = min(max(x, x0 + radius), x1 - radius)
        cy = min(max(y, y0 + radius), y1 - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius**2

    return inside


def polygon(points):
    """A polygon by the even-odd rule."""

    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            (xa, ya), (xb, yb) = points[i], points[(i + 1) % n]
            if (ya > y) != (yb > y) and x < xa + (y - ya) * (xb - xa) / (yb - ya):
                hit = not hit
        return hit

    return inside


def framed(shape_outer, shape_inner, fill):
    """A shape in the outline colour with its inner shape in `fill`: a border that stays one
    pixel wide at 16 pixels."""
    return [(OUTLINE, shape_outer), (fill, shape_inner)]


def parcelor():
    # A folder cut into three parcels: the tree split into groups.
    layers = []
    layers += framed(polygon([(2, 4), (12, 4), (16, 8), (16, 12), (2, 12)]),
                     polygon([(4, 6), (11, 6), (14, 9), (14, 12), (4, 12)]), FOLDER_BACK)
    layers += framed(rect(2, 8, 30, 28, 2), rect(4, 10, 28, 26, 1), FOLDER)
    for x0, colour in ((6, BLUE), (13, GREEN), (20, RED)):
        layers += framed(rect(x0, 14, x0 + 6, 24, 1), rect(x0 + 1, 15, x0 + 5, 23), colour)
    return layers


def fuselor():
    # Two parcels joined into one: the group indexes merged.
    layers = []
    layers += [(OUTLINE, polygon([(10, 6), (16, 6), (22, 13), (22, 19), (16, 26), (10, 26),
                                  (10, 22), (14, 22), (18, 17), (18, 15), (14, 10), (10, 10)]))]
    layers += framed(rect(2, 2, 12, 14, 2), rect(4, 4, 10, 12, 1), BLUE)
    layers += framed(rect(2, 18, 12, 30, 2), rect(4, 20, 10, 28, 1), GREEN)
    layers += framed(rect(18, 8, 30, 24, 2), rect(20, 10, 28, 22, 1), TEAL)
    return layers


def render(layers, size):
    """RGBA rows, top first; each pixel the coverage of 8 x 8 samples."""
    samples = 8 if size <= 48 else 3
    scale = UNITS / size
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]  # premultiplied
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) * scale
                    y = (py + (sy + 0.5) / samples) * scale
                    r = g = b = a = 0.0
                    for colour, inside in layers:
                        if inside(x, y):
                            ca = colour[3] / 255.0
                            r = colour[0] * ca + r * (1 - ca)
                            g = colour[1] * ca + g * (1 - ca)
                            b = colour[2] * ca + b * (1 - ca)
                            a = ca + a * (1 - ca)
                    acc[0] += r
                    acc[1] += g
                    acc[2] += b
                    acc[3] += a
            n = samples * samples
            alpha = acc[3] / n
            if alpha == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(int(round(c / n / alpha)) for c in acc[:3]) +
                           (int(round(alpha * 255)),))
        rows.append(row)
    return rows


def png(rows):
    size = len(rows)
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def dib(rows):
    """A 32-bit bitmap as an icon holds it: bottom row first, then an all-clear mask."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((p[2], p[1], p[0], p[3])) for row in reversed(rows) for p in row)
    mask_row = ((size + 31) // 32) * 4
    return header + pixels + bytes(mask_row * size)


def ico(images):
    """Small sizes as bitmaps, which every version reads; 256 pixels as PNG."""
    entries, blobs = [], []
    offset = 6 + 16 * len(images)
    for rows in images:
        size = len(rows)
        blob = png(rows) if size >= 256 else dib(rows)
        entries.append(struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(blob),
                                   offset))
        blobs.append(blob)
        offset += len(blob)
    return struct.pack("<HHH", 0, 1, len(images)) + b"".join(entries) + b"".join(blobs)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--preview", help="also write each size as a PNG into this folder")
    args = parser.parse_args()
    here = os.path.dirname(os.path.abspath(__file__))
    for name, layers in (("Parcelor", parcelor()), ("Fuselor", fuselor())):
        images = [render(layers, size) for size in SIZES]
        with open(os.path.join(here, name + ".ico"), "wb") as out:
            out.write(ico(images))
        if args.preview:
            os.makedirs(args.preview, exist_ok=True)
            for rows in images:
                path = os.path.join(args.preview, "%s-%d.png" % (name, len(rows)))
                with open(path, "wb") as out:
                    out.write(png(rows))


if __name__ == "__main__":
    main()
