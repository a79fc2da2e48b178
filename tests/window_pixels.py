#!/usr/bin/env python3
"""Compares a window's pixels, dumped by xwd, with a frame the replay tool wrote
as PNG: the window must show the frame enlarged by a whole scale at a given
place, every frame pixel a scale x scale block, and black everywhere else.

  window_pixels.py size WINDOW.xwd
  window_pixels.py dark WINDOW.xwd X Y W H   (prints how many pixels there are near black)
  window_pixels.py count WINDOW.xwd RRGGBB X Y W H   (prints how many pixels are that colour)
  window_pixels.py digest WINDOW.xwd X Y W H   (prints a digest of those pixels, to tell two apart)
  window_pixels.py compare WINDOW.xwd FRAME.png[,FRAME.png...] SCALE X Y [SKIP_W SKIP_H]

With several frames the window must show one of them (a window caught just
as a tick presents may show that tick or the one before).

SKIP_W x SKIP_H frame pixels at the frame's top-left corner are not compared
(the tick rate, which a real clock and the replay tool's exact one measure
differently). Prints what it found; exit status 1 on a difference.
"""
import hashlib
import struct
import sys
import zlib


def read_xwd(path):
    data = open(path, 'rb').read()
    header_size, = struct.unpack('>I', data[0:4])
    width, height = struct.unpack('>II', data[16:24])
    byte_order, = struct.unpack('>I', data[28:32])
    bits_per_pixel, = struct.unpack('>I', data[44:48])
    bytes_per_line, = struct.unpack('>I', data[48:52])
    ncolors, = struct.unpack('>I', data[76:80])
    if bits_per_pixel != 32:
        sys.exit(f'{path}: {bits_per_pixel} bits per pixel, expected 32')
    start = header_size + ncolors * 12
    fmt = '<I' if byte_order == 0 else '>I'
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + width * 4]
        rows.append([v & 0xFFFFFF for v, in struct.iter_unpack(fmt, line)])
    return width, height, rows


def read_png(path):
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        sys.exit(f'{path}: not a PNG')
    pos, idat = 8, b''
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        sys.exit(f'{path}: depth {depth}, colour type {colour}, interlace {interlace} not read')
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    previous = bytearray(stride)
    rows = []
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride if kind != 0 else 0):  # filter 0 (none): the bytes as they are
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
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
        rows.append([(line[x * channels] << 16) | (line[x * channels + 1] << 8) | line[x * channels + 2]
                     for x in range(width)])
        previous = line
    return width, height, rows


def main():
    if sys.argv[1] == 'size':
        width, height, _ = read_xwd(sys.argv[2])
        print(width, height)
        return 0
    if sys.argv[1] == 'dark':
        _, rows = read_xwd(sys.argv[2])[1:]
        x, y, w, h = (int(v) for v in sys.argv[3:7])
        print(sum(1 for row in rows[y:y + h] for p in row[x:x + w]
                  if max(p >> 16, (p >> 8) & 255, p & 255) < 64))
        return 0
    if sys.argv[1] == 'count':
        _, rows = read_xwd(sys.argv[2])[1:]
        colour = int(sys.argv[3], 16)
        x, y, w, h = (int(v) for v in sys.argv[4:8])
        print(sum(row[x:x + w].count(colour) for row in rows[y:y + h]))
        return 0
    if sys.argv[1] == 'digest':
        _, rows = read_xwd(sys.argv[2])[1:]
        x, y, w, h = (int(v) for v in sys.argv[3:7])
        print(hashlib.sha256(repr([row[x:x + w] for row in rows[y:y + h]]).encode()).hexdigest())
        return 0
    _, window_path, frame_paths, scale, x0, y0, *skip = sys.argv[1:]
    scale, x0, y0 = int(scale), int(x0), int(y0)
    skip_w, skip_h = (int(skip[0]), int(skip[1])) if skip else (0, 0)
    width, height, window = read_xwd(window_path)
    reports = []
    for frame_path in frame_paths.split(','):
        # Read one at a time: the first usually matches.
        report = compare(window, width, height, read_png(frame_path), scale, x0, y0, skip_w, skip_h)
        if report is None:
            print(f'{width}x{height} window shows {frame_path} at {scale}x, '
                  f'corner ({x0}, {y0}), black around it')
            return 0
        reports.append(f'{frame_path}: {report}')
    print('\n'.join(reports))
    return 1


def compare(window, width, height, png, scale, x0, y0, skip_w, skip_h):
    """None when the window shows the frame as told, else what differs."""
    frame_w, frame_h, frame = png
    differences, first = 0, None
    black_row = [0] * width
    for y in range(height):
        row = window[y]
        fy = (y - y0) // scale if y >= y0 else -1
        if not 0 <= fy < frame_h:
            expected = black_row
        else:
            # The frame row enlarged, placed and cut to the window, black around it.
            wide = [p for p in frame[fy] for _ in range(scale)]
            expected = [0] * max(x0, 0) + wide[max(-x0, 0):]
            expected = (expected + black_row)[:width]
            if fy < skip_h:
                for x in range(max(x0, 0), min(x0 + skip_w * scale, width)):
                    expected[x] = row[x]
        if row != expected:
            for x in range(width):
                if row[x] != expected[x]:
                    differences += 1
                    if first is None:
                        first = f'({x}, {y}) is {row[x]:06x}, expected {expected[x]:06x}'
    if differences:
        return f'{differences} of {width}x{height} window pixels differ; first {first}'
    return None


sys.exit(main())
