/*
 * Converts character codes between Shift-JIS, JIS and Unicode. JIS and Shift-JIS are turned into
 * each other by arithmetic, while Unicode is reached through the cp932 lookups, so JisToUnicode
 * goes by way of Shift-JIS. The string converters run those single-code functions over a byte
 * sequence. The one-byte table and the vertical-form list stand apart from that path, and no call
 * depends on an earlier one.
 */
#include "document/CodeConversion.h"

#include "platform/Cp932.h"

#include <algorithm>
#include <array>

namespace {

bool IsJisByte(unsigned b)
{
    return b >= 0x21 && b <= 0x7E;
}

struct Cp1252Entry {
    uint8_t byte;
    uint16_t unicode;
};

// Searched in both directions, so each byte and each Unicode value must stay unique here.
constexpr Cp1252Entry kCp1252[] = {
    {0x80, 0x20AC}, {0x82, 0x201A}, {0x83, 0x0192}, {0x84, 0x201E}, {0x85, 0x2026},
    {0x86, 0x2020}, {0x87, 0x2021}, {0x88, 0x02C6}, {0x89, 0x2030}, {0x8A, 0x0160},
    {0x8B, 0x2039}, {0x8C, 0x0152}, {0x91, 0x2018}, {0x92, 0x2019}, {0x93, 0x201C},
    {0x94, 0x201D}, {0x95, 0x2022}, {0x96, 0x2013}, {0x97, 0x2014}, {0x98, 0x02DC},
    {0x99, 0x2122}, {0x9A, 0x0161}, {0x9B, 0x203A}, {0x9C, 0x0153}, {0x9F, 0x0178},
    {0xB7, 0x2219},
};

// Keep the values ascending and the size equal to their number: missing initializers would become
// zeros at the end and break the order.
constexpr std::array<uint16_t, 112> kVerticalForms = {
    0x2010, 0x2015, 0x201C, 0x201D, 0x2025, 0x2026, 0x2190, 0x2191, 0x2192, 0x2193,
    0x2225, 0x2500, 0x2501, 0x2502, 0x2503, 0x250C, 0x250F, 0x2510, 0x2513, 0x2514,
    0x2517, 0x2518, 0x251B, 0x251C, 0x251D, 0x2520, 0x2523, 0x2524, 0x2525, 0x2528,
    0x252B, 0x252C, 0x252F, 0x2530, 0x2533, 0x2534, 0x2537, 0x2538, 0x253B, 0x253C,
    0x253F, 0x2542, 0x254B, 0x3001, 0x3002, 0x3008, 0x3009, 0x300A, 0x300B, 0x300C,
    0x300D, 0x300E, 0x300F, 0x3010, 0x3011, 0x3013, 0x3014, 0x3015, 0x301D, 0x301F,
    0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x308E,
    0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE,
    0x30F5, 0x30F6, 0x30FC, 0x3303, 0x330D, 0x3314, 0x3318, 0x3322, 0x3323, 0x3326,
    0x3327, 0x332B, 0x3336, 0x333B, 0x3349, 0x334A, 0x334D, 0x3351, 0x3357, 0xFF08,
    0xFF09, 0xFF0C, 0xFF0E, 0xFF1D, 0xFF3B, 0xFF3D, 0xFF3F, 0xFF5B, 0xFF5C, 0xFF5D,
    0xFF5E, 0xFFE3,
};

}  // namespace

uint16_t SjisToUnicode(uint16_t sjis)
{
    return cp932::ToUnicode(sjis).value_or(0);
}

uint16_t JisToSjis(uint16_t jis)
{
    unsigned j1 = jis >> 8, j2 = jis & 0xFF;
    if (!IsJisByte(j1) || !IsJisByte(j2))
        return 0;
    // Two JIS rows share one lead byte, and the lead bytes jump from 0x9F to 0xE0 after row 0x5E.
    // An odd row takes trail bytes from 0x40, stepping over 0x7F, and an even row takes them from
    // 0x9F. So 0x2121 gives 0x8140 and 0x3021 gives 0x889F.
    unsigned s1 = ((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0);
    unsigned s2 = j2 + ((j1 & 1) ? (j2 >= 0x60 ? 0x20 : 0x1F) : 0x7E);
    return uint16_t(s1 << 8 | s2);
}

uint16_t SjisToJis(uint16_t sjis)
{
    unsigned s1 = sjis >> 8, s2 = sjis & 0xFF;
    if (!cp932::IsLeadByte(uint8_t(s1)) || !cp932::IsTrailByte(uint8_t(s2)))
        return 0;
    // Start from the odd row of the pair; a trail byte from 0x9F up moves to the even one. For
    // 0x889F, 0x17 * 2 + 1 is 0x2F, then 0x30, and the cell is 0x21.
    unsigned j1 = (s1 <= 0x9F ? s1 - 0x71 : s1 - 0xB1) * 2 + 1;
    unsigned j2;
    if (s2 >= 0x9F) {
        j1 += 1;
        j2 = s2 - 0x7E;
    } else {
        j2 = s2 - (s2 >= 0x80 ? 0x20 : 0x1F);
    }
    // Lead bytes from 0xF0 up are beyond the JIS rows: 0xF0 already gives row 0x7F.
    if (!IsJisByte(j1) || !IsJisByte(j2))
        return 0;
    return uint16_t(j1 << 8 | j2);
}

uint16_t JisToUnicode(uint16_t jis)
{
    uint16_t sjis = JisToSjis(jis);
    return sjis ? SjisToUnicode(sjis) : 0;
}

int UnicodeToSjis(uint16_t character, uint16_t &code)
{
    std::optional<uint16_t> found = cp932::FromUnicode(char16_t(character));
    code = found.value_or(0);
    if (!found)
        return 0;
    return int(cp932::CodeLength(code));
}

std::string Utf16BeToSjis(std::span<const uint8_t> utf16be)
{
    std::string out;
    out.reserve(utf16be.size());
    // An odd last byte is ignored.
    for (size_t i = 0; i + 1 < utf16be.size(); i += 2) {
        uint16_t code = 0;
        int bytes = UnicodeToSjis(uint16_t(utf16be[i] << 8 | utf16be[i + 1]), code);
        if (bytes == 2)
            out.push_back(char(code >> 8));
        if (bytes > 0)
            out.push_back(char(code & 0xFF));
    }
    return out;
}

std::vector<uint8_t> SjisToUtf16Be(std::string_view sjis)
{
    std::vector<uint8_t> out;
    out.reserve(sjis.size() * 2);
    for (size_t i = 0; i < sjis.size();) {
        uint8_t b = uint8_t(sjis[i]);
        uint16_t unit;
        // A lead byte without a valid trail byte is converted alone, and the byte after it is then
        // read afresh. A well-formed but unmapped pair still yields one unit, 0.
        if (cp932::IsLeadByte(b) && i + 1 < sjis.size() && cp932::IsTrailByte(uint8_t(sjis[i + 1]))) {
            unit = SjisToUnicode(uint16_t(b << 8 | uint8_t(sjis[i + 1])));
            i += 2;
        } else {
            unit = b < 0x80 ? b : uint16_t(b + 0xFEC0);
            i += 1;
        }
        out.push_back(uint8_t(unit >> 8));
        out.push_back(uint8_t(unit));
    }
    return out;
}

uint16_t Cp1252ToUnicode(uint8_t byte)
{
    // Bytes outside the table give 0, not themselves: 0x41 returns 0.
    for (const auto &entry : kCp1252)
        if (entry.byte == byte)
            return entry.unicode;
    return 0;
}

uint8_t UnicodeToCp1252(uint16_t value)
{
    for (const auto &entry : kCp1252)
        if (entry.unicode == value)
            return entry.byte;
    return 0;
}

std::span<const uint16_t> VerticalFormUnicodes()
{
    return kVerticalForms;
}

std::span<const uint16_t> VerticalFormSjisCodes()
{
    // Built once, on the first call. Sorting is needed because the two code orders differ, so
    // equal positions in the two lists need not be the same character.
    static const std::array<uint16_t, 112> codes = [] {
        std::array<uint16_t, 112> sjis{};
        for (size_t i = 0; i < kVerticalForms.size(); ++i)
            UnicodeToSjis(kVerticalForms[i], sjis[i]);
        std::sort(sjis.begin(), sjis.end());
        return sjis;
    }();
    return codes;
}
