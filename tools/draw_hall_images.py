#!/usr/bin/env python3
"""Draws the sample hall's images: the launcher's (with their sprite-frame lists) into the bundle
and the lobby's into its pack.

Run from anywhere: python3 tools/draw_hall_images.py [hall folder]. The default folder is
samples/hall beside this script's repository. The output is committed; run again after a change
here. Only the standard library is used (PNG through zlib).
"""

import os
import struct
import sys
import zlib


def png_bytes(width, height, pixel):
    """An RGBA PNG of pixel(x, y) -> (r, g, b, a), rows top to bottom."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(bytes(pixel(x, y)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) +
            chunk(b"IEND", b""))


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def rounded_box(width, height, radius, border, fill, edge):
    """A filled box with rounded corners and a border of the given width."""
    def pixel(x, y):
        cx = min(max(x, radius), width - 1 - radius)
        cy = min(max(y, radius), height - 1 - radius)
        d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
        if d > radius:
            return (0, 0, 0, 0)
        inner = min(x, y, width - 1 - x, height - 1 - y) >= border and d <= radius - border
        return fill if inner else edge
    return pixel


def panel(x, y):
    return rounded_box(64, 64, 14, 4, (40, 56, 92, 235), (226, 190, 96, 255))(x, y)


def inner_panel(x, y):
    return rounded_box(48, 48, 10, 2, (236, 226, 200, 255), (150, 118, 70, 255))(x, y)


def scale9_sheet(x, y):
    # Panel at (0, 0) 64x64, inner panel at (64, 0) 48x48; the rest transparent.
    if x < 64:
        return panel(x, y)
    if y < 48 and x < 112:
        return inner_panel(x - 64, y)
    return (0, 0, 0, 0)


def main_background(x, y):
    # A dusk sky over a green hill line.
    sky = mix((24, 38, 92), (236, 150, 92), y / 143.0)
    hill = 112 + int(10 * ((x - 128) / 128.0) ** 2)
    if y >= hill:
        return mix((40, 110, 60), (20, 60, 34), (y - hill) / 40.0) + (255,)
    return sky + (255,)


def logo(x, y):
    # A kite: a diamond in two colours with a tail of three bows.
    cx, cy = 100, 44
    dx, dy = abs(x - cx), abs(y - cy)
    if dx / 40.0 + dy / 40.0 <= 1.0:
        left = x < cx
        top = y < cy
        colour = (220, 60, 60) if left == top else (250, 210, 70)
        return colour + (255,)
    for i, (bx, by) in enumerate(((96, 88), (108, 94), (96, 99))):
        if abs(x - bx) + abs(y - by) * 2 <= 5:
            return (90, 160, 230, 255)
    if 98 <= x <= 101 and 84 <= y <= 99:
        return (240, 240, 240, 255)
    return (0, 0, 0, 0)


def button(x, y):
    base = rounded_box(160, 56, 16, 3, (0, 0, 0, 0), (120, 70, 20, 255))(x, y)
    if base[3] == 0 or base == (120, 70, 20, 255):
        return base
    return mix((255, 222, 120), (232, 150, 40), y / 55.0) + (255,)


def hall_panel(x, y):
    # The lobby's backdrop: a warm felt with a lighter centre.
    d = (((x - 64) / 64.0) ** 2 + ((y - 36) / 36.0) ** 2) ** 0.5
    return mix((30, 120, 80), (10, 60, 40), min(d, 1.0)) + (255,)


def frame_list(texture, frames):
    """A sprite-frame list of format 2: frames as (name, x, y, width, height)."""
    entries = []
    for name, x, y, w, h in frames:
        entries.append(
            "        <key>%s</key>\n"
            "        <dict>\n"
            "            <key>frame</key><string>{{%d,%d},{%d,%d}}</string>\n"
            "            <key>offset</key><string>{0,0}</string>\n"
            "            <key>rotated</key><false/>\n"
            "            <key>sourceSize</key><string>{%d,%d}</string>\n"
            "        </dict>\n" % (name, x, y, w, h, w, h))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
            '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
            '<plist version="1.0">\n<dict>\n    <key>frames</key>\n    <dict>\n' + "".join(entries) +
            "    </dict>\n    <key>metadata</key>\n    <dict>\n"
            "        <key>format</key><integer>2</integer>\n"
            "        <key>textureFileName</key><string>%s</string>\n"
            "    </dict>\n</dict>\n</plist>\n" % texture)


def write(root, relative, data):
    path = os.path.join(root, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "w" if isinstance(data, str) else "wb"
    with open(path, mode) as f:
        f.write(data)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    hall = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "samples", "hall")
    root = os.path.join(hall, "bundle")
    write(root, "res/game/gameui_scale9.png", png_bytes(128, 64, scale9_sheet))
    write(root, "res/game/gameui_scale9.plist",
          frame_list("gameui_scale9.png", [("bg_panel_new.png", 0, 0, 64, 64),
                                           ("bg_inner1_new.png", 64, 0, 48, 48)]))
    write(root, "res/mains/mainbg.png", png_bytes(256, 144, main_background))
    write(root, "res/mains/mainbg.plist", frame_list("mainbg.png", [("mainbg.png", 0, 0, 256, 144)]))
    write(root, "res/init/init_logo.png", png_bytes(200, 104, logo))
    write(root, "res/init/init_button.png", png_bytes(160, 56, button))
    write(os.path.join(hall, "packs", "hall-1"), "res/hall/hall_panel.png", png_bytes(128, 72, hall_panel))


if __name__ == "__main__":
    main()
