/*
 * Shows the outline's points as rows of number, X and Y, and lets the user type values into a
 * single edit field that is moved over the cell being edited. CPointTable holds the position, the
 * edited cell and the hit tests; the widget passes it sizes, keys and clicks, then copies the
 * outcome to the scroll bar and repaints. Pending text goes through EndCellEdit before the user's
 * scroll or click takes effect, and a refused value leaves the field open. A flag separates the
 * code's own scroll bar changes from the user's.
 */
#include "views/GridView.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

namespace {

constexpr int kEditorLimit = 5;

QFont TableFont()
{
    QFont font(QStringLiteral("IPAGothic"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(12);
    return font;
}

std::optional<TableKey> NavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Tab: return TableKey::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return TableKey::Return;
    case Qt::Key_PageUp: return TableKey::PageUp;
    case Qt::Key_PageDown: return TableKey::PageDown;
    case Qt::Key_End: return TableKey::End;
    case Qt::Key_Home: return TableKey::Home;
    case Qt::Key_Up: return TableKey::Up;
    case Qt::Key_Down: return TableKey::Down;
    default: return std::nullopt;
    }
}

// Width 0 makes a cosmetic pen, which stays one pixel wide under any transform.
QPen Pen(QRgb color)
{
    QPen pen{QColor::fromRgb(color)};
    pen.setWidth(0);
    return pen;
}

} // namespace

CGridCellEdit::CGridCellEdit(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight);
    setMaxLength(kEditorLimit);
    // The editor is parked outside the table's area instead of being hidden; HideCellEdit puts it
    // back to the same rectangle.
    setGeometry(-100, -100, 1, 1);
}

bool CGridCellEdit::IsAcceptedCharacter(QChar c)
{
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-';
}

bool CGridCellEdit::event(QEvent *e)
{
    // Tab would move the focus before keyPressEvent sees it.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Tab) {
        keyPressEvent(static_cast<QKeyEvent *>(e));
        return true;
    }
    return QLineEdit::event(e);
}

void CGridCellEdit::keyPressEvent(QKeyEvent *e)
{
    // The base class never sees these keys, so the text is still as typed when the table reads it
    // to commit.
    if (const auto key = NavigationKey(e->key())) {
        emit navigationKey(*key);
        return;
    }
    const QString text = e->text();
    if (text.size() == 1 && text[0].isPrint() && !IsAcceptedCharacter(text[0]))
        return;   // dropped without a beep
    QLineEdit::keyPressEvent(e);
}

CGridView::CGridView(QWidget *parent)
    : QWidget(parent), m_pCellEdit(new CGridCellEdit(this)), m_pScrollBar(new QScrollBar(Qt::Vertical, this)),
      m_font(TableFont())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    const QFontMetrics fm(m_font);
    m_table.SetFontMetrics(fm.averageCharWidth(), fm.height() + fm.leading());
    m_pCellEdit->setFont(m_font);
    connect(m_pCellEdit, &CGridCellEdit::navigationKey, this, &CGridView::OnNavigationKey);
    connect(m_pScrollBar, &QScrollBar::valueChanged, this, &CGridView::OnScroll);
    m_table.onPointChanged = [this] { emit pointChanged(); };
    m_table.onSelectRow = [this](int row) { emit rowSelected(row); };
}

void CGridView::SetShown(bool shown)
{
    m_bShown = shown;
    update();
}

// The editor is emptied and closed first, without committing, because its text belongs to the old
// record. A caller that wants the text kept must call EndCellEdit before this.
void CGridView::SetRecord(CGlyphEditState *record)
{
    HideCellEdit();
    m_table.SetRecord(record);
    UpdateScrollBar();
}

int CGridView::GetTableWidth() const
{
    return m_table.TableWidth(style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

void CGridView::UpdateScrollBar()
{
    const CPointTable::ScrollBar bar = m_table.UpdateScrollBar();
    // setRange and setValue emit valueChanged at once. Without the flag OnScroll would take that
    // for the user's scrolling and close the cell being edited.
    m_bSettingBar = true;
    // The table's maximum is the last row, inclusive, while Qt's is the last position. With
    // maximum 29 and page 10 the range is 0 to 20, and position 20 shows rows 20 to 29. When all
    // rows fit, the range is 0 to 0.
    m_pScrollBar->setRange(0, std::max(0, bar.maximum + 1 - bar.page));
    m_pScrollBar->setPageStep(std::max(1, bar.page));
    m_pScrollBar->setValue(bar.position);
    m_bSettingBar = false;
    update();
}

void CGridView::EnsureRowVisible(int row)
{
    m_table.EnsureRowVisible(row);
    UpdateScrollBar();
}

// Does not commit a cell that is already open, so callers do that first. The text is selected so
// that typing replaces it.
void CGridView::BeginCellEdit(int row, bool xCell)
{
    m_pCellEdit->setText(m_table.BeginCellEdit(row, xCell));
    m_pCellEdit->setGeometry(m_table.CellRect(row, xCell));
    m_pCellEdit->setFocus();
    m_pCellEdit->selectAll();
}

void CGridView::EndCellEdit(bool hide)
{
    if (!m_table.m_bEditing)
        return;
    // Refused text keeps the editor open even when hide is true.
    if (m_table.EndCellEdit(m_pCellEdit->text()) == CPointTable::CommitResult::Refused) {
        ReportRefused();
        return;
    }
    update();
    if (hide)
        HideCellEdit();
}

void CGridView::HideCellEdit()
{
    m_pCellEdit->clear();
    m_pCellEdit->setGeometry(-100, -100, 1, 1);
    m_table.HideCellEdit();
}

// The keys go straight to the editor, whatever has the focus. Delete is no navigation key and
// carries no printable text, so it passes the editor's filter and reaches QLineEdit. The events
// live on the stack, so they must be sent and not posted.
void CGridView::SendDeleteToCellEdit()
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(m_pCellEdit, &press);
    QApplication::sendEvent(m_pCellEdit, &release);
}

void CGridView::ReportRefused()
{
    // The framework's range message; the editor stays on its cell with the text selected.
    QMessageBox::warning(this, QApplication::applicationName(),
                         QStringLiteral("%1 から %2 までの整数を入力してください。")
                             .arg(CPointTable::kMinValue).arg(CPointTable::kMaxValue));
    // The message box took the focus, so it is given back for the user to retype at once.
    m_pCellEdit->setFocus();
    m_pCellEdit->selectAll();
}

void CGridView::OnNavigationKey(TableKey key)
{
    CPointTable::CommitResult result;
    // Navigate commits the text and moves the edit cell in one call, so the old cell is noted
    // beforehand. The column is compared as well as the row, since a move can stay on the same
    // row.
    const int before = m_table.m_nEditRow;
    const bool beforeX = m_table.m_bEditX;
    const int row = m_table.Navigate(key, m_pCellEdit->text(), result);
    if (result == CPointTable::CommitResult::Refused) {
        ReportRefused();
        return;
    }
    if (row != before || m_table.m_bEditX != beforeX) {
        // Done before the editor is placed, because the cell's rectangle depends on which row is
        // at the top.
        UpdateScrollBar();
        BeginCellEdit(row, m_table.m_bEditX);
    } else {
        // At the ends the editor stays on its cell, showing the stored value.
        m_pCellEdit->setText(m_table.BeginCellEdit(row, m_table.m_bEditX));
        m_pCellEdit->selectAll();
    }
    update();
}

void CGridView::OnScroll(int value)
{
    if (m_bSettingBar)
        return;
    // The editor would not move along with its cell, so the pending edit is committed before the
    // rows shift.
    EndCellEdit(true);
    m_table.Scroll(0, value);
    m_bSettingBar = true;
    // The table decides which row is really on top, and the bar is set to that row.
    m_pScrollBar->setValue(m_table.m_nFirstRow);
    m_bSettingBar = false;
    update();
}

void CGridView::resizeEvent(QResizeEvent *)
{
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    m_pScrollBar->setGeometry(width() - bar, 0, bar, height());
    m_table.SetClientHeight(height());
    UpdateScrollBar();
}

void CGridView::mousePressEvent(QMouseEvent *e)
{
    const int row = m_table.RowAt(e->position().toPoint());
    // A click outside the rows leaves an open edit as it is.
    if (row < 0)
        return;
    EndCellEdit(true);
    m_table.SelectRow(row);
    update();
}

void CGridView::mouseDoubleClickEvent(QMouseEvent *e)
{
    bool xCell = true;
    const int row = m_table.CellAt(e->position().toPoint(), xCell);
    if (row < 0)
        return;
    // The editor is not closed, because BeginCellEdit moves the same field to the new cell.
    EndCellEdit(false);
    BeginCellEdit(row, xCell);
    m_table.SelectRow(row);
    update();
}

void CGridView::wheelEvent(QWheelEvent *e)
{
    // Goes through the bar, which limits the value to its range and calls OnScroll, so a pending
    // edit is committed here too. At either end the value does not change and the edit stays open.
    m_pScrollBar->setValue(m_pScrollBar->value() + (e->angleDelta().y() < 0 ? 3 : -3));
}

void CGridView::paintEvent(QPaintEvent *)
{
    QImage image(size(), QImage::Format_RGB32);
    PaintTable(image);
    QPainter(this).drawImage(0, 0, image);
}

void CGridView::PaintTable(QImage &image) const
{
    // The widget is marked opaque, so Qt clears nothing beneath it. Filling before the early
    // return leaves a closed or empty table white.
    image.fill(Qt::white);
    if (!m_bShown || !m_table.Record())
        return;
    QPainter p(&image);
    p.setFont(m_font);
    const int rh = m_table.RowHeight(), n = m_table.NumberWidth(), x = m_table.XWidth(), y = m_table.YWidth();
    const int h = image.height();
    const int w = std::min(n + x + y, image.width());
    const QColor face = QColor::fromRgb(0xFFF0F0F0), line = QColor::fromRgb(0xFFC0C0C0);

    // Frame: header band and number column, etched lines, then the cell lines.
    p.fillRect(QRect(0, 0, w, rh), face);
    p.fillRect(QRect(0, rh, n, h - rh), face);
    p.setPen(Pen(line.rgb()));
    p.drawRect(0, 0, w - 1, rh - 1);
    p.drawRect(0, rh, n - 1, h - rh - 1);
    // Each line is drawn black, then white one pixel further right and down, which gives the
    // etched look. The row lines start at twice the row height because the header takes the first
    // row.
    for (int pass = 0; pass < 2; ++pass) {
        p.setPen(Pen(pass ? 0xFFFFFFFF : 0xFF000000));
        for (int ly = 2 * rh; ly <= h; ly += rh)
            p.drawLine(pass, ly + pass, n - 1, ly + pass);
        for (int lx : {n, n + x, n + x + y})
            if (lx <= w)
                p.drawLine(lx + pass, pass, lx + pass, rh - 1);
    }
    p.setPen(Pen(0xFF000000));
    p.drawLine(0, rh, w - 1, rh);
    p.drawLine(n, 0, n, h - 1);
    p.setPen(Pen(line.rgb()));
    for (int ly = 2 * rh; ly <= h; ly += rh)
        p.drawLine(n, ly, w - 1, ly);
    p.drawLine(n + x, rh, n + x, h - 1);
    p.drawLine(n + x + y, rh, n + x + y, h - 1);

    p.setPen(Qt::black);
    p.drawText(QRect(n, 2, x, rh), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("X"));
    p.drawText(QRect(n + x, 2, y, rh), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Y"));

    const auto &points = m_table.Record()->m_charData.m_aPoints;
    const int a = m_table.AverageCharWidth(), g = a / 2;
    // k counts rows on the screen, with the header as row 0, and i counts points. With 16 pixel
    // rows and first row 10, k = 3 draws point 12, labelled 13, at top 3 * 16 + 2 = 50. A row that
    // is cut off at the bottom is still drawn.
    for (int k = 1, i = m_table.m_nFirstRow; i < int(points.size()); ++k, ++i) {
        const int top = k * rh + 2;
        if (top > h)
            break;
        const COutlinePoint &pt = points[size_t(i)];
        p.setPen(Qt::black);
        p.drawText(QRect(0, top, n - 2, rh), Qt::AlignRight | Qt::AlignTop, QString::number(i + 1));
        p.drawText(QRect(n, top, x - 1, rh), Qt::AlignRight | Qt::AlignTop, QString::number(pt.x));
        p.drawText(QRect(n + x, top, y - 2, rh), Qt::AlignRight | Qt::AlignTop, QString::number(pt.y));
        // The marker is red for a point on the curve and blue for one off it, and filled when the
        // point is selected. Its shape tells a first point, drawn round, from the others, drawn
        // square.
        const QColor color = QColor::fromRgb(pt.IsOnCurve() ? 0xFFFF0000 : 0xFF0000FF);
        const int m = top + rh / 2;
        p.setPen(Pen(color.rgb()));
        p.setBrush(pt.IsSelected() ? QBrush(color) : QBrush(Qt::NoBrush));
        if (pt.IsFirst())
            p.drawEllipse(QRect(3, m - g, a - 2, 2 * g - 2));
        else
            p.drawRect(2, m - g - 1, a - 1, 2 * g - 1);
    }
}
