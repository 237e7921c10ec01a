/*
 * Shows the gaiji codes in a scrolling grid of 16 columns and lets the user choose one, in
 * Shift-JIS or Unicode. The caller fills in the members before the dialog runs; OnInitDialog
 * brings them into range, opens the glyphs and builds the rows. The grid and the preview are plain
 * child widgets whose painting and input pass through eventFilter. Everything drawn follows from
 * m_nCode, m_nCodeKind and m_nFirstRow: SelectCode changes the first, SetCodeKind can change all
 * three, and ScrollTo moves only the view, so the chosen code may lie out of sight.
 */
#include "app/codeselect/CodeSelectDlg.h"

#include "app/DialogButtons.h"
#include "app/MessageBox.h"
#include "app/RichTextClipboard.h"
#include "app/WindowHelpers.h"
#include "app/codeselect/EtchedLine.h"
#include "document/CodeConversion.h"
#include "document/KalmioDoc.h"
#include "platform/Cp932.h"
#include "platform/InstalledFonts.h"
#include "platform/OneCharRtf.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <set>

namespace {

constexpr int kColumns = 16;
constexpr int kRows = CGaijiCodeGrid::kVisibleRows;
constexpr int kCell = 28;               // the side of a cell in pixels
constexpr int kRowHeadingWidth = 44;    // the row codes left of the cells
constexpr int kColumnHeadingHeight = 16;
constexpr int kPreviewSide = 90;
constexpr int kWheelStep = 120;
const QColor kShadow(128, 128, 128);

// Falls back to 96 dpi when the widget reports none. The division drops the fraction: at 96 dpi,
// 14 points give 1344 / 72 = 18 pixels and 52 points give 69. The result is at least 1, since a
// font's pixel size must be above zero.
int PixelsOfPoints(const QWidget *widget, int points)
{
    const int dpi = widget->logicalDpiY() > 0 ? widget->logicalDpiY() : 96;
    return std::max(1, dpi * points / 72);
}

// Adds one caption and its sunken box to a row of the layout, and returns the label inside the
// box, whose text the dialog sets later.
QLabel *AddField(QGridLayout *layout, int row, int labelId, const char *label, int fieldId, int boxId, QWidget *parent)
{
    auto *caption = new QLabel(QString::fromUtf8(label), parent);
    CKalmioDialog::SetControlId(caption, labelId);
    auto *box = new CEtchedLine(parent, CEtchedLine::Sunken);
    CKalmioDialog::SetControlId(box, boxId);
    auto *boxLayout = new QHBoxLayout(box);
    boxLayout->setContentsMargins(4, 2, 4, 2);
    auto *field = new QLabel(box);
    CKalmioDialog::SetControlId(field, fieldId);
    boxLayout->addWidget(field);
    layout->addWidget(caption, row, 0);
    layout->addWidget(box, row, 1);
    return field;
}

} // namespace

CCodeSelectDlg::CCodeSelectDlg(const CKalmioDoc *doc, QWidget *parent)
    : CKalmioDialog(255, parent), m_pDoc(doc), m_pOuter(new CEtchedLine(this, CEtchedLine::Raised)),
      m_pGridArea(new QWidget(m_pOuter)), m_pScroll(new QScrollBar(Qt::Vertical, m_pOuter)),
      m_pPreview(new CEtchedLine(this, CEtchedLine::None)), m_pCodeKind(new QComboBox(this)),
      m_pRegister(new QPushButton(QString::fromUtf8("読み登録(&R)..."), this))
{
    setWindowTitle(QString::fromUtf8("コードの選択"));
    SetControlId(m_pOuter, 1184);
    SetControlId(m_pGridArea, 1186);
    SetControlId(m_pScroll, 1185);
    SetControlId(m_pPreview, 1188);
    SetControlId(m_pCodeKind, 1219);
    SetControlId(m_pRegister, 1232);

    m_pGridArea->setFixedSize(kRowHeadingWidth + kColumns * kCell + 1, kColumnHeadingHeight + kRows * kCell + 1);
    m_pGridArea->setFocusPolicy(Qt::StrongFocus);
    m_pGridArea->installEventFilter(this);
    // A right click is answered in eventFilter at the button press; this keeps a separate context
    // menu event from following it.
    m_pGridArea->setContextMenuPolicy(Qt::PreventContextMenu);
    auto *outerLayout = new QHBoxLayout(m_pOuter);
    outerLayout->setContentsMargins(4, 4, 4, 4);
    outerLayout->addWidget(m_pGridArea);
    outerLayout->addWidget(m_pScroll);
    m_pScroll->setPageStep(kRows);
    // The bar calls ScrollTo, and ScrollTo sets the bar. It blocks the bar's signals while doing
    // so, which keeps the two from calling each other.
    connect(m_pScroll, &QScrollBar::valueChanged, this, [this](int value) { ScrollTo(value); });

    m_pPreview->setFixedSize(kPreviewSide, kPreviewSide);
    m_pPreview->installEventFilter(this);

    auto *info = new QGridLayout;
    m_pCode = AddField(info, 0, 1194, "コード：", 1047, 1191, this);
    m_pFile = AddField(info, 1, 1195, "ファイル：", 1189, 1192, this);
    m_pFace = AddField(info, 2, 1196, "フォント：", 1190, 1193, this);
    auto *kindCaption = new QLabel(QString::fromUtf8("コード体系："), this);
    SetControlId(kindCaption, 1198);
    auto *kindBox = new CEtchedLine(this, CEtchedLine::Sunken);
    SetControlId(kindBox, 1197);
    auto *kindLayout = new QHBoxLayout(kindBox);
    kindLayout->setContentsMargins(2, 2, 2, 2);
    m_pCodeKind->addItems({QString::fromUtf8("シフトJIS"), QStringLiteral("Unicode")});
    m_pCodeKind->setParent(kindBox);
    kindLayout->addWidget(m_pCodeKind);
    info->addWidget(kindCaption, 3, 0);
    info->addWidget(kindBox, 3, 1);
    // activated comes only from the user's choice, so setting the index from code does not lead
    // back into SetCodeKind.
    connect(m_pCodeKind, &QComboBox::activated, this, [this](int kind) { SetCodeKind(kind); });
    m_pRegister->setEnabled(IsImeWordToolInstalled());
    // Reads m_nCode at the time of the click, so it registers the code selected then.
    connect(m_pRegister, &QPushButton::clicked, this, [this] { RegisterReading(m_nCode); });

    auto *side = new QVBoxLayout;
    auto *previewRow = new QHBoxLayout;
    previewRow->addWidget(m_pPreview);
    previewRow->addStretch();
    side->addLayout(previewRow);
    side->addLayout(info);
    side->addWidget(m_pRegister, 0, Qt::AlignLeft);
    side->addStretch();

    auto *top = new QHBoxLayout;
    top->addWidget(m_pOuter);
    top->addLayout(side);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    AddDialogButtons(this, layout);
}

std::span<const HelpIdPair> CCodeSelectDlg::GetHelpIDs() const { return FindHelpTable("CCodeSelectDlg")->pairs; }

// Runs after the caller has set the members, which the constructor could not yet see. The kind is
// settled before the code, because the starting code depends on it, and both are settled before
// SetUpRows and ShowCode use them.
void CCodeSelectDlg::OnInitDialog()
{
    CKalmioDialog::OnInitDialog();
    m_nCodeKind = m_nCodeKind ? 1 : 0;
    m_nCode = InitialGaijiCode(m_nCode, m_nCodeKind == 1);
    m_gridFont = QFont(m_strDrawFace);
    m_gridFont.setPixelSize(PixelsOfPoints(this, 14));
    m_previewFont = QFont(m_strDrawFace);
    m_previewFont.setPixelSize(PixelsOfPoints(this, 52));
    m_headingFont = QFont(QString::fromStdString(MapFaceName("ＭＳ ゴシック")));
    m_headingFont.setPixelSize(PixelsOfPoints(this, 9));
    // The characters come from the gaiji file itself; only when it cannot be read do they
    // come from the face, through whatever the system substitutes.
    if (m_pDoc && !m_pDoc->m_strFontPath.empty()) {
        // Both readers have to open. If either fails, the grid and the preview both draw with the
        // fallback fonts, so they never differ in their source.
        m_bFaceOpen = m_gridGlyphs.Open(m_pDoc->m_strFontPath, m_pDoc->m_nTtcIndex) &&
                      m_previewGlyphs.Open(m_pDoc->m_strFontPath, m_pDoc->m_nTtcIndex);
        m_gridGlyphs.SetPixelSize(PixelsOfPoints(this, 14));
        m_previewGlyphs.SetPixelSize(PixelsOfPoints(this, 52));
    }
    SetUpRows();
    m_pFile->setText(m_strFileName);
    m_pFace->setText(m_strLinkFace);
    m_pCodeKind->setCurrentIndex(m_nCodeKind);
    ShowCode();
    m_pGridArea->setFocus();
}

// Rebuilds the grid for the current kind and brings the row of m_nCode into view. Needs
// m_nCodeKind and m_nCode to match already.
void CCodeSelectDlg::SetUpRows()
{
    m_grid = CGaijiCodeGrid(m_nCodeKind == 1, m_nGlyphCount);
    m_nFirstRow = m_grid.FirstRowFor(m_nCode);
    // A smaller range makes the bar clamp its old value and signal it; ScrollTo would then
    // overwrite the first row just worked out.
    const QSignalBlocker block(m_pScroll);
    m_pScroll->setRange(0, m_grid.Rows() - kRows);
    m_pScroll->setValue(m_nFirstRow);
    m_pGridArea->update();
}

void CCodeSelectDlg::ShowCode()
{
    m_pCode->setText(QString::number(m_nCode, 16).toUpper());
    m_pPreview->update();
    m_pGridArea->update();
}

// Moves the view, not the selection. The row asked for may lie outside the grid, as it is clamped
// first; false means the view was already there.
bool CCodeSelectDlg::ScrollTo(int firstRow)
{
    const int row = m_grid.ClampFirstRow(firstRow);
    if (row == m_nFirstRow)
        return false;
    m_nFirstRow = row;
    const QSignalBlocker block(m_pScroll);
    m_pScroll->setValue(row);
    m_pGridArea->update();
    return true;
}

// Changes the encoding but keeps the chosen character: the code is converted first, and then the
// rows are rebuilt around the converted code. Choosing the kind already shown does nothing.
void CCodeSelectDlg::SetCodeKind(int kind)
{
    kind = kind ? 1 : 0;
    if (kind == m_nCodeKind)
        return;
    m_nCodeKind = kind;
    m_nCode = SwitchGaijiCodeKind(m_nCode, kind == 1);
    const QSignalBlocker block(m_pCodeKind);
    m_pCodeKind->setCurrentIndex(kind);
    SetUpRows();
    ShowCode();
}

void CCodeSelectDlg::SelectCode(uint16_t code)
{
    m_nCode = code;
    ShowCode();
}

// Takes the row counted from the top of the view, not of the grid. Visible row 2, column 3 gives
// left 44 + 84 = 128 and top 16 + 56 = 72.
QRect CCodeSelectDlg::CellRect(int visibleRow, int column) const
{
    return QRect(kRowHeadingWidth + column * kCell, kColumnHeadingHeight + visibleRow * kCell, kCell, kCell);
}

// The reverse of CellRect, with the scroll position added: (130, 75) lies 86 and 59 into the
// cells, so it is column 3 of visible row 2. Gives nothing on the headings and on cells without a
// code.
std::optional<uint16_t> CCodeSelectDlg::HitTest(const QPoint &point) const
{
    const int x = point.x() - kRowHeadingWidth, y = point.y() - kColumnHeadingHeight;
    // Negative values must be turned away before dividing, since -5 / 28 is 0 and a click on a
    // heading would hit the first row or column.
    if (x < 0 || y < 0 || x >= kColumns * kCell || y >= kRows * kCell)
        return std::nullopt;
    return m_grid.CellCode(m_nFirstRow + y / kCell, x / kCell);
}

// The code is read in the encoding now shown. Without a document the result is glyph 0.
uint16_t CCodeSelectDlg::GlyphOf(uint16_t code) const
{
    return m_pDoc ? m_pDoc->GetGlyphIndex(code, m_nCodeKind ? CODE_UNICODE : CODE_SJIS, false) : 0;
}

// Only the left and top of box are used, so callers pass it without a size; the ascent is added
// because both ways of drawing start from the baseline. In the fallback a Shift-JIS code with no
// Unicode value draws nothing.
void CCodeSelectDlg::DrawCharacter(QPainter &p, COwnFaceGlyphs &glyphs, const QFont &fallback, const QRect &box,
                                   uint16_t code)
{
    if (m_bFaceOpen) {
        glyphs.Draw(p, box.left(), box.top() + glyphs.Ascent(), GlyphOf(code));
        return;
    }
    const uint16_t unicode = m_nCodeKind ? code : SjisToUnicode(code);
    if (!unicode)
        return;
    p.setFont(fallback);
    p.setPen(Qt::black);
    p.drawText(box.left(), box.top() + QFontMetrics(fallback).ascent(), QString(QChar(unicode)));
}

void CCodeSelectDlg::PaintGrid(QPainter &p)
{
    p.fillRect(m_pGridArea->rect(), palette().color(QPalette::Button));
    std::vector<uint16_t> openCodes;
    if (m_pDoc)
        m_pDoc->GetOpenCodes(openCodes, m_nCodeKind ? CODE_UNICODE : CODE_SJIS);
    // Built once per paint as a set, because each cell drawn looks its code up in it.
    const std::set<uint16_t> open(openCodes.begin(), openCodes.end());
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const std::optional<uint16_t> code = m_grid.CellCode(m_nFirstRow + r, c);
            if (!code)
                continue;
            const QRect cell = CellRect(r, c);
            p.save();
            // Keeps a wide or tall glyph off the cell's border and out of its neighbours; restore
            // lifts the clip before the border is drawn.
            p.setClipRect(cell.adjusted(1, 1, -1, -1));
            DrawCharacter(p, m_gridGlyphs, m_gridFont, QRect(cell.left() + 4, cell.top() + 3, 0, 0), *code);
            p.restore();
            const bool selected = *code == m_nCode;
            const bool sunken = selected || open.contains(*code);
            const int l = cell.left(), t = cell.top(), rr = cell.right(), b = cell.bottom();
            // White above and left with grey below and right looks raised, and the reverse looks
            // sunken. An open cell is sunken, the others are raised, and the selected one is grey
            // on all four sides.
            p.setPen(sunken ? kShadow : QColor(Qt::white));
            p.drawLine(l, t, rr, t), p.drawLine(l, t, l, b);
            p.setPen(sunken && !selected ? QColor(Qt::white) : kShadow);
            p.drawLine(l, b, rr, b), p.drawLine(rr, t, rr, b);
            if (selected) {
                // A second line inside shows the chosen cell apart from the open ones.
                p.setPen(Qt::black);
                p.drawLine(l + 1, t + 1, rr - 1, t + 1), p.drawLine(l + 1, t + 1, l + 1, b - 1);
            }
        }
    p.setFont(m_headingFont);
    p.setPen(Qt::black);
    for (int c = 0; c < kColumns; ++c)
        p.drawText(QRect(CellRect(0, c).left(), 0, kCell, kColumnHeadingHeight - 2), Qt::AlignCenter,
                   QString::number(c, 16).toUpper());
    // The heading is the row's first code as four hex digits, such as E010. It uses the scrolled
    // row, while the position uses the visible one.
    for (int r = 0; r < kRows; ++r)
        p.drawText(QRect(0, CellRect(r, 0).top(), kRowHeadingWidth - 2, kCell), Qt::AlignCenter,
                   QStringLiteral("%1").arg(m_grid.RowStart(m_nFirstRow + r), 4, 16, QLatin1Char('0')).toUpper());
}

void CCodeSelectDlg::PaintPreview(QPainter &p)
{
    const QRect r = m_pPreview->rect();
    p.fillRect(r, palette().color(QPalette::Button));
    p.setPen(Qt::white);
    p.drawLine(r.topLeft(), r.topRight()), p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(kShadow);
    p.drawLine(r.bottomLeft(), r.bottomRight()), p.drawLine(r.topRight(), r.bottomRight());
    p.setClipRect(r.adjusted(1, 1, -1, -1));
    DrawCharacter(p, m_previewGlyphs, m_previewFont, QRect(r.left() + 6, r.top() + 6, 0, 0), m_nCode);
}

// Moves the selection by one step in a direction and scrolls just far enough to show it. If no
// cell with a code lies that way, selection and view stay as they were.
void CCodeSelectDlg::MoveSelection(int columns, int rows)
{
    // Steps over the empty cells, within the grid.
    int row = -1, column = 0;
    // Searches the whole grid, as the selected code may be scrolled out of view. The break leaves
    // only the inner loop; the row no longer being negative ends the outer one.
    for (int r = 0; r < m_grid.Rows() && row < 0; ++r)
        for (int c = 0; c < kColumns; ++c)
            if (m_grid.CellCode(r, c) == m_nCode) {
                row = r, column = c;
                break;
            }
    if (row < 0)
        return;
    for (;;) {
        column += columns;
        row += rows;
        // Stepping sideways off a row goes on in the next or previous one: right from column 15
        // leads to column 0 one row down, and left from column 0 leads to column 15 one row up.
        if (column < 0)
            column = kColumns - 1, --row;
        else if (column >= kColumns)
            column = 0, ++row;
        if (row < 0 || row >= m_grid.Rows())
            return;
        if (const std::optional<uint16_t> code = m_grid.CellCode(row, column)) {
            // Going up, the new row becomes the top one; going down, it becomes the last visible
            // one, hence row - kRows + 1.
            if (row < m_nFirstRow)
                ScrollTo(row);
            else if (row >= m_nFirstRow + kRows)
                ScrollTo(row - kRows + 1);
            SelectCode(*code);
            return;
        }
    }
}

// Returning true ends the event here, so the child widget's own handler does not run. Events not
// handled below go on to the base class, among them keys other than the arrows and Page Up/Down.
bool CCodeSelectDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pPreview && event->type() == QEvent::Paint) {
        QPainter p(m_pPreview);
        PaintPreview(p);
        return true;
    }
    if (watched != m_pGridArea)
        return CKalmioDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Paint: {
        QPainter p(m_pGridArea);
        PaintGrid(p);
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const std::optional<uint16_t> code = HitTest(mouse->position().toPoint());
        if (code && mouse->button() == Qt::LeftButton)
            SelectCode(*code);
        else if (code && mouse->button() == Qt::RightButton)
            ShowMenu(*code, mouse->globalPosition().toPoint());
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return true;
        // Closes the dialog only when a cell with a code was hit; a double click on a heading or
        // an empty cell does nothing.
        if (const std::optional<uint16_t> code = HitTest(mouse->position().toPoint())) {
            SelectCode(*code);
            accept();
        }
        return true;
    }
    case QEvent::Wheel: {
        // Collects small movements until they make a whole step: 180 scrolls one row and keeps 60,
        // and another 60 scrolls the next. Division rounds toward zero, so the other direction
        // works alike. A positive delta moves toward the first row.
        m_nWheelRest += static_cast<QWheelEvent *>(event)->angleDelta().y();
        const int steps = m_nWheelRest / kWheelStep;
        m_nWheelRest -= steps * kWheelStep;
        ScrollTo(m_nFirstRow - steps);
        return true;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Left: MoveSelection(-1, 0); return true;
        case Qt::Key_Right: MoveSelection(1, 0); return true;
        case Qt::Key_Up: MoveSelection(0, -1); return true;
        case Qt::Key_Down: MoveSelection(0, 1); return true;
        case Qt::Key_PageUp: ScrollTo(m_nFirstRow - kRows); return true;
        case Qt::Key_PageDown: ScrollTo(m_nFirstRow + kRows); return true;
        default: break;
        }
        break;
    }
    default: break;
    }
    return CKalmioDialog::eventFilter(watched, event);
}

// code must be in the encoding now shown, because the flag that tells MakeOneCharRtf how to read
// it comes from m_nCodeKind.
std::string CCodeSelectDlg::RichText(uint16_t code) const
{
    const std::string face = cp932::FromUtf8(m_strDrawFace.toStdString()).value_or(m_strDrawFace.toStdString());
    return MakeOneCharRtf(RTF_CHARSET_SHIFTJIS, face, code, m_nCodeKind == 1);
}

void CCodeSelectDlg::RegisterReading(uint16_t code)
{
    // The limit applies to Unicode codes only: E757 still passes, and E758 brings the message.
    if (m_nCodeKind == 1 && code > 0xE757) {
        KalmioMessageBox(QString::fromUtf8(kNoReadingMessage), MB_OK | MB_ICONEXCLAMATION, this);
        return;
    }
    // The word tool is given Unicode text, so a Shift-JIS code is converted first; one that
    // converts to 0 is dropped without a message.
    const uint16_t unicode = m_nCodeKind == 1 ? code : SjisToUnicode(code);
    if (unicode)
        RegisterImeWord(this, QString(QChar(unicode)));
}

// The actions keep their own copy of code, so they work on the clicked cell and not on m_nCode.
// exec waits until the menu closes, which lets the menu live on the stack.
void CCodeSelectDlg::ShowMenu(uint16_t code, const QPoint &globalPos)
{
    QMenu menu(this);
    connect(menu.addAction(QString::fromUtf8("ｺﾋﾟｰ")), &QAction::triggered, this,
            [this, code] { SetRichTextClipboard(RichText(code)); });
    QAction *reading = menu.addAction(QString::fromUtf8("読み登録..."));
    reading->setEnabled(IsImeWordToolInstalled());
    connect(reading, &QAction::triggered, this, [this, code] { RegisterReading(code); });
    menu.exec(globalPos);
}
