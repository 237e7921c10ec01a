/*
 * Holds the scroll position, hit tests and cell editing of a table with one row per outline point,
 * measured in client pixels below a header row. The font metrics and client height give the row
 * height and page size that the other methods use. BeginCellEdit records which cell is open and
 * EndCellEdit writes to that cell; Navigate commits, picks the new row, scrolls, reopens the
 * editor and then selects.
 */
#include "views/PointTable.h"

#include <algorithm>

namespace {

// The editor's text read as the C library's atoi does (blanks, a sign, digits up to the
// first other character), but without overflow: a value far out of range stays out.
long long ParseTypedValue(const QString &text)
{
    int i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    long long v = 0;
    // The cap is applied after each digit, so v * 10 cannot overflow however long the text is.
    // Text without digits gives 0.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        v = std::min<long long>(v * 10 + (text[i].unicode() - u'0'), 1LL << 40);
    return negative ? -v : v;
}

} // namespace

void CPointTable::SetFontMetrics(int averageCharWidth, int lineHeight)
{
    m_nAveCharWidth = std::max(1, averageCharWidth);
    // Integer arithmetic: a line height of 16 gives 192 / 10 = 19. The minimum of 1 keeps the
    // divisions by the row height valid.
    m_nRowHeight = std::max(1, lineHeight * 12 / 10);
    m_nXColWidth = m_nYColWidth = 6 * m_nAveCharWidth;
    // The page size depends on the row height, so it is worked out again from the height last set.
    SetClientHeight(m_nClientHeight);
}

void CPointTable::SetClientHeight(int height)
{
    m_nClientHeight = height;
    // The header takes one row and a partly visible last row does not count: height 200 with rows
    // of 19 gives 181 / 19 = 9.
    m_nRowsPerPage = std::max(0, (height - m_nRowHeight) / m_nRowHeight);
}

int CPointTable::NumberWidth() const
{
    const int n = PointCount();
    return (n <= 999 ? 5 : n <= 9999 ? 6 : 7) * m_nAveCharWidth;
}

CPointTable::ScrollBar CPointTable::UpdateScrollBar()
{
    const int n = PointCount();
    m_nFirstRow = std::clamp(m_nFirstRow, 0, std::max(0, n - m_nRowsPerPage));
    // The maximum is the last row index, not the last scroll position: 20 points at 9 per page
    // give 19, 9 and a position of at most 11.
    return {std::max(0, n - 1), m_nRowsPerPage, m_nFirstRow};
}

void CPointTable::EnsureRowVisible(int row)
{
    if (row >= m_nFirstRow + m_nRowsPerPage)
        m_nFirstRow = row + 1 - m_nRowsPerPage;
    else if (row < m_nFirstRow)
        m_nFirstRow = row;
    UpdateScrollBar();
}

bool CPointTable::Scroll(int delta, std::optional<int> absolute)
{
    const int n = PointCount();
    if (n == 0)
        return false;
    // An absolute position takes precedence over delta.
    const int first = std::clamp(absolute ? *absolute : m_nFirstRow + delta, 0, std::max(n - m_nRowsPerPage, 0));
    const bool moved = first != m_nFirstRow;
    m_nFirstRow = first;
    return moved;
}

int CPointTable::RowAt(QPoint p) const
{
    const int width = NumberWidth() + XWidth() + YWidth();
    if (p.x() < 0 || p.x() >= width || p.y() < m_nRowHeight)
        return -1;
    // The header is row 0 on screen, hence the - 1: with first row 4 and rows of 19, y = 40 gives
    // 4 + 2 - 1 = 5.
    const int row = m_nFirstRow + p.y() / m_nRowHeight - 1;
    return row < PointCount() ? row : -1;
}

int CPointTable::CellAt(QPoint p, bool &xCell) const
{
    const int row = RowAt(p);
    if (row < 0)
        return -1;
    const int n = NumberWidth();
    // The two cell ranges share the pixel n + XWidth(), which goes to x because it is tested
    // first. On -1, xCell keeps its old value.
    if (p.x() >= n + 1 && p.x() < n + 1 + XWidth()) {
        xCell = true;
        return row;
    }
    if (p.x() >= n + XWidth() && p.x() < n + XWidth() + YWidth()) {
        xCell = false;
        return row;
    }
    return -1;
}

QRect CPointTable::CellRect(int row, bool xCell) const
{
    const int n = NumberWidth();
    const int top = (row - m_nFirstRow + 1) * m_nRowHeight;
    return xCell ? QRect(n + 1, top, XWidth() + 1, m_nRowHeight + 1)
                 : QRect(n + XWidth(), top, YWidth() + 1, m_nRowHeight + 1);
}

QString CPointTable::BeginCellEdit(int row, bool xCell)
{
    m_nEditRow = row;
    m_bEditX = xCell;
    m_bEditing = true;
    if (row < 0 || row >= PointCount())
        return QString();
    const COutlinePoint &p = m_pRecord->m_charData.m_aPoints[size_t(row)];
    return QString::number(xCell ? p.x : p.y);
}

CPointTable::CommitResult CPointTable::EndCellEdit(const QString &text)
{
    // The row is checked again because BeginCellEdit stores it even when it is out of range.
    if (text.isEmpty() || m_nEditRow < 0 || m_nEditRow >= PointCount())
        return CommitResult::Nothing;
    const long long v = ParseTypedValue(text);
    // Coordinates are 16-bit: a value that does not fit is refused, never wrapped.
    if (v < kMinValue || v > kMaxValue)
        return CommitResult::Refused;
    CCharData &data = m_pRecord->m_charData;
    COutlinePoint &p = data.m_aPoints[size_t(m_nEditRow)];
    int16_t &field = m_bEditX ? p.x : p.y;
    // Retyping the same value must not add an undo entry.
    if (field == v)
        return CommitResult::Nothing;
    field = int16_t(v);
    // Set before PushUndo, so the data passed on already carries the flag.
    data.m_bChanged = true;
    m_pRecord->PushUndo(data);
    if (onPointChanged)
        onPointChanged();
    return CommitResult::Changed;
}

int CPointTable::Navigate(TableKey key, const QString &text, CommitResult &result)
{
    // The commit comes first; a refused value leaves the same cell open.
    result = EndCellEdit(text);
    if (result == CommitResult::Refused)
        return m_nEditRow;
    if (key == TableKey::Tab) {
        BeginCellEdit(m_nEditRow, !m_bEditX);
        return m_nEditRow;
    }
    const int last = PointCount() - 1;
    int row = m_nEditRow;
    switch (key) {
    case TableKey::Return:
    case TableKey::Down: ++row; break;
    case TableKey::Up: --row; break;
    case TableKey::PageUp: row -= m_nRowsPerPage; break;
    case TableKey::PageDown: row += m_nRowsPerPage; break;
    case TableKey::Home: row = 0; break;
    case TableKey::End: row = last; break;
    case TableKey::Tab: break;
    }
    // PageDown from row 15 of 20 with a page of 9 gives 24, cut to 19. An empty table gives row 0.
    row = std::clamp(row, 0, std::max(last, 0));
    if (row != m_nEditRow) {
        EnsureRowVisible(row);
        BeginCellEdit(row, m_bEditX);
        SelectRow(row);
    }
    return m_nEditRow;
}

void CPointTable::SelectRow(int row)
{
    if (!m_pRecord)
        return;
    for (COutlinePoint &p : m_pRecord->m_charData.m_aPoints)
        p.flags &= ~PT_SELECTED;
    // A row out of range just clears the selection, yet the callback still receives it.
    if (row >= 0 && row < PointCount())
        m_pRecord->m_charData.m_aPoints[size_t(row)].flags |= PT_SELECTED;
    m_pRecord->m_bBoxShown = false;
    if (onSelectRow)
        onSelectRow(row);
}
