#pragma once

#include "views/PointTable.h"

#include <QFont>
#include <QImage>
#include <QLineEdit>
#include <QWidget>

class QScrollBar;

// The cell editor: digits, "+", "-" and backspace only; the navigation keys go to the
// table instead of the edit field.
class CGridCellEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CGridCellEdit(QWidget *parent);
    static bool IsAcceptedCharacter(QChar c);

signals:
    void navigationKey(TableKey key);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
};

// The numeric point table pane: the rows of CPointTable painted into a back buffer, a
// vertical scroll bar and the cell editor over the edited cell.
class CGridView : public QWidget {
    Q_OBJECT
public:
    explicit CGridView(QWidget *parent = nullptr);

    CPointTable &Table() { return m_table; }
    // The table paints only while its pane is open.
    void SetShown(bool shown);
    bool IsShown() const { return m_bShown; }
    void SetRecord(CGlyphEditState *record);

    int GetTableWidth() const;
    // The scroll range follows the point count; repaints.
    void UpdateScrollBar();
    void EnsureRowVisible(int row);
    void BeginCellEdit(int row, bool xCell);
    // Commits the editor's text; hide also closes the editor.
    void EndCellEdit(bool hide);
    void HideCellEdit();
    bool IsEditing() const { return m_table.m_bEditing; }
    CGridCellEdit *CellEdit() const { return m_pCellEdit; }
    // The delete command edits the cell's text while a cell is open.
    void SendDeleteToCellEdit();

    // Paints the table into image (the widget's size).
    void PaintTable(QImage &image) const;

signals:
    // A typed value changed a point (undo snapshot taken): mark modified, repaint the outline.
    void pointChanged();
    // The selection of the outline changed from the table.
    void rowSelected(int row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void OnNavigationKey(TableKey key);
    void OnScroll(int value);
    void ReportRefused();

    CPointTable m_table;
    CGridCellEdit *m_pCellEdit;
    QScrollBar *m_pScrollBar;
    QFont m_font;
    bool m_bShown = false;
    bool m_bSettingBar = false;
};
