#pragma once

#include <array>
#include <cstdint>
#include <cstring>

// The marks by which the program knows the fonts it made itself, the only fonts it
// writes. The template fonts carry them and every font created from a template inherits
// them; the reader, the writer, the template generator and batch copy all test them here.

// OS/2 achVendID of the program's fonts. Mixed case, which no registered vendor uses.
inline constexpr char kOwnVendorID[4] = {'K', 'l', 'm', 'o'};

// head fontRevision of the program's templates: 2.90 in 16.16, and the window around it
// that still counts as the program's own. The test compares the 16.16 integers, so
// a revision that went through a double (the font information sheet, other editors
// that round to three decimals) stays inside.
inline constexpr uint32_t kOwnFontRevision = 0x0002E666;
inline constexpr uint32_t kOwnRevisionTolerance = 0x00000148;  // about 0.005
inline constexpr uint32_t kOwnRevisionMin = kOwnFontRevision - kOwnRevisionTolerance;
inline constexpr uint32_t kOwnRevisionMax = kOwnFontRevision + kOwnRevisionTolerance;

// The tables of the program's gaiji files, in directory order; a gaiji file with any
// other number of tables is not one of them.
inline constexpr std::array<const char *, 14> kOwnGaijiTables = {
    "OS/2", "cmap", "cvt ", "fpgm", "gasp", "glyf", "head",
    "hhea", "hmtx", "loca", "maxp", "name", "post", "prep",
};
inline constexpr int kOwnGaijiTableCount = int(kOwnGaijiTables.size());

inline bool IsOwnVendorID(const uint8_t achVendID[4])
{
    return std::memcmp(achVendID, kOwnVendorID, 4) == 0;
}

inline constexpr bool IsOwnFontRevision(uint32_t fontRevision)
{
    return fontRevision >= kOwnRevisionMin && fontRevision <= kOwnRevisionMax;
}
