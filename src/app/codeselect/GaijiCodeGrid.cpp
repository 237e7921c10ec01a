/*
 * Turns grid rows and columns into gaiji codes and back by arithmetic alone, with Rows() as the
 * bound that both cell lookup and scrolling rely on.
 */
#include "app/codeselect/GaijiCodeGrid.h"

#include "document/CodeConversion.h"

#include <algorithm>

int CGaijiCodeGrid::Rows() const
{
    if (!m_unicode)
        return 120;
    return m_glyphCount > 6399 ? 400 : 118;
}

uint16_t CGaijiCodeGrid::RowStart(int row) const
{
    if (m_unicode)
        return uint16_t(0xE000 + 16 * row);
    // Each lead byte has only 12 rows, so 4 are skipped per twelve: row 11 gives F0F0, row 12
    // gives (12 + 4 + F04) * 16 = F140.
    return uint16_t((row + (row / 12) * 4 + 0xF04) * 16);
}

std::optional<uint16_t> CGaijiCodeGrid::CellCode(int row, int column) const
{
    if (row < 0 || row >= Rows() || column < 0 || column > 15)
        return std::nullopt;
    const uint16_t code = uint16_t(RowStart(row) + column);
    if (m_unicode)
        return Rows() == 118 && code > 0xE757 ? std::nullopt : std::optional(code);
    const uint8_t trail = uint8_t(code & 0xFF);
    if (trail == 0x7F || trail >= 0xFD)
        return std::nullopt;
    return code;
}

int CGaijiCodeGrid::ClampFirstRow(int row) const
{
    return std::clamp(row, 0, Rows() - kVisibleRows);
}

int CGaijiCodeGrid::FirstRowFor(uint16_t code) const
{
    int row = 0;
    if (m_unicode) {
        row = code >= 0xE000 ? (code - 0xE000) / 16 : 0;
    } else {
        // Undoes RowStart: F140 gives a = 16, less 4 is row 12. F9FC gives 155 - 36 = 119, which
        // is then clamped to 114.
        const int a = code >= 0xF040 ? (code - 0xF040) / 16 : 0;
        row = a - (a / 16) * 4;
    }
    return ClampFirstRow(row);
}

uint16_t SwitchGaijiCodeKind(uint16_t code, bool toUnicode)
{
    if (toUnicode)
        return SjisToUnicode(code);
    uint16_t sjis = 0;
    return UnicodeToSjis(code, sjis) == 2 ? sjis : CGaijiCodeGrid::kLastSjis;
}

uint16_t InitialGaijiCode(uint16_t code, bool unicode)
{
    return !unicode && code < 0xF040 ? CGaijiCodeGrid::kLastSjis : code;
}
