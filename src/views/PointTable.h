#pragma once

#include "document/CharData.h"

#include <QRect>
#include <QString>

#include <functional>
#include <optional>

enum class TableKey { Tab, Return, PageUp, PageDown, End, Home, Up, Down };

// The numeric point table without its window: one row per point of the record, a header
// row, and the columns number | x | y. It keeps the first row shown, the edited cell
// and the rules for scrolling, navigation and committing a typed value. The widget
// gives it its font metrics and client height and paints what it says.
class CPointTable {
public:
    enum class CommitResult { Nothing, Changed, Refused };
    static constexpr int kMinValue = -32768;
    static constexpr int kMaxValue = 32767;

    // A changed point has been stored with its undo snapshot; the owner marks the document
    // modified and repaints the outline.
    std::function<void()> onPointChanged;
    // A point was selected alone from the table (selection kept in step with the outline).
    std::function<void(int row)> onSelectRow;

    void SetRecord(CGlyphEditState *record) { m_pRecord = record; }
    CGlyphEditState *Record() const { return m_pRecord; }
    int PointCount() const { return m_pRecord ? int(m_pRecord->m_charData.m_aPoints.size()) : 0; }

    // Font metrics of the table font: average character width and line height.
    void SetFontMetrics(int averageCharWidth, int lineHeight);
    void SetClientHeight(int height);

    int RowHeight() const { return m_nRowHeight; }
    int NumberWidth() const;    // widens with the number of points
    int XWidth() const { return m_nXColWidth; }
    int YWidth() const { return m_nYColWidth; }
    int AverageCharWidth() const { return m_nAveCharWidth; }
    // The pane's width: the scroll bar and the three columns.
    int TableWidth(int scrollBarWidth) const { return scrollBarWidth + NumberWidth() + XWidth() + YWidth() + 2; }

    // Clamps the first row; returns range 0..maximum, page and position for the bar.
    struct ScrollBar { int maximum, page, position; };
    ScrollBar UpdateScrollBar();
    void EnsureRowVisible(int row);
    // Scroll bar events, as the outline view's codes; false when nothing moved.
    bool Scroll(int delta, std::optional<int> absolute = std::nullopt);

    // Hit tests in client pixels; -1 when no point's row or cell is there.
    int RowAt(QPoint p) const;
    // The point whose x (xCell true) or y cell holds p.
    int CellAt(QPoint p, bool &xCell) const;
    QRect CellRect(int row, bool xCell) const;   // where the editor goes

    // Editing: begin returns the text to show; commit takes the editor's text.
    QString BeginCellEdit(int row, bool xCell);
    CommitResult EndCellEdit(const QString &text);
    void HideCellEdit() { m_bEditing = false; }
    // A navigation key in the editor; returns the row now edited.
    int Navigate(TableKey key, const QString &text, CommitResult &result);

    // The point alone selected (the outline's other points and its box deselected).
    void SelectRow(int row);

    int m_nFirstRow = 0;
    int m_nRowsPerPage = 0;
    bool m_bEditX = true;
    int m_nEditRow = 0;
    bool m_bEditing = false;

private:
    CGlyphEditState *m_pRecord = nullptr;
    int m_nRowHeight = 16;
    int m_nAveCharWidth = 7;
    int m_nXColWidth = 42;
    int m_nYColWidth = 42;
    int m_nClientHeight = 0;
};
