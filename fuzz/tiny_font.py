#!/usr/bin/env python3
"""Writes a TrueType face of four glyphs (none, a square 'A', 'B' built from two squares, an
off-curve 'C') with a format-4 character map, kerning and pair positioning: a seed small enough for
the font fuzz target that still reaches every table the font module reads.
  fuzz/tiny_font.py OUT.ttf"""
import struct
import sys


def square(x0, y0, x1, y1):
    flags = bytes([1, 1, 1, 1])  # on-curve, two-byte coordinates
    xs = [x0, x1, x1, x0]
    ys = [y0, y0, y1, y1]
    dx = [xs[0]] + [xs[i] - xs[i - 1] for i in range(1, 4)]
    dy = [ys[0]] + [ys[i] - ys[i - 1] for i in range(1, 4)]
    return (struct.pack('>hhhhh', 1, x0, y0, x1, y1) + struct.pack('>H', 3) + struct.pack('>H', 0) + flags +
            b''.join(struct.pack('>h', v) for v in dx) + b''.join(struct.pack('>h', v) for v in dy))


def curve():
    # A closed contour starting on the curve with two off-curve points between.
    flags = bytes([1, 0, 1, 0])
    pts = [(100, 0), (500, 0), (500, 600), (100, 600)]
    dx = [pts[0][0]] + [pts[i][0] - pts[i - 1][0] for i in range(1, 4)]
    dy = [pts[0][1]] + [pts[i][1] - pts[i - 1][1] for i in range(1, 4)]
    return (struct.pack('>hhhhh', 1, 100, 0, 500, 600) + struct.pack('>H', 3) + struct.pack('>H', 0) + flags +
            b''.join(struct.pack('>h', v) for v in dx) + b''.join(struct.pack('>h', v) for v in dy))


def composite():
    # Two copies of glyph 1, the second moved right (ARG_1_AND_2_ARE_WORDS | ARGS_ARE_XY_VALUES).
    return (struct.pack('>hhhhh', -1, 0, 0, 900, 700) + struct.pack('>HHhh', 0x0023, 1, 0, 0) +
            struct.pack('>HHhh', 0x0003, 1, 400, 0))


def pad(b):
    return b + b'\0' * (-len(b) % 4)


glyphs = [b'', square(50, 0, 450, 700), composite(), curve()]
glyf = b''
offsets = []
for g in glyphs:
    offsets.append(len(glyf))
    glyf += pad(g)
offsets.append(len(glyf))
loca = b''.join(struct.pack('>I', o) for o in offsets)

# cmap format 4: 'A'..'C' -> 1..3, and the closing 0xFFFF segment.
seg_end = [0x43, 0xFFFF]
seg_start = [0x41, 0xFFFF]
seg_delta = [(1 - 0x41) & 0xFFFF, 1]
sub = struct.pack('>HHHHHHH', 4, 0, 0, 4, 4, 1, 0)
sub += b''.join(struct.pack('>H', v) for v in seg_end) + b'\0\0'
sub += b''.join(struct.pack('>H', v) for v in seg_start)
sub += b''.join(struct.pack('>H', v) for v in seg_delta) + b'\0\0\0\0'
sub = sub[:2] + struct.pack('>H', len(sub)) + sub[4:]
cmap = struct.pack('>HHHHI', 0, 1, 3, 1, 12) + sub

head = struct.pack('>IIIIHHqqhhhhHHhhh', 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0, 1000, 0, 0, 0, 0, 900, 700,
                   0, 8, 2, 1, 0)
hhea = struct.pack('>IhhhHhhhhhhhhhhhH', 0x00010000, 800, -200, 100, 1000, 0, 0, 900, 0, 0, 0, 0, 0, 0, 0, 0, 4)
maxp = struct.pack('>IH', 0x00005000, len(glyphs))
hmtx = b''.join(struct.pack('>Hh', 500 + 100 * i, 50) for i in range(len(glyphs)))
kern = struct.pack(">HH", 0, 1) + struct.pack(">HHH", 0, 14 + 12, 1) + struct.pack(">HHHH", 2, 12, 1, 0) + \
    struct.pack('>HHh', 1, 2, -80) + struct.pack('>HHh', 1, 3, -40)
# GPOS: one lookup of type 2, pair format 1 with value format 4 (x advance): A followed by B.
coverage = struct.pack('>HHH', 1, 1, 1)
pair_set = struct.pack('>HHh', 1, 2, -60)
pair_pos = struct.pack('>HHHHHH', 1, 12, 4, 0, 1, 12 + len(coverage))
pair_pos += coverage + pair_set
lookup = struct.pack('>HHHH', 2, 0, 1, 8) + pair_pos
lookup_list = struct.pack('>HH', 1, 4) + lookup
gpos = struct.pack('>HHHHH', 1, 0, 0, 0, 10) + lookup_list

tables = {b'GPOS': gpos, b'cmap': cmap, b'glyf': glyf, b'head': head, b'hhea': hhea, b'hmtx': hmtx,
          b'kern': kern, b'loca': loca, b'maxp': maxp}
tags = sorted(tables)
out = struct.pack('>IHHHH', 0x00010000, len(tags), 0, 0, 0)
offset = 12 + 16 * len(tags)
body = b''
for t in tags:
    data = tables[t]
    out += struct.pack('>4sIII', t, 0, offset + len(body), len(data))
    body += pad(data)
open(sys.argv[1], 'wb').write(out + body)
