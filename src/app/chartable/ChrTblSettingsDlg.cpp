/*
 * Edits the display settings of the character list. The caller fills the public fields, runs the
 * dialog and reads them back after OK; DoDataExchange ties each field to its control. The radio
 * groups are exchanged as vectors of buttons, so the order in which the buttons are created fixes
 * the meaning of the numbers.
 */
#include "app/chartable/ChrTblSettingsDlg.h"

#include "app/DialogButtons.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>
#include <QVBoxLayout>

namespace {

// The same bounds as kMinFontSize and kMaxFontSize in the character list window. Keep them equal:
// that window clamps a size outside its own range and ignores such a stored value at its next
// start.
constexpr int kMinSize = 12;
constexpr int kMaxSize = 512;

std::vector<QAbstractButton *> RadioGroup(QWidget *parent, QBoxLayout *layout,
                                          std::initializer_list<std::pair<int, const char *>> items)
{
    std::vector<QAbstractButton *> buttons;
    // The group makes these buttons exclusive among themselves, so the choice of width and the
    // choice of code kind do not disturb each other.
    auto *group = new QButtonGroup(parent);
    for (const auto &[id, text] : items) {
        auto *radio = new QRadioButton(QString::fromUtf8(text), parent);
        CKalmioDialog::SetControlId(radio, id);
        group->addButton(radio);
        layout->addWidget(radio);
        buttons.push_back(radio);
    }
    return buttons;
}

} // namespace

CChrTblSettingsDlg::CChrTblSettingsDlg(QWidget *parent)
    : CKalmioDialog(202, parent), m_pSize(new QLineEdit(this)),
      m_pSGClick(new QCheckBox(QString::fromUtf8("ｼﾝｸﾞﾙｸﾘｯｸで開く(&C)"), this)),
      m_pTopMost(new QCheckBox(QString::fromUtf8("常に手前に表示(&M)"), this))
{
    setWindowTitle(QString::fromUtf8("表示設定"));
    auto *layout = new QVBoxLayout(this);

    auto *sizeRow = new QHBoxLayout;
    auto *sizeLabel = new QLabel(QString::fromUtf8("文字ｻｲｽﾞ(&S):"), this);
    SetControlId(sizeLabel, 1142);
    sizeLabel->setBuddy(m_pSize);
    sizeRow->addWidget(sizeLabel);
    SetControlId(m_pSize, 1074);
    sizeRow->addWidget(m_pSize);
    // The spin buttons step the size field inside its range; the field is what is read.
    auto *spin = new QWidget(this);
    // The id belongs to the widget that holds both arrows; the arrows have none of their own.
    SetControlId(spin, 1079);
    auto *spinLayout = new QVBoxLayout(spin);
    spinLayout->setContentsMargins(0, 0, 0, 0);
    spinLayout->setSpacing(0);
    for (const auto &[arrow, step] : {std::pair{Qt::UpArrow, 1}, std::pair{Qt::DownArrow, -1}}) {
        auto *button = new QToolButton(spin);
        button->setArrowType(arrow);
        button->setAutoRepeat(true);
        button->setFixedSize(16, 11);
        spinLayout->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, step] {
            bool ok = false;
            const int value = m_pSize->text().trimmed().toInt(&ok);
            // Text that is no number restarts at 12, whichever arrow was pressed. A number is
            // stepped first and then clamped: 512 stays 512 on a step up, and 5 becomes 12.
            m_pSize->setText(QString::number(std::clamp(ok ? value + step : kMinSize, kMinSize, kMaxSize)));
        });
    }
    sizeRow->addWidget(spin);
    sizeRow->addWidget(new QLabel(QString::fromUtf8("ﾎﾟｲﾝﾄ"), this));
    layout->addLayout(sizeRow);

    auto *widthBox = new QGroupBox(QString::fromUtf8("幅"), this);
    SetControlId(widthBox, 1221);
    auto *widthLayout = new QHBoxLayout(widthBox);
    // The order must match ChrTblCellWidth: 0 is square, 1 is one and a half times the row height,
    // 2 is twice.
    m_widths = RadioGroup(widthBox, widthLayout, {{1076, "1倍"}, {1077, "1.5倍"}, {1078, "2倍"}});
    layout->addWidget(widthBox);

    auto *codeBox = new QGroupBox(QString::fromUtf8("ｺｰﾄﾞ"), this);
    auto *codeLayout = new QHBoxLayout(codeBox);
    // Shift-JIS must stay first and Unicode second: the character list window takes 1 as Unicode.
    m_codeKinds = RadioGroup(codeBox, codeLayout, {{1002, "ｼﾌﾄJISｺｰﾄﾞ(&S)"}, {1215, "Unicode(&U)"}});
    layout->addWidget(codeBox);

    SetControlId(m_pSGClick, 1080);
    layout->addWidget(m_pSGClick);
    SetControlId(m_pTopMost, 1212);
    layout->addWidget(m_pTopMost);
    AddDialogButtons(this, layout);
}

std::span<const HelpIdPair> CChrTblSettingsDlg::GetHelpIDs() const
{
    return FindHelpTable("CChrTblSettingsDlg")->pairs;
}

void CChrTblSettingsDlg::DoDataExchange(CDataExchange &dx)
{
    DDX_Text(dx, m_pSize, m_nFontSize);
    // Comes straight after the size's exchange, since it checks the value that the exchange leaves
    // in m_nFontSize.
    DDV_MinMaxInt(dx, m_nFontSize, kMinSize, kMaxSize);
    DDX_Radio(dx, m_widths, m_nWidthType);
    DDX_Check(dx, m_pSGClick, m_bSGClick);
    DDX_Check(dx, m_pTopMost, m_bTopMost);
    DDX_Radio(dx, m_codeKinds, m_nCodeKind);
}
