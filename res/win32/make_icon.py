#!/usr/bin/env python3
"""Draws the application icon with ImageMagick and packs Quarnet.ico.

The icon holds 13 images: 16, 24, 32 and 48 pixels at 4, 8 and 32 bits per
pixel, and 256 pixels at 32 bits per pixel (PNG-compressed). The small
images are DIBs with an AND mask, as every Windows version reads them.

    res/win32/make_icon.py [OUTPUT]     (default: Quarnet.ico beside this script)
    res/win32/make_icon.py --hicolor DIR
                                        the same picture as DIR/SIZExSIZE/apps/quarnet.png
                                        for the Linux desktop (res/icons/hicolor)

Needs ImageMagick's convert (Debian package imagemagick).
"""
import os
import struct
import subprocess
import sys
import tempfile

CONVERT = "/usr/bin/convert" if os.path.exists("/usr/bin/convert") else "convert"
SMALL_SIZES = (16, 24, 32, 48)
DEPTHS = (4, 8, 32)
LARGE_SIZE = 256
HICOLOR_SIZES = (16, 24, 32, 48, 64, 128, 256)

# The 16 colours of the standard Windows palette, for the 4-bit images.
VGA = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
    (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
    (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]

# A green tile with a white fuel drop and a leaf: clean station data.
DRAWING = [
    "-fill", "#1f7a4d", "-draw", "roundrectangle 8,8 247,247 44,44",
    "-fill", "#2fa36b", "-draw", "roundrectangle 8,8 247,200 44,44",
    "-fill", "white", "-draw", "circle 128,150 128,214",
    "-fill", "white", "-draw", "polygon 128,36 73,124 183,124",
    "-fill", "#1f7a4d", "-draw", "path 'M 112,198 C 88,160 112,128 152,120 C 160,160 142,190 112,198 Z'",
    "-stroke", "white", "-strokewidth", "5", "-fill", "none",
    "-draw", "path 'M 116,192 C 124,166 134,146 148,126'",
]


def run(*args, stdin=None):
    return subprocess.run([CONVERT, *args], input=stdin, check=True, capture_output=True).stdout


def draw_master(path):
    run("-size", f"{LARGE_SIZE}x{LARGE_SIZE}", "xc:none", *DRAWING, f"png32:{path}")


def rgba(master, size):
    data = run(master, "-resize", f"{size}x{size}", "-depth", "8", "rgba:-")
    return [tuple(data[i:i + 4]) for i in range(0, len(data), 4)]


def opaque_rgb(master, size, palette_args):
    data = run(master, "-resize", f"{size}x{size}", "-background", "black", "-alpha", "remove",
               "-dither", "None", *palette_args, "-depth", "8", "rgb:-")
    return [tuple(data[i:i + 3]) for i in range(0, len(data), 3)]


def and_mask(pixels, size):
    row_bytes = (size + 31) // 32 * 4
    rows = []
    for y in reversed(range(size)):
        bits = bytearray(row_bytes)
        for x in range(size):
            if pixels[y * size + x][3] < 128:
                bits[x // 8] |= 0x80 >> (x % 8)
        rows.append(bytes(bits))
    return b"".join(rows)


def info_header(size, depth, colors):
    return struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, depth, 0, 0, 0, 0, colors, 0)


def dib_32(pixels, size):
    rows = []
    for y in reversed(range(size)):
        rows.append(b"".join(bytes((b, g, r, a)) for r, g, b, a in pixels[y * size:(y + 1) * size]))
    return info_header(size, 32, 0) + b"".join(rows) + and_mask(pixels, size)


def pack_indices(indices, depth, size):
    row_bytes = (size * depth + 31) // 32 * 4
    rows = []
    for y in reversed(range(size)):
        row = bytearray(row_bytes)
        for x in range(size):
            index = indices[y * size + x]
            if depth == 8:
                row[x] = index
            else:
                row[x // 2] |= index << (4 if x % 2 == 0 else 0)
        rows.append(bytes(row))
    return b"".join(rows)


def dib_indexed(master, pixels, size, depth, workdir):
    if depth == 4:
        palette = list(VGA)
        palette_file = os.path.join(workdir, "vga.ppm")
        header = f"P6 {len(VGA)} 1 255\n".encode()
        with open(palette_file, "wb") as f:
            f.write(header + b"".join(bytes(c) for c in VGA))
        rgb = opaque_rgb(master, size, ["-remap", palette_file])
    else:
        rgb = opaque_rgb(master, size, ["-colors", "255"])
        palette = [(0, 0, 0)] + sorted(set(rgb) - {(0, 0, 0)})
    lookup = {colour: i for i, colour in enumerate(palette)}
    indices = [0 if pixels[i][3] < 128 else lookup[c] for i, c in enumerate(rgb)]
    colors = 1 << depth
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    table += bytes(4 * (colors - len(palette)))
    return info_header(size, depth, colors) + table + pack_indices(indices, depth, size) + \
        and_mask(pixels, size)


def images(master, workdir):
    for depth in DEPTHS:
        for size in SMALL_SIZES:
            pixels = rgba(master, size)
            data = dib_32(pixels, size) if depth == 32 else \
                dib_indexed(master, pixels, size, depth, workdir)
            yield size, depth, data
    yield LARGE_SIZE, 32, run(master, f"png32:-")


def write_icon(entries, path):
    offset = 6 + 16 * len(entries)
    directory = struct.pack("<HHH", 0, 1, len(entries))
    body = b""
    for size, depth, data in entries:
        colors = 16 if depth == 4 else 0
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, colors, 0, 1, depth,
                                 len(data), offset + len(body))
        body += data
    with open(path, "wb") as f:
        f.write(directory + body)


def write_hicolor(master, folder):
    for size in HICOLOR_SIZES:
        target = os.path.join(folder, f"{size}x{size}", "apps")
        os.makedirs(target, exist_ok=True)
        # No time stamps in the PNG, so a redraw of the same picture changes no byte.
        run(master, "-resize", f"{size}x{size}", "-define", "png:exclude-chunks=date,time",
            "-strip", f"png32:{os.path.join(target, 'quarnet.png')}")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    with tempfile.TemporaryDirectory() as workdir:
        master = os.path.join(workdir, "master.png")
        draw_master(master)
        if len(sys.argv) == 3 and sys.argv[1] == "--hicolor":
            write_hicolor(master, sys.argv[2])
            return
        output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "Quarnet.ico")
        write_icon(list(images(master, workdir)), output)


if __name__ == "__main__":
    main()
