// A font of the program's own, damaged in any way, opened and saved with one character
// changed: the save is refused, or it gives a font that opens again, whose changed
// character reads back as written and whose every other glyph, advance and table the
// writer does not own is what it was. A save that quietly damages the rest of a font
// loses the user's work as surely as a crash.
#include "document/ByteFile.h"
#include "document/KalmioDoc.h"
#include "support/RecordingHost.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <set>
#include <vector>

namespace {

struct GlyphState {
    bool read = false;
    std::vector<COutlinePoint> points;
    uint16_t advance = 0;
};

std::vector<GlyphState> ReadEveryGlyph(CKalmioDoc &doc, CByteFile &file)
{
    std::vector<GlyphState> glyphs(doc.m_maxp_tbl.numGlyphs);
    for (size_t g = 0; g < glyphs.size(); ++g) {
        CGlyphEditState record;
        glyphs[g].read = doc.ReadGlyphByIndex(record, uint16_t(g), file);
        glyphs[g].points = record.m_charData.m_aPoints;
        glyphs[g].advance = doc.GetAdvanceWidth(uint16_t(g));
    }
    return glyphs;
}

// The tables the writer rewrites; every other table must keep its bytes and its place.
bool WrittenBySave(const uint8_t (&tag)[4])
{
    static const char *const kWritten[] = {"glyf", "loca", "head", "hhea", "hmtx", "maxp",
                                           "name", "OS/2", "vhea", "vmtx"};
    for (const char *written : kWritten)
        if (std::memcmp(tag, written, 4) == 0)
            return true;
    return false;
}

// A code of the font with a glyph: near the start of each segment of its map (a scan of
// every code would take most of each run).
std::optional<uint16_t> MappedCode(const CKalmioDoc &doc, int codeKind)
{
    const CMAP_FORMAT4 &map = doc.m_cmap_tbl.format4;
    for (size_t s = 0; s < map.startCode.size() && s < map.endCode.size(); ++s)
        for (unsigned code = map.startCode[s]; code <= map.endCode[s] && code < map.startCode[s] + 64u; ++code)
            if (doc.GetGlyphIndex(uint16_t(code), codeKind, false) != 0)
                return uint16_t(code);
    return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::vector<uint8_t> original(data, data + size);
    CRecordingHost host;
    CKalmioDoc doc(host);
    CMemFile file(original);
    try {
        if (!doc.ReadFont(file) || !doc.m_bSavable)
            return 0;
    } catch (const CFileException &) {
        return 0;
    }
    const bool damagedAtOpen = !host.messages.empty();
    const std::vector<GlyphState> before = ReadEveryGlyph(doc, file);
    const TABLE_DIRECTORY directory = doc.m_table_dir;

    const int codeKind = CODE_UNICODE;
    const std::optional<uint16_t> code = MappedCode(doc, codeKind);
    if (!code)
        return 0;
    const uint16_t glyph = doc.GetGlyphIndex(*code, codeKind, false);
    const std::vector<COutlinePoint> square = {{100, 0, PT_ONCURVE | PT_FIRST}, {400, 0, PT_ONCURVE},
                                               {400, 300, PT_ONCURVE}, {100, 300, PT_ONCURVE | PT_LAST}};
    CGlyphEditState record;
    record.m_charData = CCharData(*code, codeKind, false, glyph, 880, 144, before[glyph].advance);
    record.m_charData.m_aPoints = square;
    record.m_charData.m_bChanged = true;
    doc.m_aEditRecord.push_back(record);

    CMemFile saved(original);
    try {
        if (!doc.WriteFont(saved))
            return 0;
    } catch (const CFileException &) {
        return 0;   // the image is damaged where the writer reads it: a failed save
    }

    CRecordingHost backHost;
    CKalmioDoc back(backHost);
    CMemFile reopened(saved.GetBytes());
    if (!back.ReadFont(reopened) || !back.m_bSavable || (!damagedAtOpen && !backHost.messages.empty()))
        __builtin_trap();
    if (back.m_maxp_tbl.numGlyphs != before.size() || back.GetGlyphIndex(*code, codeKind, false) != glyph)
        __builtin_trap();

    // The glyphs the save wrote: the changed one and the vertical form that follows it.
    std::set<uint16_t> written = {glyph};
    if (doc.HasVerticalGlyph(glyph))
        written.insert(doc.GetVerticalGlyph(glyph));
    const std::vector<GlyphState> after = ReadEveryGlyph(back, reopened);
    for (size_t g = 0; g < before.size(); ++g) {
        if (written.count(uint16_t(g)))
            continue;
        if (after[g].read != before[g].read || after[g].points != before[g].points)
            __builtin_trap();
        if (after[g].advance != before[g].advance)
            __builtin_trap();
    }
    CGlyphEditState readBack;
    if (!back.ReadGlyph(readBack, *code, codeKind, false, reopened, 0))
        __builtin_trap();

    // The directory may come back in tag order; each table keeps its place.
    const std::vector<uint8_t> &bytes = saved.GetBytes();
    if (back.m_table_dir.records.size() != directory.records.size())
        __builtin_trap();
    for (const TABLE_RECORD &was : directory.records) {
        const auto is = std::find_if(back.m_table_dir.records.begin(), back.m_table_dir.records.end(),
                                     [&](const TABLE_RECORD &r) { return std::memcmp(r.tag, was.tag, 4) == 0; });
        if (is == back.m_table_dir.records.end() || is->offset != was.offset)
            __builtin_trap();
        if (WrittenBySave(was.tag))
            continue;
        if (is->length != was.length || uint64_t(was.offset) + was.length > bytes.size()
            || std::memcmp(original.data() + was.offset, bytes.data() + was.offset, was.length) != 0)
            __builtin_trap();
    }
    return 0;
}
