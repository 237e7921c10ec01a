/*
 * Keeps an editable zoom box and the outline view in step in both directions. The box's event
 * filter turns keys into signals, the bar's slots read the typed text or chosen preset and set the
 * view's zoom, and OnUpdateCmdUI writes the active view's zoom back just before the event loop
 * waits. The focus and the line edit's modified flag tell whether the user is editing; while
 * either says so, the update leaves the text alone, so committing and escaping both clear the
 * flag.
 */
#include "app/toolbars/ZoomToolBar.h"

#include "platform/InstalledFonts.h"
#include "views/KalmioView.h"

#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>

#include <limits>

// ---- The box -----------------------------------------------------------------------------

CZoomComboBox::CZoomComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    // A typed value is a request, not a new list entry.
    setInsertPolicy(QComboBox::NoInsert);
    // What is typed stays as typed: "1" is one per cent, not the "100%" it would complete to.
    setCompleter(nullptr);
    lineEdit()->installEventFilter(this);
    installEventFilter(this);
}

bool CZoomComboBox::eventFilter(QObject *watched, QEvent *event)
{
    // Text typed and left without Enter is given up: the box shows the zoom again.
    if (event->type() == QEvent::FocusOut && watched == lineEdit() && !view()->isVisible())
        lineEdit()->setModified(false);
    if (event->type() != QEvent::KeyPress)
        return QComboBox::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key())
    {
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Q_EMIT commitTyped();
        // Consumed, so Tab does not move the focus on and Enter does not also reach the combo
        // box's own handling.
        return true;
    case Qt::Key_Escape:
        Q_EMIT escaped();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Left to the combo box, a plain arrow key would step to the next preset at once; opening
        // the list lets the user choose first.
        if (!(key->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) && !view()->isVisible())
        {
            showPopup();
            return true;
        }
        break;
    default:
        break;
    }
    return QComboBox::eventFilter(watched, event);
}

// ---- The bar -----------------------------------------------------------------------------

CZoomToolBar::CZoomToolBar(const QString &title, Services services, QWidget *parent)
    : QToolBar(title, parent), m_services(std::move(services)), m_pCombo(new CZoomComboBox(this))
{
    QFont font(QString::fromStdString(MapFaceName("ＭＳ ゴシック")));
    font.setPointSize(9);
    font.setFixedPitch(true);
    m_pCombo->setFont(font);
    const QFontMetrics metrics(font);
    m_pCombo->setMinimumContentsLength(6);
    m_pCombo->setFixedWidth(10 * metrics.averageCharWidth() + 24);
    m_pCombo->setMaxVisibleItems(10);
    m_pCombo->setToolTip(QString::fromUtf8("拡大率の指定"));
    m_pCombo->setObjectName(QStringLiteral("ZoomCombo"));
    for (int preset : kPresets)
        m_pCombo->addItem(QStringLiteral("%1%").arg(preset), preset);
    // The first item added to an empty combo box becomes current, so without this the box would
    // start out showing 50%.
    m_pCombo->setCurrentIndex(-1);
    connect(m_pCombo, &QComboBox::activated, this, &CZoomToolBar::OnZoomSelEndOk);
    connect(m_pCombo, &CZoomComboBox::commitTyped, this, &CZoomToolBar::OnZoomEnter);
    connect(m_pCombo, &CZoomComboBox::escaped, this, &CZoomToolBar::GiveFocusToView);
    // aboutToBlock comes whenever the event loop runs out of work, which makes it the idle moment
    // for the update.
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &CZoomToolBar::OnUpdateCmdUI);
}

void CZoomToolBar::PlaceZoomCombo()
{
    if (m_pComboAction)
        removeAction(m_pComboAction);
    for (QAction *action : actions())
        if (action->isSeparator())
        {
            // The separator marks the place for the insertion, so it is removed only afterwards. A
            // bar without one gets the box at its end.
            m_pComboAction = insertWidget(action, m_pCombo);
            removeAction(action);
            return;
        }
    m_pComboAction = addWidget(m_pCombo);
}

// In doubles 0.29 * 100 is 28.999999999999996, which would be cut to 28. Real fractions are still
// dropped: 1.259 gives 125.
int CZoomToolBar::ZoomPercent(double zoom) { return int(zoom * 100 + 0.000001); }

int CZoomToolBar::LeadingInteger(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    long long value = 0;
    // The cap at 2^32 keeps value * 10 from overflowing however many digits follow, yet lies
    // beyond int, so the final clamp still saturates. "12.5%" stops at the point and gives 12; a
    // text without leading digits gives 0.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min<long long>(value * 10 + (text[i].unicode() - u'0'), 1LL << 32);
    value = negative ? -value : value;
    return int(std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void CZoomToolBar::OnZoomSelEndOk(int index)
{
    if (index < 0 || index >= m_pCombo->count() || !m_services.findView)
        return;
    if (CKalmioView *view = m_services.findView())
    {
        view->State().m_bFitMode = false;
        // The number comes from the item's data, not its text: "800%" carries 800 and becomes 8.0.
        view->SetZoom(m_pCombo->itemData(index).toInt() / 100.0);
    }
}

void CZoomToolBar::OnZoomEnter()
{
    const int percent = LeadingInteger(m_pCombo->currentText());
    // Cleared before the view is looked for, so the flag does not hold off the idle update even
    // when there is no view.
    m_pCombo->lineEdit()->setModified(false);
    CKalmioView *view = m_services.findView ? m_services.findView() : nullptr;
    if (!view)
        return;
    view->SetZoom(percent * 0.01);
    view->setFocus(Qt::OtherFocusReason);
}

void CZoomToolBar::GiveFocusToView()
{
    // Clearing the flag and moving the focus away lifts both holds on the idle update, which can
    // then write the view's zoom over the abandoned text.
    m_pCombo->lineEdit()->setModified(false);
    if (CKalmioView *view = m_services.activeView ? m_services.activeView() : nullptr)
        view->setFocus(Qt::OtherFocusReason);
    else
        m_pCombo->clearFocus();
}

void CZoomToolBar::OnUpdateCmdUI()
{
    // The user is typing: the text stays as it is.
    const QWidget *focus = m_pCombo->window()->focusWidget();
    // The window's focusWidget() still names the box while another window is active, so switching
    // away does not lose half-typed text.
    if ((focus && (focus == m_pCombo || m_pCombo->isAncestorOf(focus))) || m_pCombo->lineEdit()->isModified())
        return;
    CKalmioView *view = m_services.activeView ? m_services.activeView() : nullptr;
    m_pCombo->setEnabled(view != nullptr);
    if (view)
        SetZoomText(ZoomPercent(view->State().m_dZoom));
}

void CZoomToolBar::SetZoomText(int percent)
{
    const QString text = QStringLiteral("%1%").arg(percent);
    // This runs at each idle moment, so an unchanged text is not set again; that would disturb the
    // cursor and repaint for nothing.
    if (m_pCombo->currentText() != text)
        m_pCombo->setEditText(text);
}
