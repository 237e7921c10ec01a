"""Benchmark peer: FontForge's removeOverlap on the outlines of a glyph file.

Usage: python3 fontforge_remove_overlap.py IN OUT [ROUNDS]
IN and OUT hold one glyph after another: a line "G <point count>", then one line
"x y flags" per point (flags as the outline points carry them: 1 on-curve, 0x100 contour
start, 0x200 contour end). Makes ROUNDS passes over all glyphs (5 unless given) and prints
the processor time spent in removeOverlap per glyph in the best and in the median pass.
"""
import sys
import time

import fontforge


def read_glyphs(path):
    glyphs = []
    with open(path) as f:
        lines = f.read().split("\n")
    i = 0
    while i < len(lines):
        if not lines[i].startswith("G "):
            i += 1
            continue
        n = int(lines[i].split()[1])
        contours, cur = [], []
        for line in lines[i + 1 : i + 1 + n]:
            x, y, flags = (int(v) for v in line.split())
            cur.append((x, y, flags & 1))
            if flags & 0x200:
                contours.append(cur)
                cur = []
        glyphs.append(contours)
        i += 1 + n
    return glyphs


def layer_of(contours):
    layer = fontforge.layer()
    layer.is_quadratic = True
    for points in contours:
        c = fontforge.contour()
        c.is_quadratic = True
        for x, y, on in points:
            c += fontforge.point(x, y, bool(on))
        c.closed = True
        layer += c
    return layer


def write_layer(out, layer):
    result = []
    for c in layer:
        pts = [(round(p.x), round(p.y), 1 if p.on_curve else 0) for p in c]
        if not pts:
            continue
        # Our outlines start each contour on-curve.
        first = next((k for k, p in enumerate(pts) if p[2]), None)
        if first is None:
            continue
        pts = pts[first:] + pts[:first]
        for k, (x, y, on) in enumerate(pts):
            flags = on | (0x100 if k == 0 else 0) | (0x200 if k == len(pts) - 1 else 0)
            result.append((x, y, flags))
    out.write("G %d\n" % len(result))
    out.write("".join("%d %d %d\n" % p for p in result))


def main():
    glyphs = read_glyphs(sys.argv[1])
    rounds = max(1, int(sys.argv[3]) if len(sys.argv) > 3 else 5)
    times = []
    for r in range(rounds):
        total = 0.0
        layers = []
        for contours in glyphs:
            layer = layer_of(contours)
            start = time.process_time()
            layer.removeOverlap()
            total += time.process_time() - start
            layers.append(layer)
        times.append(total * 1000 / max(1, len(glyphs)))
    with open(sys.argv[2], "w") as out:
        for layer in layers:
            write_layer(out, layer)
    times.sort()
    print("%.4f %.4f" % (times[0], times[len(times) // 2]))


main()
