/*
 * Shows the codes of an installed font as a scrolling table and opens the character the user
 * picks. Create opens the face, measures the cells and fits the layout, in that order, before the
 * window is handed out. From then on m_layout holds the scroll position; the scroll bars only
 * mirror it, and keys, wheel and bars all change it and then repaint. Clicks and keys reach a
 * character through CellCode, which refuses cells without a glyph, and the document does the
 * opening. Display settings are stored when they change, window size and scroll position on
 * closing.
 */
#include "app/chartable/ChrTblWnd.h"

#include "app/RichTextClipboard.h"
#include "app/chartable/ChrTblSettingsDlg.h"
#include "document/KalmioDoc.h"
#include "platform/Cp932.h"
#include "platform/InstalledFonts.h"
#include "platform/OneCharRtf.h"
#include "platform/Settings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <set>

namespace {

constexpr int kMinFontSize = 12;
constexpr int kMaxFontSize = 512;
// Qt reports wheel movement in eighths of a degree; a usual notch of 15 degrees is 120.
constexpr int kWheelStep = 120;
const QColor kFace = QColor(192, 192, 192);
const QColor kShadow = QColor(128, 128, 128);

// Draws a cell's 3-D frame inside cell (its right and bottom lines are its last pixels).
void DrawCellFrame(QPainter &p, const QRect &cell, bool sunken)
{
    // Later lines overwrite shared corners, so the order of the calls matters: bottom and right
    // come after top and left and own the top right and bottom left pixels. PaintClient uses the
    // sunken form for characters that are open.
    const int l = cell.left(), t = cell.top(), r = cell.right(), b = cell.bottom();
    if (sunken) {
        p.setPen(kShadow);
        p.drawLine(l, t, r, t), p.drawLine(l, t, l, b);
        p.setPen(Qt::black);
        p.drawLine(l + 1, t + 1, r - 1, t + 1), p.drawLine(l + 1, t + 1, l + 1, b - 1);
        p.setPen(kFace);
        p.drawLine(l + 1, b - 1, r - 1, b - 1), p.drawLine(r - 1, t + 1, r - 1, b - 1);
        p.setPen(Qt::white);
        p.drawLine(l, b, r, b), p.drawLine(r, t, r, b);
        return;
    }
    p.setPen(Qt::white);
    p.drawLine(l, t, r, t), p.drawLine(l, t, l, b);
    p.setPen(Qt::black);
    p.drawLine(l, b, r, b), p.drawLine(r, t, r, b);
    p.setPen(kShadow);
    p.drawLine(l + 1, b - 1, r - 1, b - 1), p.drawLine(r - 1, t + 1, r - 1, b - 1);
}

} // namespace

// Returns null when the user declines to go on without a readable face. Otherwise the window
// deletes itself on closing, so the caller must not keep the pointer past that.
CChrTblWnd *CChrTblWnd::Create(CKalmioDoc &doc, Services services)
{
    auto *window = new CChrTblWnd(doc, std::move(services));
    if (!window->OpenFace()) {
        delete window;
        return nullptr;
    }
    window->MeasureCells();
    window->FitLayout();
    // Taken after FitLayout, which may have moved a stored scroll position back into the grid, so
    // that the cursor starts on the first cell shown.
    window->m_cursor = {window->m_layout.firstColumn, window->m_layout.firstRow};
    return window;
}

CChrTblWnd::CChrTblWnd(CKalmioDoc &doc, Services services)
    : QAbstractScrollArea(nullptr), m_doc(doc), m_services(std::move(services)), m_rows(false, doc.m_nFontKind),
      m_pOtherWindow(new QCheckBox(QString::fromUtf8("別ｳｨﾝﾄﾞｳ"), viewport())),
      m_pSettings(new QPushButton(QString::fromUtf8("設定..."), viewport()))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::StyledPanel);
    // Qt no longer clears the background, so PaintClient has to fill the whole clip itself, which
    // it does first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setCursor(Qt::ArrowCursor);
    ReadSettings();
    // The initializer could only assume a grid without Unicode; the real choice is known once
    // ReadSettings has run.
    m_rows = CChrTblRows(m_settings.unicode, doc.m_nFontKind);
    m_layout.rows = m_rows.Count();

    m_headingFont = QFont(QString::fromStdString(MapFaceName("ＭＳ ゴシック")));
    m_headingFont.setPixelSize(16);
    // Both controls sit in the 44-pixel strip above the grid at fixed places, so they do not
    // scroll with the cells.
    m_pOtherWindow->setGeometry(4, 4, 96, 16);
    m_pSettings->setGeometry(110, 0, 70, 22);
    connect(m_pSettings, &QPushButton::clicked, this, &CChrTblWnd::OnSettings);

    const std::string name = doc.m_bCollection ? cp932::ToUtf8Lossy(doc.m_strFamilyJ) : doc.m_strInstalledName;
    setWindowTitle(QString::fromUtf8("文字一覧 - ") + QString::fromStdString(name));
    setWindowFlag(Qt::WindowStaysOnTopHint, m_settings.topMost);

    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Ignores changes made by ApplyScrollBars itself. Narrowing a bar's range can change its
        // value and send this signal halfway through, which would write an outdated position back
        // into the layout.
        if (m_bSettingBars || value == m_layout.firstColumn)
            return;
        m_layout.ScrollColumns(ChrTblScroll::Thumb, value);
        viewport()->update();
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (m_bSettingBars || value == m_layout.firstRow)
            return;
        m_layout.ScrollRows(ChrTblScroll::Thumb, value);
        viewport()->update();
    });
}

CChrTblWnd::~CChrTblWnd() = default;

// Scroll positions are stored per font kind, because the Shift-JIS grids have different lengths:
// 14 rows for a one-byte or symbol font, 602 for a Japanese one.
const char *CChrTblWnd::ScrollPairSuffix() const
{
    switch (m_doc.m_nFontKind) {
    case FONT_ONEBYTE: return "1BYTE";
    case FONT_SYMBOL: return "1BYTESYMBOL";
    default: return "JAPAN";
    }
}

void CChrTblWnd::ReadSettings()
{
    int width = 0, height = 0;
    if (CSettingsStore *store = m_services.settings) {
        // A value outside its range reads as missing: the default stays.
        auto read = [store](const std::string &name, int min, int max, int &value) {
            uint32_t stored = 0;
            // Compared as unsigned before the conversion, so a huge stored number fails the upper
            // bound instead of turning negative.
            if (store->GetRegDword(REG_SECTION_SETTINGS, name, stored) && stored >= uint32_t(min) &&
                stored <= uint32_t(max))
                value = int(stored);
        };
        auto readFlag = [store](const char *name, bool &value) {
            uint32_t stored = 0;
            if (store->GetRegDword(REG_SECTION_SETTINGS, name, stored))
                value = stored != 0;
        };
        read("CHRTBLWND_nFontSize", kMinFontSize, kMaxFontSize, m_settings.fontSize);
        read("CHRTBLWND_nWidthType", 0, 2, m_settings.widthType);
        readFlag("CHRTBLWND_bSGClick", m_settings.singleClick);
        readFlag("CHRTBLWND_bTopMost", m_settings.topMost);
        readFlag("CHRTBLWND_bUnicode", m_settings.unicode);
        read("CHRTBLWND_cx", 1, 0x7FFF, width);
        read("CHRTBLWND_cy", 1, 0x7FFF, height);
        const std::string suffix = ScrollPairSuffix();
        read("CHRTBLWND_nXScrollPos" + suffix, 0, kChrTblColumns - 1, m_layout.firstColumn);
        // Only limited to the largest grid here. The later FitLayout adapts it: a stored 4000 in a
        // grid of 602 rows with 10 visible becomes 592.
        read("CHRTBLWND_nYScrollPos" + suffix, 0, 4095, m_layout.firstRow);
    }
    // Outside the store's block, so that a window without settings also gets its default size.
    resize(width > 0 ? width : 760, height > 0 ? height : 560);
}

// False only when the user cancels. If the face cannot be opened but the user goes on, or there is
// no one to ask, the table appears with empty cells.
bool CChrTblWnd::OpenFace()
{
    m_bFaceOpen = m_glyphs.Open(m_doc.m_strFontPath, m_doc.m_nTtcIndex);
    if (m_bFaceOpen || !m_doc.m_bAskCharTableFont)
        return true;
    // Cleared before asking, so each document asks at most once, even after a cancel: the next
    // attempt opens the table without a question.
    m_doc.m_bAskCharTableFont = false;
    return !m_services.askOkCancel || m_services.askOkCancel(QString::fromUtf8(kCannotShowQuestion));
}

// Reads the face again from the document's present path and index. It neither asks the question
// nor changes the cell size.
void CChrTblWnd::ReloadFace()
{
    m_bFaceOpen = m_glyphs.Open(m_doc.m_strFontPath, m_doc.m_nTtcIndex);
    viewport()->update();
}

void CChrTblWnd::MeasureCells()
{
    // The size in points at the screen's resolution, as an em in pixels.
    const int dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
    // At 96 dpi, 24 points give 96 * 24 / 72 = 32 pixels. The size must be set before Ascent and
    // Descent are read below.
    const int pixels = std::max(1, dpi * m_settings.fontSize / 72);
    m_glyphs.SetPixelSize(pixels);
    const int lineHeight = m_bFaceOpen && m_glyphs.Ascent() + m_glyphs.Descent() > 0
                               ? m_glyphs.Ascent() + m_glyphs.Descent()
                               : pixels;
    // A line of 32 pixels makes a row of 36: PaintClient starts the glyph 1 pixel down, which
    // leaves 3 below it. Without an open face the em size stands in for the line height.
    m_layout.rowHeight = lineHeight + 4;
    m_layout.cellWidth = ChrTblCellWidth(m_settings.widthType, m_layout.rowHeight);
}

void CChrTblWnd::FitLayout()
{
    // Must precede Fit, which needs the row count to find the last full page.
    m_layout.rows = m_rows.Count();
    m_layout.Fit(viewport()->width(), viewport()->height());
    ApplyScrollBars();
    viewport()->update();
}

void CChrTblWnd::ApplyScrollBars()
{
    m_bSettingBars = true;
    // The range is set before the value, because a scroll bar cuts its value to the range it has
    // at that moment.
    horizontalScrollBar()->setRange(0, m_layout.LastFirstColumn());
    horizontalScrollBar()->setPageStep(std::max(m_layout.visibleColumns, 1));
    horizontalScrollBar()->setValue(m_layout.firstColumn);
    verticalScrollBar()->setRange(0, m_layout.LastFirstRow());
    verticalScrollBar()->setPageStep(std::max(m_layout.visibleRows, 1));
    verticalScrollBar()->setValue(m_layout.firstRow);
    m_bSettingBars = false;
}

void CChrTblWnd::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A taller window moves a position near the end back: in 602 rows, going from 10 to 20 visible
    // lowers the last first row from 592 to 582.
    FitLayout();
}

uint16_t CChrTblWnd::GlyphOfCode(uint16_t code) const
{
    return m_doc.GetGlyphIndex(code, m_rows.CodeKind(), false);
}

// The bounds are checked before Start, which indexes its table unchecked. In a Shift-JIS grid, row
// 3 and column 5 give 0x50 + 5 = 0x55. Opening, copying and the context menu all do nothing on an
// empty result.
std::optional<uint16_t> CChrTblWnd::CellCode(int column, int row) const
{
    if (column < 0 || column >= kChrTblColumns || row < 0 || row >= m_rows.Count())
        return std::nullopt;
    const uint16_t code = uint16_t(m_rows.Start(row) + column);
    if (!m_doc.HasGlyph(code, m_rows.CodeKind()))
        return std::nullopt;
    return code;
}

void CChrTblWnd::PaintClient(QPainter &p, const QRect &clip)
{
    p.fillRect(clip, palette().color(QPalette::Button));
    const int width = viewport()->width(), height = viewport()->height();
    const int cw = m_layout.cellWidth, rh = m_layout.rowHeight;
    const int kind = m_rows.CodeKind();
    const bool symbolUnicode = m_rows.IsUnicode() && m_doc.m_nFontKind == FONT_SYMBOL;
    std::vector<uint16_t> openCodes;
    // Asked for on each paint, so the frames follow the document without a copy kept here; the set
    // makes the lookup per cell quick.
    m_doc.GetOpenCodes(openCodes, kind);
    const std::set<uint16_t> open(openCodes.begin(), openCodes.end());

    // The rows that meet the clip, and the columns from the first one shown.
    const int firstRow = m_layout.firstRow + std::max(0, (clip.top() - kChrTblTop) / rh);
    const int lastRow = std::min(m_rows.Count() - 1, m_layout.firstRow + (clip.bottom() - kChrTblTop) / rh);
    auto cellRect = [&](int column, int row) {
        return QRect(kChrTblLeft + (column - m_layout.firstColumn) * cw, kChrTblTop + (row - m_layout.firstRow) * rh,
                     cw, rh);
    };

    p.save();
    // Keeps glyphs that reach beyond their cell out of the headings.
    p.setClipRect(QRect(kChrTblLeft, kChrTblTop, kChrTblColumns * cw, height - kChrTblTop).intersected(clip));
    const int baseline = 1 + m_glyphs.Ascent();
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = m_layout.firstColumn; column < kChrTblColumns; ++column) {
            const QRect cell = cellRect(column, row);
            if (cell.left() >= width || !cell.intersects(clip))
                continue;
            const uint16_t code = uint16_t(m_rows.Start(row) + column);
            // For a symbol font in the Unicode grid only 0xF020..0xF0FF get a glyph; other cells,
            // such as 0x0041, show just their frame.
            if (m_bFaceOpen && !(symbolUnicode && (code < 0xF020 || code > 0xF0FF)))
                m_glyphs.Draw(p, cell.left() + 1, cell.top() + baseline, GlyphOfCode(code));
            // Drawn after the glyph, so that a glyph filling its cell does not cover the frame.
            DrawCellFrame(p, cell, open.contains(code));
        }
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        // An outline with a 1-pixel pen covers one pixel more than its width. A 36-pixel cell
        // gives a width of 31, pixels 2 to 33, which leaves the two frame pixels free on both
        // sides.
        p.drawRect(cellRect(m_cursor.first, m_cursor.second).adjusted(2, 2, -3, -3));
    }
    // Lifts the grid's clip, which would cut off the headings drawn next.
    p.restore();

    // The headings: column numbers above the grid, row codes left of it.
    p.setFont(m_headingFont);
    p.setPen(Qt::black);
    const int headingHeight = QFontMetrics(m_headingFont).height();
    for (int column = m_layout.firstColumn; column < kChrTblColumns; ++column) {
        const QRect cell = cellRect(column, m_layout.firstRow);
        // With a heading font 16 pixels high the text box runs from 26 to the grid's edge at 44,
        // clear of the 22-pixel settings button.
        p.drawText(QRect(cell.left(), 42 - headingHeight, cw, headingHeight + 2), Qt::AlignCenter,
                   QString::number(column, 16).toUpper());
    }
    for (int row = firstRow; row <= lastRow; ++row) {
        const QRect cell = cellRect(m_layout.firstColumn, row);
        const int start = m_rows.IsUnicode() ? 16 * row : m_rows.Start(row);
        p.drawText(QRect(0, cell.top(), 48, rh), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("%1").arg(start, 4, 16, QLatin1Char('0')).toUpper());
    }
}

void CChrTblWnd::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    PaintClient(painter, event->rect());
}

void CChrTblWnd::wheelEvent(QWheelEvent *event)
{
    event->accept();
    if (m_layout.visibleRows == 0)
        return;
    // Fine wheels send small amounts, which are collected until they make a whole step: two events
    // of 60 scroll one row. The remainder keeps its sign, so turning back cancels it first.
    m_nWheelRest += event->angleDelta().y();
    const int steps = m_nWheelRest / kWheelStep;
    m_nWheelRest -= steps * kWheelStep;
    if (m_layout.WheelRows(steps)) {
        ApplyScrollBars();
        viewport()->update();
    }
}

// Stricter than HitTest: a cell without a glyph counts as no cell. The cursor uses HitTest and may
// rest on such a cell.
std::optional<std::pair<int, int>> CChrTblWnd::CellAt(const QPoint &point) const
{
    const auto cell = m_layout.HitTest(point.x(), point.y());
    if (!cell || !CellCode(cell->first, cell->second))
        return std::nullopt;
    return cell;
}

void CChrTblWnd::SetOpenInOtherWindow(bool other)
{
    m_pOtherWindow->setChecked(other);
}

void CChrTblWnd::OpenCell(int column, int row)
{
    const std::optional<uint16_t> code = CellCode(column, row);
    if (!code)
        return;
    // Only schedules the repaint. The paint comes later and reads the open codes again, so the
    // cell can then appear sunken.
    viewport()->update();
    if (m_services.raiseMainWindow)
        m_services.raiseMainWindow();
    m_doc.ActivateOrOpenChar(m_pOtherWindow->isChecked(), *code, m_rows.CodeKind(), false);
}

void CChrTblWnd::SetCursorCell(int column, int row)
{
    // Callers may pass a cell outside the grid; PageUp from row 3 with a page of 10 asks for -7
    // and gets row 0.
    m_cursor = {std::clamp(column, 0, kChrTblColumns - 1), std::clamp(row, 0, m_rows.Count() - 1)};
    if (m_layout.ScrollIntoView(m_cursor.first, m_cursor.second))
        ApplyScrollBars();
    // Needed even when nothing scrolled, because the cursor's outline has moved.
    viewport()->update();
}

void CChrTblWnd::keyPressEvent(QKeyEvent *event)
{
    // These are copies: m_cursor changes only through SetCursorCell at the end, and the branches
    // that return early leave it alone.
    auto [column, row] = m_cursor;
    const int page = std::max(1, m_layout.visibleRows ? m_layout.visibleRows : m_rows.Count());
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        // At the row's edge the cursor goes on in the neighbouring row, as in running text, and it
        // stops at the grid's first and last cell.
        if (column > 0)
            --column;
        else if (row > 0)
            column = kChrTblColumns - 1, --row;
        break;
    case Qt::Key_Right:
        if (column < kChrTblColumns - 1)
            ++column;
        else if (row < m_rows.Count() - 1)
            column = 0, ++row;
        break;
    case Qt::Key_Up: --row; break;
    case Qt::Key_Down: ++row; break;
    case Qt::Key_PageUp: row -= page; break;
    case Qt::Key_PageDown: row += page; break;
    case Qt::Key_Home: column = 0, row = control ? 0 : row; break;
    case Qt::Key_End: column = kChrTblColumns - 1, row = control ? m_rows.Count() - 1 : row; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: OpenCell(column, row); return;
    default:
        // On a cell without a glyph the copy key goes to the base class and the clipboard keeps
        // its content.
        if (event->matches(QKeySequence::Copy) && CellCode(column, row))
            SetRichTextClipboard(CellRichText(column, row));
        else
            QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    SetCursorCell(column, row);
}

void CChrTblWnd::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The cursor is drawn only while the window has the focus, so both focus events repaint.
    viewport()->update();
}

void CChrTblWnd::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void CChrTblWnd::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        if (const auto cell = m_layout.HitTest(int(event->position().x()), int(event->position().y())))
            SetCursorCell(cell->first, cell->second);
    if (event->button() != Qt::LeftButton || !m_settings.singleClick)
        return;
    if (const auto cell = CellAt(event->position().toPoint()))
        OpenCell(cell->first, cell->second);
}

void CChrTblWnd::mouseDoubleClickEvent(QMouseEvent *event)
{
    // With single-click opening the double click's first press has opened the character.
    if (event->button() != Qt::LeftButton || m_settings.singleClick)
        return;
    if (const auto cell = CellAt(event->position().toPoint()))
        OpenCell(cell->first, cell->second);
}

// The row must be inside the grid, as Start does not check it; callers test the cell first. The
// Japanese family name goes with the Shift-JIS charset, the other name with the ANSI and symbol
// ones.
std::string CChrTblWnd::CellRichText(int column, int row) const
{
    const uint16_t code = uint16_t(m_rows.Start(row) + column);
    switch (m_doc.m_nFontKind) {
    case FONT_ONEBYTE: return MakeOneCharRtf(RTF_CHARSET_ANSI, m_doc.m_strFamilyE, code, m_rows.IsUnicode());
    case FONT_SYMBOL: return MakeOneCharRtf(RTF_CHARSET_SYMBOL, m_doc.m_strFamilyE, code, m_rows.IsUnicode());
    default: return MakeOneCharRtf(RTF_CHARSET_SHIFTJIS, m_doc.m_strFamilyJ, code, m_rows.IsUnicode());
    }
}

void CChrTblWnd::contextMenuEvent(QContextMenuEvent *event)
{
    const QPoint point = viewport()->mapFrom(this, event->pos());
    const auto cell = CellAt(point);
    if (!cell)
        return;
    QMenu menu(this);
    // Built from the cell under the pointer, not the cursor's: a right press does not move the
    // cursor. The action keeps its own copy of the text.
    const std::string text = CellRichText(cell->first, cell->second);
    connect(menu.addAction(QString::fromUtf8("ｺﾋﾟｰ")), &QAction::triggered, this, [text] { SetRichTextClipboard(text); });
    menu.exec(event->globalPos());
}

void CChrTblWnd::OnSettings()
{
    CChrTblSettingsDlg dlg(this);
    dlg.m_nFontSize = m_settings.fontSize;
    dlg.m_nWidthType = m_settings.widthType;
    dlg.m_bSGClick = m_settings.singleClick;
    dlg.m_bTopMost = m_settings.topMost;
    dlg.m_nCodeKind = m_settings.unicode ? 1 : 0;
    if (dlg.exec() != QDialog::Accepted)
        return;
    Settings chosen{dlg.m_nFontSize, dlg.m_nWidthType, dlg.m_bSGClick, dlg.m_bTopMost, dlg.m_nCodeKind == 1};
    // A reference, so the comparison has to come before ApplySettings overwrites m_settings. When
    // nothing differs, nothing is laid out again or stored.
    const Settings &now = m_settings;
    if (chosen.fontSize == now.fontSize && chosen.widthType == now.widthType && chosen.singleClick == now.singleClick &&
        chosen.topMost == now.topMost && chosen.unicode == now.unicode)
        return;
    ApplySettings(chosen);
    if (CSettingsStore *store = m_services.settings) {
        store->SetRegDword(REG_SECTION_SETTINGS, "CHRTBLWND_nFontSize", uint32_t(chosen.fontSize));
        store->SetRegDword(REG_SECTION_SETTINGS, "CHRTBLWND_nWidthType", uint32_t(chosen.widthType));
        store->SetRegDword(REG_SECTION_SETTINGS, "CHRTBLWND_bUnicode", chosen.unicode);
        store->SetRegDword(REG_SECTION_SETTINGS, "CHRTBLWND_bSGClick", chosen.singleClick);
        store->SetRegDword(REG_SECTION_SETTINGS, "CHRTBLWND_bTopMost", chosen.topMost);
    }
}

void CChrTblWnd::ApplySettings(const Settings &settings)
{
    const bool topMostChanged = settings.topMost != m_settings.topMost;
    m_settings = settings;
    m_settings.fontSize = std::clamp(m_settings.fontSize, kMinFontSize, kMaxFontSize);
    m_settings.widthType = std::clamp(m_settings.widthType, 0, 2);
    if (topMostChanged) {
        // Changing a window flag hides the window in Qt, so it is shown again if it was visible.
        // The test for a real change avoids this flicker for other settings.
        const bool shown = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, m_settings.topMost);
        if (shown)
            show();
    }
    m_rows = CChrTblRows(m_settings.unicode, m_doc.m_nFontKind);
    // A new code kind can shorten the grid: from Unicode row 4000 the cursor goes to row 601 of a
    // Japanese Shift-JIS grid. A smaller row number stays but then means other codes: row 4 starts
    // at 0x0040 in Unicode and at 0x60 in Shift-JIS. The column needs no limit, as each grid has
    // 16.
    m_cursor.second = std::min(m_cursor.second, m_rows.Count() - 1);
    MeasureCells();
    FitLayout();
}

void CChrTblWnd::closeEvent(QCloseEvent *event)
{
    if (CSettingsStore *store = m_services.settings) {
        // A maximized or minimized window stores its normal size, so that the next one opens at a
        // usable size.
        const QSize size = isMaximized() || isMinimized() ? normalGeometry().size() : geometry().size();
        if (size.isValid()) {
            store->SetRegDword(REG_SECTION_SETTINGS, "CHRTBLWND_cx", uint32_t(size.width()));
            store->SetRegDword(REG_SECTION_SETTINGS, "CHRTBLWND_cy", uint32_t(size.height()));
        }
        // The names must match those in ReadSettings. The cursor is not stored; Create puts it on
        // the first cell shown.
        const std::string suffix = ScrollPairSuffix();
        store->SetRegDword(REG_SECTION_SETTINGS, "CHRTBLWND_nXScrollPos" + suffix, uint32_t(m_layout.firstColumn));
        store->SetRegDword(REG_SECTION_SETTINGS, "CHRTBLWND_nYScrollPos" + suffix, uint32_t(m_layout.firstRow));
    }
    event->accept();
}
