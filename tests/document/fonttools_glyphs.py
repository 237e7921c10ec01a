"""Dumps what fontTools decodes of a font's glyphs and metrics, as the independent
oracle of the glyph reader tests.

usage: fonttools_glyphs.py FONT OUT_PREFIX   (writes OUT_PREFIX.<member> for each member)

Each file, little-endian: numGlyphs (u32), hasVertical (u16); per glyph: numberOfContours
(i16; -32768 when fontTools could not decode it), xMin (i16); a simple glyph then has
its endPtsOfContours (u16 each), the points' x and y (i16 pairs) and their flags (u8); a
composite has its component count (u16) and per component glyph index (u16), dx, dy
(i16) and the 2x2 transform xx, xy, yx, yy as F2Dot14 (i16). Then per glyph advance
width and lsb, and with hasVertical advance height and tsb (i32 each).
"""
import logging
import struct
import sys
from array import array

from fontTools.ttLib import TTCollection, TTFont


def component_word_flags(raw):
    """Whether each component of a composite glyph's raw data has word arguments: fontTools
    clears that flag bit once it has decoded the component."""
    words, pos, more = [], 10, True
    while more and pos + 4 <= len(raw):
        flags = struct.unpack('>H', raw[pos:pos + 2])[0]
        words.append(bool(flags & 0x0001))
        pos += 4 + (4 if flags & 0x0001 else 2)
        pos += 2 if flags & 0x0008 else 4 if flags & 0x0040 else 8 if flags & 0x0080 else 0
        more = bool(flags & 0x0020)
    return words


def raw_glyph(font, name):
    offsets = font['loca']
    index = font.getGlyphID(name)
    return font.reader['glyf'][offsets[index]:offsets[index + 1]]


def glyph_record(font, glyf, name):
    out = bytearray()
    try:
        g = glyf[name]
        contours = g.numberOfContours
    except Exception:
        return struct.pack('<hh', -32768, 0)
    out += struct.pack('<hh', contours, getattr(g, 'xMin', 0) if contours else 0)
    if contours > 0:
        out += array('H', g.endPtsOfContours).tobytes()
        out += array('h', map(int, g.coordinates._a)).tobytes()
        out += bytes(g.flags)
    elif contours < 0:
        out += struct.pack('<H', len(g.components))
        words = component_word_flags(raw_glyph(font, name))
        for i, c in enumerate(g.components):
            if hasattr(c, 'firstPt'):     # point matching: the numbers serve as offsets
                # fontTools reads them unsigned; they are read as signed words or bytes.
                bits = 16 if words[i] else 8
                dx, dy = [(v ^ (1 << (bits - 1))) - (1 << (bits - 1)) for v in (c.firstPt, c.secondPt)]
            else:
                dx, dy = c.x, c.y
            t = getattr(c, 'transform', [[1, 0], [0, 1]])
            f2 = [round(v * 16384) for v in (t[0][0], t[0][1], t[1][0], t[1][1])]
            out += struct.pack('<Hhhhhhh', font.getGlyphID(c.glyphName), dx, dy, *f2)
    return bytes(out)


def main():
    logging.getLogger('fontTools').setLevel(logging.ERROR)
    path, prefix = sys.argv[1], sys.argv[2]
    members = len(TTCollection(path).fonts) if path.endswith('.ttc') else 1
    decoded = {}    # members of a collection may share one glyf and loca
    for member in range(members):
        font = TTFont(path, fontNumber=member, lazy=True)
        tables = font.reader.tables
        key = (tables['glyf'].offset, tables['loca'].offset)
        order = font.getGlyphOrder()
        if key not in decoded:
            glyf = font['glyf']
            decoded[key] = b''.join(glyph_record(font, glyf, name) for name in order)
        hmtx = font['hmtx'].metrics
        vmtx = font['vmtx'].metrics if 'vmtx' in tables and 'vhea' in tables else None
        metrics = array('i')
        for name in order:
            metrics.extend(hmtx[name])
            if vmtx is not None:
                metrics.extend(vmtx[name])
        with open('%s.%d' % (prefix, member), 'wb') as out:
            out.write(struct.pack('<IH', len(order), vmtx is not None))
            out.write(decoded[key])
            out.write(metrics.tobytes())


main()
