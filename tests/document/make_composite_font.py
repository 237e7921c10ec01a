"""Writes a small TrueType font whose composite glyphs use every kind of component
argument and transform: offsets as bytes and as words (negative ones too), point-matched
arguments as bytes and as words (from 32768 up), one scale, an x and y scale and a 2x2.

usage: make_composite_font.py OUT.ttf
"""
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphComponent


def simple(points):
    pen = TTGlyphPen(None)
    pen.moveTo(points[0])
    for p in points[1:]:
        pen.lineTo(p)
    pen.closePath()
    return pen.glyph()


def component(name, offset=(0, 0), matched=None, transform=None):
    c = GlyphComponent()
    c.glyphName = name
    c.flags = 0
    if matched:
        c.firstPt, c.secondPt = matched     # written as bytes when both fit, else as words
    else:
        c.x, c.y = offset
    if transform:
        c.transform = transform
    return c


def composite(*components):
    g = Glyph()
    g.numberOfContours = -1
    g.components = list(components)
    g.xMin, g.yMin, g.xMax, g.yMax = 0, 0, 1000, 1000   # bounds are not recomputed
    return g


def main():
    glyphs = {
        '.notdef': Glyph(),
        'box': simple([(100, 0), (100, 700), (600, 700), (600, 0)]),
        'tri': simple([(0, 0), (300, 600), (600, 0)]),
        'offsets': composite(component('box', (20, -30)), component('tri', (-1000, 700))),
        'scaled': composite(component('box', (100, 50), transform=[[0.5, 0], [0, 0.5]])),
        'xyscale': composite(component('tri', (0, 10), transform=[[0.75, 0], [0, 1.25]])),
        'twobytwo': composite(component('box', (-40, 300), transform=[[0.875, 0.25], [-0.5, 1.125]])),
        'matchedbytes': composite(component('box'), component('tri', matched=(200, 3))),
        'matchedwords': composite(component('box'), component('tri', matched=(300, 40000))),
    }
    order = list(glyphs)
    builder = FontBuilder(1024, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap({0x41 + i: name for i, name in enumerate(order[1:])})
    builder.setupGlyf(glyphs, calcGlyphBounds=False)
    for name in ('box', 'tri'):
        glyphs[name].recalcBounds(builder.font['glyf'])
    builder.setupHorizontalMetrics({name: (1000, getattr(glyphs[name], 'xMin', 0)) for name in order})
    builder.setupHorizontalHeader(ascent=880, descent=-144)
    builder.setupNameTable({'familyName': 'Composites', 'styleName': 'Regular'})
    builder.setupOS2(usWinAscent=880, usWinDescent=144)
    builder.setupPost()
    # Point-matched components cannot be placed by fontTools: nothing is recomputed.
    builder.font.recalcBBoxes = False
    builder.font.save(sys.argv[1])


main()
