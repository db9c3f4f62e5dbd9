#!/usr/bin/env python3
"""Writes the tool panel's built-in arrow glyphs, src/panelkit/components/res/UP.dib and
DOWN.dib: 14 x 14, 4 bits per pixel, headerless DIBs (216 bytes each).

Run from anywhere; the files land next to the components sources. The
generated files are kept in the tree, so the build needs no Python.
"""
import os
import struct
import sys

SIZE = 14
BLACK, SILVER = 0, 8

# The standard 16-colour VGA palette as (red, green, blue).
VGA = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (128, 128, 128),
    (192, 192, 192), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]

# Black columns per row, counted from the top; rows not listed are all silver.
HEAD_TOP = [[6], [5, 6, 7], [4, 5, 7, 8], [3, 4, 8, 9]]   # an upward arrow head
HEAD_DOWN = HEAD_TOP[::-1]                                 # and a downward one
UP = {2 + i: cols for i, cols in enumerate(HEAD_TOP + HEAD_TOP)}
DOWN = {3 + i: cols for i, cols in enumerate(HEAD_DOWN + HEAD_DOWN)}


def dib(black):
    row_bytes = ((SIZE * 4 + 31) // 32) * 4
    header = struct.pack('<IiiHHIIiiII', 40, SIZE, SIZE, 1, 4, 0,
                         row_bytes * SIZE, 0, 0, 0, 0)
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in VGA)
    pixels = bytearray()
    for y in reversed(range(SIZE)):  # bottom-up: the last picture row first
        idx = [BLACK if x in black.get(y, ()) else SILVER for x in range(SIZE)]
        row = bytearray((idx[x] << 4) | idx[x + 1] for x in range(0, SIZE, 2))
        row.extend(b'\0' * (row_bytes - len(row)))
        pixels += row
    data = header + palette + bytes(pixels)
    assert len(data) == 216, len(data)
    return data


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = os.path.join(root, 'src', 'panelkit', 'components', 'res')
    os.makedirs(out, exist_ok=True)
    for name, black in (('UP', UP), ('DOWN', DOWN)):
        with open(os.path.join(out, name + '.dib'), 'wb') as f:
            f.write(dib(black))
    return 0


if __name__ == '__main__':
    sys.exit(main())
