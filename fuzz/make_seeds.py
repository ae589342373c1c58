#!/usr/bin/env python3
"""Writes the hand-made seeds of the cell file, cell stream, cell block and
formula corpora (the CSV and text corpora are the test fixtures)."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def put(target, name, data):
    d = os.path.join(HERE, 'corpus', target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), 'wb') as f:
        f.write(data)


# Cell files: a flags byte (fixed cells, Multilinecells, fixed columns and rows), then the file.
example = b'3,3\r\ncw 0,64\r\ncw 1,64\r\ncw 2,64\r\n1,1,x\r\n2,2,y\r\n'
put('cellfile', 'example', b'\x0f' + example)
put('cellfile', 'unicode', b'\x03' + b'\xff\xfe' + example.decode().encode('utf-16-le'))
put('cellfile', 'escapes', b'\x03' + b'2,2\r\n1,1,a\t\x08b\r\n0,1,\x1bT\x1bE\x1b.\x01\r\n')
put('cellfile', 'outside', b'\x00' + b'2,2\r\ncw 5,10\r\n5,5,far\r\n-1,0,neg\r\n1,1,in\r\n')
put('cellfile', 'huge', b'\x01' + b'99999999999,2\r\ncw 1999999999,5\r\n')
put('cellstream', 'example', b'\x03' + example.decode().encode('utf-16-le') + 'tail'.encode('utf-16-le'))
put('cellstream', 'foreign', b'\x00' + '2,2\r\nxx\r\n1,1,z\r\n'.encode('utf-16-le'))


def s(text):
    u = text.encode('utf-16-le')
    return struct.pack('<I', len(u) // 2) + u


def rec(kind, payload):
    return struct.pack('<BI', kind, len(payload)) + payload


def block(cols, rows, full, cells, widths=(), heights=()):
    out = b'ZQCB' + struct.pack('<H', 1)
    grid = struct.pack('<iiBq', cols, rows, 1 if full else 0, 7)
    grid += struct.pack('<I', len(widths)) + b''.join(struct.pack('<i', w) for w in widths)
    grid += struct.pack('<I', len(heights)) + b''.join(struct.pack('<i', h) for h in heights)
    out += rec(1, grid)
    n = 0
    for c in cells:
        out += c
        n += c[0] == 2
    return out + rec(10, struct.pack('<II', n, zlib.crc32(out) & 0xFFFFFFFF))


def cell(col, row, text, props=None):
    r = rec(2, struct.pack('<ii', col, row) + s(text) + bytes([1 if props else 0]))
    return r + (props or b'')


def props(graphic=None, extra=b''):
    p = struct.pack('<Biiii', 1, -1, -1, 0, 0) + bytes([2]) + struct.pack('<IiIIB', 0, 1, 0x112233, 0x1FFFFFFF, 0)
    p += struct.pack('<iI', 0, 0xFF) + s('DejaVu Sans') + struct.pack('<iI', 10, 1)
    p += bytes([0, 0, 1, 1, 1]) + struct.pack('<i', 0) + bytes([1 if graphic is not None else 0])
    out = rec(3, p)
    if graphic is not None:
        kind = graphic
        g = bytes([kind, 0, 0]) + struct.pack('<i', 1) + bytes([0, 1, 1, 0]) + struct.pack('<i', 0)
        g += struct.pack('<d', 2.5) + struct.pack('<ii', 0, 0) + s('g')
        out += rec(4, g) + extra
    return out


# A 2 x 1 PNG, made here so that its chunk checksums are right.
def png_chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)


png = (b'\x89PNG\r\n\x1a\n' + png_chunk(b'IHDR', struct.pack('>IIBBBBB', 2, 1, 8, 6, 0, 0, 0)) +
       png_chunk(b'IDAT', zlib.compress(b'\x00' + bytes([10, 20, 30, 255, 40, 50, 60, 255]))) +
       png_chunk(b'IEND', b''))
put('cellblock', 'plain', b'\x03' + block(2, 2, False, [cell(2, 3, 'a'), cell(3, 3, 'b\r\nc'),
                                                        cell(2, 4, ''), cell(3, 4, 'd')], (64, 70), (20, 20)))
put('cellblock', 'full', b'\x00' + block(2, 1, True, [cell(0, 0, 'x'), cell(1, 0, 'y')], (10, 20), (30,)))
# A whole grid saved without its fixed cells: from its first normal cell on, every width and height.
put('cellblock', 'full-nofixed', b'\x00' + block(3, 2, True, [cell(1, 1, 'x'), cell(2, 1, 'y')], (10, 20, 30), (40, 50)))
put('cellblock', 'props', b'\x13' + block(1, 2, False, [cell(0, 0, 'p', props()),
                                                        cell(0, 1, 'q', props(4))]))
put('cellblock', 'bitmap', b'\x20' + block(1, 1, False, [cell(1, 1, 'b', props(0, rec(5, struct.pack('<I', len(png)) + png)))]))
put('cellblock', 'radio', b'\x01' + block(1, 1, False, [cell(0, 0, 'r', props(9, rec(7, struct.pack('<I', 2) + s('one') + s('two'))))]))
put('cellblock', 'images', b'\x01' + block(1, 1, False, [cell(0, 0, 'i', props(11, rec(7, struct.pack('<I', 2) + s('1') + s('x'))))]))
put('cellblock', 'filepic', b'\x01' + block(1, 1, False, [cell(0, 0, 'f', props(13, rec(9, s('a.png') + struct.pack('<ii', 4, 4))))]))
put('cellblock', 'huge', b'\x03' + block(1 << 20, 1 << 24, False, []))

# Formulas: one line per cell of column B.
formulas = {
    'sum': '=SUM(A1:A7)*2',
    'text': '=CONCATENATE(A2;"-";LEFT("abc";2))',
    'refs': '=$A$1+A3^2-R1C2',
    'nested': '=IF(AND(A1>1;NOT(A3>0));ROUND(SQRT(ABS(A3));2);"no")',
    'lookup': '=MATCH(1.5;A1:A7;0)+INDEX(A1:A7;2)',
    'broken': '=SUM(A1:;"unclosed',
    'deep': '=' + '(' * 300 + '1' + ')' * 300,
    'letters': '=ZZZZZZZZZZZZZZ',
    'substitute-chain': 'x' * 40 + '\n=SUBSTITUTE(B1;"x";B1)\n=SUBSTITUTE(B2;"x";B2)\n=SUBSTITUTE(B3;"x";B3)',
    'concatenate-chain': 'abcdefghijklmnop\n' + '\n'.join('=CONCATENATE(B%d;B%d;B%d;B%d)' % ((i,) * 4) for i in range(1, 8)),
}
for name, text in formulas.items():
    put('formula', name, text.encode())
