// Benchmark peer: Skia's path ops (pathkit-wasm) simplify on the outlines of a glyph file.
// Usage: node skia_simplify.js IN OUT NODE_MODULES [ROUNDS]
// The file format is that of fontforge_remove_overlap.py. Makes ROUNDS passes over all
// glyphs (5 unless given) and prints four figures: ms of this thread's processor time per
// glyph spent in simplify in the best and in the median pass, then the same two for turning
// its result into a TrueType outline.
//
// Simplify's result is meant for even-odd fill (the path says so), and its contours may run
// either way. TrueType fills nonzero, so each contour is turned, where needed, to run
// clockwise around filled area (y up), as font tools do after Skia's simplify; that changes
// nothing for even-odd fill. Conics and cubics of the result (simplify of quadratic input
// makes none here) are written as straight pieces no more than a tenth of a unit off.
const fs = require('fs');
const path = require('path');
const [input, output, modules, roundsArg] = process.argv.slice(2);
const rounds = Math.max(1, parseInt(roundsArg || '5') || 1);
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

// Enough straight pieces for a curve whose control polygon is `hull` long.
const piecesFor = (hull) => Math.max(1, Math.min(64, Math.ceil(Math.sqrt(hull / 0.4))));
const dist = (a, b) => Math.hypot(b[0] - a[0], b[1] - a[1]);

// The contours of a result as lists of points [x, y, onCurve] (unrounded), each with its
// polyline (curves flattened) for the fill tests.
function contoursOf(PK, cmds) {
  const contours = [];
  let cur = null;
  let last = [0, 0];
  const flush = () => {
    if (cur && cur.points.length >= 3) contours.push(cur);
    cur = null;
  };
  const start = (x, y) => { cur = { points: [[x, y, true]], line: [[x, y]] }; };
  const on = (x, y) => { cur.points.push([x, y, true]); cur.line.push([x, y]); };
  for (const c of cmds) {
    switch (c[0]) {
      case PK.MOVE_VERB: flush(); start(c[1], c[2]); last = [c[1], c[2]]; break;
      case PK.LINE_VERB: on(c[1], c[2]); last = [c[1], c[2]]; break;
      case PK.QUAD_VERB: {
        const [x1, y1, x2, y2] = c.slice(1);
        const n = piecesFor(dist(last, [x1, y1]) + dist([x1, y1], [x2, y2]));
        for (let i = 1; i < n; ++i) {
          const t = i / n, u = 1 - t;
          cur.line.push([u * u * last[0] + 2 * u * t * x1 + t * t * x2,
                         u * u * last[1] + 2 * u * t * y1 + t * t * y2]);
        }
        cur.points.push([x1, y1, false]);
        on(x2, y2);
        last = [x2, y2];
        break;
      }
      case PK.CONIC_VERB: {
        const [x1, y1, x2, y2, w] = c.slice(1);
        const n = piecesFor(dist(last, [x1, y1]) + dist([x1, y1], [x2, y2]));
        for (let i = 1; i <= n; ++i) {
          const t = i / n, a = (1 - t) * (1 - t), b = 2 * t * (1 - t) * w, d = t * t;
          const s = a + b + d;
          on((a * last[0] + b * x1 + d * x2) / s, (a * last[1] + b * y1 + d * y2) / s);
        }
        last = [x2, y2];
        break;
      }
      case PK.CUBIC_VERB: {
        const [x1, y1, x2, y2, x3, y3] = c.slice(1);
        const n = piecesFor(dist(last, [x1, y1]) + dist([x1, y1], [x2, y2]) +
                            dist([x2, y2], [x3, y3]));
        for (let i = 1; i <= n; ++i) {
          const t = i / n, u = 1 - t;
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
  return contours;
}

// Crossings of a ray from p towards -x with every polyline, counted even-odd.
function filledEvenOdd(contours, p) {
  let inside = false;
  for (const c of contours) {
    const line = c.line;
    for (let i = 0, n = line.length; i < n; ++i) {
      const a = line[i], b = line[(i + 1) % n];
      if ((a[1] <= p[1]) !== (b[1] <= p[1]) &&
          a[0] + (p[1] - a[1]) * (b[0] - a[0]) / (b[1] - a[1]) < p[0])
        inside = !inside;
    }
  }
  return inside;
}

// Turns every contour that has the filled area on its left (y up) so that it runs clockwise
// around filled area: the side of its longest piece is tested just off its middle.
function orientForNonzero(contours) {
  for (const c of contours) {
    const line = c.line;
    let best = -1, longest = 0;
    for (let i = 0, n = line.length; i < n; ++i) {
      const d = dist(line[i], line[(i + 1) % n]);
      if (d > longest) { longest = d; best = i; }
    }
    if (best < 0) continue;
    const a = line[best], b = line[(best + 1) % line.length];
    const off = Math.min(0.01, longest / 8) / longest;
    const right = [(a[0] + b[0]) / 2 + (b[1] - a[1]) * off, (a[1] + b[1]) / 2 - (b[0] - a[0]) * off];
    if (!filledEvenOdd(contours, right)) {
      const [first, ...rest] = c.points;
      c.points = [first, ...rest.reverse()];
    }
  }
}

// The TrueType points of the contours: rounded, each starting on-curve, a last on-curve
// point equal to the first left out.
function outlineOf(contours) {
  const result = [];
  for (const c of contours) {
    const pts = c.points.map(([x, y, on]) => [Math.round(x), Math.round(y), on ? 1 : 0]);
    const tail = pts[pts.length - 1];
    if (tail[2] && tail[0] === pts[0][0] && tail[1] === pts[0][1]) pts.pop();
    if (pts.length < 3) continue;
    pts[0][2] |= 0x100;
    pts[pts.length - 1][2] |= 0x200;
    result.push(...pts);
  }
  return result;
}

// Processor time of this thread alone, in microseconds. process.cpuUsage() would also count
// V8's helper threads (garbage collection, compiling the module in the background), which
// is the runtime's work rather than Skia's. The kernel's count may lag by a scheduler tick,
// so it is read around a whole pass, never around one glyph.
const threadMicroseconds = () =>
  Number(fs.readFileSync('/proc/thread-self/schedstat', 'utf8').split(' ')[0]) / 1e3;

// Hand the module its binary: under node it would otherwise try to fetch a file path.
const wasmBinary = fs.readFileSync(path.join(modules, 'pathkit-wasm/bin/pathkit.wasm'));
PathKitInit({ wasmBinary }).then((PK) => {
  const glyphs = readGlyphs(input);
  const perGlyph = (us) => us / 1e3 / Math.max(1, glyphs.length);
  const simplifyTimes = [], convertTimes = [];
  let out = [];
  for (let round = 0; round < rounds; ++round) {
    const paths = glyphs.map((contours) => {
      const p = PK.NewPath();
      p.setFillType(PK.FillType.WINDING);
      for (const c of contours) addContour(p, c);
      return p;
    });
    const start = threadMicroseconds();
    for (const p of paths) p.simplify();
    const simplified = threadMicroseconds();
    const outlines = paths.map((p) => {
      const evenOdd = p.getFillType() === PK.FillType.EVENODD;
      const result = contoursOf(PK, p.toCmds());
      if (evenOdd) orientForNonzero(result);
      return outlineOf(result);
    });
    const converted = threadMicroseconds();
    for (const p of paths) p.delete();
    out = outlines.map((points) => 'G ' + points.length + '\n' +
      points.map((q) => q.join(' ')).join('\n') + (points.length ? '\n' : ''));
    simplifyTimes.push(perGlyph(simplified - start));
    convertTimes.push(perGlyph(converted - simplified));
  }
  fs.writeFileSync(output, out.join(''));
  const bestAndMedian = (t) => {
    t.sort((a, b) => a - b);
    return t[0].toFixed(4) + ' ' + t[Math.floor(t.length / 2)].toFixed(4);
  };
  console.log(bestAndMedian(simplifyTimes) + ' ' + bestAndMedian(convertTimes));
});
