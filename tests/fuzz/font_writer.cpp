// Outlines of any shape written into a font made from a template: the save either is
// refused or gives a font whose glyphs read back as their closed contours and whose
// generated glyph programs FreeType runs without an error, at both interpreter versions.
#include "document/ByteFile.h"
#include "document/KalmioDoc.h"
#include "support/RecordingHost.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

namespace {

const std::vector<uint8_t> &Template()
{
    static const std::vector<uint8_t> bytes = [] {
        std::ifstream in(KALMIO_PROGRAM_DIR "/System/Kalmio1P.bin", std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

// The outline as the reader gives it back: closed contours of three points or more, each
// starting with its start flag and ending with its end flag.
std::vector<COutlinePoint> ReadBackForm(std::vector<COutlinePoint> points)
{
    CKalmioDoc::ClearSkipMarks(points);
    CKalmioDoc::MarkOpenContours(points);
    std::vector<COutlinePoint> result, contour;
    for (const COutlinePoint &p : points) {
        if (p.flags & PT_SKIP)
            continue;
        contour.push_back({p.x, p.y, uint16_t(p.flags & PT_ONCURVE)});
        if (contour.size() > 1 && p.IsLast()) {
            if (contour.size() >= 3) {
                contour.front().flags |= PT_FIRST | PT_ONCURVE;
                contour.back().flags |= PT_LAST;
                result.insert(result.end(), contour.begin(), contour.end());
            }
            contour.clear();
        }
    }
    return result;
}

void CheckHinting(const std::vector<uint8_t> &font, const std::vector<uint16_t> &glyphs)
{
    static FT_Library library = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l))
            __builtin_trap();
        return l;
    }();
    for (FT_UInt version : {TT_INTERPRETER_VERSION_35, TT_INTERPRETER_VERSION_40}) {
        FT_Property_Set(library, "truetype", "interpreter-version", &version);
        FT_Face face = nullptr;
        if (FT_New_Memory_Face(library, font.data(), FT_Long(font.size()), 0, &face))
            __builtin_trap();
        for (FT_UInt ppem : {9u, 16u, 48u}) {
            FT_Set_Pixel_Sizes(face, 0, ppem);
            for (uint16_t g : glyphs)
                if (FT_Load_Glyph(face, g, FT_LOAD_PEDANTIC))
                    __builtin_trap();
        }
        FT_Done_Face(face);
    }
}

}  // namespace

// Input: records of a character byte, a point count and that many points of five bytes
// (x, y big-endian, flags: bit 0 on-curve, bit 1 contour start, bit 2 contour end).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CRecordingHost host;
    CKalmioDoc doc(host);
    CMemFile image(Template());
    if (!doc.ReadFont(image))
        __builtin_trap();
    std::map<uint16_t, std::vector<COutlinePoint>> expected;
    size_t at = 0;
    while (at + 2 <= size && doc.m_aEditRecord.size() < 8) {
        const uint16_t code = uint16_t(0x21 + data[at] % 0x5E);
        size_t count = data[at + 1];
        at += 2;
        std::vector<COutlinePoint> points;
        for (; count > 0 && at + 5 <= size; --count, at += 5) {
            const uint8_t f = data[at + 4];
            uint16_t flags = (f & 1 ? PT_ONCURVE : 0) | (f & 2 ? PT_FIRST | PT_ONCURVE : 0) | (f & 4 ? PT_LAST : 0);
            points.push_back({int16_t(data[at] << 8 | data[at + 1]), int16_t(data[at + 2] << 8 | data[at + 3]), flags});
        }
        const uint16_t glyph = doc.GetGlyphIndex(code, CODE_UNICODE, false);
        CGlyphEditState record;
        record.m_charData = CCharData(code, CODE_UNICODE, false, glyph, 880, 144, 512);
        record.m_charData.m_aPoints = points;
        record.m_charData.m_bChanged = true;
        doc.m_aEditRecord.push_back(record);
        expected[code] = ReadBackForm(points);
    }
    CMemFile saved(image.GetBytes());
    if (!doc.WriteFont(saved))
        return 0;   // refused: an outline the format cannot hold

    CRecordingHost backHost;
    CKalmioDoc back(backHost);
    CMemFile file(saved.GetBytes());
    if (!back.ReadFont(file))
        __builtin_trap();
    std::vector<uint16_t> glyphs;
    for (const auto &[code, points] : expected) {
        CGlyphEditState record;
        if (!back.ReadGlyph(record, code, CODE_UNICODE, false, file, 0) || record.m_charData.m_aPoints != points)
            __builtin_trap();
        glyphs.push_back(back.GetGlyphIndex(code, CODE_UNICODE, false));
    }
    CheckHinting(saved.GetBytes(), glyphs);
    return 0;
}
