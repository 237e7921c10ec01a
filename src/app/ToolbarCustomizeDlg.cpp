/*
 * Two lists are edited here, and each item carries its command id under Qt::UserRole, with 0
 * standing for a separator. Fill loads the lists from the frame's buttons; Apply goes the other
 * way, reading the ids of the current list in row order and giving them to the frame. Adding,
 * removing and moving change the lists first and then call Apply, so the frame follows each edit.
 */
#include "app/ToolbarCustomizeDlg.h"

#include "app/CommandIcons.h"
#include "app/CommandIds.h"
#include "app/CommandTable.h"
#include "app/HelpService.h"
#include "app/KalmioApp.h"
#include "app/MainFrame.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

// Filters and user tools get their command ids at run time, so their loaded names are searched
// before falling back to the fixed tooltip text.
QString CommandText(int id)
{
    if (const CKalmioApp *app = CKalmioApp::Instance())
    {
        for (const CFilterInfo &filter : app->m_aFilters)
            if (filter.m_nCommandId == id)
                return filter.m_strName;
        for (const CToolInfo &tool : app->m_aTools)
            if (tool.m_nCommandId == id)
                return tool.m_strName;
    }
    return CommandTooltip(id);
}

QListWidgetItem *MakeItem(int id)
{
    auto *item = id == 0 ? new QListWidgetItem(QString::fromUtf8("区切り")) : new QListWidgetItem(CommandIcon(id), CommandText(id));
    item->setData(Qt::UserRole, id);
    return item;
}

} // namespace

std::optional<CustomizeButtonInfo> CToolbarCustomizeDlg::GetButtonInfo(int index, int capacity)
{
    const int id = CustomizeButtonCommand(index);
    if (id == 0)
        return std::nullopt;
    const QString text = CommandText(id);
    // An empty text marks a command that is not present in this run, so it is not offered.
    if (text.isEmpty())
        return std::nullopt;
    // Capacity leaves room for a terminator: 256 gives at most 255 characters. The max keeps
    // capacity 0 at length 0, since left() with a negative length returns the whole text.
    return CustomizeButtonInfo{index, id, text.left(std::max(0, capacity - 1))};
}

CToolbarCustomizeDlg::CToolbarCustomizeDlg(CMainFrame *frame)
    : QDialog(frame), m_pFrame(frame), m_pAvailable(new QListWidget(this)), m_pCurrent(new QListWidget(this))
{
    setWindowTitle(QString::fromUtf8("ﾂｰﾙﾊﾞｰのｶｽﾀﾏｲｽﾞ"));
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QString::fromUtf8("利用できるﾎﾞﾀﾝ(&V):"), this), 0, 0);
    layout->addWidget(new QLabel(QString::fromUtf8("現在のﾂｰﾙﾊﾞｰのﾎﾞﾀﾝ(&T):"), this), 0, 2);
    layout->addWidget(m_pAvailable, 1, 0, 6, 1);
    layout->addWidget(m_pCurrent, 1, 2, 6, 1);
    auto button = [this, layout](const char *text, int row, int column, auto slot) {
        auto *b = new QPushButton(QString::fromUtf8(text), this);
        // Otherwise Enter pressed in a list could trigger one of these buttons.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        layout->addWidget(b, row, column);
        return b;
    };
    button("追加(&A) ->", 1, 1, [this] { AddSelected(); });
    button("<- 削除(&R)", 2, 1, [this] { RemoveSelected(); });
    button("閉じる(&C)", 1, 3, [this] { accept(); });
    button("リセット(&E)", 2, 3, [this] { Reset(); });
    button("ﾍﾙﾌﾟ(&H)", 3, 3, [this] { CHelpService::Instance().ShowContents(this); });
    button("上へ移動(&U)", 4, 3, [this] { MoveSelected(-1); });
    button("下へ移動(&D)", 5, 3, [this] { MoveSelected(1); });
    Fill();
}

void CToolbarCustomizeDlg::Fill()
{
    m_pAvailable->clear();
    m_pCurrent->clear();
    const QList<int> current = m_pFrame->ToolbarButtons();
    // The separator is offered whatever the toolbar holds, because it may be used more than once.
    m_pAvailable->addItem(MakeItem(0));
    for (int i = 0; i < kCustomizeButtonCount; ++i)
        if (const auto info = GetButtonInfo(i); info && !current.contains(info->commandId))
            m_pAvailable->addItem(MakeItem(info->commandId));
    for (int id : current)
        m_pCurrent->addItem(MakeItem(id));
}

void CToolbarCustomizeDlg::Apply()
{
    QList<int> ids;
    for (int row = 0; row < m_pCurrent->count(); ++row)
        ids.append(m_pCurrent->item(row)->data(Qt::UserRole).toInt());
    m_pFrame->SetToolbarButtons(ids);
}

void CToolbarCustomizeDlg::AddSelected()
{
    QListWidgetItem *item = m_pAvailable->currentItem();
    if (!item)
        return;
    const int id = item->data(Qt::UserRole).toInt();
    // The new item goes before the selected row, or at the end when none is selected. With row 2
    // selected it becomes row 2 and the old one moves to row 3.
    const int at = m_pCurrent->currentRow() < 0 ? m_pCurrent->count() : m_pCurrent->currentRow();
    m_pCurrent->insertItem(at, MakeItem(id));
    // A button can be on the toolbar only once, so it leaves the available list. takeItem passes
    // ownership to the caller, hence the delete.
    if (id != 0)
        delete m_pAvailable->takeItem(m_pAvailable->row(item));
    m_pCurrent->setCurrentRow(at);
    Apply();
}

void CToolbarCustomizeDlg::RemoveSelected()
{
    const int row = m_pCurrent->currentRow();
    if (row < 0)
        return;
    const int id = m_pCurrent->item(row)->data(Qt::UserRole).toInt();
    delete m_pCurrent->takeItem(row);
    // The button returns at the end of the list; table order comes back with the next Fill.
    if (id != 0)
        m_pAvailable->addItem(MakeItem(id));
    Apply();
}

void CToolbarCustomizeDlg::MoveSelected(int step)
{
    const int row = m_pCurrent->currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= m_pCurrent->count())
        return;
    // Once the item is taken out, to is its final row in both directions: moving row 0 down among
    // three rows reinserts it at row 1.
    m_pCurrent->insertItem(to, m_pCurrent->takeItem(row));
    m_pCurrent->setCurrentRow(to);
    Apply();
}

void CToolbarCustomizeDlg::Reset()
{
    // The frame is restored first because Fill reads the frame's buttons.
    m_pFrame->RestoreToolbarButtons();
    Fill();
}
