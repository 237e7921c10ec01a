/* The libpotrace side of the trace benchmark, built by bench/trace-bench.sh apart from
 * Kalmio. Reads bitmaps from stdin ("P w h\n", then h rows of (w + 7) / 8 bytes, the
 * bottom row first, the leftmost pixel in each byte's high bit, 1 for ink), traces each with potrace's defaults and writes its outline as
 * quadratic contours in pixel units (y up): "B seconds contours", then per contour
 * "C points" and one "x y on" line per point. Cubics become quadratics within TOLERANCE
 * pixels; only potrace_trace itself is timed. */
#include <potracelib.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#define TOLERANCE 0.25

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

typedef struct { double x, y; } pt;
typedef struct { pt *p; int *on; int n, cap; } contour;

static void add(contour *c, double x, double y, int on)
{
    if (c->n == c->cap) {
        c->cap = c->cap ? 2 * c->cap : 64;
        c->p = realloc(c->p, sizeof(pt) * (size_t)c->cap);
        c->on = realloc(c->on, sizeof(int) * (size_t)c->cap);
    }
    c->p[c->n].x = x;
    c->p[c->n].y = y;
    c->on[c->n++] = on;
}

static pt lerp(pt a, pt b, double t) { pt r = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; return r; }

/* The cubic p0..p3 as n quadratics, n the fewest whose error bound stays within TOLERANCE. */
static void cubic_to_quads(contour *c, pt p0, pt p1, pt p2, pt p3)
{
    double dx = p3.x - 3 * p2.x + 3 * p1.x - p0.x, dy = p3.y - 3 * p2.y + 3 * p1.y - p0.y;
    double err = sqrt(3.0) / 36.0 * sqrt(dx * dx + dy * dy);
    int n = err <= TOLERANCE ? 1 : (int)ceil(cbrt(err / TOLERANCE));
    for (int k = 0; k < n; ++k) {
        double t0 = (double)k / n, t1 = (double)(k + 1) / n;
        /* The piece [t0, t1]: cut off the part before t0, then the part after t1. */
        pt a = lerp(p0, p1, t0), b = lerp(p1, p2, t0), cc = lerp(p2, p3, t0);
        pt d = lerp(a, b, t0), e = lerp(b, cc, t0), s0 = lerp(d, e, t0);
        pt q1 = e, q2 = cc, q3 = p3;
        double u = t0 < 1 ? (t1 - t0) / (1 - t0) : 1;
        pt f = lerp(s0, q1, u), g = lerp(q1, q2, u), h = lerp(q2, q3, u);
        pt i = lerp(f, g, u), j = lerp(g, h, u), s3 = lerp(i, j, u);
        pt c1 = f, c2 = i;
        add(c, (3 * (c1.x + c2.x) - (s0.x + s3.x)) / 4, (3 * (c1.y + c2.y) - (s0.y + s3.y)) / 4, 0);
        add(c, s3.x, s3.y, 1);
    }
}

int main(void)
{
    potrace_param_t *param = potrace_param_default();
    int w, h;
    contour c = {0};
    while (scanf("P %d %d", &w, &h) == 2) {
        potrace_bitmap_t bm;
        const int bits = (int)(8 * sizeof(potrace_word));
        bm.w = w;
        bm.h = h;
        bm.dy = (w + bits - 1) / bits;
        bm.map = calloc((size_t)bm.dy * (size_t)h, sizeof(potrace_word));
        const size_t rowBytes = ((size_t)w + 7) / 8;
        unsigned char *row = malloc(rowBytes);
        if (getchar() != '\n')
            return 1;
        for (int y = 0; y < h; ++y) {
            if (fread(row, 1, rowBytes, stdin) != rowBytes)
                return 1;
            for (int x = 0; x < w; ++x)
                if (row[x / 8] & (0x80 >> (x % 8)))
                    bm.map[(size_t)y * (size_t)bm.dy + (size_t)(x / bits)] |= (potrace_word)1 << (bits - 1 - x % bits);
        }
        free(row);
        double start = now();
        potrace_state_t *st = potrace_trace(param, &bm);
        double seconds = now() - start;
        if (!st || st->status != POTRACE_STATUS_OK)
            return 1;
        int contours = 0;
        for (potrace_path_t *p = st->plist; p; p = p->next)
            ++contours;
        printf("B %.9f %d\n", seconds, contours);
        for (potrace_path_t *p = st->plist; p; p = p->next) {
            potrace_curve_t *cv = &p->curve;
            c.n = 0;
            pt prev = {cv->c[cv->n - 1][2].x, cv->c[cv->n - 1][2].y};
            for (int i = 0; i < cv->n; ++i) {
                pt c0 = {cv->c[i][0].x, cv->c[i][0].y}, c1 = {cv->c[i][1].x, cv->c[i][1].y};
                pt c2 = {cv->c[i][2].x, cv->c[i][2].y};
                if (cv->tag[i] == POTRACE_CORNER) {
                    add(&c, c1.x, c1.y, 1);
                    add(&c, c2.x, c2.y, 1);
                } else {
                    cubic_to_quads(&c, prev, c0, c1, c2);
                }
                prev = c2;
            }
            printf("C %d\n", c.n);
            for (int i = 0; i < c.n; ++i)
                printf("%.4f %.4f %d\n", c.p[i].x, c.p[i].y, c.on[i]);
        }
        potrace_state_free(st);
        free(bm.map);
    }
    potrace_param_free(param);
    return 0;
}
