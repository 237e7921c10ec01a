#pragma once

#include <cstdint>
#include <optional>

// The rows of the gaiji code picker: 16 codes a row, six rows in view.
// Shift-JIS: 120 rows, twelve for each lead byte F0..F9 (trail bytes 40..FF); the trail
// bytes 7F, FD, FE and FF are empty. Unicode: rows from U+E000, 400 of them (to U+F8FF)
// for a font of 6400 glyphs or more, else 118, whose codes after U+E757 are empty.
class CGaijiCodeGrid {
public:
    static constexpr int kVisibleRows = 6;
    static constexpr uint16_t kLastSjis = 0xF9FC;

    CGaijiCodeGrid(bool unicode, int glyphCount) : m_unicode(unicode), m_glyphCount(glyphCount) {}

    bool IsUnicode() const { return m_unicode; }
    int Rows() const;
    uint16_t RowStart(int row) const;
    // The code of a cell; nothing for an empty cell or one outside the rows.
    std::optional<uint16_t> CellCode(int row, int column) const;
    // The first row shown for a code: its row, but no later than the last full page.
    int FirstRowFor(uint16_t code) const;
    // A first row kept inside 0..Rows() - 6.
    int ClampFirstRow(int row) const;

private:
    bool m_unicode;
    int m_glyphCount;
};

// The picker's code when its kind switches: Shift-JIS to Unicode through code page 932,
// Unicode to a two-byte Shift-JIS code, or the last gaiji code when there is none.
uint16_t SwitchGaijiCodeKind(uint16_t code, bool toUnicode);
// The code the picker opens on: a Shift-JIS code below the gaiji area opens on the last one.
uint16_t InitialGaijiCode(uint16_t code, bool unicode);
