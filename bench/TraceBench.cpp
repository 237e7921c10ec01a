// Tracing a picture into fitted contours, beside libpotrace on the same pictures: about
// 100 characters of IPA Gothic and DejaVu Sans rendered one-bit with FreeType at 16 to
// 1024 pixels, and a 1200 x 1200 field of 90,000 small blobs. Per size it prints the
// time per picture, the points of the outlines (potrace's cubics as quadratics within
// 0.25 pixel) and the pixels whose nonzero fill at the pixel's centre differs from the
// picture. Kalmio's outline runs through the boundary pixels' lower-left corners, so
// its shapes lose one pixel on their right and top edges by construction; "diff½" takes
// its points as pixel centres instead. The last line is "ratio R", R being Kalmio's time
// over potrace's on the whole set.
//
//   build/bench/trace_bench <potrace_peer>     (bench/trace-bench.sh builds and runs it)
#include "bitmap/FontBitmapDoc.h"
#include "document/ByteFile.h"
#include "support/BmpFile.h"
#include "support/RecordingHost.h"
#include "support/SilentBitmapImportSite.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// A one-bit picture, bottom row first, ink true.
struct Picture {
    int width = 0;
    int height = 0;
    // Row-major with row 0 at the bottom: in a picture 5 wide, (3, 2) is element 2 * 5 + 3 = 13.
    // The vector must hold width * height entries, and At checks no bounds, so callers keep x and
    // y inside the picture.
    std::vector<bool> ink;
    bool At(int x, int y) const { return ink[size_t(y) * size_t(width) + size_t(x)]; }
};

// A contour's vertex in pixel units. With on false it is the control point of a quadratic, and two
// such points in a row imply an on-curve point halfway between them.
struct OutlinePoint {
    double x, y;
    bool on;
};
using Outline = std::vector<std::vector<OutlinePoint>>;

// The pixels whose centre the outline's nonzero fill gets wrong.
long CountDifferences(const Picture &picture, const Outline &outline, double shift)
{
    // One list per pixel row: the x where an edge crosses the height of the pixel centres, with +1
    // for an upward edge and -1 for a downward one. The whole outline is collected first, so that
    // the count below sweeps each row once.
    std::vector<std::vector<std::pair<double, int>>> rows(size_t(picture.height));
    auto line = [&](double x0, double y0, double x1, double y1) {
        // A level edge changes no winding along a row, and the crossing formula would divide by
        // zero.
        if (y0 == y1)
            return;
        const int dir = y1 > y0 ? 1 : -1;
        const double lo = std::min(y0, y1), hi = std::max(y0, y1);
        // A row counts when lo <= r + 0.5 < hi, so where two rising edges meet exactly on a row
        // centre only one of them counts. An edge from y 1 to 3 crosses rows 1 and 2. Rows outside
        // the picture are dropped.
        for (int r = std::max(0, int(std::ceil(lo - 0.5))); r < picture.height && r + 0.5 < hi; ++r) {
            const double yc = r + 0.5;
            if (yc < lo)
                continue;
            rows[size_t(r)].emplace_back(x0 + (yc - y0) * (x1 - x0) / (y1 - y0), dir);
        }
    };
    for (const std::vector<OutlinePoint> &c : outline) {
        if (c.size() < 2)
            continue;
        // Start on an on-curve point (or between two control points), then walk around.
        size_t first = 0;
        while (first < c.size() && !c[first].on)
            ++first;
        std::vector<OutlinePoint> pts;
        for (size_t k = 0; k < c.size(); ++k) {
            OutlinePoint p = c[(first + k) % c.size()];
            p.x += shift;
            p.y += shift;
            pts.push_back(p);
        }
        if (first == c.size())
            pts.insert(pts.begin(), {(pts[0].x + pts[1].x) / 2, (pts[0].y + pts[1].y) / 2, true});
        OutlinePoint at = pts[0];
        // k goes up to pts.size() itself, so that the modulo leads back to pts[0] and closes the
        // contour.
        for (size_t k = 1; k <= pts.size(); ++k) {
            const OutlinePoint &p = pts[k % pts.size()];
            if (p.on) {
                line(at.x, at.y, p.x, p.y);
                at = p;
                continue;
            }
            const OutlinePoint &n = pts[(k + 1) % pts.size()];
            const OutlinePoint end = n.on ? n : OutlinePoint{(p.x + n.x) / 2, (p.y + n.y) / 2, true};
            // dev is how far the curve's midpoint lies from its chord, and n equal steps divide it
            // by n squared. From (0, 0) by (4, 4) to (8, 0) it is 2, and sqrt(2 / 0.05) = 6.3
            // gives 7 steps, each within 0.05 pixel. The clamp keeps one step for a straight curve
            // and at most 64 for a huge one.
            const double dev = std::hypot(at.x - 2 * p.x + end.x, at.y - 2 * p.y + end.y) / 4;
            const int steps = std::clamp(int(std::ceil(std::sqrt(dev / 0.05))), 1, 64);
            double px = at.x, py = at.y;
            for (int s = 1; s <= steps; ++s) {
                const double t = double(s) / steps, u = 1 - t;
                const double qx = u * u * at.x + 2 * u * t * p.x + t * t * end.x;
                const double qy = u * u * at.y + 2 * u * t * p.y + t * t * end.y;
                line(px, py, qx, qy);
                px = qx;
                py = qy;
            }
            at = end;
            // n was this curve's end and is already in at, so the walk steps past it. An implied
            // midpoint is no element of pts, so there the next control point follows directly.
            if (n.on)
                ++k;
        }
    }
    long differ = 0;
    for (int r = 0; r < picture.height; ++r) {
        auto &crossings = rows[size_t(r)];
        std::sort(crossings.begin(), crossings.end());
        size_t next = 0;
        int winding = 0;
        for (int x = 0; x < picture.width; ++x) {
            // Since the crossings are sorted, next only moves forward along the row. A crossing
            // exactly on a pixel's centre counts as lying to its right, so it takes effect from
            // the following pixel.
            while (next < crossings.size() && crossings[next].first < x + 0.5)
                winding += crossings[next++].second;
            differ += (winding != 0) != picture.At(x, r);
        }
    }
    return differ;
}

std::vector<uint8_t> ToBmp(const Picture &picture)
{
    std::vector<std::string> lines;
    // Row 0 is the bottom one, so y counts down to list the top row first.
    for (int y = picture.height - 1; y >= 0; --y) {
        std::string line(size_t(picture.width), '.');
        for (int x = 0; x < picture.width; ++x)
            if (picture.At(x, y))
                line[size_t(x)] = 'X';
        lines.push_back(std::move(line));
    }
    // These pointers lead into the strings of lines, so they are taken only once lines has stopped
    // growing, and lines must live until MonochromeBmp returns.
    std::vector<const char *> art;
    for (const std::string &line : lines)
        art.push_back(line.c_str());
    return MonochromeBmp(art);
}

// Makes Serialize callable from outside the class, so that a picture can enter the document
// through its own loading code.
struct Document : CFontBitmapDoc {
    using CFontBitmapDoc::CFontBitmapDoc;
    using CFontBitmapDoc::Serialize;
};

// Sums over a set of pictures, not averages. For potrace differCentred stays 0.
struct Result {
    double seconds = 0;
    long points = 0;
    long differ = 0;
    long differCentred = 0;
};

// Trace and fit as the import window does (default options), timed from the read picture.
Result TraceWithKalmio(const std::vector<Picture> &pictures)
{
    Result result;
    CRecordingHost host;
    for (const Picture &picture : pictures) {
        Document doc(host, std::make_shared<CSilentBitmapImportSite>(), nullptr);
        CMemFile file(ToBmp(picture));
        CArchive archive(file, CArchive::load);
        doc.Serialize(archive);
        // The clock starts after Serialize and stops before the outline is converted and compared,
        // so only OnTraceOutline is measured.
        const auto start = std::chrono::steady_clock::now();
        doc.OnTraceOutline();
        result.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        Outline outline;
        for (const CTracePoint &p : doc.FittedOutline()) {
            // The fitted points come as one flat list in which IsFirst opens a contour. The very
            // first point must have it set, or back() would be called on an empty outline.
            if (p.IsFirst())
                outline.emplace_back();
            outline.back().push_back({double(p.x), double(p.y), p.IsOnCurve()});
        }
        result.points += long(doc.FittedOutline().size());
        result.differ += CountDifferences(picture, outline, 0);
        result.differCentred += CountDifferences(picture, outline, 0.5);
    }
    return result;
}

Result TraceWithPotrace(const std::string &peer, const std::vector<Picture> &pictures)
{
    const std::string input = "/tmp/kalmio-trace-bench-" + std::to_string(::getpid());
    {
        // The enclosing block closes the stream, which flushes the file before the peer is started
        // on it.
        std::ofstream out(input, std::ios::binary);
        for (const Picture &picture : pictures) {
            out << "P " << picture.width << ' ' << picture.height << '\n';
            std::vector<char> row(size_t(picture.width + 7) / 8);
            for (int y = 0; y < picture.height; ++y) {
                std::fill(row.begin(), row.end(), 0);
                // The leftmost pixel goes into the high bit: x = 10 sets 0x80 >> 2 = 0x20 in byte
                // 1. potrace_peer.c unpacks rows in this same layout, so both sides must change
                // together.
                for (int x = 0; x < picture.width; ++x)
                    if (picture.At(x, y))
                        row[size_t(x / 8)] = char(row[size_t(x / 8)] | (0x80 >> (x % 8)));
                out.write(row.data(), std::streamsize(row.size()));
            }
        }
    }
    Result result;
    // A pipe opened with "r" carries only the peer's output, so its input comes from the file. The
    // replies are read in the order in which the pictures were written.
    FILE *pipe = ::popen(("'" + peer + "' < '" + input + "'").c_str(), "r");
    if (!pipe)
        return result;
    for (const Picture &picture : pictures) {
        double seconds = 0;
        int contours = 0;
        if (std::fscanf(pipe, " B %lf %d", &seconds, &contours) != 2)
            break;
        // The peer takes this time itself around potrace_trace, so starting the process and
        // passing text do not count.
        result.seconds += seconds;
        Outline outline(static_cast<size_t>(contours));
        for (auto &c : outline) {
            int n = 0;
            if (std::fscanf(pipe, " C %d", &n) != 1)
                break;
            for (int i = 0; i < n; ++i) {
                OutlinePoint p{};
                int on = 0;
                if (std::fscanf(pipe, " %lf %lf %d", &p.x, &p.y, &on) != 3)
                    break;
                p.on = on != 0;
                c.push_back(p);
            }
            result.points += n;
        }
        result.differ += CountDifferences(picture, outline, 0);
    }
    ::pclose(pipe);
    std::remove(input.c_str());
    return result;
}

// One character rendered one-bit at size pixels, with two pixels of paper around it.
bool Render(FT_Face face, char32_t code, int size, Picture &picture)
{
    // A width of 0 tells FreeType to use the height for both.
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
    if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_NO_HINTING) != 0)
        return false;
    const FT_Bitmap &b = face->glyph->bitmap;
    // A character without ink, such as a space, gives an empty bitmap and is left out of the set.
    if (b.width == 0 || b.rows == 0)
        return false;
    picture.width = int(b.width) + 4;
    picture.height = int(b.rows) + 4;
    picture.ink.assign(size_t(picture.width) * size_t(picture.height), false);
    // FreeType's first row is the top one here, so rows are turned over. With 10 rows the picture
    // is 14 high: row 0 lands on y = 11 and row 9 on y = 2, leaving two blank rows at either end.
    for (unsigned row = 0; row < b.rows; ++row)
        for (unsigned x = 0; x < b.width; ++x)
            if (b.buffer[row * unsigned(b.pitch) + x / 8] & (0x80 >> (x % 8)))
                picture.ink[size_t(picture.height - 3 - int(row)) * size_t(picture.width) + x + 2] = true;
    return true;
}

// 300 x 300 cells of 4 pixels, each with a blob of 2 or 3 by 2 or 3 pixels.
Picture BlobField()
{
    Picture field;
    field.width = field.height = 1200;
    field.ink.assign(1200 * 1200, false);
    // The fixed seed gives the same field on every run, which keeps results comparable.
    std::mt19937 random(7);
    for (int cy = 0; cy < 300; ++cy)
        for (int cx = 0; cx < 300; ++cx) {
            // A blob starts at its cell's lower left corner and is at most 3 of the 4 pixels wide
            // and high, so neighbours never touch, not even diagonally.
            const int w = 2 + int(random() % 2), h = 2 + int(random() % 2);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    field.ink[size_t(cy * 4 + y) * 1200 + size_t(cx * 4 + x)] = true;
        }
    return field;
}

std::u32string Utf32(const std::string &utf8)
{
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 2, 3 or 4 bytes. For E3 81 82
        // that is 3, then 0xC1, then 0x3042. ASCII bypasses it, as the mask would cut off bit 6.
        // The input must be well-formed UTF-8, because continuation bytes are not checked.
        char32_t code = n == 1 ? c : c & (0x3F >> (n - 1));
        for (int k = 1; k < n; ++k)
            code = code << 6 | (static_cast<unsigned char>(utf8[i + size_t(k)]) & 0x3F);
        out.push_back(code);
        i += size_t(n);
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: trace_bench <potrace_peer>\n");
        return 2;
    }
    const std::string peer = argv[1];
    FT_Library library;
    FT_Init_FreeType(&library);
    struct Source {
        const char *path;
        std::string characters;
    };
    const Source sources[] = {
        {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
         "永東京都大阪日本語文字漢字書体編集外字作成一二三四五六七八九十百千万円年月火水木金土曜春夏秋冬山川田中森林海空雨雪風花鳥あいうえお"},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwx&@%$?!"},
    };
    std::printf("%-10s %6s  %12s %12s  %10s %10s  %10s %10s %10s  %10s\n", "size", "pics", "kalmio us", "potrace us",
                "kalmio pts", "potrace pts", "kalmio diff", "diff½", "potrace diff", "ink");
    Result kalmioTotal, potraceTotal;
    // Runs both tracers on the same pictures, prints one row and adds their times to the totals
    // behind the final ratio. Times in the row are averages per picture; points, differences and
    // ink are sums.
    auto report = [&](const std::string &name, const std::vector<Picture> &pictures) {
        long ink = 0;
        for (const Picture &p : pictures)
            ink += long(std::count(p.ink.begin(), p.ink.end(), true));
        const Result k = TraceWithKalmio(pictures);
        const Result p = TraceWithPotrace(peer, pictures);
        kalmioTotal.seconds += k.seconds;
        potraceTotal.seconds += p.seconds;
        const double n = double(pictures.size());
        std::printf("%-10s %6zu  %12.1f %12.1f  %10ld %10ld  %10ld %10ld %10ld  %10ld\n", name.c_str(), pictures.size(),
                    k.seconds / n * 1e6, p.seconds / n * 1e6, k.points, p.points, k.differ, k.differCentred,
                    p.differ, ink);
        // Shows each row at once, even when the output is redirected, while later sizes are still
        // running.
        std::fflush(stdout);
    };
    for (int size : {16, 32, 64, 128, 256, 512, 1024}) {
        std::vector<Picture> pictures;
        for (const Source &source : sources) {
            FT_Face face;
            if (FT_New_Face(library, source.path, 0, &face) != 0) {
                std::fprintf(stderr, "cannot open %s\n", source.path);
                return 1;
            }
            for (char32_t code : Utf32(source.characters)) {
                Picture picture;
                // Characters that give no picture are skipped for both tracers alike, so the
                // "pics" column can be lower than the number of characters listed.
                if (Render(face, code, size, picture))
                    pictures.push_back(std::move(picture));
            }
            FT_Done_Face(face);
        }
        report(std::to_string(size) + " px", pictures);
    }
    report("blobs", {BlobField()});
    FT_Done_FreeType(library);
    std::printf("tolerance 0.25 px (potrace's cubics as quadratics); times exclude reading and conversion\n");
    // This divides summed seconds, so large pictures weigh more than small ones.
    std::printf("ratio %.2f\n", kalmioTotal.seconds / potraceTotal.seconds);
    return 0;
}
