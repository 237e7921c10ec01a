/*
 * Runs a tabbed sheet whose pages load their fields when first shown in a run and can refuse to be
 * left. Making the sheet visible resets the pages and activates the start page; a later tab change
 * asks the old page through OnKillActive and then goes to ActivateWithoutLeaving. OK and Apply
 * share ApplyPages. m_bSwitching silences OnTabChanged while the sheet moves tabs itself, and
 * m_nShownIndex keeps the page last activated, because the tab widget reports a change only after
 * making it.
 */
#include "app/PropertySheet.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

// ---- Page -----------------------------------------------------------------------------

CPropertyPage::CPropertyPage(int dialogId, const QString &caption, QWidget *parent)
    : QWidget(parent), m_nDialogId(dialogId)
{
    setWindowTitle(caption);
}

QWidget *CPropertyPage::Control(int id) const { return CKalmioDialog::FindControl(this, id); }

void CPropertyPage::DoDataExchange(CDataExchange &) {}

bool CPropertyPage::UpdateData(bool saveAndValidate)
{
    // A page is a plain QWidget, so it borrows the dialog's exchange routine, and the lambda leads
    // back to the page's own DoDataExchange. False loads the fields; true reads and checks them.
    return CKalmioDialog::RunDataExchange([this](CDataExchange &dx) { DoDataExchange(dx); }, saveAndValidate, this);
}

void CPropertyPage::SetModified(bool changed)
{
    m_bModified = changed;
    // Only a change is passed on. One page becoming unmodified says nothing about the others, so
    // Apply stays enabled until ApplyPages succeeds or a new run begins.
    if (changed && m_pSheet)
        m_pSheet->PageModified();
}

void CPropertyPage::OnInitDialog() { UpdateData(false); }

bool CPropertyPage::OnKillActive() { return UpdateData(true); }

bool CPropertyPage::OnApply()
{
    // An override that returns false stops ApplyPages at this page.
    m_bModified = false;
    return true;
}

// ---- Sheet ----------------------------------------------------------------------------

CPropertySheet::CPropertySheet(const QString &caption, QWidget *parent, int startPage)
    : CKalmioDialog(0, parent), m_pTabs(new QTabWidget(this)), m_nStartPage(startPage)
{
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pTabs);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QString::fromUtf8("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    m_pApply = buttons->addButton(QString::fromUtf8("適用(&A)"), QDialogButtonBox::ApplyRole);
    m_pHelp = MakeHelpButton();
    buttons->addButton(m_pHelp, QDialogButtonBox::HelpRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPropertySheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPropertySheet::reject);
    connect(m_pApply, &QPushButton::clicked, this, [this] { PressApply(); });
    connect(m_pTabs, &QTabWidget::currentChanged, this, &CPropertySheet::OnTabChanged);
}

// The pages' labels are the fields' own: a sheet button whose access key a page uses gives
// it up ("適用(&A)" becomes "適用"), so that each Alt key reaches one control.
void CPropertySheet::YieldAccessKeysTo(const CPropertyPage &page)
{
    QList<QKeySequence> taken;
    for (const QWidget *widget : page.findChildren<QWidget *>()) {
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            taken << QKeySequence::mnemonic(button->text());
        else if (const auto *label = qobject_cast<const QLabel *>(widget))
            taken << QKeySequence::mnemonic(label->text());
        else if (const auto *group = qobject_cast<const QGroupBox *>(widget))
            taken << QKeySequence::mnemonic(group->title());
    }
    // Matches both ways of writing an access key: the bracketed "(&A)" is removed whole, while
    // "&Help" loses only its ampersand.
    static const QRegularExpression accessKey(QStringLiteral("\\(&[^&]\\)|&(?=[^&])"));
    // OK and ｷｬﾝｾﾙ have no access key, so only these two can clash. Widgets without a key put
    // empty sequences into taken, hence the test for an empty key before the lookup.
    for (QPushButton *button : {m_pApply, m_pHelp})
        if (const QKeySequence key = QKeySequence::mnemonic(button->text()); !key.isEmpty() && taken.contains(key))
            button->setText(button->text().remove(accessKey));
}

void CPropertySheet::AddPage(CPropertyPage *page)
{
    // Reads the labels of the page's child widgets, so the page must have built its controls
    // before it is added.
    YieldAccessKeysTo(*page);
    page->m_pSheet = this;
    m_pages.push_back(page);
    // The first tab added becomes current at once and sends currentChanged, which must not count
    // as the user changing pages.
    m_bSwitching = true;
    m_pTabs->addTab(page, page->windowTitle());
    m_bSwitching = false;
}

void CPropertySheet::RemovePage(int index)
{
    m_bSwitching = true;
    // removeTab does not delete the page, and m_pages still lists it for the reset in setVisible,
    // so it must live on while the sheet may be shown again. Tab indexes therefore refer to
    // m_pTabs and not to m_pages.
    m_pTabs->removeTab(index);
    m_bSwitching = false;
}

int CPropertySheet::GetPageCount() const { return m_pTabs->count(); }

CPropertyPage *CPropertySheet::GetPage(int index) const
{
    // Null for an index outside the tabs, which the callers use to detect a sheet without pages.
    return qobject_cast<CPropertyPage *>(m_pTabs->widget(index));
}

int CPropertySheet::GetPageIndex(const CPropertyPage *page) const
{
    return m_pTabs->indexOf(const_cast<CPropertyPage *>(page));
}

CPropertyPage *CPropertySheet::GetActivePage() const { return GetPage(m_pTabs->currentIndex()); }

int CPropertySheet::GetActiveIndex() const { return m_pTabs->currentIndex(); }

bool CPropertySheet::SetActivePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return false;
    // A page not yet initialised has no loaded values to check, and choosing the current page
    // again is not leaving it. In both cases OnKillActive is skipped.
    if (CPropertyPage *active = GetActivePage(); active && active->IsInitialised() && index != GetActiveIndex() &&
                                                 !active->OnKillActive())
        return false;
    ActivateWithoutLeaving(index);
    return true;
}

// Does not ask the page being left; a caller that needs its consent must get it first.
// OnInitDialog runs once per run and OnSetActive on each activation, in that order, so OnSetActive
// finds the fields loaded.
void CPropertySheet::ActivateWithoutLeaving(int index)
{
    m_bSwitching = true;
    m_pTabs->setCurrentIndex(index);
    m_bSwitching = false;
    CPropertyPage *page = GetPage(index);
    if (!page)
        return;
    m_nShownIndex = index;
    if (!page->m_bInitialised)
    {
        page->m_bInitialised = true;
        page->OnInitDialog();
    }
    page->OnSetActive();
}

// When the user goes from tab 0 to tab 2, index is 2 while m_nShownIndex is still 0. Tab 0 is
// brought back and asked; if it agrees, tab 2 is activated, otherwise the sheet stays on tab 0.
void CPropertySheet::OnTabChanged(int index)
{
    if (m_bSwitching || !isVisible())
        return;
    // The page left must agree first, and answers shown as the user left it: its tab
    // comes back while it is asked, and stays on a refusal.
    CPropertyPage *left = GetPage(m_nShownIndex);
    if (left && left != GetPage(index) && left->IsInitialised())
    {
        m_bSwitching = true;
        m_pTabs->setCurrentWidget(left);
        m_bSwitching = false;
        if (!left->OnKillActive())
            return;
    }
    ActivateWithoutLeaving(index);
}

void CPropertySheet::setVisible(bool visible)
{
    // Showing an already visible sheet is not a new run and must not reload the fields over the
    // user's entries.
    if (visible && !isVisible())
    {
        // A new run: the owner has filled the fields again.
        for (CPropertyPage *page : m_pages)
        {
            page->m_bInitialised = false;
            page->m_bModified = false;
        }
        m_pApply->setEnabled(false);
        // With three pages a start page of 5 becomes 2. The inner max keeps the upper bound at 0
        // when there are no pages, since std::clamp needs it not to be below the lower one. This
        // comes before the base call, so the fields are filled when the window appears.
        ActivateWithoutLeaving(std::clamp(m_nStartPage, 0, std::max(0, GetPageCount() - 1)));
        OnInitRun();
    }
    CKalmioDialog::setVisible(visible);
}

bool CPropertySheet::ApplyPages()
{
    // The other pages were asked when the user left them, so only the active one still has
    // unchecked entries.
    CPropertyPage *active = GetActivePage();
    if (active && active->IsInitialised() && !active->OnKillActive())
        return false;
    // Pages never shown in this run are called too, so an OnApply override cannot rely on
    // OnInitDialog having run. A refusal ends the loop: the pages before it have already been
    // applied, and the Apply button keeps its state.
    for (int i = 0; i < GetPageCount(); ++i)
        if (!GetPage(i)->OnApply())
            return false;
    m_pApply->setEnabled(false);
    return true;
}

bool CPropertySheet::PressApply() { return ApplyPages(); }

void CPropertySheet::accept()
{
    // On a refusal the sheet stays open with the entries as they are.
    if (ApplyPages())
        QDialog::accept();
}

void CPropertySheet::reject()
{
    // Each page in the tabs hears of the cancel, shown or not, before the dialog closes.
    for (int i = 0; i < GetPageCount(); ++i)
        GetPage(i)->OnCancel();
    QDialog::reject();
}

void CPropertySheet::PageModified() { m_pApply->setEnabled(true); }

std::span<const HelpIdPair> CPropertySheet::HelpIDsFor(const QWidget *control) const
{
    // Climbs from the control to the page that holds it. The sheet's own buttons have no page
    // above them, so the climb ends at the sheet and its own table is used.
    for (const QWidget *w = control; w && w != this; w = w->parentWidget())
        if (auto *page = qobject_cast<const CPropertyPage *>(w))
            return page->GetHelpIDs();
    return GetHelpIDs();
}

int CPropertySheet::HelpPageId() const
{
    // The sheet itself was built with dialog number 0, so help goes by the active page's number.
    const CPropertyPage *page = GetActivePage();
    return page ? page->DialogId() : 0;
}
