/*
 * Assembles TrueType files in memory, byte by byte. A big-endian writer with chained calls
 * underlies everything: the table builders each return one filled writer, MakeFont gathers them
 * into a list of tagged tables, and Build puts a directory in front of them. Offsets and lengths
 * are worked out only in Build, so a test can replace, patch or remove tables freely before
 * calling it. Checksums and binary-search fields are written as zero throughout. BuildCollection
 * joins several built fonts into one file and moves their offsets to match.
 */
#pragma once

// Small TrueType fonts built in code, for the reader's tests: each test states the few
// tables or bytes that show its case and takes the rest from a working default.

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Big-endian bytes.
struct CBytes {
    std::vector<uint8_t> data;

    // Keeps only the low eight bits, which lets U16 pass the whole value for its second byte:
    // 0x1234 becomes 12 34.
    CBytes &U8(unsigned v)
    {
        data.push_back(uint8_t(v));
        return *this;
    }
    CBytes &U16(unsigned v) { return U8(v >> 8).U8(v); }
    // The casts reduce a negative number to its 16-bit two's complement form: -200 is written as
    // FF 38.
    CBytes &S16(int v) { return U16(unsigned(uint16_t(int16_t(v)))); }
    CBytes &U32(uint32_t v) { return U16(v >> 16).U16(v & 0xFFFF); }
    // Copies exactly four bytes without looking for a terminator, so shorter table names must be
    // padded with spaces.
    CBytes &Tag(const char *tag)
    {
        data.insert(data.end(), tag, tag + 4);
        return *this;
    }
    CBytes &Append(const CBytes &other)
    {
        data.insert(data.end(), other.data.begin(), other.data.end());
        return *this;
    }
    CBytes &Zeros(size_t count)
    {
        data.insert(data.end(), count, 0);
        return *this;
    }
    size_t Size() const { return data.size(); }
};

struct SyntheticPoint {
    int x, y;
    bool on = true;
};
using SyntheticContour = std::vector<SyntheticPoint>;

// A simple glyph with long coordinates and one flag byte per point (no repeats).
inline CBytes SimpleGlyph(const std::vector<SyntheticContour> &contours, int xMin = 0)
{
    CBytes b;
    // The bounding box is fixed rather than computed from the points; xMin is a parameter so that
    // a test can set it apart from the outline.
    b.S16(int(contours.size())).S16(xMin).S16(0).S16(1000).S16(1000);
    // The format stores the index of each contour's last point, hence the start at -1: contours of
    // four and three points give 3 and 6.
    int end = -1;
    for (const auto &c : contours)
        b.U16(unsigned(end += int(c.size())));
    b.U16(0);   // no instructions
    for (const auto &c : contours)
        for (const auto &p : c)
            b.U8(p.on ? 1 : 0);
    // Coordinates are stored as differences from the previous point, running on across contours.
    // The flags set neither the short nor the repeat bits, so each difference takes two bytes. A
    // 500 square has x values 0, 0, 500, 500, written as 0, 0, 500, 0.
    int prev = 0;
    for (const auto &c : contours)
        for (const auto &p : c)
            b.S16(p.x - prev), prev = p.x;
    // All x differences come before the first y difference, so the running value starts again from
    // zero.
    prev = 0;
    for (const auto &c : contours)
        for (const auto &p : c)
            b.S16(p.y - prev), prev = p.y;
    return b;
}

// A cmap subtable of format 4 mapping each code to its glyph, one segment per code
// (idDelta form) plus the closing 0xFFFF segment.
inline CBytes CmapFormat4(const std::map<uint16_t, uint16_t> &map)
{
    size_t segs = map.size() + 1;
    CBytes b;
    // The length is 14 header bytes, 2 of padding and four two-byte arrays: one mapped code makes
    // two segments and 32 bytes.
    b.U16(4).U16(unsigned(16 + 8 * segs)).U16(0).U16(unsigned(segs * 2)).U16(0).U16(0).U16(0);
    // End codes come first and must ascend, which the map's ordering provides. The start codes
    // below repeat them, since a segment covers a single code.
    for (const auto &[code, glyph] : map)
        b.U16(code);
    b.U16(0xFFFF).U16(0);
    for (const auto &[code, glyph] : map)
        b.U16(code);
    b.U16(0xFFFF);
    // The difference wraps modulo 65536, and the reader's addition wraps back: code 0x3042 to
    // glyph 3 stores 0xCFC1.
    for (const auto &[code, glyph] : map)
        b.U16(uint16_t(glyph - code));
    // The closing segment's delta of 1 turns 0xFFFF into glyph 0.
    b.U16(1);
    // A zero range offset tells the reader to use the delta.
    for (size_t i = 0; i < segs; ++i)
        b.U16(0);
    return b;
}

struct CmapSubtable {
    unsigned platform, encoding;
    CBytes bytes;
};

inline CBytes Cmap(const std::vector<CmapSubtable> &subtables)
{
    CBytes b;
    b.U16(0).U16(unsigned(subtables.size()));
    // Offsets count from the start of the table, past a 4-byte header and 8 bytes per record: with
    // two subtables the first lies at 20. Subtables are written in the order given, not sorted.
    size_t offset = 4 + 8 * subtables.size();
    for (const auto &s : subtables) {
        b.U16(s.platform).U16(s.encoding).U32(uint32_t(offset));
        offset += s.bytes.Size();
    }
    for (const auto &s : subtables)
        b.Append(s.bytes);
    return b;
}

struct NameEntry {
    unsigned platform, encoding, language, nameId;
    // Bytes exactly as stored, already in the encoding the entry's ids declare.
    std::vector<uint8_t> string;
};

// A UTF-16BE string of ASCII text.
inline std::vector<uint8_t> Utf16Be(const std::string &ascii)
{
    std::vector<uint8_t> out;
    for (char c : ascii)
        out.push_back(0), out.push_back(uint8_t(c));
    return out;
}

inline CBytes Name(const std::vector<NameEntry> &entries)
{
    CBytes b;
    // The last field is where the strings start, 30 for two entries; the string offsets below
    // count from there, so the first is 0.
    b.U16(0).U16(unsigned(entries.size())).U16(unsigned(6 + 12 * entries.size()));
    unsigned offset = 0;
    for (const auto &e : entries) {
        b.U16(e.platform).U16(e.encoding).U16(e.language).U16(e.nameId).U16(unsigned(e.string.size())).U16(offset);
        offset += unsigned(e.string.size());
    }
    for (const auto &e : entries)
        b.data.insert(b.data.end(), e.string.begin(), e.string.end());
    return b;
}

// The 'mort' layout of the Japanese system fonts with the given pairs.
inline CBytes Mort(const std::vector<std::pair<uint16_t, uint16_t>> &pairs)
{
    CBytes b;
    // These fields take 20 bytes, and the 36 zeros bring the subtable header to byte 56. Its 8
    // bytes then put the lookup at 64.
    b.U32(0x00010000).U32(1).U32(1).U32(0).U16(3).U16(1).Zeros(36);
    b.U16(0).U16(0).U32(1).U16(6);     // subtable header; lookup format 6 at byte 64
    // The unit size of 4 matches one pair below. Pairs are written as given, without sorting, from
    // byte 76.
    b.U16(4).U16(unsigned(pairs.size())).U16(0).U16(0).U16(0);
    for (const auto &[glyph, vert] : pairs)
        b.U16(glyph).U16(vert);
    return b;
}

// A font: tables by tag, written in the order given with their directory.
struct SyntheticFont {
    // A vector rather than a map, so the order in the file is the order of insertion.
    std::vector<std::pair<std::string, CBytes>> tables;

    // Gives a pointer for patching bytes in place, or null when the tag is absent. It may dangle
    // once a table is added or removed.
    CBytes *Find(const std::string &tag)
    {
        for (auto &[t, b] : tables)
            if (t == tag)
                return &b;
        return nullptr;
    }
    // A replaced table keeps its position; a new one goes last.
    void Set(const std::string &tag, CBytes bytes)
    {
        if (CBytes *found = Find(tag))
            *found = std::move(bytes);
        else
            tables.emplace_back(tag, std::move(bytes));
    }
    void Remove(const std::string &tag)
    {
        std::erase_if(tables, [&](const auto &t) { return t.first == tag; });
    }

    std::vector<uint8_t> Build() const
    {
        CBytes b;
        b.U32(0x00010000).U16(unsigned(tables.size())).U16(0).U16(0).U16(0);
        // The tables begin after the 12-byte header and 16 bytes per entry, which is 172 for the
        // ten tables of MakeFont.
        uint32_t offset = uint32_t(12 + 16 * tables.size());
        for (const auto &[tag, bytes] : tables) {
            b.Tag(tag.c_str()).U32(0).U32(offset).U32(uint32_t(bytes.Size()));
            // Rounded up to four bytes, while the directory records the true length: a 54-byte
            // table advances the offset by 56.
            offset += uint32_t((bytes.Size() + 3) & ~size_t(3));
        }
        for (const auto &[tag, bytes] : tables) {
            b.Append(bytes);
            // Must pad by the same rounding as the offsets above, or every later table would be
            // missed.
            b.Zeros(((bytes.Size() + 3) & ~size_t(3)) - bytes.Size());
        }
        return b.data;
    }
};

// A collection of the fonts, each member's directory offsets counted from the file's start.
inline std::vector<uint8_t> BuildCollection(const std::vector<SyntheticFont> &members)
{
    CBytes b;
    b.Tag("ttcf").U32(0x00010000).U32(uint32_t(members.size()));
    std::vector<std::vector<uint8_t>> built;
    size_t offset = 12 + 4 * members.size();
    for (const auto &m : members) {
        built.push_back(m.Build());
        b.U32(uint32_t(offset));
        offset += built.back().size();
    }
    // Equals the first offset written above, 20 for two fonts, because the header is complete
    // here.
    size_t start = b.Size();
    for (auto &bytes : built) {
        size_t tables = size_t(bytes[4] << 8 | bytes[5]);
        for (size_t i = 0; i < tables; ++i) {
            // An entry's offset field sits 8 bytes in, after the tag and checksum. Only the built
            // copies are patched, never the members.
            uint8_t *field = &bytes[12 + 16 * i + 8];
            uint32_t moved = uint32_t(field[0] << 24 | field[1] << 16 | field[2] << 8 | field[3]) + uint32_t(start);
            field[0] = uint8_t(moved >> 24), field[1] = uint8_t(moved >> 16);
            field[2] = uint8_t(moved >> 8), field[3] = uint8_t(moved);
        }
        b.data.insert(b.data.end(), bytes.begin(), bytes.end());
        start += bytes.size();
    }
    return b.data;
}

struct FontOptions {
    std::vector<CBytes> glyphs;                 // glyph 0 first
    std::vector<CmapSubtable> cmap;
    std::vector<NameEntry> names;
    // Left empty, each glyph gets a width of 1000 and a bearing of 0.
    std::vector<std::pair<int, int>> hmtx;      // long metrics; glyphs after them get lsb 0
    const char *vendor = "TEST";
    uint32_t fontRevision = 0x00010000;
};

// A working font: head, maxp, hhea, hmtx, loca (32-bit), glyf, cmap, name, OS/2, post.
inline SyntheticFont MakeFont(const FontOptions &o)
{
    SyntheticFont font;
    size_t numGlyphs = o.glyphs.size();
    CBytes head;
    head.U32(0x00010000).U32(o.fontRevision).U32(0).U32(0x5F0F3CF5).U16(0).U16(1000);
    // The 1 before the last field selects 32-bit loca entries and has to agree with how loca is
    // written below.
    head.Zeros(16).S16(0).S16(-200).S16(1000).S16(900).U16(0).U16(8).S16(2).S16(1).S16(0);
    CBytes maxp;
    maxp.U32(0x00010000).U16(unsigned(numGlyphs)).Zeros(26);
    auto hmtxPairs = o.hmtx;
    if (hmtxPairs.empty())
        for (size_t i = 0; i < numGlyphs; ++i)
            hmtxPairs.emplace_back(1000, 0);
    CBytes hhea;
    // The final count tells a reader where hmtx changes from width and bearing pairs to bearings
    // alone, so it must match the pairs written.
    hhea.U32(0x00010000).S16(880).S16(-120).S16(0).U16(1000).Zeros(22).U16(unsigned(hmtxPairs.size()));
    CBytes hmtx;
    for (const auto &[aw, lsb] : hmtxPairs)
        hmtx.U16(unsigned(aw)).S16(lsb);
    // Glyphs past the long metrics share the last width. Three glyphs with one pair take 4 + 2 + 2
    // bytes.
    for (size_t i = hmtxPairs.size(); i < numGlyphs; ++i)
        hmtx.S16(0);
    CBytes glyf, loca;
    // An empty entry yields two equal offsets, which means a glyph without an outline. The square
    // glyph has 34 bytes and is padded to 36, so the next offset is 36.
    for (const auto &g : o.glyphs) {
        loca.U32(uint32_t(glyf.Size()));
        glyf.Append(g);
        glyf.Zeros(((g.Size() + 3) & ~size_t(3)) - g.Size());
    }
    // One entry more than there are glyphs, since a glyph's length is the gap to the next offset.
    loca.U32(uint32_t(glyf.Size()));
    CBytes os2;
    os2.U16(1).Zeros(30).Zeros(10).Zeros(16).Tag(o.vendor).U16(0).U16(0x20).U16(0xFFFF);
    os2.S16(880).S16(-120).S16(0).U16(900).U16(200).U32(0).U32(0);
    CBytes post;
    // Format 3 carries no glyph names.
    post.U32(0x00030000).Zeros(28);
    // Added in ascending tag order, as a font directory should be; Build does not sort.
    font.Set("OS/2", os2);
    font.Set("cmap", Cmap(o.cmap));
    font.Set("glyf", glyf);
    font.Set("head", head);
    font.Set("hhea", hhea);
    font.Set("hmtx", hmtx);
    font.Set("loca", loca);
    font.Set("maxp", maxp);
    font.Set("name", Name(o.names));
    font.Set("post", post);
    return font;
}

// A square outline, the usual glyph of a test font.
inline CBytes SquareGlyph(int size = 500)
{
    return SimpleGlyph({{{0, 0}, {0, size}, {size, size}, {size, 0}}});
}
