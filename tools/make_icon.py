#!/usr/bin/env python3
"""Writes the application icon, app/res/MAINICON.ico: one 32 x 32 image of
16 colours (4 bits per pixel, with a transparency mask).

The picture: a small window whose tool panel is rolled up to its caption bar,
with the down arrow that rolls it out again, and a side panel at the right.
The generated file is kept in the tree, so the build needs no Python.
"""
import os
import struct
import sys

SIZE = 32
CLEAR = None  # transparent

# The standard 16-colour VGA palette as (red, green, blue).
VGA = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (128, 128, 128),
    (192, 192, 192), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, NAVY, GRAY, SILVER, RED, LIME, BLUE, WHITE = 0, 4, 7, 8, 9, 10, 12, 15


def picture():
    px = [[CLEAR] * SIZE for _ in range(SIZE)]

    def fill(x0, y0, x1, y1, c):  # inclusive corners
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                px[y][x] = c

    def frame(x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            px[y0][x] = px[y1][x] = c
        for y in range(y0, y1 + 1):
            px[y][x0] = px[y][x1] = c

    # The window: black outline, navy caption with a close box, silver body.
    fill(1, 3, 30, 28, SILVER)
    frame(1, 3, 30, 28, BLACK)
    fill(2, 4, 29, 8, NAVY)
    fill(25, 5, 28, 7, SILVER)
    px[6][26] = px[6][27] = BLACK
    fill(3, 6, 12, 6, WHITE)                  # the caption's text
    # The side panel with two buttons, raised.
    fill(22, 10, 28, 27, SILVER)
    for y in range(10, 28):
        px[y][22] = WHITE
    fill(23, 19, 27, 21, GRAY)
    fill(23, 23, 27, 25, GRAY)
    frame(23, 19, 27, 21, BLACK)
    frame(23, 23, 27, 25, BLACK)
    # The tool panel, rolled up: a blue caption bar with its down arrows,
    # lime over red...
    fill(3, 10, 20, 15, BLUE)
    frame(3, 10, 20, 15, NAVY)
    fill(5, 12, 11, 13, WHITE)                # its caption text
    for top, colour in ((11, LIME), (13, RED)):
        fill(14, top, 18, top, colour)
        fill(15, top + 1, 17, top + 1, colour)
    # ...and the dotted outline of the body it rolled up from.
    for x in range(3, 21, 2):
        px[26][x] = GRAY
    for y in range(17, 27, 2):
        px[y][3] = px[y][20] = GRAY
    return px


def ico(px):
    xor_stride = ((SIZE * 4 + 31) // 32) * 4
    and_stride = ((SIZE + 31) // 32) * 4
    image_size = 40 + 16 * 4 + (xor_stride + and_stride) * SIZE
    data = struct.pack('<HHH', 0, 1, 1)
    data += struct.pack('<BBBBHHII', SIZE, SIZE, 16, 0, 1, 4, image_size, 6 + 16)
    data += struct.pack('<IiiHHIIiiII', 40, SIZE, 2 * SIZE, 1, 4, 0,
                        (xor_stride + and_stride) * SIZE, 0, 0, 16, 0)
    data += b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in VGA)
    for y in reversed(range(SIZE)):  # bottom-up: the last picture row first
        idx = [0 if c is CLEAR else c for c in px[y]]
        data += bytes((idx[x] << 4) | idx[x + 1] for x in range(0, SIZE, 2))
    for y in reversed(range(SIZE)):
        bits = 0
        for x in range(SIZE):
            bits = (bits << 1) | (1 if px[y][x] is CLEAR else 0)
        data += bits.to_bytes(and_stride, 'big')
    assert len(data) == 6 + 16 + image_size, len(data)
    return data


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = os.path.join(root, 'app', 'res')
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, 'MAINICON.ico'), 'wb') as f:
        f.write(ico(picture()))
    return 0


if __name__ == '__main__':
    sys.exit(main())
