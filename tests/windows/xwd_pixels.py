#!/usr/bin/env python3
"""Reads pixels from window dumps made by `xwd -id WINDOW` (32-bit TrueColor).

  xwd_pixels.py pixel DUMP X Y      prints "R G B" of one pixel
  xwd_pixels.py blocks DUMP N       prints how many N x N blocks, from the
                                    top-left corner on, are not one colour
  xwd_pixels.py shift BEFORE AFTER  prints how far, in whole pixels, the dark
                                    drawing below the heads-up text moved to
                                    the right between the dumps (negative: to
                                    the left), and how many pixels changed
The stick figure is the only near-black drawing that moves in the game's
picture; what stays put (tile outlines) cancels out, since only the pixels
that turned dark and those that stopped being dark are compared.
"""
import struct
import sys

TEXT_ROWS = 64  # the heads-up text's two lines at the top left
DARK = 60


def load(path):
    with open(path, "rb") as f:
        data = f.read()
    header_size, = struct.unpack(">I", data[0:4])
    width, height = struct.unpack(">II", data[16:24])
    byte_order, = struct.unpack(">I", data[28:32])
    bits_per_pixel, = struct.unpack(">I", data[44:48])
    bytes_per_line, = struct.unpack(">I", data[48:52])
    colours, = struct.unpack(">I", data[76:80])
    if bits_per_pixel != 32:
        raise SystemExit(f"{path}: {bits_per_pixel} bits a pixel, expected 32")
    start = header_size + colours * 12
    word = "<I" if byte_order == 0 else ">I"

    def rgb(x, y):
        value, = struct.unpack_from(word, data, start + y * bytes_per_line + x * 4)
        return (value >> 16) & 255, (value >> 8) & 255, value & 255

    return width, height, rgb


def dark_pixels(dump):
    width, height, rgb = dump
    return {(x, y) for y in range(TEXT_ROWS, height) for x in range(width)
            if max(rgb(x, y)) < DARK}


def main():
    if sys.argv[1] == "pixel":
        _, _, rgb = load(sys.argv[2])
        print(*rgb(int(sys.argv[3]), int(sys.argv[4])))
    elif sys.argv[1] == "shift":
        before, after = dark_pixels(load(sys.argv[2])), dark_pixels(load(sys.argv[3]))
        gone, came = before - after, after - before
        if not gone or not came:
            print(0, len(gone) + len(came))
            return
        mean = lambda points: sum(x for x, _ in points) / len(points)
        print(round(mean(came) - mean(gone)), len(gone) + len(came))
    elif sys.argv[1] == "blocks":
        width, height, rgb = load(sys.argv[2])
        n = int(sys.argv[3])
        print(sum(1 for y in range(0, height - n + 1, n) for x in range(0, width - n + 1, n)
                  if len({rgb(x + i, y + j) for i in range(n) for j in range(n)}) > 1))
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main()
