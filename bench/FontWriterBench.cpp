// Saving as a user saves. The font: the Japanese template (9,477 glyphs) with 7,000
// outlines, made by Kalmio. Opened in the document, one glyph changed and saved in place,
// beside copying the same file with an fsync, in this process; and saving after changing
// every outlined glyph, beside fontTools loading and saving the font. Every job runs the
// same rounds, in turn, so that a busy machine slows them alike; the best counts, and the
// medians show the spread. The replaced file that a save lets go of in the background is
// let go of before the copy starts, so that neither pays for it.
//   build/bench/font_writer_bench [program folder]
#include "document/ByteFile.h"
#include "document/KalmioDoc.h"
#include "platform/BackgroundRelease.h"
#include "support/RecordingHost.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kGlyphs = 7000;
constexpr int kRounds = 200;    // a save after one change, and a copy
constexpr int kAllRounds = 5;   // a save after every glyph changed

// A square with a square hole and a rounded corner: 13 points, two contours.
std::vector<COutlinePoint> Outline(int k)
{
    const int16_t d = int16_t(k % 50);
    std::vector<COutlinePoint> p = {
        {int16_t(100 + d), 0, PT_ONCURVE | PT_FIRST}, {int16_t(100 + d), 700, PT_ONCURVE},
        {int16_t(100 + d), 800, 0}, {int16_t(200 + d), 800, PT_ONCURVE},
        {900, 800, PT_ONCURVE}, {900, 0, PT_ONCURVE | PT_LAST},
        {300, 200, PT_ONCURVE | PT_FIRST}, {700, 200, PT_ONCURVE}, {700, 600, PT_ONCURVE},
        {500, 650, 0}, {300, 600, PT_ONCURVE | PT_LAST},
    };
    return p;
}

// Unicode characters of the template with a glyph, in glyph order.
std::vector<uint16_t> Characters(const CKalmioDoc &doc, size_t count)
{
    std::vector<uint16_t> codes;
    for (uint32_t c = 0x4E00; c <= 0xFFFF && codes.size() < count; ++c)
        if (doc.GetGlyphIndex(uint16_t(c), CODE_UNICODE, false))
            codes.push_back(uint16_t(c));
    return codes;
}

// As the editor changes a character: opened into the current record, given an outline.
void ChangeCharacter(CKalmioDoc &doc, uint16_t code, int k)
{
    doc.OpenChar(false, code, CODE_UNICODE, false);
    CCharData &data = doc.m_aEditRecord[size_t(doc.m_nCurRecord)].m_charData;
    data.m_aPoints = Outline(k);
    data.m_bChanged = true;
    doc.SetModifiedFlag();
}

// A copy as durable as a save: every byte read, written to a new file and synced.
void CopyWithSync(const std::string &from, const std::string &to)
{
    CDiskFile source(from, CDiskFile::modeRead);
    std::vector<uint8_t> bytes(source.GetLength());
    source.ReadExact(bytes.data(), bytes.size());
    CDiskFile target(to, CDiskFile::modeCreate);
    target.Write(bytes.data(), bytes.size());
    target.Flush();
    target.Close();
}

double Milliseconds(const std::function<void()> &job)
{
    auto start = std::chrono::steady_clock::now();
    job();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Best {
    double ms = 1e300;
    std::vector<double> runs;
    void Take(double run)
    {
        ms = std::min(ms, run);
        runs.push_back(run);
    }
    double Median()
    {
        std::nth_element(runs.begin(), runs.begin() + runs.size() / 2, runs.end());
        return runs.empty() ? 0 : runs[runs.size() / 2];
    }
};

std::string LoadAverage()
{
    std::string one, five, fifteen;
    std::ifstream("/proc/loadavg") >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

}  // namespace

int main(int argc, char **argv)
{
    const std::string programDir = argc > 1 ? argv[1] : KALMIO_PROGRAM_DIR;
    // A folder of this run's own, so that runs side by side do not share files.
    std::string folder = (std::filesystem::temp_directory_path() / "kalmio-writer-bench-XXXXXX").string();
    if (!mkdtemp(folder.data()))
        return 1;
    const std::filesystem::path dir = folder;
    const std::string font = (dir / "font.ttf").string(), copy = (dir / "copy.ttf").string();
    const std::string fontToolsOut = (dir / "fonttools.ttf").string();

    CRecordingHost host;
    host.automationCall = true;
    std::vector<uint16_t> codes;
    {
        CKalmioDoc maker(host);
        if (!maker.OnNewDocument())
            return 1;
        codes = Characters(maker, kGlyphs);
        for (size_t i = 0; i < codes.size(); ++i)
            ChangeCharacter(maker, codes[i], int(i));
        host.saveAsPaths.push_back(font);
        if (!maker.DoFileSave())
            return 1;
    }
    std::printf("font: %zu glyphs with outlines, %ju bytes\n", codes.size(),
                uintmax_t(std::filesystem::file_size(font)));

    const std::string loadBefore = LoadAverage();
    Best open, change, save, whole, copied, all;
    for (int round = 0; round < kRounds; ++round) {
        CKalmioDoc doc(host);
        double opening = Milliseconds([&] {
            if (!doc.OnOpenDocument(font))
                std::abort();
        });
        double changing = Milliseconds([&] { ChangeCharacter(doc, codes[size_t(round) * 997 % codes.size()], round); });
        double saving = Milliseconds([&] {
            if (!doc.DoFileSave())
                std::abort();
        });
        open.Take(opening);
        change.Take(changing);
        save.Take(saving);
        whole.Take(opening + changing + saving);
        WaitForBackgroundReleases();
        copied.Take(Milliseconds([&] { CopyWithSync(font, copy); }));
    }
    for (int round = 0; round < kAllRounds; ++round) {
        CKalmioDoc every(host);
        if (!every.OnOpenDocument(font))
            return 1;
        for (size_t i = 0; i < codes.size(); ++i)
            ChangeCharacter(every, codes[i], int(i) + round);
        all.Take(Milliseconds([&] {
            if (!every.DoFileSave())
                std::abort();
        }));
    }
    Best fontTools;
    for (int round = 0; round < 3; ++round)
        fontTools.Take(Milliseconds([&] {
            // Every table decompiled, so that the save compiles them again as a writer must.
            std::system(("/usr/bin/python3 -c \"from fontTools.ttLib import TTFont; f = TTFont('" + font
                         + "'); [f[t] for t in f.keys()]; f.save('" + fontToolsOut + "')\"").c_str());
        }));

    std::printf("best of %d rounds each (every glyph changed: of %d)\n", kRounds, kAllRounds);
    std::printf("open, change one glyph, save:      %8.1f ms  (open %.1f, change %.1f, save %.1f)\n",
                whole.ms, open.ms, change.ms, save.ms);
    std::printf("copy of the file with fsync:       %8.1f ms\n", copied.ms);
    std::printf("medians: open-change-save %.1f ms, copy %.1f ms\n", whole.Median(), copied.Median());
    std::printf("save after changing %zu glyphs:  %8.1f ms\n", codes.size(), all.ms);
    std::printf("fontTools load, decompile, save:   %8.1f ms  (best of 3)\n", fontTools.ms);
    std::printf("ratio: open-change-save over the synced copy %.2f (medians %.2f)\n", whole.ms / copied.ms,
                whole.Median() / copied.Median());
    std::printf("load average: %s at the start, %s at the end\n", loadBefore.c_str(), LoadAverage().c_str());
    std::filesystem::remove_all(dir);
    return 0;
}
