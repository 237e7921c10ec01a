#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// The character list's table: 16 columns of codes, its rows by the kind of grid, and the
// layout and scrolling of the window that shows it. Plain arithmetic on client pixels.

// The grid's top-left corner: the column numbers lie above it, the row codes left of it.
inline constexpr int kChrTblLeft = 50;
inline constexpr int kChrTblTop = 44;
inline constexpr int kChrTblColumns = 16;

// The rows of a grid. Unicode: 4096 rows of 16 codes. Shift-JIS for a Japanese font: the
// one-byte rows 0x20..0xF0, then twelve rows (trail bytes 0x40..0xF0) for each lead byte
// 0x81..0x9F, 0xE0..0xEE and 0xFA..0xFC: 602 rows. A one-byte or symbol font: the 14
// one-byte rows.
class CChrTblRows {
public:
    CChrTblRows(bool unicode, int fontKind);
    int Count() const { return m_unicode ? 4096 : int(m_starts.size()); }
    uint16_t Start(int row) const { return m_unicode ? uint16_t(row * 16) : m_starts[size_t(row)]; }
    // The code kind of the grid's codes: Unicode or Shift-JIS.
    int CodeKind() const;
    bool IsUnicode() const { return m_unicode; }

private:
    bool m_unicode;
    std::vector<uint16_t> m_starts;
};

// The cell width of width type 0 (square), 1 (1.5 times the row height) or 2 (twice).
int ChrTblCellWidth(int widthType, int rowHeight);

// The window's scrolling actions, as the scroll bars and keys give them.
enum class ChrTblScroll { LineUp, LineDown, PageUp, PageDown, Thumb, Top, Bottom };

// What the window shows of the grid.
struct CChrTblLayout {
    int cellWidth = 1;
    int rowHeight = 1;
    int rows = 0;
    int visibleColumns = 0;     // 0: every column fits
    int visibleRows = 0;        // 0: every row fits
    int firstColumn = 0;
    int firstRow = 0;

    // Fits the layout to a client area of width x height: when not every column (row)
    // fits, as many as fit but at least one, with the first one shown kept so that the
    // last page stays full; when all fit, none is scrolled away.
    void Fit(int width, int height);
    // The largest first column and first row.
    int LastFirstColumn() const { return visibleColumns ? kChrTblColumns - visibleColumns : 0; }
    int LastFirstRow() const { return visibleRows ? rows - visibleRows : 0; }
    // A scroll action; position is the thumb's. True when the first column (row) moved.
    bool ScrollColumns(ChrTblScroll action, int position = 0);
    bool ScrollRows(ChrTblScroll action, int position = 0);
    // Scrolls as little as needed for the cell (column, row) to be shown. True when it moved.
    bool ScrollIntoView(int column, int row);
    // One row per step of the wheel, toward the end for a step down (negative); nothing
    // when every row fits. True when it moved.
    bool WheelRows(int steps);
    // The cell (column, row of the grid) under a client point; nothing outside the grid
    // and past its last row.
    std::optional<std::pair<int, int>> HitTest(int x, int y) const;
};
