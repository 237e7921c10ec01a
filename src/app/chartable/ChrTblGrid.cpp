/*
 * Computes which codes the character table holds and which part of it fits in the window. The
 * owner sets cell size and rows, then calls Fit; scrolling and hit testing rely on the visible
 * counts that Fit leaves behind.
 */
#include "app/chartable/ChrTblGrid.h"

#include "document/CharData.h"

#include <algorithm>

CChrTblRows::CChrTblRows(bool unicode, int fontKind) : m_unicode(unicode)
{
    if (unicode)
        return;
    // Gives 14 rows. The lead bytes below number 31 + 15 + 3 = 49, with 12 rows each, so 588 more
    // follow; row 14 starts at 0x8140.
    for (unsigned start = 0x20; start <= 0xF0; start += 0x10)
        m_starts.push_back(uint16_t(start));
    if (fontKind != FONT_JAPANESE)
        return;
    auto leadRows = [this](unsigned first, unsigned last) {
        for (unsigned lead = first; lead <= last; ++lead)
            for (unsigned trail = 0x40; trail <= 0xF0; trail += 0x10)
                m_starts.push_back(uint16_t(lead << 8 | trail));
    };
    leadRows(0x81, 0x9F);
    leadRows(0xE0, 0xEE);
    leadRows(0xFA, 0xFC);
}

int CChrTblRows::CodeKind() const
{
    return m_unicode ? CODE_UNICODE : CODE_SJIS;
}

int ChrTblCellWidth(int widthType, int rowHeight)
{
    switch (widthType) {
    case 1: return rowHeight * 3 / 2;
    case 2: return rowHeight * 2;
    default: return rowHeight;
    }
}

void CChrTblLayout::Fit(int width, int height)
{
    // At least 1, because both sizes are divisors here and in HitTest.
    cellWidth = std::max(cellWidth, 1);
    rowHeight = std::max(rowHeight, 1);
    if (width < kChrTblColumns * cellWidth + kChrTblLeft) {
        // Set before LastFirstColumn, which reads it. With width 400 and cells of 36, (400 - 50) /
        // 36 = 9 columns fit, so the first column can be at most 7.
        visibleColumns = std::max((width - kChrTblLeft) / cellWidth, 1);
        firstColumn = std::clamp(firstColumn, 0, LastFirstColumn());
    } else {
        visibleColumns = 0;
        firstColumn = 0;
    }
    if (int64_t(height) < int64_t(rowHeight) * rows + kChrTblTop) {
        visibleRows = std::max((height - kChrTblTop) / rowHeight, 1);
        firstRow = std::clamp(firstRow, 0, LastFirstRow());
    } else {
        visibleRows = 0;
        firstRow = 0;
    }
}

namespace {

bool Scroll(int &first, int visible, int last, ChrTblScroll action, int position)
{
    if (visible == 0)
        return false;
    int to = first;
    switch (action) {
    case ChrTblScroll::LineUp: to = first - 1; break;
    case ChrTblScroll::LineDown: to = first + 1; break;
    case ChrTblScroll::PageUp: to = first - visible; break;
    case ChrTblScroll::PageDown: to = first + visible; break;
    case ChrTblScroll::Thumb: to = position; break;
    case ChrTblScroll::Top: to = 0; break;
    case ChrTblScroll::Bottom: to = last; break;
    }
    // Paging past the end stops at the last full page: from 5 with 10 visible and last 8, PageDown
    // gives 15, cut to 8.
    to = std::clamp(to, 0, last);
    if (to == first)
        return false;
    first = to;
    return true;
}

} // namespace

bool CChrTblLayout::ScrollColumns(ChrTblScroll action, int position)
{
    return Scroll(firstColumn, visibleColumns, LastFirstColumn(), action, position);
}

bool CChrTblLayout::ScrollRows(ChrTblScroll action, int position)
{
    return Scroll(firstRow, visibleRows, LastFirstRow(), action, position);
}

bool CChrTblLayout::WheelRows(int steps)
{
    if (visibleRows == 0 || steps == 0)
        return false;
    return Scroll(firstRow, visibleRows, LastFirstRow(), ChrTblScroll::Thumb, firstRow - steps);
}

bool CChrTblLayout::ScrollIntoView(int column, int row)
{
    const int oldColumn = firstColumn, oldRow = firstRow;
    // The inner clamp moves just far enough, the outer one keeps the last page full. With 10 rows
    // visible from row 0, row 12 allows 3..12, so the first row becomes 3.
    if (visibleColumns)
        firstColumn = std::clamp(std::clamp(firstColumn, column - visibleColumns + 1, column), 0, LastFirstColumn());
    if (visibleRows)
        firstRow = std::clamp(std::clamp(firstRow, row - visibleRows + 1, row), 0, LastFirstRow());
    return firstColumn != oldColumn || firstRow != oldRow;
}

std::optional<std::pair<int, int>> CChrTblLayout::HitTest(int x, int y) const
{
    // Tested before dividing: integer division rounds toward zero, so a point slightly left of the
    // grid would otherwise land in the first column shown.
    if (x < kChrTblLeft || y < kChrTblTop)
        return std::nullopt;
    const int column = (x - kChrTblLeft) / cellWidth + firstColumn;
    const int row = (y - kChrTblTop) / rowHeight + firstRow;
    if (column >= kChrTblColumns || row >= rows)
        return std::nullopt;
    return std::pair{column, row};
}
