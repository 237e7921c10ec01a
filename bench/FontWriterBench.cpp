// Saving a 7,000-glyph font made from the Japanese template: after changing one glyph and
// after changing all of them, beside copying the file with cp and beside fontTools
// loading and saving the same font.
//   build/bench/font_writer_bench [program folder]
#include "document/ByteFile.h"
#include "document/KalmioDoc.h"
#include "support/RecordingHost.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kGlyphs = 7000;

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

void ChangeCharacters(CKalmioDoc &doc, const std::vector<uint16_t> &codes, size_t count)
{
    doc.m_aEditRecord.resize(1);
    for (size_t i = 0; i < count; ++i) {
        CGlyphEditState record;
        uint16_t glyph = doc.GetGlyphIndex(codes[i], CODE_UNICODE, false);
        record.m_charData = CCharData(codes[i], CODE_UNICODE, false, glyph, 880, 144, 1024);
        record.m_charData.m_aPoints = Outline(int(i));
        record.m_charData.m_bChanged = true;
        doc.m_aEditRecord.push_back(record);
    }
}

std::vector<uint8_t> ReadAll(const std::string &path)
{
    CDiskFile file(path, CDiskFile::modeRead);
    std::vector<uint8_t> bytes(file.GetLength());
    file.ReadExact(bytes.data(), bytes.size());
    return bytes;
}

void WriteAll(const std::string &path, const std::vector<uint8_t> &bytes)
{
    CDiskFile file(path, CDiskFile::modeCreate);
    file.Write(bytes.data(), bytes.size());
    file.Flush();
}

// The best of a few runs, so that a busy machine disturbs the figure less.
template <class F>
double Milliseconds(F &&f, int runs = 5)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        auto start = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// A whole save as the document makes it: the file into the save buffer, the writer, the
// buffer back into a file.
// The records stay changed between runs: each run saves them all again.
double TimeSave(CKalmioDoc &doc, const std::string &from, const std::string &to, int runs = 5)
{
    return Milliseconds([&] {
        CMemFile image(ReadAll(from));
        if (!doc.WriteFont(image))
            std::abort();
        WriteAll(to, image.GetBytes());
        doc.RevertFontWrite();
    }, runs);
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
    const std::string font = (dir / "font.ttf").string(), out = (dir / "saved.ttf").string();

    // The font: the Japanese template with 7,000 outlines.
    CRecordingHost host;
    CKalmioDoc maker(host);
    CMemFile templ(ReadAll(programDir + "/System/Kalmio2F.bin"));
    if (!maker.ReadFont(templ))
        return 1;
    const std::vector<uint16_t> codes = Characters(maker, kGlyphs);
    ChangeCharacters(maker, codes, codes.size());
    WriteAll(font, templ.GetBytes());
    TimeSave(maker, font, font, 1);
    std::printf("font: %zu glyphs with outlines, %ju bytes\n", codes.size(),
                uintmax_t(std::filesystem::file_size(font)));

    auto open = [&](CKalmioDoc &doc) {
        CMemFile file(ReadAll(font));
        if (!doc.ReadFont(file))
            std::abort();
    };
    CKalmioDoc one(host), all(host);
    open(one);
    open(all);
    ChangeCharacters(one, codes, 1);
    ChangeCharacters(all, codes, codes.size());
    const double oneMs = TimeSave(one, font, out);
    const double allMs = TimeSave(all, font, out);
    const double cpMs = Milliseconds([&] { std::system(("cp '" + font + "' '" + out + "'").c_str()); });
    const double fontToolsMs = Milliseconds([&] {
        // Every table decompiled, so that the save compiles them again as a writer must.
        std::system(("/usr/bin/python3 -c \"from fontTools.ttLib import TTFont; f = TTFont('" + font
                     + "'); [f[t] for t in f.keys()]; f.save('" + out + "')\"").c_str());
    }, 3);
    std::printf("save after changing one glyph:     %8.1f ms\n", oneMs);
    std::printf("save after changing %d glyphs:   %8.1f ms\n", int(codes.size()), allMs);
    std::printf("cp of the file:                    %8.1f ms\n", cpMs);
    std::printf("fontTools load, decompile, save:   %8.1f ms\n", fontToolsMs);
    std::filesystem::remove_all(dir);
    return 0;
}
