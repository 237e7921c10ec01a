#pragma once

#include "app/OwnFaceGlyphs.h"
#include "app/chartable/ChrTblGrid.h"

#include <QAbstractScrollArea>
#include <QFont>

#include <functional>
#include <optional>

class CKalmioDoc;
class CSettingsStore;
class QCheckBox;
class QPushButton;

// "文字一覧": every character of the open font in a table of 16 columns, drawn from the
// document's own file (never from a substitute font), to open a character with a click and
// copy one as rich text. Its settings are kept in the settings store.
class CChrTblWnd : public QAbstractScrollArea
{
    Q_OBJECT

public:
    struct Settings {
        int fontSize = 24;          // points
        int widthType = 0;          // ChrTblCellWidth
        bool singleClick = false;   // a single click opens, else a double click
        bool topMost = false;
        bool unicode = false;       // the Unicode grid, else Shift-JIS (one-byte fonts: bytes)
    };
    // What the window asks of the program.
    struct Services {
        CSettingsStore *settings = nullptr;     // none: the defaults, nothing stored
        std::function<void()> raiseMainWindow;
        // The question when the font's file cannot be drawn from: true to show the list.
        std::function<bool(const QString &)> askOkCancel;
    };

    static constexpr const char *kCannotShowQuestion = "このフォントで表示できない可能性があります。\n表示しますか？";

    // The window for the font document, laid out and ready to show; nullptr when the
    // user declines a list whose font cannot be drawn.
    static CChrTblWnd *Create(CKalmioDoc &doc, Services services);
    ~CChrTblWnd() override;

    // The glyphs are read again from the file (after a save replaced it).
    void ReloadFace();
    const CChrTblLayout &Layout() const { return m_layout; }
    const CChrTblRows &Rows() const { return m_rows; }
    const Settings &CurrentSettings() const { return m_settings; }
    void ApplySettings(const Settings &settings);
    // Paints what lies inside clip of the client area, as the screen shows it.
    void PaintClient(QPainter &painter, const QRect &clip);
    // The code of a cell, when it lies in the grid and the font has a glyph for it.
    std::optional<uint16_t> CellCode(int column, int row) const;
    // Shows the cell's character in an edit window (another one when "別ｳｨﾝﾄﾞｳ" is ticked).
    void OpenCell(int column, int row);
    // The one-character rich text of a cell, as the copy puts it on the clipboard.
    std::string CellRichText(int column, int row) const;
    void SetOpenInOtherWindow(bool other);
    // The keyboard's cell (column, row of the grid): the arrows, Page Up/Down and Home/End
    // move it, Enter or Space opens it, Ctrl+C copies it; a click moves it too.
    std::pair<int, int> CursorCell() const { return m_cursor; }
    void SetCursorCell(int column, int row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void scrollContentsBy(int, int) override {}

private:
    CChrTblWnd(CKalmioDoc &doc, Services services);
    bool OpenFace();
    void ReadSettings();
    void MeasureCells();
    void FitLayout();
    void ApplyScrollBars();
    void OnSettings();
    std::optional<std::pair<int, int>> CellAt(const QPoint &point) const;
    uint16_t GlyphOfCode(uint16_t code) const;
    const char *ScrollPairSuffix() const;

    CKalmioDoc &m_doc;
    Services m_services;
    Settings m_settings;
    CChrTblRows m_rows;
    CChrTblLayout m_layout;
    COwnFaceGlyphs m_glyphs;
    bool m_bFaceOpen = false;
    QFont m_headingFont;
    QCheckBox *m_pOtherWindow;
    QPushButton *m_pSettings;
    std::pair<int, int> m_cursor{0, 0};
    int m_nWheelRest = 0;           // wheel units short of a whole step
    bool m_bSettingBars = false;
};
