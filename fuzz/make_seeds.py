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


# ---- readers of untrusted files ----
import io
import zipfile


def package(parts, stored=False):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, 'w', zipfile.ZIP_STORED if stored else zipfile.ZIP_DEFLATED) as z:
        for name, data in parts:
            z.writestr(name, data)
    return buf.getvalue()


MAIN = b'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
RELS = b'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
sheet = (b'<worksheet xmlns="' + MAIN + b'"><sheetViews><sheetView><selection activeCell="B2"/></sheetView></sheetViews>'
         b'<sheetData><row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1"><v>1.5</v></c><c r="C1" t="b"><v>1</v></c>'
         b'<c r="D1" t="e"><f>1/0</f><v>#DIV/0!</v></c></row><row r="2"><c r="A2" t="inlineStr"><is><t>=1+1</t></is></c>'
         b'<c r="B2" s="1"><v>45000.5</v></c><c r="C2" t="d"><v>2024-02-29T12:00:00</v></c><c r="D2" t="str"><f>A1</f>'
         b'<v>a_x000D_b</v></c></row><row r="1048576"><c r="AB1048576"><v>9.99e+308</v></c></row></sheetData></worksheet>')
shared = b'<sst xmlns="' + MAIN + b'"><si><t>first</t></si><si><r><t>rich</t></r><rPh><t>x</t></rPh></si></sst>'
put('xlsx', 'wrapped', b'\x00' + sheet + b'\x00' + shared)
put('xlsx', 'wrapped-repeat', b'\x00' + b'<worksheet xmlns="' + MAIN + b'"><sheetData>' + b'<row><c><v>1</v></c></row>' * 20
    + b'</sheetData></worksheet>')
workbook = (b'<workbook xmlns="' + MAIN + b'" xmlns:r="' + RELS + b'"><bookViews><workbookView activeTab="1"/></bookViews>'
            b'<sheets><sheet name="One" sheetId="1" r:id="rId1"/><sheet name="Two" sheetId="2" r:id="rId2"/></sheets></workbook>')
wbrels = (b'<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
          b'<Relationship Id="rId1" Type="' + RELS + b'/worksheet" Target="worksheets/sheet1.xml"/>'
          b'<Relationship Id="rId2" Type="' + RELS + b'/worksheet" Target="/xl/worksheets/../worksheets/sheet2.xml"/>'
          b'<Relationship Id="rId3" Type="' + RELS + b'/sharedStrings" Target="sharedStrings.xml"/></Relationships>')
rootrels = (b'<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            b'<Relationship Id="r" Type="' + RELS + b'/officeDocument" Target="xl/workbook.xml"/></Relationships>')
xlsx_parts = [('_rels/.rels', rootrels), ('xl/workbook.xml', workbook), ('xl/_rels/workbook.xml.rels', wbrels),
              ('xl/worksheets/sheet1.xml', sheet), ('xl/worksheets/sheet2.xml', sheet), ('xl/sharedStrings.xml', shared)]
put('xlsx', 'package', b'\x01' + package(xlsx_parts))
put('xlsx', 'package-stored', b'\x01' + package(xlsx_parts, stored=True))

ODF = (b'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
       b'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
       b'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
       b'xmlns:calcext="urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0"')
content = (b'<office:document-content ' + ODF + b'><office:body><office:spreadsheet><table:table table:name="T">'
           b'<table:table-row><table:table-cell office:value-type="float" office:value="1.5"/>'
           b'<table:table-cell office:value-type="string"><text:p>a<text:s text:c="3"/>b<text:tab/><text:span>c</text:span></text:p>'
           b'<text:p>second</text:p></table:table-cell><table:table-cell table:number-columns-repeated="2" '
           b'office:value-type="boolean" office:boolean-value="true"/></table:table-row>'
           b'<table:table-row table:number-rows-repeated="3"><table:table-cell office:value-type="date" '
           b'office:date-value="2024-02-29T10:00:00"/><table:table-cell office:value-type="time" office:time-value="PT13H45M30S"/>'
           b'<table:table-cell table:formula="of:=1/0" office:value-type="string" calcext:value-type="error"><text:p>#DIV/0!</text:p>'
           b'</table:table-cell></table:table-row><table:table-row table:number-rows-repeated="1048570">'
           b'<table:table-cell table:number-columns-repeated="16384"/></table:table-row>'
           b'</table:table><table:table table:name="U"/></office:spreadsheet></office:body></office:document-content>')
settings = (b'<office:document-settings xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
            b'xmlns:config="urn:oasis:names:tc:opendocument:xmlns:config:1.0"><config:config-item config:name="ActiveTable">'
            b'U</config:config-item></office:document-settings>')
put('ods', 'wrapped', b'\x00' + content + b'\x00' + settings)
put('ods', 'package', b'\x01' + package([('mimetype', b'application/vnd.oasis.opendocument.spreadsheet'),
                                         ('content.xml', content), ('settings.xml', settings)]))

with open(os.path.join(HERE, '..', 'tests', 'data', 'xls', 'results.xls'), 'rb') as f:
    put('xls', 'results', f.read())
with open(os.path.join(HERE, '..', 'tests', 'data', 'xls', 'damaged.xls'), 'rb') as f:
    put('xls', 'damaged', f.read())

put('xmlsheet', 'records', b'\x00<list><row a="1" b="2"><x>one</x><y/><z>""</z></row><row><x>two</x>text</row></list>')
put('xmlsheet', 'levels', b'\x03<l><r><g><a>1</a><b>2</b></g><g><a>3</a></g></r><r k="v"/></l>')
put('xmlsheet', 'declarations', b'\x00<?xml version="1.0"?><!DOCTYPE l [<!ENTITY e "x">]><!-- c --><l><r><![CDATA[<a>]]>&e;&amp;</r></l>')

put('fixedwidth', 'columns', b'\x03\x01\x05\x0a' + b'abcd efgh ijkl\r\n1   2    3\nlonger line than the fields\r\n')
put('fixedwidth', 'unicode', b'\x52\x03\x01' + b'\xef\xbb\xbfGr\xc3\xb6\xc3\x9fe \xe2\x88\x91\n')

put('clipboard', 'text', b'\x00a\tb\tc\r\nd\t"e\r\nf"\tg\r\n')
put('clipboard', 'rich', b'\x01{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}'
    b'\\f0\\fs20 plain \\b bold\\b0 \\cf1 red\\par \\u8721? sum \\\'e9\\tab x}')

odt = (b'<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
       b'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
       b'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"><office:body><office:text>'
       b'<text:p>first</text:p><text:p>at <text:bookmark text:name="b"/> mark</text:p><text:p>last</text:p>'
       b'</office:text></office:body></office:document-content>')
docx = (b'<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>'
        b'<w:p><w:r><w:t>first</w:t></w:r></w:p><w:p><w:bookmarkStart w:id="0" w:name="b"/><w:r><w:t>mark</w:t></w:r>'
        b'<w:bookmarkEnd w:id="0"/></w:p><w:sectPr/></w:body></w:document>')
put('document', 'odt', b'\x00' + odt)
put('document', 'docx', b'\x02' + docx)
put('document', 'odt-start', b'\x04' + odt)

put('printsettings', 'settings', b'[Print]\r\nOrientation=1\r\nFitToPage=2\r\nLeftSize=100\r\nTitle=1\r\n'
    b'TitleLines=Report\\nsecond \\\\ line\\n\r\nPageNr=4\r\nFontName=Arial\r\nFontSize=12\r\nBorders=3\r\n'
    b'RepeatFixedRows=Y\r\nColumnSpacing=-5\r\n')
put('printsettings', 'odd', b'\xef\xbb\xbf; comment\n[print]\nFontSize=99999999999\nFitToPage=77\n[Print\nx\n')

put('headerfooter', 'pages', b'<html><head><title>t</title></head><body><h1>Header</h1>\x00<p>footer</p></body></html>\r\n')
put('headerfooter', 'utf16', b'\xff\xfe' + '<p>\u00e9</p>\r\n'.encode('utf-16-le'))
