// Writes the template fonts that every new font and gaiji file starts from:
//   kalmio_make_templates <System folder>
// Each template maps its character set to empty glyphs and carries the marks of the
// program's own fonts, the stem functions that generated glyph programs call, name
// records with room for the longest strings the font information allows, and glyf as its
// last table.

#include "SfntBuilder.h"

#include "document/ByteFile.h"
#include "document/CharData.h"
#include "document/CodeConversion.h"
#include "document/OwnFont.h"
#include "document/StemFontProgram.h"
#include "document/tables/HeadTable.h"
#include "document/tables/HheaTable.h"
#include "document/tables/MaxpTable.h"
#include "document/tables/MortTable.h"
#include "document/tables/NameTable.h"
#include "document/tables/OS2Table.h"
#include "document/tables/PostTable.h"
#include "document/tables/VheaTable.h"
#include "platform/Cp932.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t kUnitsPerEm = 1024;
constexpr int16_t kAscent = 880;
constexpr int16_t kDescent = 144;
constexpr uint16_t kFullWidth = 1024;
constexpr uint16_t kHalfWidth = 512;
// 2026-01-01 in seconds since 1904, fixed so that the build is reproducible.
constexpr int64_t kCreated = 3849984000;

// Room in the name table for each string the writer may put there (UTF-16BE bytes): a
// typeface name of 31 bytes of code page 932 takes at most 62, a copyright is cut to 256,
// a version of 256 ASCII bytes takes 512.
constexpr uint16_t kNameRoom[] = {256, 64, 0, 64, 64, 512};
constexpr uint16_t kNameIDs[] = {0, 1, 2, 3, 4, 5};

enum class Kind { Japanese, OneByte, Symbol, Gaiji };

struct TemplateDesc {
    const char *fileName;
    Kind kind;
    bool fixedPitch;
};

constexpr TemplateDesc kTemplates[] = {
    {"Kalmio2F.bin", Kind::Japanese, true}, {"Kalmio2P.bin", Kind::Japanese, false},
    {"Kalmio1F.bin", Kind::OneByte, true},  {"Kalmio1P.bin", Kind::OneByte, false},
    {"KalmioSF.bin", Kind::Symbol, true},   {"KalmioSP.bin", Kind::Symbol, false},
    {"GAIJI1.bin", Kind::Gaiji, true},      {"GAIJI2.bin", Kind::Gaiji, true},
};

template <class Table>
Bytes Serialize(const Table &table)
{
    CMemFile file;
    table.Write(file);
    return file.Detach();
}

void PutU16(Bytes &out, uint16_t v)
{
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

void PutU32(Bytes &out, uint32_t v)
{
    PutU16(out, uint16_t(v >> 16));
    PutU16(out, uint16_t(v));
}

// The characters of a template and, for Japanese ones, which of them get a vertical form.
struct GlyphSet {
    std::vector<char16_t> codes;     // sorted; glyph i + 1 is codes[i]
    std::vector<uint16_t> advances;  // per glyph, .notdef included
    std::vector<std::pair<uint16_t, uint16_t>> vertPairs;  // horizontal glyph, vertical glyph
};

std::set<char16_t> CharacterSet(Kind kind)
{
    std::set<char16_t> set;
    auto range = [&](char16_t first, char16_t last) {
        for (char32_t c = first; c <= last; ++c)
            set.insert(char16_t(c));
    };
    switch (kind) {
    case Kind::Japanese:
        for (uint16_t b = 0x20; b <= 0xDF; ++b)
            if (auto u = cp932::ToUnicode(b); u && *u >= 0x20 && *u != 0x7F)
                set.insert(*u);
        for (uint16_t lead = 0x81; lead <= 0xFC; ++lead) {
            if (!cp932::IsLeadByte(uint8_t(lead)))
                continue;
            for (uint16_t trail = 0x40; trail <= 0xFC; ++trail)
                if (cp932::IsTrailByte(uint8_t(trail)))
                    if (auto u = cp932::ToUnicode(uint16_t(lead << 8 | trail)))
                        set.insert(*u);
        }
        range(0xE000, 0xE757);
        break;
    case Kind::OneByte:
        // ASCII, and the bytes from 0x80 as the one-byte code page maps them (the
        // control range 0x80..0x9F only where it has a character).
        range(0x20, 0x7E);
        for (uint16_t b = 0x80; b <= 0xFF; ++b)
            if (uint16_t u = Cp1252ToUnicode(uint8_t(b)))
                set.insert(char16_t(u));
            else if (b >= 0xA0)
                set.insert(char16_t(b));
        break;
    case Kind::Symbol:
        range(0xF020, 0xF0FF);
        break;
    case Kind::Gaiji:
        range(0xE000, 0xE757);
        break;
    }
    return set;
}

bool IsHalfWidth(char16_t c)
{
    return c < 0x100 || (c >= 0xFF61 && c <= 0xFF9F);
}

GlyphSet MakeGlyphSet(Kind kind)
{
    GlyphSet g;
    std::set<char16_t> set = CharacterSet(kind);
    g.codes.assign(set.begin(), set.end());
    const uint16_t notdefWidth = kind == Kind::OneByte ? kHalfWidth : kFullWidth;
    g.advances.push_back(notdefWidth);
    for (char16_t c : g.codes)
        g.advances.push_back(kind == Kind::OneByte || (kind == Kind::Japanese && IsHalfWidth(c))
                                 ? kHalfWidth : kFullWidth);
    if (kind == Kind::Japanese) {
        for (uint16_t c : VerticalFormUnicodes()) {
            auto it = std::lower_bound(g.codes.begin(), g.codes.end(), c);
            if (it == g.codes.end() || *it != c)
                continue;
            g.vertPairs.push_back({uint16_t(it - g.codes.begin() + 1), uint16_t(g.advances.size())});
            g.advances.push_back(kFullWidth);
        }
    }
    return g;
}

// A format 4 subtable that maps each code to its glyph (glyph i + 1 for codes[i]), one
// segment per run of consecutive codes.
Bytes MakeCmap(const std::vector<char16_t> &codes, uint16_t encodingID)
{
    std::vector<uint16_t> starts, ends, deltas;
    for (size_t i = 0; i < codes.size(); ++i) {
        if (i == 0 || codes[i] != codes[i - 1] + 1) {
            starts.push_back(codes[i]);
            ends.push_back(codes[i]);
            deltas.push_back(uint16_t(i + 1 - codes[i]));
        } else {
            ends.back() = codes[i];
        }
    }
    if (ends.empty() || ends.back() != 0xFFFF) {
        starts.push_back(0xFFFF);
        ends.push_back(0xFFFF);
        deltas.push_back(1);
    }
    const auto segCount = uint16_t(starts.size());
    const uint16_t entrySelector = uint16_t(std::bit_width(segCount) - 1);
    const uint16_t searchRange = uint16_t(2u << entrySelector);

    Bytes sub;
    PutU16(sub, 4);
    PutU16(sub, uint16_t(16 + 8 * segCount));
    PutU16(sub, 0);
    PutU16(sub, uint16_t(2 * segCount));
    PutU16(sub, searchRange);
    PutU16(sub, entrySelector);
    PutU16(sub, uint16_t(2 * segCount - searchRange));
    for (uint16_t e : ends) PutU16(sub, e);
    PutU16(sub, 0);
    for (uint16_t s : starts) PutU16(sub, s);
    for (uint16_t d : deltas) PutU16(sub, d);
    for (size_t i = 0; i < segCount; ++i) PutU16(sub, 0);

    Bytes cmap;
    PutU16(cmap, 0);
    PutU16(cmap, 1);
    PutU16(cmap, 3);
    PutU16(cmap, encodingID);
    PutU32(cmap, 12);
    cmap.insert(cmap.end(), sub.begin(), sub.end());
    return cmap;
}

Bytes Utf16Be(std::u16string_view text)
{
    Bytes out;
    for (char16_t c : text)
        PutU16(out, uint16_t(c));
    return out;
}

Bytes MakeName(Kind kind)
{
    const uint16_t encodingID = kind == Kind::Symbol ? 0 : 1;
    std::vector<uint16_t> languages = {1033};
    if (kind == Kind::Japanese || kind == Kind::Gaiji)
        languages.push_back(1041);
    NAME_TABLE name;
    uint32_t storage = 0;
    for (uint16_t language : languages) {
        const std::u16string family = language == 1041 ? u"書体名未設定" : u"Kalmio Font";
        for (size_t i = 0; i < std::size(kNameIDs); ++i) {
            NAME_RECORD r;
            r.platformID = 3;
            r.encodingID = encodingID;
            r.languageID = language;
            r.nameID = kNameIDs[i];
            switch (r.nameID) {
            case 0: break;
            case 2: r.string = Utf16Be(u"Regular"); break;
            case 5: r.string = Utf16Be(u"1.0"); break;
            default: r.string = Utf16Be(family); break;
            }
            r.length = uint16_t(r.string.size());
            r.offset = uint16_t(storage);
            storage += std::max<uint32_t>(kNameRoom[i], r.length);
            name.records.push_back(r);
        }
    }
    name.format = 0;
    name.count = uint16_t(name.records.size());
    name.stringOffset = uint16_t(6 + 12 * name.count);
    CMemFile file;
    name.Write(file, 0);
    file.SetLength(name.stringOffset + storage);
    return file.Detach();
}

OS2_TABLE MakeOS2(Kind kind, bool fixedPitch, const GlyphSet &glyphs)
{
    OS2_TABLE os2;
    os2.version = 4;
    os2.xAvgCharWidth = int16_t(kind == Kind::OneByte ? kHalfWidth : kFullWidth);
    os2.usWeightClass = 400;
    os2.usWidthClass = 5;
    os2.ySubscriptXSize = os2.ySuperscriptXSize = 512;
    os2.ySubscriptYSize = os2.ySuperscriptYSize = 512;
    os2.ySubscriptYOffset = 128;
    os2.ySuperscriptYOffset = 384;
    os2.yStrikeoutSize = 50;
    os2.yStrikeoutPosition = 300;
    const uint8_t panose[10] = {uint8_t(kind == Kind::Symbol ? 5 : 2), 11, 5,
                                uint8_t(fixedPitch ? 9 : 3), 0, 0, 0, 0, 0, 0};
    std::memcpy(os2.panose, panose, sizeof panose);
    switch (kind) {
    case Kind::Japanese:
        os2.ulUnicodeRange1 = 1u << 0 | 1u << 1 | 1u << 31;
        os2.ulUnicodeRange2 = 1u << (48 - 32) | 1u << (49 - 32) | 1u << (50 - 32)
            | 1u << (59 - 32) | 1u << (60 - 32);
        os2.ulUnicodeRange3 = 1u << (68 - 64);
        os2.ulCodePageRange1 = 1u << 17;
        break;
    case Kind::OneByte:
        os2.ulUnicodeRange1 = 1u << 0 | 1u << 1;
        os2.ulCodePageRange1 = 1u << 0;
        break;
    case Kind::Symbol:
        os2.ulUnicodeRange2 = 1u << (60 - 32);
        os2.ulCodePageRange1 = 1u << 31;
        break;
    case Kind::Gaiji:
        os2.ulUnicodeRange2 = 1u << (60 - 32);
        os2.ulCodePageRange1 = 1u << 17;
        break;
    }
    std::memcpy(os2.achVendID, kOwnVendorID, 4);
    os2.fsSelection = 0x0040;  // regular
    os2.usFirstCharIndex = glyphs.codes.front();
    os2.usLastCharIndex = glyphs.codes.back();
    os2.sTypoAscender = kAscent;
    os2.sTypoDescender = -kDescent;
    os2.usWinAscent = kAscent;
    os2.usWinDescent = kDescent;
    return os2;
}

// The fields of OS/2 version 2 and later, which the document does not keep.
void AppendOS2Version4Fields(Bytes &os2)
{
    PutU16(os2, 0);     // sxHeight
    PutU16(os2, 0);     // sCapHeight
    PutU16(os2, 0);     // usDefaultChar
    PutU16(os2, 0x20);  // usBreakChar
    PutU16(os2, 0);     // usMaxContext
}

// The vertical forms of the Japanese system fonts' 'mort' layout: one chain with the
// vertical-substitution feature and a single-table lookup of the pairs, sorted by glyph.
Bytes MakeMort(const std::vector<std::pair<uint16_t, uint16_t>> &pairs)
{
    MORT_TABLE mort;
    const auto nUnits = uint16_t(pairs.size());
    const uint16_t tableLength = uint16_t(76 + 4 * nUnits);
    mort.version = 0x00010000;
    mort.nChains = 1;
    mort.defaultFlags = 1;
    mort.chainLength = tableLength - 8u;
    mort.nFeatureEntries = 3;
    mort.nSubtables = 1;
    mort.featureEntries[0] = {4, 0, 1, 0xFFFFFFFF};           // vertical forms on
    mort.featureEntries[1] = {4, 1, 0, 0xFFFFFFFE};           // vertical forms off
    mort.featureEntries[2] = {0, 1, 0, 0xFFFFFFFF};           // all typographic features
    mort.length = uint16_t(tableLength - 56);
    mort.coverage = 0x8004;     // vertical text only, non-contextual substitution
    mort.subFeatureFlags = 1;
    mort.lookupFormat = MORT_TABLE::kSingleTableLookup;
    auto &h = mort.binSrchHeader;
    h.unitSize = MORT_TABLE::kPairSize;
    h.nUnits = nUnits;
    h.entrySelector = uint16_t(nUnits ? std::bit_width(nUnits) - 1 : 0);
    h.searchRange = uint16_t(MORT_TABLE::kPairSize << h.entrySelector);
    h.rangeShift = uint16_t(MORT_TABLE::kPairSize * nUnits - h.searchRange);
    Bytes out = Serialize(mort);
    for (auto [glyph, vertical] : pairs) {
        PutU16(out, glyph);
        PutU16(out, vertical);
    }
    return out;
}

// The same vertical forms for today's text engines, which read GSUB and not 'mort': the
// 'vert' and 'vrt2' features of the default script, one single substitution.
Bytes MakeGsub(const std::vector<std::pair<uint16_t, uint16_t>> &pairs)
{
    const auto count = uint16_t(pairs.size());
    Bytes g;
    PutU16(g, 1);       // version 1.0
    PutU16(g, 0);
    constexpr uint16_t kScriptList = 10, kFeatureList = 32, kLookupList = 52;
    PutU16(g, kScriptList);
    PutU16(g, kFeatureList);
    PutU16(g, kLookupList);
    // ScriptList: DFLT, its Script at 8 from the list, default LangSys at 4 from it.
    PutU16(g, 1);
    g.insert(g.end(), {'D', 'F', 'L', 'T'});
    PutU16(g, 8);
    PutU16(g, 4);       // defaultLangSys
    PutU16(g, 0);       // langSysCount
    PutU16(g, 0);       // lookupOrder
    PutU16(g, 0xFFFF);  // no required feature
    PutU16(g, 2);
    PutU16(g, 0);
    PutU16(g, 1);
    // FeatureList: vert and vrt2, both lookup 0.
    if (g.size() != kFeatureList)
        throw std::logic_error("GSUB feature list");
    PutU16(g, 2);
    g.insert(g.end(), {'v', 'e', 'r', 't'});
    PutU16(g, 14);
    g.insert(g.end(), {'v', 'r', 't', '2'});
    PutU16(g, 14);
    PutU16(g, 0);       // featureParams
    PutU16(g, 1);
    PutU16(g, 0);
    if (g.size() != kLookupList)
        throw std::logic_error("GSUB lookup list");
    // LookupList: one lookup at 4 from it, a single substitution (format 2) at 8
    // from the lookup, its coverage after the substitutes.
    PutU16(g, 1);
    PutU16(g, 4);
    PutU16(g, 1);       // single substitution
    PutU16(g, 0);
    PutU16(g, 1);
    PutU16(g, 8);
    PutU16(g, 2);
    PutU16(g, uint16_t(6 + 2 * count));
    PutU16(g, count);
    for (auto [glyph, vertical] : pairs)
        PutU16(g, vertical);
    PutU16(g, 1);       // coverage format 1: the glyphs, sorted
    PutU16(g, count);
    for (auto [glyph, vertical] : pairs)
        PutU16(g, glyph);
    return g;
}

// Drop-out control at every size, so that thin strokes of small sizes do not vanish.
Bytes MakePrep()
{
    return {tt::PUSHW_1, 0x01, 0xFF, 0x85 /* SCANCTRL */, tt::PUSHB_1, 0x04, 0x8D /* SCANTYPE */};
}

Bytes MakeTemplate(const TemplateDesc &desc)
{
    const GlyphSet glyphs = MakeGlyphSet(desc.kind);
    const auto numGlyphs = uint16_t(glyphs.advances.size());
    const bool vertical = desc.kind == Kind::Japanese;
    CSfntBuilder font;

    HEAD_TABLE head;
    head.fontRevision = kOwnFontRevision;
    head.checkSumAdjustment = 0;
    head.flags = 0x000B;        // baseline at y 0, lsb at x 0, integer scaling
    head.unitsPerEm = kUnitsPerEm;
    head.created = head.modified = kCreated;
    head.lowestRecPPEM = 8;
    head.fontDirectionHint = 2;
    head.indexToLocFormat = 1;
    font.AddTable("head", Serialize(head));

    HHEA_TABLE hhea;
    hhea.ascender = kAscent;
    hhea.descender = -kDescent;
    hhea.advanceWidthMax = *std::max_element(glyphs.advances.begin(), glyphs.advances.end());
    hhea.caretSlopeRise = 1;
    hhea.numberOfHMetrics = numGlyphs;
    font.AddTable("hhea", Serialize(hhea));

    MAXP_TABLE maxp;
    maxp.numGlyphs = numGlyphs;
    maxp.maxZones = 1;
    maxp.maxFunctionDefs = kStemFunctionDefs;
    maxp.maxStackElements = kStemStackElements;
    font.AddTable("maxp", Serialize(maxp));

    Bytes os2 = Serialize(MakeOS2(desc.kind, desc.fixedPitch, glyphs));
    AppendOS2Version4Fields(os2);
    font.AddTable("OS/2", os2);

    POST_TABLE post;
    post.version = 0x00030000;
    post.underlinePosition = -100;
    post.underlineThickness = 50;
    post.isFixedPitch = desc.fixedPitch;
    font.AddTable("post", Serialize(post));

    font.AddTable("cmap", MakeCmap(glyphs.codes, desc.kind == Kind::Symbol ? 0 : 1));
    font.AddTable("name", MakeName(desc.kind));
    font.AddTable("fpgm", BuildStemFontProgram());
    font.AddTable("prep", MakePrep());
    Bytes cvt;
    for (int16_t height : {int16_t(0), kAscent, int16_t(-kDescent)})
        PutU16(cvt, uint16_t(height));
    font.AddTable("cvt ", cvt);
    Bytes gasp;
    PutU16(gasp, 1);
    PutU16(gasp, 1);
    PutU16(gasp, 0xFFFF);
    PutU16(gasp, 0x000F);   // grid-fit and smooth at every size
    font.AddTable("gasp", gasp);

    Bytes hmtx, loca;
    for (uint16_t advance : glyphs.advances) {
        PutU16(hmtx, advance);
        PutU16(hmtx, 0);
    }
    // .notdef is a glyph without contours: a header and no instructions. Its bytes keep
    // glyf from being empty, which validators refuse, in every font made from a template.
    const Bytes notdef = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    PutU32(loca, 0);
    for (size_t i = 1; i <= numGlyphs; ++i)
        PutU32(loca, uint32_t(notdef.size()));
    font.AddTable("hmtx", hmtx);
    font.AddTable("loca", loca);
    font.AddTable("glyf", notdef);

    if (vertical) {
        VHEA_TABLE vhea;
        vhea.vertTypoAscender = kAscent;
        vhea.vertTypoDescender = kDescent;
        vhea.advanceHeightMax = kUnitsPerEm;
        vhea.caretSlopeRun = 1;
        vhea.numOfLongVerMetrics = numGlyphs;
        font.AddTable("vhea", Serialize(vhea));
        Bytes vmtx;
        for (size_t i = 0; i < numGlyphs; ++i) {
            PutU16(vmtx, kUnitsPerEm);
            PutU16(vmtx, 0);
        }
        font.AddTable("vmtx", vmtx);
        font.AddTable("mort", MakeMort(glyphs.vertPairs));
        font.AddTable("GSUB", MakeGsub(glyphs.vertPairs));
    }
    return font.Build();
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <System folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    for (const TemplateDesc &desc : kTemplates) {
        const Bytes font = MakeTemplate(desc);
        const std::filesystem::path path = folder / desc.fileName;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(font.data()), std::streamsize(font.size()));
        if (!out.flush()) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
