"""Reads the PNG files the tests compare: 8-bit indexed (the goldens and the
desktop's screenshots) and 8-bit RGB or RGBA (the browser's), as RGB bytes,
row after row."""

import struct
import zlib


def _unfilter(data, width, bpp, height):
    stride = width * bpp
    rows = []
    previous = bytearray(stride)
    at = 0
    for _ in range(height):
        kind = data[at]
        line = bytearray(data[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - bpp] if i >= bpp else 0
            up = previous[i]
            corner = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + pred) & 0xFF
        rows.append(bytes(line))
        previous = line
    return rows


def read(data):
    """(width, height, rgb): three bytes a pixel, row after row."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    at = 8
    idat = b""
    palette = None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            width, height, depth, color, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or interlace != 0 or color not in (2, 3, 6):
                raise ValueError("unread PNG form: depth %d, colour type %d" % (depth, color))
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    bpp = {2: 3, 3: 1, 6: 4}[color]
    rows = _unfilter(zlib.decompress(idat), width, bpp, height)
    flat = b"".join(rows)
    if color == 3:
        colours = [bytes(palette[i]) if i < len(palette) else b"\0\0\0" for i in range(256)]
        rgb = b"".join(colours[b] for b in flat)
    elif color == 2:
        rgb = flat
    else:
        rgb = bytes(b for i, b in enumerate(flat) if i % 4 != 3)
    return width, height, rgb
