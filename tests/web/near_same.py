#!/usr/bin/python3
"""near_same.py A.png B.png [LEVELS]: exit 0 when both pictures have the same size and no channel of
any pixel differs by more than LEVELS (default 2); prints what differs otherwise."""
import os
import sys

import numpy

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "web"))
from finish_site import read_png  # noqa: E402


def pixels(path):
    w, h, rows = read_png(path)
    return numpy.frombuffer(b"".join(bytes(r) for r in rows), dtype=numpy.uint8).reshape(h, w, 4).astype(int)


def main():
    levels = int(sys.argv[3]) if len(sys.argv) > 3 else 2
    a, b = pixels(sys.argv[1]), pixels(sys.argv[2])
    if a.shape != b.shape:
        print("%s: sizes differ %s / %s" % (os.path.basename(sys.argv[1]), a.shape, b.shape))
        return 1
    d = numpy.abs(a - b).max(axis=2)
    if d.max() > levels:
        print("%s: %d pixels differ by more than %d (at most %d)" % (
            os.path.basename(sys.argv[1]), int((d > levels).sum()), levels, int(d.max())))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
