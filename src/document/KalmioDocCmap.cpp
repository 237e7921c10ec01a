/*
 * Turns character codes into glyph numbers through the font's cmap and converts codes between
 * Shift-JIS, JIS and Unicode. Each lookup ends in LookupGlyph, which first brings the code into
 * the encoding of the chosen subtable, so the conversions at the end decide what is found. The
 * cmap records and the glyph count must be loaded before any lookup. DetectFontKind sets the font
 * kind that GetGlyphIndex, and HasGlyph with a negative kind, rely on, so it passes explicit kinds
 * in its own probes. Glyph 0 and code 0 both mean "none" throughout.
 */
#include "document/KalmioDoc.h"

#include "document/CodeConversion.h"

#include <algorithm>

// ---- Glyph lookup ---------------------------------------------------------------------

uint16_t CKalmioDoc::LookupGlyph(uint16_t code, int codeKind, int fontKind) const
{
    const CMAP_FORMAT4 &f4 = m_cmap_tbl.format4;
    const CMAP_FORMAT2 &f2 = m_cmap_tbl.format2;
    // Format 4 wins where both subtables are present; the same choice must be made again for the
    // lookup below, or the key would be in the wrong encoding.
    int record = f4.present ? f4.encodingRecord : f2.present ? f2.encodingRecord : -1;
    const CMAP_ENCODING_RECORD *encoding = m_cmap_tbl.RecordOf(record);
    if (!encoding)
        return 0;
    // Platform 3 with encoding 2 is Windows Shift-JIS; every other record is looked up by Unicode.
    bool shiftJis = encoding->platformID == 3 && encoding->encodingID == 2;
    uint16_t key = shiftJis ? CodeToSjis(code, codeKind, fontKind) : CodeToUnicode(code, codeKind, fontKind);
    uint16_t glyph = f4.present ? f4.Lookup(key) : f2.Lookup(key);
    // A glyph number beyond the font counts as missing, so callers can use the result as an index
    // into per-glyph data.
    return glyph < m_maxp_tbl.numGlyphs ? glyph : 0;
}

uint16_t CKalmioDoc::GetGlyphIndex(uint16_t code, int codeKind, bool vertical) const
{
    uint16_t glyph = LookupGlyph(code, codeKind, m_nFontKind);
    // A character without a vertical substitute gives 0 here, not its horizontal glyph. Glyph 0 is
    // not looked up, since a pair listed for it would give missing characters a form.
    return vertical && glyph != 0 ? GetVerticalGlyph(glyph) : glyph;
}

bool CKalmioDoc::HasGlyph(uint16_t code, int codeKind, int fontKind) const
{
    return LookupGlyph(code, codeKind, fontKind < 0 ? m_nFontKind : fontKind) != 0;
}

bool CKalmioDoc::HasGlyphOutline(uint16_t code, int codeKind, bool vertical) const
{
    // Equal offsets mean a glyph without data, such as a space. A vertical request without a
    // substitute gives 0 for both offsets, so it has no outline either.
    return HasGlyph(code, codeKind, -1) &&
           GetGlyphOffset(code, codeKind, vertical) != GetNextGlyphOffset(code, codeKind, vertical);
}

const VERT_PAIR *CKalmioDoc::FindVertPair(uint16_t glyph) const
{
    // The binary search needs m_aVertPair in ascending glyph order, so the flag may be set only
    // while that holds. The pointer returned leads into the vector and is lost when the vector
    // reallocates.
    if (m_bBinarySearchVertPairs) {
        auto at = std::lower_bound(m_aVertPair.begin(), m_aVertPair.end(), glyph,
                                   [](const VERT_PAIR &pair, uint16_t g) { return pair.glyph < g; });
        return at != m_aVertPair.end() && at->glyph == glyph ? &*at : nullptr;
    }
    auto at = std::find_if(m_aVertPair.begin(), m_aVertPair.end(),
                           [glyph](const VERT_PAIR &pair) { return pair.glyph == glyph; });
    return at != m_aVertPair.end() ? &*at : nullptr;
}

bool CKalmioDoc::HasVerticalGlyph(uint16_t glyph) const
{
    return FindVertPair(glyph) != nullptr;
}

uint16_t CKalmioDoc::GetVerticalGlyph(uint16_t glyph) const
{
    const VERT_PAIR *pair = FindVertPair(glyph);
    // A substitute outside the font is no substitute.
    return pair && pair->vertGlyph < m_maxp_tbl.numGlyphs ? pair->vertGlyph : 0;
}

// ---- Font and code kinds --------------------------------------------------------------

namespace {

template <class Test>
bool AnyCodeIn(uint16_t first, uint16_t last, Test &&has)
{
    // The counter is wider than 16 bits so that a range ending at 0xFFFF ends; a uint16_t would
    // wrap to 0 and loop on.
    for (unsigned code = first; code <= last; ++code)
        if (has(uint16_t(code)))
            return true;
    return false;
}

}  // namespace

bool CKalmioDoc::DetectFontKind()
{
    bool supported = true;
    bool seen = false;
    // The last recognised Windows record decides the kind: encoding 1 followed by 2 ends as
    // FONT_JAPANESE. An unknown encoding makes the result false but does not stop the scan.
    for (const auto &record : m_cmap_tbl.encodingRecords) {
        if (record.platformID != 3)
            continue;
        switch (record.encodingID) {
        case 0:
            m_nFontKind = FONT_SYMBOL;
            seen = true;
            break;
        case 2:
            m_nFontKind = FONT_JAPANESE;
            seen = true;
            break;
        case 1: {
            // One hit among the three codes is enough. The kind is passed explicitly because
            // m_nFontKind is not settled yet.
            bool japanese = HasGlyph(0x3042, CODE_UNICODE, FONT_JAPANESE) ||
                            HasGlyph(0xE000, CODE_UNICODE, FONT_JAPANESE) ||
                            HasGlyph(0xFF71, CODE_UNICODE, FONT_JAPANESE);
            m_nFontKind = japanese ? FONT_JAPANESE : FONT_ONEBYTE;
            seen = true;
            break;
        }
        default:
            supported = false;
            break;
        }
    }
    if (seen)
        return supported;
    // Without a recognised Windows record, the glyphs themselves decide: one in the symbol range
    // makes a symbol font.
    bool symbol = AnyCodeIn(0xF021, 0xF0FF, [this](uint16_t u) { return HasGlyph(u, CODE_UNICODE, FONT_SYMBOL); });
    m_nFontKind = symbol ? FONT_SYMBOL : FONT_ONEBYTE;
    return supported;
}

void CKalmioDoc::DetectDisplayCodeKind()
{
    auto has = [this](uint16_t encoding) {
        return std::any_of(m_cmap_tbl.encodingRecords.begin(), m_cmap_tbl.encodingRecords.end(),
                           [encoding](const CMAP_ENCODING_RECORD &r) {
                               return r.platformID == 3 && r.encodingID == encoding;
                           });
    };
    // Shift-JIS is chosen only when it is the sole one of the two encodings; a font with neither
    // displays Unicode.
    m_nDispCodeKind = !has(1) && has(2) ? CODE_SJIS : CODE_UNICODE;
}

bool CKalmioDoc::CheckSymbolRange() const
{
    // Stays false for a font without a symbol record, whatever glyphs it has.
    bool noSymbolRange = false;
    for (const auto &record : m_cmap_tbl.encodingRecords)
        if (record.platformID == 3 && record.encodingID == 0)
            noSymbolRange = !AnyCodeIn(0xF021, 0xF0FF, [this](uint16_t u) { return HasGlyph(u, CODE_UNICODE, -1); });
    return noSymbolRange;
}

// ---- Character classes ----------------------------------------------------------------

bool CKalmioDoc::IsCjkIdeograph(uint16_t code, int codeKind, int fontKind) const
{
    if (fontKind != FONT_JAPANESE)
        return false;
    uint16_t u = CodeToUnicode(code, codeKind, fontKind);
    // The span has no gaps, so a private use code such as 0xE000 passes too.
    return u >= 0x4E00 && u <= 0xFAFF && u != 0x4EDD;
}

bool CKalmioDoc::IsVerticalFormChar(uint16_t code, int codeKind, int fontKind) const
{
    auto forms = VerticalFormUnicodes();
    // The table must be sorted by Unicode value, as the searches below also require.
    return std::binary_search(forms.begin(), forms.end(), CodeToUnicode(code, codeKind, fontKind));
}

uint16_t CKalmioDoc::NextVerticalFormChar(uint16_t code, int codeKind, int fontKind) const
{
    if (codeKind == CODE_UNICODE) {
        auto forms = VerticalFormUnicodes();
        // The code need not be in the table: the first entry above it is taken, and 0 means there
        // is none.
        auto at = std::upper_bound(forms.begin(), forms.end(), code);
        return at != forms.end() ? *at : 0;
    }
    // The two encodings order characters differently, so stepping through Shift-JIS or JIS uses a
    // table sorted by Shift-JIS code.
    auto forms = VerticalFormSjisCodes();
    auto at = std::upper_bound(forms.begin(), forms.end(), CodeToSjis(code, codeKind, fontKind));
    if (at == forms.end())
        return 0;
    return codeKind == CODE_JIS ? CodeToJis(*at, CODE_SJIS, fontKind) : *at;
}

uint16_t CKalmioDoc::PrevVerticalFormChar(uint16_t code, int codeKind, int fontKind) const
{
    if (codeKind == CODE_UNICODE) {
        auto forms = VerticalFormUnicodes();
        // The entry before the first one not below the code is strictly smaller, so a listed code
        // never returns itself.
        auto at = std::lower_bound(forms.begin(), forms.end(), code);
        return at != forms.begin() ? *(at - 1) : 0;
    }
    auto forms = VerticalFormSjisCodes();
    auto at = std::lower_bound(forms.begin(), forms.end(), CodeToSjis(code, codeKind, fontKind));
    if (at == forms.begin())
        return 0;
    return codeKind == CODE_JIS ? CodeToJis(*(at - 1), CODE_SJIS, fontKind) : *(at - 1);
}

// ---- Code conversion ------------------------------------------------------------------

uint16_t CKalmioDoc::CodeToSjis(uint16_t code, int codeKind, int fontKind) const
{
    uint16_t sjis = 0;
    switch (codeKind) {
    case CODE_CHAR:
    case CODE_SJIS:
        return code;
    case CODE_JIS:
        return code < 0x100 ? code : JisToSjis(code);
    case CODE_UNICODE:
        // Reverses the shift made in CodeToUnicode: 0xF041 becomes 0x41.
        if (fontKind == FONT_SYMBOL && code >= 0xF020)
            return uint16_t(code - 0xF000);
        if (fontKind == FONT_ONEBYTE) {
            // Windows-1252 comes first because some of its bytes have Unicode values above 0xFF:
            // 0x20AC gives 0x80. A result of 0 means no such byte, and the code then stays as it
            // is up to 0xFF or goes on to Shift-JIS.
            if (uint8_t byte = UnicodeToCp1252(code))
                return byte;
            if (code <= 0xFF)
                return code;
        }
        UnicodeToSjis(code, sjis);
        return sjis;
    default:
        return 0;
    }
}

uint16_t CKalmioDoc::CodeToJis(uint16_t code, int codeKind, int fontKind) const
{
    uint16_t sjis;
    switch (codeKind) {
    case CODE_JIS:
        return code;
    case CODE_CHAR:
    case CODE_SJIS:
        sjis = code;
        break;
    case CODE_UNICODE:
        // One-byte and symbol codes have no JIS form: they are returned as they are.
        if (fontKind == FONT_ONEBYTE && (UnicodeToCp1252(code) || code <= 0xFF))
            return CodeToSjis(code, codeKind, fontKind);
        sjis = CodeToSjis(code, codeKind, fontKind);
        // Needed for codes past 0xF0FF: 0xF100 gives 0x100, which the last line would otherwise
        // convert as a two-byte code.
        if (fontKind == FONT_SYMBOL && code >= 0xF020)
            return sjis;
        break;
    default:
        return 0;
    }
    return sjis <= 0xFF ? sjis : SjisToJis(sjis);
}

uint16_t CKalmioDoc::CodeToUnicode(uint16_t code, int codeKind, int fontKind) const
{
    if (codeKind == CODE_UNICODE)
        return code;
    // Unknown kinds must be turned away here, since convert treats everything but JIS as
    // Shift-JIS.
    if (codeKind != CODE_CHAR && codeKind != CODE_SJIS && codeKind != CODE_JIS)
        return 0;
    auto convert = [codeKind](uint16_t c) { return codeKind == CODE_JIS ? JisToUnicode(c) : SjisToUnicode(c); };
    // Two-byte codes convert alike for every font kind; only single bytes depend on it.
    if (code > 0xFF)
        return convert(code);
    switch (fontKind) {
    case FONT_SYMBOL:
        if (code < 0x20)
            return convert(code);
        // 0x41 becomes 0xF041, unless the font has no glyphs in the symbol range and keeps its
        // plain codes.
        return m_bNoSymbolRange ? code : uint16_t(code + 0xF000);
    case FONT_ONEBYTE:
        if (code < 0x80)
            return code;
        if (uint16_t u = Cp1252ToUnicode(uint8_t(code)))
            return u;
        return code;
    default:
        if (code < 0x80)
            return code;
        // Single-byte katakana move to the halfwidth forms: 0xB1 + 0xFEC0 = 0xFF71.
        if (code >= 0xA1 && code <= 0xDF)
            return uint16_t(code + 0xFEC0);
        return convert(code);
    }
}
