#!/usr/bin/env python3
"""Draws the two pictures of the About window into src/ui/resources/.

Both are drawn here from simple shapes, so the project owns every pixel:
  Crystal_Project1d.png  a faceted blue crystal on a transparent ground (PNG, written directly)
  Tarv.jpg               a portable station: a Yagi on a mast on a hill at dusk (JPEG via cjpeg,
                         Debian package libjpeg-turbo-progs)
Run from the repository root: python3 scripts/draw-about-pictures.py
"""
import math
import os
import struct
import subprocess
import tempfile
import zlib

WIDTH, HEIGHT = 162, 166
OUT = os.path.join(os.path.dirname(__file__), "..", "src", "ui", "resources")


def write_png(path, pixels):
    rows = b"".join(b"\0" + bytes(v for px in row for v in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def crystal():
    cx, top, waist, bottom, half = WIDTH / 2, 14, 58, 152, 62
    pixels = []
    for y in range(HEIGHT):
        row = []
        for x in range(WIDTH):
            dx = x + 0.5 - cx
            yy = y + 0.5
            if top <= yy <= waist:
                reach = half * (0.45 + 0.55 * (yy - top) / (waist - top))
            elif waist < yy <= bottom:
                reach = half * (bottom - yy) / (bottom - waist)
            else:
                reach = -1
            if abs(dx) > reach:
                row.append((0, 0, 0, 0))
                continue
            # Facets: the crown above the waist in three bands, the pavilion below in two.
            side = dx / max(reach, 1)
            if yy <= waist:
                base = (120, 190, 245) if abs(side) < 0.35 else (70, 140, 220)
                if side < -0.35:
                    base = (150, 210, 250)
            else:
                base = (30, 90, 180) if side < 0 else (20, 60, 140)
            shine = max(0.0, 1 - math.hypot(dx + 18, yy - 40) / 26)
            colour = mix(base, (255, 255, 255), 0.8 * shine)
            edge = min(reach - abs(dx), abs(yy - waist) + 3)
            alpha = 255 if edge > 1 else round(255 * max(edge, 0))
            row.append(colour + (alpha,))
        pixels.append(row)
    return pixels


def station():
    pixels = []
    for y in range(HEIGHT):
        row = []
        for x in range(WIDTH):
            t = y / HEIGHT
            colour = mix((18, 32, 84), (240, 150, 80), t ** 1.6)  # dusk sky
            hill = 118 + 14 * math.sin(x / 30) - 0.08 * x
            if y > hill:
                colour = mix((40, 80, 40), (20, 45, 22), (y - hill) / 50)
            # Mast, boom and elements of a 6-element Yagi.
            if 78 <= x <= 80 and 42 <= y <= hill:
                colour = (200, 200, 205)
            if 40 <= y <= 41 and 40 <= x <= 120:
                colour = (220, 220, 225)
            for element in range(6):
                ex = 44 + element * 14
                half = 16 - element
                if ex <= x <= ex + 1 and 40 - half <= y <= 41 + half:
                    colour = (235, 235, 240)
            # The first star of the evening.
            if math.hypot(x - 132, y - 22) < 1.6:
                colour = (255, 250, 220)
            row.append(colour)
        pixels.append(row)
    return pixels


def write_jpeg(path, pixels):
    with tempfile.NamedTemporaryFile(suffix=".ppm", delete=False) as ppm:
        ppm.write(b"P6 %d %d 255\n" % (WIDTH, HEIGHT))
        ppm.write(bytes(v for row in pixels for px in row for v in px))
    try:
        with open(path, "wb") as out:
            subprocess.run(["cjpeg", "-quality", "90", "-optimize", ppm.name], stdout=out,
                           check=True)
    finally:
        os.unlink(ppm.name)


if __name__ == "__main__":
    write_png(os.path.join(OUT, "Crystal_Project1d.png"), crystal())
    write_jpeg(os.path.join(OUT, "Tarv.jpg"), station())
