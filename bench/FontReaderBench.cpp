// Reading a font: the table model of a font and every glyph decoded into edit records,
// beside FreeType loading every glyph unscaled and fontTools decompiling every glyph; every
// member of a collection on all three sides. Prints the best of several runs of each, in
// milliseconds, and Kalmio's time over FreeType's.
//
// The records are read twice a round: into memory that the previous round's records gave
// back (as when an editor closes one font and opens another), and into fresh memory from
// the kernel, whose page faults a process pays on its first font. Their release is timed
// apart: it belongs to closing the font, not to reading it.
//
//   build/bench/font_reader_bench [font.ttf|font.ttc]
#include "document/ByteFile.h"
#include "document/KalmioDoc.h"
#include "support/ReadTables.h"
#include "support/RecordingHost.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <memory>
#include <string>
#include <time.h>
#include <vector>

namespace {

// The processor time that job takes, user and system: on a machine shared with other
// work, the time they take the processor away does not count.
double TimeMs(const std::function<void()> &job)
{
    auto now = [] {
        timespec t;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    };
    double start = now();
    job();
    return now() - start;
}

// The table model of every font of the file, then every glyph into a record of its own
// (all kept until the read is released) or, with keep false, into one record in turn: the
// decoding alone.
struct KalmioRead {
    KalmioRead(const std::string &path, bool keep) : file(path, CDiskFile::modeRead)
    {
        for (int member = 0, count = 1; member < count; ++member) {
            auto &doc = *fonts.emplace_back(std::make_unique<CKalmioDoc>(host));
            ReadTables(doc, file, member);
            count = FontCount(doc);
            auto &records = kept.emplace_back(keep ? doc.m_maxp_tbl.numGlyphs : 1);
            for (size_t g = 0; g < doc.m_maxp_tbl.numGlyphs; ++g) {
                CGlyphEditState &record = records[keep ? g : 0];
                doc.ReadGlyphByIndex(record, uint16_t(g), file);
                points += record.m_charData.m_aPoints.size();
            }
        }
    }

    CRecordingHost host;
    CDiskFile file;
    std::vector<std::unique_ptr<CKalmioDoc>> fonts;
    std::vector<std::vector<CGlyphEditState>> kept;
    size_t points = 0;
};

// The best read and release times so far of one way of reading.
struct KalmioFigures {
    double read = 1e300, release = 1e300;
    size_t points = 0;

    void Run(const std::string &path, bool keep)
    {
        std::unique_ptr<KalmioRead> fonts;
        read = std::min(read, TimeMs([&] { fonts = std::make_unique<KalmioRead>(path, keep); }));
        points = fonts->points;
        release = std::min(release, TimeMs([&] { fonts.reset(); }));
    }
};

size_t ReadWithFreeType(FT_Library library, const std::string &path)
{
    size_t points = 0;
    for (FT_Long member = 0, count = 1; member < count; ++member) {
        FT_Face face;
        if (FT_New_Face(library, path.c_str(), member, &face))
            return points;
        count = face->num_faces;
        for (FT_Long g = 0; g < face->num_glyphs; ++g)
            if (FT_Load_Glyph(face, FT_UInt(g), FT_LOAD_NO_SCALE) == 0)
                points += size_t(face->glyph->outline.n_points);
        FT_Done_Face(face);
    }
    return points;
}

double FontToolsMs(const std::string &path, int runs)
{
    std::string command =
        "/usr/bin/python3 -c \"import sys, time\n"
        "from fontTools.ttLib import TTCollection, TTFont\n"
        "best = 1e9\n"
        "for run in range(" + std::to_string(runs) + "):\n"
        "    t = time.perf_counter()\n"
        "    path = sys.argv[1]\n"
        "    fonts = TTCollection(path).fonts if open(path, 'rb').read(4) == b'ttcf' else [TTFont(path)]\n"
        "    for f in fonts:\n"
        "        glyf = f['glyf']\n"
        "        for name in f.getGlyphOrder(): glyf[name].expand(glyf)\n"
        "    best = min(best, time.perf_counter() - t)\n"
        "print(best * 1000)\" '" + path + "'";
    FILE *pipe = popen(command.c_str(), "r");
    double ms = -1;
    if (pipe) {
        if (fscanf(pipe, "%lf", &ms) != 1)
            ms = -1;
        pclose(pipe);
    }
    return ms;
}

}  // namespace

int main(int argc, char **argv)
{
    std::string path = argc > 1 ? argv[1] : "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
    const int runs = 20;
    FT_Library library;
    FT_Init_FreeType(&library);

    // Freed memory stays with the process until it is handed back on purpose, so that
    // whether a round's records land in fresh pages does not depend on what glibc happens
    // to find at the top of its heap. Blocks up to 32 MiB come from the heap, as they do
    // in a process once glibc's own threshold has grown (which the first setting stops).
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    // Runs alternate, so that a busy machine slows all of them alike; the best counts.
    KalmioFigures kept, fresh, decoded;
    size_t freetypePoints = 0;
    double freetype = 1e300;
    for (int run = 0; run < runs; ++run) {
        kept.Run(path, true);
        malloc_trim(0);
        fresh.Run(path, true);
        decoded.Run(path, false);
        freetype = std::min(freetype, TimeMs([&] { freetypePoints = ReadWithFreeType(library, path); }));
    }
    double fonttools = FontToolsMs(path, 3);
    FT_Done_FreeType(library);

    std::printf("%s\n", path.c_str());
    std::printf("  Kalmio     tables + every glyph into records of its own   %8.2f ms  (%zu points kept; release %.2f ms)\n",
                kept.read, kept.points, kept.release);
    std::printf("  Kalmio     the same into fresh memory                     %8.2f ms\n", fresh.read);
    std::printf("  Kalmio     tables + every glyph into one record           %8.2f ms  (%zu points)\n", decoded.read, decoded.points);
    std::printf("  FreeType   every glyph, FT_LOAD_NO_SCALE                  %8.2f ms  (%zu points)\n", freetype, freetypePoints);
    std::printf("  fontTools  every glyph decompiled                         %8.2f ms\n", fonttools);
    std::printf("  ratio over FreeType: records kept %.2f (fresh memory %.2f), decoding alone %.2f (best of %d runs each)\n",
                kept.read / freetype, fresh.read / freetype, decoded.read / freetype, runs);
    return 0;
}
