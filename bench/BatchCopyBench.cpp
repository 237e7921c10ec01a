// Batch copy of every kanji a font draws that the Japanese template holds (Konatu: about
// 6,700) into a new font from the template, by the driver the batch-copy dialog runs,
// beside fontTools subsetting the same characters into a file and FontForge copying them
// into a new font. Each is timed as a whole job (the peers with their interpreter's
// start), best of several runs; the last line is "ratio R", R being Kalmio's time over
// fontTools'.
//
//   build/bench/batch_copy_bench SOURCE.ttf OUT.ttf [runs]
#include "document/KalmioDoc.h"
#include "support/RecordingBatchCopySite.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

bool ReadTables(CKalmioDoc &doc, const std::string &path)
{
    CDiskFile file(path, CDiskFile::modeRead);
    return doc.ReadFontTables(file, 0);
}

// The kanji (CJK ideographs) the font draws that the Japanese template has a place for:
// what a batch copy into a new font carries.
std::vector<uint16_t> Kanji(const std::string &path)
{
    CRecordingHost host;
    CKalmioDoc doc(host), templ(host);
    if (!ReadTables(doc, path) || !ReadTables(templ, templ.GetTemplateFilePath(FONT_JAPANESE, false, false)))
        return {};
    std::vector<uint16_t> codes;
    for (uint32_t c = 0x4E00; c <= 0xFAFF; ++c)
        if (doc.IsCjkIdeograph(uint16_t(c), CODE_UNICODE, FONT_JAPANESE)
            && doc.HasGlyphOutline(uint16_t(c), CODE_UNICODE, false) && templ.HasGlyph(uint16_t(c), CODE_UNICODE))
            codes.push_back(uint16_t(c));
    return codes;
}

template <class F>
double BestSeconds(int runs, F &&job)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!job())
            return -1;
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

bool RunPython(const std::string &script, const std::string &arguments)
{
    const std::string command = "/usr/bin/python3 -c \"$(cat <<'EOF'\n" + script + "\nEOF\n)\" " + arguments
                                + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SOURCE.ttf OUT.ttf [runs]\n", argv[0]);
        return 2;
    }
    const std::string source = argv[1], out = argv[2];
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    const std::vector<uint16_t> codes = Kanji(source);
    if (codes.empty()) {
        std::fprintf(stderr, "%s: no kanji to copy\n", source.c_str());
        return 1;
    }
    // The code list the driver reads, and the same codes for the peers.
    const std::string list = out + ".codes.csv", unicodes = out + ".unicodes.txt";
    {
        std::ofstream csv(list, std::ios::binary), plain(unicodes, std::ios::binary);
        csv << "文字コード=Unicode\r\n";
        for (uint16_t c : codes) {
            char row[16];
            std::snprintf(row, sizeof row, "%X\r\n", c);
            csv << row;
            std::snprintf(row, sizeof row, "%X\n", c);
            plain << row;
        }
    }
    std::printf("source: %s, %zu kanji\n", source.c_str(), codes.size());

    CBatchCopySettings settings;
    settings.sourcePath = source;
    settings.destinationPath = out;
    settings.useList = true;
    settings.listPath = list;
    settings.widthMode = 0;
    int copied = 0;
    const double kalmio = BestSeconds(runs, [&] {
        std::filesystem::remove(out);
        CRecordingBatchCopySite site;
        const CBatchCopyReport report = CBatchCopyDriver(site, settings).Run();
        copied = report.copied;
        if (report.outcome != CBatchCopyReport::Written)
            std::fprintf(stderr, "%s", site.Messages().c_str());
        return report.outcome == CBatchCopyReport::Written;
    });
    std::printf("Kalmio batch copy (%d characters):    %8.3f s\n", copied, kalmio);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("Kalmio memory peak:                    %8.1f MB\n", usage.ru_maxrss / 1024.0);

    const std::string peerOut = out + ".peer.ttf";
    const double fontTools = BestSeconds(runs, [&] {
        return RunPython(R"PY(
import sys
from fontTools import subset
codes = [int(l, 16) for l in open(sys.argv[2])]
options = subset.Options()
font = subset.load_font(sys.argv[1], options)
s = subset.Subsetter(options)
s.populate(unicodes=codes)
s.subset(font)
subset.save_font(font, sys.argv[3], options)
)PY",
                         source + " " + unicodes + " " + peerOut);
    });
    std::printf("fontTools subset:                      %8.3f s\n", fontTools);

    const double fontForge = BestSeconds(runs, [&] {
        return RunPython(R"PY(
import sys, fontforge
codes = [int(l, 16) for l in open(sys.argv[2])]
src = fontforge.open(sys.argv[1])
dst = fontforge.font()
dst.encoding = 'UnicodeBmp'
dst.em = src.em
src.selection.none()
src.selection.select(('more', 'unicode'), *codes)
src.copy()
dst.selection.none()
dst.selection.select(('more', 'unicode'), *codes)
dst.paste()
dst.generate(sys.argv[3])
)PY",
                         source + " " + unicodes + " " + peerOut);
    });
    if (fontForge < 0)
        std::printf("FontForge copy into a new font:        (python3-fontforge not usable)\n");
    else
        std::printf("FontForge copy into a new font:        %8.3f s\n", fontForge);

    std::filesystem::remove(list);
    std::filesystem::remove(unicodes);
    std::filesystem::remove(peerOut);
    if (kalmio < 0 || fontTools <= 0)
        return 1;
    std::printf("ratio %.3f\n", kalmio / fontTools);
    return 0;
}
