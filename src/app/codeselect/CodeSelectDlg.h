#pragma once

#include "app/KalmioDialog.h"
#include "app/OwnFaceGlyphs.h"
#include "app/codeselect/GaijiCodeGrid.h"

#include <optional>

class CEtchedLine;
class CKalmioDoc;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;

// "コードの選択": the gaiji code picker. A grid of the gaiji area, six rows in view, drawn
// from the gaiji file itself, with a large preview of the chosen character, its code, the
// file and the face it is linked to, a switch between Shift-JIS and Unicode codes, copying
// a character as rich text and registering a reading with the input method.
class CCodeSelectDlg : public CKalmioDialog
{
    Q_OBJECT

public:
    static constexpr const char *kNoReadingMessage = "UnicodeでE758以降の外字には、読み登録ができません。";

    // doc: the gaiji document, whose file the characters are drawn from and whose open
    // windows' characters are marked.
    explicit CCodeSelectDlg(const CKalmioDoc *doc, QWidget *parent = nullptr);

    std::span<const HelpIdPair> GetHelpIDs() const override;

    // Inputs; m_nCode and m_nCodeKind are also the results.
    QString m_strDrawFace;      // the face the characters are shown in elsewhere (and copied with)
    QString m_strLinkFace;      // shown after "フォント："
    uint16_t m_nCode = 0;       // the current code, in the picker's code kind
    QString m_strFileName;      // shown after "ファイル："
    int m_nCodeKind = 0;        // 0 Shift-JIS, 1 Unicode
    int m_nGlyphCount = 0;

    const CGaijiCodeGrid &Grid() const { return m_grid; }
    int FirstRow() const { return m_nFirstRow; }
    // The grid's cell under a point of the grid area, when it holds a code.
    std::optional<uint16_t> HitTest(const QPoint &point) const;
    // The rectangle of a cell in the grid area (row counted from the first row shown).
    QRect CellRect(int visibleRow, int column) const;
    QWidget *GridArea() const { return m_pGridArea; }
    // Scrolls to a first row, kept in range; true when it moved.
    bool ScrollTo(int firstRow);
    void SetCodeKind(int kind);
    void SelectCode(uint16_t code);
    // The one-character rich text of a code, as the copy puts it on the clipboard.
    std::string RichText(uint16_t code) const;
    // Opens the input method's word registration for a code (refused past U+E757).
    void RegisterReading(uint16_t code);

protected:
    void OnInitDialog() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetUpRows();
    void ShowCode();
    void PaintGrid(QPainter &p);
    void PaintPreview(QPainter &p);
    void DrawCharacter(QPainter &p, COwnFaceGlyphs &glyphs, const QFont &fallback, const QRect &box, uint16_t code);
    uint16_t GlyphOf(uint16_t code) const;
    void ShowMenu(uint16_t code, const QPoint &globalPos);
    void MoveSelection(int columns, int rows);

    const CKalmioDoc *m_pDoc;
    CGaijiCodeGrid m_grid{false, 0};
    int m_nFirstRow = 0;
    int m_nWheelRest = 0;
    COwnFaceGlyphs m_gridGlyphs;
    COwnFaceGlyphs m_previewGlyphs;
    bool m_bFaceOpen = false;
    QFont m_gridFont, m_previewFont, m_headingFont;
    CEtchedLine *m_pOuter;
    QWidget *m_pGridArea;
    QScrollBar *m_pScroll;
    QWidget *m_pPreview;
    QLabel *m_pCode;
    QLabel *m_pFile;
    QLabel *m_pFace;
    QComboBox *m_pCodeKind;
    QPushButton *m_pRegister;
};
