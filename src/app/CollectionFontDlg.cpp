/*
 * Shows the given names in a list and reports the chosen row as an index into them. OnInitDialog()
 * fills the list and accept() reads the row back, so the rows must stay in the order of m_names.
 */
#include "app/CollectionFontDlg.h"

#include "app/DialogButtons.h"
#include "platform/Cp932.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

CCollectionFontDlg::CCollectionFontDlg(std::vector<std::string> memberNames, QWidget *parent)
    : CKalmioDialog(139, parent), m_names(std::move(memberNames)), m_pList(new QListWidget(this))
{
    setWindowTitle(QString::fromUtf8("ﾌｫﾝﾄの指定"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromUtf8("指定されたﾌｧｲﾙには、複数のﾌｫﾝﾄが含まれています。\nﾌｫﾝﾄを指定してください。"), this));
    SetControlId(m_pList, 1007);
    layout->addWidget(m_pList);
    // A double click selects and confirms in one step.
    connect(m_pList, &QListWidget::itemDoubleClicked, this, &CCollectionFontDlg::accept);
    AddDialogButtons(this, layout, false);
}

std::span<const HelpIdPair> CCollectionFontDlg::GetHelpIDs() const
{
    return FindHelpTable("CCollectionFontDlg")->pairs;
}

void CCollectionFontDlg::OnInitDialog()
{
    CKalmioDialog::OnInitDialog();
    m_pList->clear();
    for (const std::string &name : m_names)
        m_pList->addItem(QString::fromStdU16String(cp932::ToUtf16Lossy(name.empty() ? "????" : name)));
    // Preselects the first row so that OK without a click gives 0; for an empty list currentRow()
    // is -1.
    if (m_pList->count() > 0)
        m_pList->setCurrentRow(0);
}

void CCollectionFontDlg::accept()
{
    m_nSelectedIndex = m_pList->currentRow();
    CKalmioDialog::accept();
}
