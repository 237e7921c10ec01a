/*
 * Lets the user pick one installed font and hands back the path of its file. ChooseInstalledFont
 * gathers the fonts, runs the dialog over them and returns m_strFilePath after an accepted run.
 * The constructor builds the widgets, OnInitDialog fills the list, and the user's clicks then go
 * through ShowViewKind or accept. Both views sit on one model and one selection, so switching
 * views keeps the chosen row and SelectedRow can ask the report view alone.
 */
#include "app/InstalledFontDlg.h"

#include "app/DialogButtons.h"
#include "app/MessageBox.h"
#include "platform/Settings.h"
#include "platform/StringTable.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const char kViewKindValue[] = "SELINDLG_nViewKind";

// The item image: a page with the TrueType mark.
QIcon FontItemIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(1, 0, 13, 15);
    QFont font = painter.font();
    font.setPixelSize(9);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 160));
    painter.drawText(QRect(1, 1, 14, 14), Qt::AlignCenter, QStringLiteral("TT"));
    return QIcon(pixmap);
}

// The view buttons' pictures: rows of small items, or rows of items with a second column.
QIcon ViewButtonIcon(bool report)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // The four rows start at y = 2, 5, 8 and 11, which leaves a pixel between the 2-pixel marks
    // and keeps the last row inside the 16-pixel image.
    for (int row = 0; row < 4; ++row) {
        const int y = 2 + row * 3;
        if (report) {
            painter.fillRect(1, y, 2, 2, Qt::darkBlue);
            painter.fillRect(4, y, 5, 1, Qt::black);
            painter.fillRect(10, y, 5, 1, Qt::black);
        } else {
            for (int column = 0; column < 2; ++column) {
                painter.fillRect(1 + column * 8, y, 2, 2, Qt::darkBlue);
                painter.fillRect(4 + column * 8, y, 3, 1, Qt::black);
            }
        }
    }
    return QIcon(pixmap);
}

QToolButton *MakeViewButton(QWidget *parent, bool report, const char *tip)
{
    auto *button = new QToolButton(parent);
    button->setIcon(ViewButtonIcon(report));
    button->setCheckable(true);
    button->setAutoRaise(false);
    button->setToolTip(QString::fromUtf8(tip));
    return button;
}

// Holds the replacement for the dialog; an empty function means that ChooseInstalledFont shows the
// dialog itself.
InstalledFontChooser &Chooser()
{
    static InstalledFontChooser chooser;
    return chooser;
}

} // namespace

// Members are initialised in the order the class declares them, so m_pViews must stay declared
// before m_pReport and m_pList, which take it as their parent.
CInstalledFontDlg::CInstalledFontDlg(std::vector<CInstalledFontInfo> fonts, CSettingsStore *settings,
                                     QWidget *parent)
    : CKalmioDialog(168, parent), m_fonts(std::move(fonts)), m_pSettings(settings),
      m_pViews(new QStackedWidget(this)), m_pReport(new QTreeView(m_pViews)), m_pList(new QListView(m_pViews)),
      m_pListButton(MakeViewButton(this, false, "一覧")), m_pReportButton(MakeViewButton(this, true, "詳細"))
{
    setWindowTitle(QString::fromUtf8("ｲﾝｽﾄｰﾙ済み書体の選択"));
    SetControlId(m_pViews, 1044);
    SetControlId(m_pListButton, 1062);
    SetControlId(m_pReportButton, 1063);

    m_listFonts.SetItemIcon(FontItemIcon());
    // Both views show the one list and share its selection.
    m_pReport->setModel(&m_listFonts);
    m_pReport->setRootIsDecorated(false);
    m_pReport->setItemsExpandable(false);
    m_pReport->setUniformRowHeights(true);
    m_pReport->setAllColumnsShowFocus(true);
    m_pList->setModel(&m_listFonts);
    // This has to follow both setModel calls: setModel gives a view a selection model of its own,
    // and a shared one must belong to the same model.
    m_pList->setSelectionModel(m_pReport->selectionModel());
    m_pList->setViewMode(QListView::ListMode);
    m_pList->setFlow(QListView::TopToBottom);
    m_pList->setWrapping(true);
    m_pList->setResizeMode(QListView::Adjust);
    m_pList->setUniformItemSizes(true);
    for (QAbstractItemView *view : {static_cast<QAbstractItemView *>(m_pReport), static_cast<QAbstractItemView *>(m_pList)}) {
        // With single selection SelectedRow has one row at most to choose from. Whole rows must be
        // selected, because selectedRows reports a row only when all its columns are.
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setStyleSheet(QStringLiteral("QAbstractItemView { background: white; }"));
        connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
            if (index.isValid())
                accept();
        });
    }
    m_listFonts.AttachHeader(m_pReport->header());
    m_pViews->addWidget(m_pReport);
    m_pViews->addWidget(m_pList);
    m_pViews->setMinimumSize(480, 260);

    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_pListButton);
    buttons->addWidget(m_pReportButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addWidget(m_pViews);
    AddDialogButtons(this, layout, false);
    // The button box is found among the dialog's children, so this must come after
    // AddDialogButtons.
    m_pOk = findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    SetControlId(m_pOk, 1);
    setTabOrder(m_pListButton, m_pReportButton);
    setTabOrder(m_pReportButton, m_pViews);

    connect(m_pListButton, &QToolButton::clicked, this, &CInstalledFontDlg::OnListView);
    connect(m_pReportButton, &QToolButton::clicked, this, &CInstalledFontDlg::OnReportView);
    // Picks in either view arrive here, since the list view uses this same selection model.
    connect(m_pReport->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { m_pOk->setEnabled(true); });
}

std::span<const HelpIdPair> CInstalledFontDlg::GetHelpIDs() const
{
    return FindHelpTable("CInstalledFontDlg")->pairs;
}

// Only a stored 3 (kListView) brings up the plain list; a missing value, a missing store or
// another number, such as 2, gives the report.
void CInstalledFontDlg::OnInitDialog()
{
    uint32_t stored = kReportView;
    m_nViewKind = m_pSettings && m_pSettings->GetRegDword(REG_SECTION_SETTINGS, kViewKindValue, stored) &&
                          stored == kListView
                      ? kListView
                      : kReportView;
    // OK stays off until the first selection change, as nothing is picked when the dialog opens.
    m_pOk->setEnabled(false);

    m_listFonts.DeleteAllItems();
    // The face goes first and the path second; accept relies on this when it takes the second text
    // as the result.
    for (const CInstalledFontInfo &font : m_fonts)
        m_listFonts.InsertItem({QString::fromStdString(font.m_strFace), QString::fromStdString(font.m_strPath)});
    m_listFonts.SortItems(0);
    // The constructor set a minimum width of 480, so each column gets 240 pixels.
    const int half = m_pViews->minimumWidth() / 2;
    m_pReport->header()->resizeSection(0, half);
    m_pReport->header()->resizeSection(1, half);
    ShowViewKind();
    CKalmioDialog::OnInitDialog();
}

// Sets both buttons each time, because a click toggles a checkable button: clicking the button of
// the view already shown would otherwise leave it unpressed.
void CInstalledFontDlg::ShowViewKind()
{
    const bool list = m_nViewKind == kListView;
    m_pViews->setCurrentWidget(list ? static_cast<QWidget *>(m_pList) : m_pReport);
    // The button of the view shown looks pressed.
    m_pListButton->setChecked(list);
    m_pReportButton->setChecked(!list);
}

void CInstalledFontDlg::OnListView()
{
    m_nViewKind = kListView;
    ShowViewKind();
}

void CInstalledFontDlg::OnReportView()
{
    m_nViewKind = kReportView;
    ShowViewKind();
}

// The row is an index into m_listFonts as currently sorted, not into m_fonts; -1 means that
// nothing is selected.
int CInstalledFontDlg::SelectedRow() const
{
    const QModelIndexList rows = m_pReport->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.constFirst().row();
}

// Reached from OK and from a double click. Without a selected row it returns with the dialog still
// open and nothing stored; a cancelled dialog does not pass here, so the old view kind stays in
// the settings.
void CInstalledFontDlg::accept()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    m_strFilePath = m_listFonts.GetItem(row).second;
    if (m_pSettings)
        m_pSettings->SetRegDword(REG_SECTION_SETTINGS, kViewKindValue, uint32_t(m_nViewKind));
    QDialog::accept();
}

std::optional<QString> ChooseInstalledFont(QWidget *parent, CSettingsStore *settings)
{
    // A replacement chooser answers alone: no fonts are listed and the settings are not touched.
    if (Chooser())
        return Chooser()(parent);
    std::vector<CInstalledFontInfo> fonts;
    int failure = 0;
    // A failed listing does not end the call; after the message the dialog opens with whatever
    // fonts holds.
    if (!EnumInstalledFonts(fonts, &failure))
        ShowErrorBox(QString::fromUtf8(LoadStringResource(failure)));
    CInstalledFontDlg dialog(std::move(fonts), settings, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.m_strFilePath;
}

// The previous chooser is returned so that a caller can put it back afterwards.
InstalledFontChooser SetInstalledFontChooser(InstalledFontChooser chooser)
{
    return std::exchange(Chooser(), std::move(chooser));
}
