#!/usr/bin/env python3
"""Draws the application icon (a white "Q" ring on a blue rounded square) and
writes icons/32x32.png, 128x128.png, 128x128@2x.png, the raw RGBA of the
32 x 32 icon that the executable embeds as its default window icon, and the
page's logo, ui/public/logo.png (445 x 445, shown at 16 to 32 px high, so
it stays sharp on dense screens; the page build copies it into the bundle).

Run it again only when the icon's design changes; its output is committed."""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ICONS = os.path.join(HERE, "..", "icons")
UI_PUBLIC = os.path.join(HERE, "..", "ui", "public")
LOGO_SIZE = 445
SUPERSAMPLE = 4


def coverage(u, v):
    """RGBA of the design at (u, v) in [0, 1]^2."""
    # Rounded square with a corner radius of 22%.
    r = 0.22
    dx = max(abs(u - 0.5) - (0.5 - r), 0.0)
    dy = max(abs(v - 0.5) - (0.5 - r), 0.0)
    if dx * dx + dy * dy > r * r:
        return (0, 0, 0, 0)
    top, bottom = (42, 86, 168), (24, 48, 110)
    base = tuple(int(a + (b - a) * v) for a, b in zip(top, bottom))
    # The "Q": a ring and a tail towards the lower right.
    d = math.hypot(u - 0.47, v - 0.47)
    ring = 0.20 <= d <= 0.30
    tx, ty = u - 0.66, v - 0.66
    along = (tx + ty) / math.sqrt(2)
    across = abs(tx - ty) / math.sqrt(2)
    tail = -0.08 <= along <= 0.12 and across <= 0.05
    if ring or tail:
        return (255, 255, 255, 255)
    return base + (255,)


def render(size):
    pixels = bytearray()
    n = SUPERSAMPLE
    for y in range(size):
        for x in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(n):
                for sx in range(n):
                    c = coverage((x + (sx + 0.5) / n) / size, (y + (sy + 0.5) / n) / size)
                    for i in range(3):
                        acc[i] += c[i] * c[3]
                    acc[3] += c[3]
            alpha = acc[3] / (n * n)
            if acc[3]:
                pixels += bytes(round(acc[i] / acc[3]) for i in range(3))
            else:
                pixels += b"\0\0\0"
            pixels.append(round(alpha))
    return bytes(pixels)


def png(size, rgba):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    rows = b"".join(b"\0" + rgba[y * size * 4:(y + 1) * size * 4] for y in range(size))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def main():
    os.makedirs(ICONS, exist_ok=True)
    for name, size in (("32x32.png", 32), ("128x128.png", 128), ("128x128@2x.png", 256)):
        rgba = render(size)
        with open(os.path.join(ICONS, name), "wb") as out:
            out.write(png(size, rgba))
        if size == 32:
            with open(os.path.join(ICONS, "32x32.rgba"), "wb") as out:
                out.write(rgba)
    os.makedirs(UI_PUBLIC, exist_ok=True)
    with open(os.path.join(UI_PUBLIC, "logo.png"), "wb") as out:
        out.write(png(LOGO_SIZE, render(LOGO_SIZE)))


if __name__ == "__main__":
    main()
