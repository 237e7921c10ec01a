/*
 * Lets the user pick one name from a list. The caller fills the names and the starting index
 * before exec; the list takes them when the dialog initialises, and accepting writes the chosen
 * row back to the same index, which a cancel leaves unchanged.
 */
#include "app/FilterSelectDlg.h"

#include "app/DialogButtons.h"
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

CFilterSelectDlg::CFilterSelectDlg(QWidget *parent) : CKalmioDialog(257, parent), m_pList(new QListWidget(this))
{
    setWindowTitle(QString::fromUtf8("フィルタの選択"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromUtf8("環境設定するフィルタを選んでください。"), this));
    SetControlId(m_pList, 1199);
    layout->addWidget(m_pList);
    AddDialogButtons(this, layout);
}

std::span<const HelpIdPair> CFilterSelectDlg::GetHelpIDs() const { return FindHelpTable("CFilterSelectDlg")->pairs; }

void CFilterSelectDlg::OnInitDialog()
{
    CKalmioDialog::OnInitDialog();
    m_pList->clear();
    m_pList->addItems(m_aNames);
    m_pList->setCurrentRow(m_nSelectedIndex);
    // -1 stands for no choice, so any highlight still left is cleared.
    if (m_nSelectedIndex < 0)
        m_pList->clearSelection();
}

void CFilterSelectDlg::accept()
{
    const QList<QListWidgetItem *> selected = m_pList->selectedItems();
    m_nSelectedIndex = selected.isEmpty() ? -1 : m_pList->row(selected.front());
    CKalmioDialog::accept();
}
