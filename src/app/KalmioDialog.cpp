#include "app/KalmioDialog.h"

#include "app/HelpService.h"
#include "app/MessageBox.h"

#include <QChildEvent>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {
const char *const kControlIdProperty = "kalmioControlId";
}

CKalmioDialog::CKalmioDialog(int dialogId, QWidget *parent) : QDialog(parent), m_nDialogId(dialogId)
{
}

void CKalmioDialog::DoDataExchange(CDataExchange &) {}

bool CKalmioDialog::UpdateData(bool saveAndValidate)
{
    return RunDataExchange([this](CDataExchange &dx) { DoDataExchange(dx); }, saveAndValidate, this);
}

bool CKalmioDialog::RunDataExchange(const std::function<void(CDataExchange &)> &exchange, bool saveAndValidate,
                                    QWidget *parent)
{
    CDataExchange dx(saveAndValidate);
    try
    {
        exchange(dx);
    }
    catch (const CDataExchangeFailed &)
    {
        KalmioMessageBox(dx.FailedMessage(), MB_OK | MB_ICONEXCLAMATION, parent);
        if (QWidget *control = dx.FailedControl())
        {
            control->setFocus(Qt::OtherFocusReason);
            if (auto *edit = qobject_cast<QLineEdit *>(control))
                edit->selectAll();
        }
        return false;
    }
    return true;
}

void CKalmioDialog::accept()
{
    if (UpdateData(true))
        QDialog::accept();
}

void CKalmioDialog::OnInitDialog()
{
    UpdateData(false);
}

void CKalmioDialog::setVisible(bool visible)
{
    // The caption's help button must be chosen before the window appears: changing
    // the flags of a shown window hides it again.
    if (visible && !m_bInitialised)
        setWindowFlag(Qt::WindowContextHelpButtonHint, HasContextHelp());
    QDialog::setVisible(visible);
}

void CKalmioDialog::showEvent(QShowEvent *event)
{
    if (!m_bInitialised)
    {
        m_bInitialised = true;
        WatchForHelp(this);
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CKalmioDialog::SetControlId(QWidget *control, int id)
{
    control->setProperty(kControlIdProperty, id);
}

int CKalmioDialog::ControlId(const QWidget *control)
{
    for (const QWidget *w = control; w; w = w->parentWidget())
    {
        if (const int id = w->property(kControlIdProperty).toInt())
            return id;
        if (w->isWindow())
            break;
    }
    return 0;
}

QWidget *CKalmioDialog::FindControl(const QWidget *root, int id)
{
    for (QWidget *w : root->findChildren<QWidget *>())
        if (w->property(kControlIdProperty).toInt() == id)
            return w;
    return nullptr;
}

QPushButton *CKalmioDialog::MakeHelpButton()
{
    auto *button = new QPushButton(QString::fromUtf8("ﾍﾙﾌﾟ(&H)"), this);
    SetControlId(button, int(kHelpButtonId));
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this] { CHelpService::Instance().ShowPage(HelpPageId(), this); });
    return button;
}

uint32_t CKalmioDialog::TopicOf(const QWidget *control) const
{
    const int id = ControlId(control);
    return id ? FindHelpTopic(HelpIDsFor(control), uint32_t(id)) : 0;
}

void CKalmioDialog::AskHelp(QWidget *control)
{
    if (!control || HelpIDsFor(control).empty())
        return;
    const uint32_t topic = TopicOf(control);
    // A control marked without help shows nothing; one the table does not list gets
    // the help file's "no help" text.
    if (topic != kNoHelp)
        CHelpService::Instance().ShowTopic(topic, control);
}

void CKalmioDialog::WatchForHelp(QObject *object)
{
    object->installEventFilter(this);
    for (QObject *child : object->children())
        if (child->isWidgetType())
            WatchForHelp(child);
}

void CKalmioDialog::childEvent(QChildEvent *event)
{
    if (m_bInitialised && event->added() && event->child()->isWidgetType())
        WatchForHelp(event->child());
    QDialog::childEvent(event);
}

bool CKalmioDialog::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || HelpIDsFor(widget).empty())
        return QDialog::eventFilter(watched, event);
    switch (event->type())
    {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1 &&
            static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier)
        {
            AskHelp(focusWidget() ? focusWidget() : widget);
            return true;
        }
        break;
    case QEvent::QueryWhatsThis:
        event->setAccepted(ControlId(widget) != 0);
        return true;
    case QEvent::WhatsThis:
        AskHelp(widget);
        return true;
    case QEvent::ContextMenu:
        if (ControlId(widget) != 0 && !qobject_cast<QLineEdit *>(widget))
        {
            QMenu menu(this);
            QAction *whatsThis = menu.addAction(QString::fromUtf8("ヘルプの表示(&W)"));
            if (menu.exec(static_cast<QContextMenuEvent *>(event)->globalPos()) == whatsThis)
                AskHelp(widget);
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}
