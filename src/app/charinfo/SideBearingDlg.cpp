/*
 * Lets the user keep a list of side bearing pairs and pick one. The preset dialog loads m_list
 * from the preset file in OnInitDialog, mirrors it row for row in the list widget, and sends
 * changes through AddPair and DeleteSelected, which refill the widget and set m_bModified. Add
 * runs the small two-field dialog and hands its numbers to AddPair. accept copies the selected
 * pair to the result fields and writes the file only when m_bModified is set. The caller must set
 * the file name and captions before the run, because OnInitDialog reads them.
 */
#include "app/charinfo/SideBearingDlg.h"

#include "app/DialogButtons.h"
#include "app/KalmioApp.h"
#include "app/MessageBox.h"
#include "app/NumEdit.h"
#include "platform/InstalledFonts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

QString U(const char *utf8) { return QString::fromUtf8(utf8); }

// The list's tab stop, 70 dialog units: a dialog unit is a quarter of the average
// character width.
int TabStop(const QFontMetrics &metrics) { return metrics.averageCharWidth() * 70 / 4; }

// Draws a line's two columns at the list's tab stop, as a list box with tab stops does.
class CTabStopDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The style draws the item with its text removed, so background and selection keep their
        // usual look; the columns are then painted on top. Without a widget there is no style and
        // only the text is drawn.
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QStringList columns = item.text.split(u'\t');
        item.text.clear();
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : nullptr;
        if (style)
            style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
        painter->save();
        painter->setPen(item.palette.color(QPalette::Normal, (item.state & QStyle::State_Selected)
                                                                  ? QPalette::HighlightedText
                                                                  : QPalette::Text));
        QRect rect = item.rect.adjusted(2, 0, 0, 0);
        const int tab = TabStop(item.fontMetrics);
        for (const QString &column : columns) {
            painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, column);
            // Only the left edge moves. With an average character width of 6 the tab is 6 * 70 / 4
            // = 105, so the second column starts 105 pixels after the first.
            rect.setLeft(rect.left() + tab);
        }
        painter->restore();
    }
};

} // namespace

// ---- Add -----------------------------------------------------------------------------

CAddSideBearingDlg::CAddSideBearingDlg(QWidget *parent)
    : CKalmioDialog(244, parent), m_pFirst(new CNumEdit(this)), m_pSecond(new CNumEdit(this)),
      m_pFirstLabel(new QLabel(this)), m_pSecondLabel(new QLabel(this))
{
    setWindowTitle(U("ｻｲﾄﾞﾍﾞｱﾘﾝｸﾞの追加"));
    // Ids are unique only within one dialog: 1152 is the first field here and the Delete button in
    // the preset dialog.
    SetControlId(m_pFirst, 1152);
    SetControlId(m_pSecond, 1153);
    SetControlId(m_pFirstLabel, 1149);
    SetControlId(m_pSecondLabel, 1150);
    m_pFirstLabel->setBuddy(m_pFirst);
    m_pSecondLabel->setBuddy(m_pSecond);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->addRow(m_pFirstLabel, m_pFirst);
    form->addRow(m_pSecondLabel, m_pSecond);
    layout->addLayout(form);
    AddDialogButtons(this, layout);
}

std::span<const HelpIdPair> CAddSideBearingDlg::GetHelpIDs() const
{
    return FindHelpTable("CAddSideBearingDlg")->pairs;
}

void CAddSideBearingDlg::OnInitDialog()
{
    m_pFirstLabel->setText(m_strFirstCaption);
    m_pSecondLabel->setText(m_strSecondCaption);
    CKalmioDialog::OnInitDialog();
    // What is typed replaces the 0 shown, as in any dialog's first field.
    m_pFirst->setFocus(Qt::OtherFocusReason);
    m_pFirst->selectAll();
}

void CAddSideBearingDlg::DoDataExchange(CDataExchange &dx)
{
    DDX_Text(dx, m_pFirst, m_nFirst);
    DDX_Text(dx, m_pSecond, m_nSecond);
}

// ---- Presets -------------------------------------------------------------------------

CSideBearingDlg::CSideBearingDlg(QWidget *parent)
    : CKalmioDialog(243, parent), m_pList(new QListWidget(this)),
      m_pAdd(new QPushButton(U("追加(&A)..."), this)), m_pDelete(new QPushButton(U("削除(&D)"), this)),
      m_pFirstHeader(new QLabel(this)), m_pSecondHeader(new QLabel(this))
{
    setWindowTitle(U("ｻｲﾄﾞﾍﾞｱﾘﾝｸﾞ"));
    // A fixed-pitch face, so that the columns line up.
    setFont(QFont(QString::fromStdString(MapFaceName("ＭＳ ゴシック")), 9));
    SetControlId(m_pList, 1148);
    SetControlId(m_pFirstHeader, 1149);
    SetControlId(m_pSecondHeader, 1150);
    SetControlId(m_pAdd, 1151);
    SetControlId(m_pDelete, 1152);
    // setItemDelegate takes no ownership, so the list is also made the delegate's parent and
    // deletes it.
    m_pList->setItemDelegate(new CTabStopDelegate(m_pList));
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);

    auto *layout = new QVBoxLayout(this);
    auto *body = new QHBoxLayout;
    auto *column = new QVBoxLayout;
    auto *headers = new QHBoxLayout;
    headers->setSpacing(0);
    headers->addWidget(m_pFirstHeader);
    headers->addWidget(m_pSecondHeader, 1);
    // Measured after setFont, so that font() is the face the list uses too. Together with the zero
    // spacing this puts the second header over the second column.
    m_pFirstHeader->setFixedWidth(TabStop(QFontMetrics(font())) + 4);
    column->addLayout(headers);
    column->addWidget(m_pList);
    body->addLayout(column, 1);
    auto *side = new QVBoxLayout;
    side->addWidget(m_pAdd);
    side->addWidget(m_pDelete);
    side->addStretch();
    body->addLayout(side);
    layout->addLayout(body);
    AddDialogButtons(this, layout);

    connect(m_pAdd, &QPushButton::clicked, this, &CSideBearingDlg::OnAdd);
    connect(m_pDelete, &QPushButton::clicked, this, &CSideBearingDlg::DeleteSelected);
}

std::span<const HelpIdPair> CSideBearingDlg::GetHelpIDs() const { return FindHelpTable("CSideBearingDlg")->pairs; }

// Built anew on each call from m_strFileName. The name must therefore stay the same from
// OnInitDialog to accept, or the pairs read from one file would be written to another.
CSideBearingFile CSideBearingDlg::PresetFile() const
{
    return CSideBearingFile(CKalmioApp::ProgramFolder().toStdString(),
                            QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation).toStdString(),
                            m_strFileName.toStdString());
}

void CSideBearingDlg::OnInitDialog()
{
    m_pFirstHeader->setText(m_strFirstCaption);
    m_pSecondHeader->setText(m_strSecondCaption);
    m_bModified = false;
    m_list = CSideBearingList(PresetFile().Read());
    FillList(m_list.Empty() ? std::nullopt : std::optional<size_t>(0));
    CKalmioDialog::OnInitDialog();
}

// Rebuilds the widget from m_list in the same order, so that a widget row is also an index into
// Pairs(); DeleteSelected and accept rely on this. Without a selection no row is made current.
void CSideBearingDlg::FillList(std::optional<size_t> selection)
{
    m_pList->clear();
    for (const SideBearingPair &pair : m_list.Pairs())
        m_pList->addItem(QString::fromStdString(SideBearingDisplayLine(pair)));
    if (selection)
        m_pList->setCurrentRow(int(*selection));
}

void CSideBearingDlg::OnAdd()
{
    CAddSideBearingDlg add(this);
    add.m_strFirstCaption = m_strFirstCaption;
    add.m_strSecondCaption = m_strSecondCaption;
    if (add.exec() == QDialog::Accepted)
        AddPair({add.m_nFirst, add.m_nSecond});
}

void CSideBearingDlg::AddPair(const SideBearingPair &pair)
{
    // index is the place of the new pair, or of the equal one already there. In the second case
    // the rows are unchanged, so moving the selection is enough and m_bModified keeps its value.
    const auto [index, added] = m_list.Add(pair);
    if (added) {
        FillList(index);
        m_bModified = true;
    } else {
        m_pList->setCurrentRow(int(index));
    }
}

void CSideBearingDlg::DeleteSelected()
{
    const int row = m_pList->currentRow();
    if (row < 0 || size_t(row) >= m_list.Pairs().size())
        return;
    FillList(m_list.Remove(size_t(row)));
    // Nothing compares the list with the file: adding a pair and deleting it again still leaves
    // the list modified, and OK writes it.
    m_bModified = true;
}

// The result fields keep their old values when no row is selected. A Rejected result does not mean
// an untouched file: after deleting every pair, OK saves the empty list and then ends Rejected.
void CSideBearingDlg::accept()
{
    const int row = m_pList->currentItem() ? m_pList->currentRow() : -1;
    const bool chosen = row >= 0 && size_t(row) < m_list.Pairs().size();
    if (chosen) {
        m_nFirst = m_list.Pairs()[size_t(row)].first;
        m_nSecond = m_list.Pairs()[size_t(row)].second;
    }
    if (m_bModified) {
        const CSideBearingFile file = PresetFile();
        // A failed write is only reported; the dialog still closes below with the chosen pair.
        if (!file.Write(m_list.Pairs()))
            KalmioMessageBox(QString::fromStdString(file.UserPath().string()) + U("の書き込みに失敗しました。"),
                             MB_OK | MB_ICONEXCLAMATION, this);
    }
    done(chosen ? QDialog::Accepted : QDialog::Rejected);
}
