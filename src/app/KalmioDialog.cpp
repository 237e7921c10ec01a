/*
 * Runs a dialog around one data exchange: the first show loads the controls, and accepting saves
 * them and closes the dialog only if the exchange succeeds. A failed value leaves DoDataExchange
 * as an exception, which RunDataExchange turns into a message and a false result. Control ids are
 * kept in a dynamic property of the widgets, where lookup and help read them.
 */
#include "app/KalmioDialog.h"

#include "app/HelpService.h"
#include "app/MessageBox.h"

#include <QLineEdit>
#include <QPushButton>

namespace {
const char *const kControlIdProperty = "kalmioControlId";
}

CKalmioDialog::CKalmioDialog(int dialogId, QWidget *parent)
    : QDialog(parent), m_nDialogId(dialogId),
      m_help(this, [this](const QWidget *control) { return HelpIDsFor(control); })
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
    // The load runs once: a dialog that is hidden and shown again keeps what its controls hold.
    if (!m_bInitialised)
    {
        m_bInitialised = true;
        m_help.Watch();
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
        // A widget without the property reads as 0, so 0 can't serve as an id; the search goes on
        // to its parent.
        if (const int id = w->property(kControlIdProperty).toInt())
            return id;
        // Ends at the dialog's own window, so the window that owns the dialog never lends its id.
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
    // In a QDialog push buttons are auto-default, and Enter could then open the help page instead
    // of accepting the dialog.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this] { CHelpService::Instance().ShowPage(HelpPageId(), this); });
    return button;
}

uint32_t CKalmioDialog::TopicOf(const QWidget *control) const { return m_help.TopicOf(control); }
