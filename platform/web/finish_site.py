#!/usr/bin/env python3
"""Completes the built page: copies the page files, draws the icons from a generated picture and
writes the service worker's list of files with a version taken from their contents.
Usage: finish_site.py WEB_DIR ASSETS_DIR SITE_DIR"""
import hashlib
import os
import shutil
import struct
import sys
import zlib

ICON_SOURCE = "Rooom.png"  # the level screen's room picture
ICON_SIZES = (192, 512)
PAGE_FILES = ("index.html", "page.js", "manifest.webmanifest")
BUILT_FILES = ("vellomar.js", "vellomar.wasm", "vellomar.data")


def read_png(path):
    """8-bit RGB or RGBA, not interlaced: (width, height, rows of RGBA bytes)."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(path + ": only 8-bit RGB/RGBA without interlacing")
    bpp = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        if bpp == 3:
            line = bytearray(b"".join(bytes(line[i:i + 3]) + b"\xff" for i in range(0, stride, 3)))
        rows.append(line)
    return width, height, rows


def write_png(path, size, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def icon(width, height, rows, size):
    """The left square of the picture (the room without its number badge), scaled bilinearly."""
    side = min(width, height)
    x0, y0 = 0, (height - side) // 2
    out = []
    for y in range(size):
        line = bytearray()
        sy = min(side - 1.0, max(0.0, (y + 0.5) * side / size - 0.5))
        ya = int(sy)
        yb, fy = min(ya + 1, side - 1), sy - int(sy)
        for x in range(size):
            sx = min(side - 1.0, max(0.0, (x + 0.5) * side / size - 0.5))
            xa = int(sx)
            xb, fx = min(xa + 1, side - 1), sx - int(sx)
            for ch in range(4):
                def px(xx, yy):
                    return rows[y0 + yy][(x0 + xx) * 4 + ch]
                top = px(xa, ya) * (1 - fx) + px(xb, ya) * fx
                bottom = px(xa, yb) * (1 - fx) + px(xb, yb) * fx
                line.append(int(round(top * (1 - fy) + bottom * fy)))
        out.append(line)
    return out


def main():
    web_dir, assets_dir, site = sys.argv[1:4]
    for name in PAGE_FILES:
        shutil.copyfile(os.path.join(web_dir, name), os.path.join(site, name))
    width, height, rows = read_png(os.path.join(assets_dir, ICON_SOURCE))
    icons = []
    for size in ICON_SIZES:
        name = "icon-%d.png" % size
        target = os.path.join(site, name)
        write_png(target, size, icon(width, height, rows, size))
        icons.append(name)
    files = list(PAGE_FILES) + list(BUILT_FILES) + icons
    digest = hashlib.sha256()
    for name in files:
        with open(os.path.join(site, name), "rb") as f:
            digest.update(f.read())
    worker = open(os.path.join(web_dir, "sw.js")).read()
    worker = worker.replace("@VERSION@", digest.hexdigest()[:16])
    worker = worker.replace("@FILES@", ", ".join("'./%s'" % n for n in [""] + files))
    with open(os.path.join(site, "sw.js"), "w") as f:
        f.write(worker)


if __name__ == "__main__":
    main()
