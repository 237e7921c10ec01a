// Benchmark peer: Skia's path ops (pathkit-wasm) simplify on the outlines of a glyph file.
// Usage: node skia_simplify.js IN OUT NODE_MODULES
// The file format is that of fontforge_remove_overlap.py. Prints ms per glyph spent in
// simplify. Conics and cubics of the result are written as 8 straight pieces each.
const fs = require('fs');
const path = require('path');
const [input, output, modules] = process.argv.slice(2);
const PathKitInit = require(path.join(modules, 'pathkit-wasm/bin/pathkit.js'));

function readGlyphs(file) {
  const lines = fs.readFileSync(file, 'utf8').split('\n');
  const glyphs = [];
  for (let i = 0; i < lines.length;) {
    if (!lines[i].startsWith('G ')) { ++i; continue; }
    const n = parseInt(lines[i].split(' ')[1]);
    const contours = [];
    let cur = [];
    for (let k = 1; k <= n; ++k) {
      const [x, y, f] = lines[i + k].split(' ').map(Number);
      cur.push([x, y, f & 1]);
      if (f & 0x200) { contours.push(cur); cur = []; }
    }
    glyphs.push(contours);
    i += n + 1;
  }
  return glyphs;
}

function addContour(p, pts) {
  const n = pts.length;
  p.moveTo(pts[0][0], pts[0][1]);
  let k = 1;
  while (k <= n) {
    const q = pts[k % n];
    if (q[2]) { p.lineTo(q[0], q[1]); ++k; continue; }
    const r = pts[(k + 1) % n];
    if (r[2]) { p.quadTo(q[0], q[1], r[0], r[1]); k += 2; }
    else { p.quadTo(q[0], q[1], (q[0] + r[0]) / 2, (q[1] + r[1]) / 2); k += 1; }
  }
  p.close();
}

// Hand the module its binary: under node it would otherwise try to fetch a file path.
const wasmBinary = fs.readFileSync(path.join(modules, 'pathkit-wasm/bin/pathkit.wasm'));
PathKitInit({ wasmBinary }).then((PK) => {
  const glyphs = readGlyphs(input);
  let total = 0n;
  const out = [];
  for (const contours of glyphs) {
    const p = PK.NewPath();
    p.setFillType(PK.FillType.WINDING);
    for (const c of contours) addContour(p, c);
    const start = process.hrtime.bigint();
    p.simplify();
    total += process.hrtime.bigint() - start;
    const cmds = p.toCmds();
    p.delete();
    const result = [];
    let cur = [];
    let last = [0, 0];
    const flush = () => {
      if (cur.length > 1 && cur[cur.length - 1][2] &&
          cur[cur.length - 1][0] === cur[0][0] && cur[cur.length - 1][1] === cur[0][1]) cur.pop();
      if (cur.length >= 3) {
        cur[0][3] |= 0x100;
        cur[cur.length - 1][3] |= 0x200;
        result.push(...cur);
      }
      cur = [];
    };
    const on = (x, y) => cur.push([Math.round(x), Math.round(y), 1, 1]);
    const off = (x, y) => cur.push([Math.round(x), Math.round(y), 0, 0]);
    for (const c of cmds) {
      switch (c[0]) {
        case PK.MOVE_VERB: flush(); on(c[1], c[2]); last = [c[1], c[2]]; break;
        case PK.LINE_VERB: on(c[1], c[2]); last = [c[1], c[2]]; break;
        case PK.QUAD_VERB: off(c[1], c[2]); on(c[3], c[4]); last = [c[3], c[4]]; break;
        case PK.CONIC_VERB: {
          const [x1, y1, x2, y2, w] = c.slice(1);
          for (let i = 1; i <= 8; ++i) {
            const t = i / 8, a = (1 - t) * (1 - t), b = 2 * t * (1 - t) * w, d = t * t;
            const s = a + b + d;
            on((a * last[0] + b * x1 + d * x2) / s, (a * last[1] + b * y1 + d * y2) / s);
          }
          last = [x2, y2];
          break;
        }
        case PK.CUBIC_VERB: {
          const [x1, y1, x2, y2, x3, y3] = c.slice(1);
          for (let i = 1; i <= 8; ++i) {
            const t = i / 8, u = 1 - t;
            on(u * u * u * last[0] + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t * t * t * x3,
               u * u * u * last[1] + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y3);
          }
          last = [x3, y3];
          break;
        }
        case PK.CLOSE_VERB: flush(); break;
      }
    }
    flush();
    out.push('G ' + result.length + '\n' + result.map((q) => q[0] + ' ' + q[1] + ' ' + q[3]).join('\n') +
             (result.length ? '\n' : ''));
  }
  fs.writeFileSync(output, out.join(''));
  console.log((Number(total) / 1e6 / Math.max(1, glyphs.length)).toFixed(4));
});
