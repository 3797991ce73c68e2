#!/usr/bin/python3
"""Contact sheets of the pictures in assets/, drawn as they look on screen (with each picture's
horizontal scale from the table), for a quick look. Output goes to /tmp, never into the repo.

    tools/assetgen/contact_sheet.py [ASSETS_DIR] [OUT_PREFIX] [FILTER]
"""
import math
import os
import sys

import cairo

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import table  # noqa: E402


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "assets")
    prefix = sys.argv[2] if len(sys.argv) > 2 else "/tmp/contact"
    filt = sys.argv[3] if len(sys.argv) > 3 else ""
    pics = [p for p in table.PICTURES if filt in p[0]]
    cell, per_page, cols = 200, 30, 6
    for page in range(int(math.ceil(len(pics) / float(per_page)))):
        chunk = pics[page * per_page:(page + 1) * per_page]
        rows = int(math.ceil(len(chunk) / float(cols)))
        surf = cairo.ImageSurface(cairo.FORMAT_RGB24, cols * cell, rows * (cell + 16))
        ctx = cairo.Context(surf)
        ctx.set_source_rgb(0.82, 0.84, 0.88)
        ctx.paint()
        for k, (name, w, h, sx, look, params) in enumerate(chunk):
            x0, y0 = (k % cols) * cell, (k // cols) * (cell + 16)
            for i in range(0, cell, 20):  # checker shows transparency
                for j in range(0, cell, 20):
                    if (i + j) // 20 % 2:
                        ctx.rectangle(x0 + i, y0 + j, 20, 20)
            ctx.set_source_rgb(0.9, 0.9, 0.92)
            ctx.fill()
            img = cairo.ImageSurface.create_from_png(os.path.join(src, name))
            dw, dh = img.get_width() * sx, img.get_height()
            s = min((cell - 8) / dw, (cell - 8) / dh, 1.0)
            ctx.save()
            ctx.translate(x0 + (cell - dw * s) / 2, y0 + (cell - dh * s) / 2)
            ctx.scale(s * sx, s)
            ctx.set_source_surface(img, 0, 0)
            ctx.paint()
            ctx.restore()
            ctx.set_source_rgb(0, 0, 0)
            ctx.select_font_face("DejaVu Sans")
            ctx.set_font_size(11)
            ctx.move_to(x0 + 3, y0 + cell + 12)
            ctx.show_text("%s %dx%d" % (name[:24], img.get_width(), img.get_height()))
        out = "%s_%02d.png" % (prefix, page)
        surf.write_to_png(out)
        print(out)


if __name__ == "__main__":
    main()
