/*
 * Each constructor builds its dialog from the shared helpers: rows go into m_pForm, and AddButtons
 * closes the dialog. DoDataExchange then ties the public number members to the controls, with each
 * range check following the transfer of the member it tests. The OnInitDialog overrides run the
 * base class first and then show or enable controls according to members such as m_bVertical,
 * m_nAnchor and m_nMode, so callers set those before the dialog is initialised.
 */
#include "app/TransformDialogs.h"

#include "app/BitmapStatic.h"
#include "app/DialogPictures.h"
#include "app/NumEdit.h"
#include "app/SpinButtonCtrl.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

QString U(const char *utf8) { return QString::fromUtf8(utf8); }

} // namespace

// Only the pointer to helpTableName is kept, so the string must outlive the dialog; the dialogs
// here pass literals. m_pForm is created without a parent and gets its owner when it is added to
// the outer layout.
CTransformDialog::CTransformDialog(int dialogId, const char *helpTableName, const QString &caption, QWidget *parent)
    : CKalmioDialog(dialogId, parent), m_pForm(new QFormLayout), m_pHelpTable(helpTableName)
{
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_pForm);
}

// The table is looked up by name on each call; a name that is not found gives an empty span.
std::span<const HelpIdPair> CTransformDialog::GetHelpIDs() const
{
    const HelpTable *table = FindHelpTable(m_pHelpTable);
    return table ? table->pairs : std::span<const HelpIdPair>();
}

// The limits passed here bound only the arrows. What the user types is checked by the range test
// in DoDataExchange, so a change of limits has to be made in both places.
CTransformDialog::NumberField CTransformDialog::AddNumberField(int id, const QString &label, const QString &unit,
                                                               FieldKind kind, int spinId, int lower, int upper)
{
    QLineEdit *edit = kind == FieldKind::Signed ? new CNumEdit(this) : new QLineEdit(this);
    // The pattern matches an empty text too, so the field can be cleared while typing. The
    // validator is a child of the edit and is destroyed with it.
    if (kind == FieldKind::Digits)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    SetControlId(edit, id);
    auto *spin = new CSpinButtonCtrl(this);
    SetControlId(spin, spinId);
    spin->SetBuddy(edit);
    spin->SetRange(lower, upper);
    auto *row = new QHBoxLayout;
    // The edit's parent becomes the spin field widget, and that widget sits in this row layout.
    // CScaleDlg::ShowModeControls depends on exactly this nesting to find the row of an edit.
    row->addWidget(MakeSpinField(edit, spin));
    if (!unit.isEmpty())
        row->addWidget(new QLabel(unit, this));
    auto *caption = new QLabel(label, this);
    // The buddy makes the letter after & in the label move the focus to the edit.
    caption->setBuddy(edit);
    m_pForm->addRow(caption, row);
    return {edit, spin};
}

CBitmapStatic *CTransformDialog::AddPicture(int id, int pictureId)
{
    auto *picture = new CBitmapStatic(this);
    SetControlId(picture, id);
    picture->LoadPicture(pictureId);
    m_pForm->addRow(picture);
    return picture;
}

void CTransformDialog::AddButtons()
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->addButton(MakeHelpButton(), QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The buttons go into the outer layout, not the form, so they stay below all form rows.
    layout()->addWidget(buttons);
}

// ---- Guide line properties ----------------------------------------------------------------

CGuideLineDlg::CGuideLineDlg(QWidget *parent)
    : CTransformDialog(248, "CGuideLineDlg", U("補助線のプロパティ"), parent)
{
    // Both pictures are created at the same place in the form; OnInitDialog leaves just one of
    // them visible.
    m_pVerticalPicture = AddPicture(1210, kPictureVerticalGuide);
    m_pHorizontalPicture = AddPicture(1211, kPictureHorizontalGuide);
    m_pOffsetEdit = AddNumberField(1168, U("ｵﾌｾｯﾄ(&O)："), {}, FieldKind::Signed, 1088, -3000, 3000).edit;
    m_pAngleEdit = AddNumberField(1086, U("角度(&A)："), U("度"), FieldKind::Signed, 1087, -45, 45).edit;
    AddButtons();
}

void CGuideLineDlg::OnInitDialog()
{
    CTransformDialog::OnInitDialog();
    m_pHorizontalPicture->setVisible(!m_bVertical);
    m_pVerticalPicture->setVisible(m_bVertical);
}

void CGuideLineDlg::DoDataExchange(CDataExchange &dx)
{
    DDX_Text(dx, m_pOffsetEdit, m_nOffset);
    DDV_MinMaxInt(dx, m_nOffset, -3000, 3000);
    DDX_Text(dx, m_pAngleEdit, m_nAngle);
    DDV_MinMaxInt(dx, m_nAngle, -45, 45);
}

// ---- Transform centre ---------------------------------------------------------------------

CTransformCenterDlg::CTransformCenterDlg(QWidget *parent)
    : CTransformDialog(222, "CTransformCenterDlg", U("変形中心"), parent)
{
    auto *group = new QGroupBox(this);
    SetControlId(group, 1144);
    auto *grid = new QGridLayout(group);
    const char *names[] = {"左上(&E)", "上中央(&T)", "右上(&I)", "左中央(&L)", "中央(&C)",
                           "右中央(&R)", "左下(&F)", "下中央(&B)", "右下(&G)", "任意(&A)"};
    // The loop index is at once the control id offset, the grid cell and the value of m_nAnchor.
    // Index 4 gets id 1094 at row 1, column 1; index 9 gets id 1099 alone in row 3. Reordering the
    // names therefore changes the meaning of stored anchors.
    for (int i = 0; i < 10; ++i) {
        auto *radio = new QRadioButton(U(names[i]), group);
        SetControlId(radio, 1090 + i);
        grid->addWidget(radio, i / 3, i % 3);
        m_anchors.push_back(radio);
        // clicked fires for the user's clicks, not when code checks a button, so OnInitDialog has
        // to call the update itself.
        connect(radio, &QRadioButton::clicked, this, &CTransformCenterDlg::UpdateArbitraryFields);
    }
    m_pForm->addRow(group);
    m_x = AddNumberField(1068, U("&X："), {}, FieldKind::Signed, 1088, -32768, 32767);
    m_y = AddNumberField(1069, U("&Y："), {}, FieldKind::Signed, 1089, -32768, 32767);
    AddButtons();
}

void CTransformCenterDlg::OnInitDialog()
{
    CTransformDialog::OnInitDialog();
    UpdateArbitraryFields();
}

void CTransformCenterDlg::UpdateArbitraryFields()
{
    // When no button is checked, m_nAnchor keeps its value. With the initial -1 the coordinates
    // are therefore read-only.
    for (size_t i = 0; i < m_anchors.size(); ++i)
        if (m_anchors[i]->isChecked())
            m_nAnchor = int(i);
    const bool arbitrary = m_nAnchor == 9;
    for (const NumberField &field : {m_x, m_y}) {
        field.edit->setReadOnly(!arbitrary);
        field.spin->setEnabled(arbitrary);
    }
}

void CTransformCenterDlg::DoDataExchange(CDataExchange &dx)
{
    DDX_Radio(dx, m_anchors, m_nAnchor);
    // The coordinates are transferred and checked for the fixed anchors too, although they cannot
    // be edited then.
    DDX_Text(dx, m_x.edit, m_nX);
    DDV_MinMaxInt(dx, m_nX, -32768, 32767);
    DDX_Text(dx, m_y.edit, m_nY);
    DDV_MinMaxInt(dx, m_nY, -32768, 32767);
}

// ---- Rotation and slants ------------------------------------------------------------------

CAngleDlg::CAngleDlg(int dialogId, const char *helpTableName, const QString &caption, int limit, int pictureId,
                     QWidget *parent)
    : CTransformDialog(dialogId, helpTableName, caption, parent), m_nLimit(limit)
{
    AddPicture(1135, pictureId);
    // The one limit sets the range of the arrows here and, through m_nLimit, the range check in
    // DoDataExchange, so the two cannot drift apart.
    m_pAngleEdit = AddNumberField(1086, U("角度(&A)："), U("度"), FieldKind::Text, 1087, -limit, limit).edit;
    AddButtons();
}

void CAngleDlg::DoDataExchange(CDataExchange &dx)
{
    DDX_Text(dx, m_pAngleEdit, m_nAngle);
    DDV_MinMaxInt(dx, m_nAngle, -m_nLimit, m_nLimit);
}

// The rotation and slant classes add no behaviour of their own; they only supply the dialog id,
// help table, caption, limit and picture.
CRotateDlg::CRotateDlg(QWidget *parent) : CAngleDlg(221, "CRotateDlg", U("回転"), 360, kPictureRotate, parent) {}
CVertSlantDlg::CVertSlantDlg(QWidget *parent)
    : CAngleDlg(223, "CVertSlantDlg", U("上下斜体変形"), 89, kPictureVertSlant, parent)
{
}
CHorzSlantDlg::CHorzSlantDlg(QWidget *parent)
    : CAngleDlg(224, "CHorzSlantDlg", U("左右斜体変形"), 89, kPictureHorzSlant, parent)
{
}

// ---- Move ---------------------------------------------------------------------------------

CMoveDlg::CMoveDlg(QWidget *parent) : CTransformDialog(247, "CMoveDlg", U("移動"), parent)
{
    m_pXEdit = AddNumberField(1159, U("横(&X)："), {}, FieldKind::Signed, 1165, -3000, 3000).edit;
    m_pYEdit = AddNumberField(1160, U("縦(&Y)："), {}, FieldKind::Signed, 1166, -3000, 3000).edit;
    auto *relative = new QRadioButton(U("相対移動(&R)"), this);
    auto *absolute = new QRadioButton(U("絶対移動(&A)"), this);
    SetControlId(relative, 1167);
    SetControlId(absolute, 1168);
    // The position in this list is the value exchanged with m_nMode, so relative must stay first.
    m_modes = {relative, absolute};
    m_pForm->addRow(relative);
    m_pForm->addRow(absolute);
    AddButtons();
}

void CMoveDlg::DoDataExchange(CDataExchange &dx)
{
    DDX_Text(dx, m_pXEdit, m_nX);
    DDV_MinMaxInt(dx, m_nX, -3000, 3000);
    DDX_Text(dx, m_pYEdit, m_nY);
    DDV_MinMaxInt(dx, m_nY, -3000, 3000);
    DDX_Radio(dx, m_modes, m_nMode);
}

// ---- Scale --------------------------------------------------------------------------------

CScaleDlg::CScaleDlg(QWidget *parent) : CTransformDialog(245, "CScaleDlg", U("拡大・縮小"), parent)
{
    m_wndMode = new QComboBox(this);
    SetControlId(m_wndMode, 1153);
    // The item order defines m_nMode: index 0 keeps the proportions, index 1 separates the axes.
    m_wndMode->addItems({U("縦横比固定"), U("縦横比を変える")});
    m_pForm->addRow(m_wndMode);
    // The arrows reach 0, which the range check then refuses.
    m_pPercentEdit = AddNumberField(1157, U("拡大・縮小(&S)："), U("%"), FieldKind::Digits, 1164, 0, 10000).edit;
    m_pXEdit = AddNumberField(1159, U("横(&X)："), U("%"), FieldKind::Digits, 1165, 0, 10000).edit;
    m_pYEdit = AddNumberField(1160, U("縦(&Y)："), U("%"), FieldKind::Digits, 1166, 0, 10000).edit;
    AddButtons();
    // Connected last on purpose: adding the first item to an empty combo box already changes its
    // index to 0, and ShowModeControls needs all three edits to exist.
    connect(m_wndMode, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1, meaning no selection, counts as mode 0.
        m_nMode = std::max(index, 0);
        ShowModeControls();
    });
}

void CScaleDlg::OnInitDialog()
{
    CTransformDialog::OnInitDialog();
    m_wndMode->setCurrentIndex(m_nMode);
    // setCurrentIndex signals only a change. For mode 0 the box is already at 0, so without this
    // call all three fields would stay visible.
    ShowModeControls();
}

// Finds the form row of each edit and hides or shows it whole, label included. In mode 1 uniform
// is false: the single percentage gives true == false and is hidden, while X and Y give false ==
// false and are shown. Rows without a field layout, such as that of the mode box, are passed over.
void CScaleDlg::ShowModeControls()
{
    const bool uniform = m_nMode == 0;
    for (QLineEdit *edit : {m_pPercentEdit, m_pXEdit, m_pYEdit}) {
        for (int row = 0; row < m_pForm->rowCount(); ++row) {
            QLayoutItem *item = m_pForm->itemAt(row, QFormLayout::FieldRole);
            // The edit sits in its spin field, one level inside the row.
            if (item && item->layout() && item->layout()->indexOf(edit->parentWidget()) >= 0)
                m_pForm->setRowVisible(row, (edit == m_pPercentEdit) == uniform);
        }
    }
}

// All three percentages are exchanged and checked in both modes, including those hidden at the
// time, so the caller has to fill all of them with values from 1 to 10000.
void CScaleDlg::DoDataExchange(CDataExchange &dx)
{
    DDX_Text(dx, m_pPercentEdit, m_nPercent);
    DDV_MinMaxUInt(dx, m_nPercent, 1, 10000);
    DDX_Text(dx, m_pXEdit, m_nPercentX);
    DDV_MinMaxUInt(dx, m_nPercentX, 1, 10000);
    DDX_Text(dx, m_pYEdit, m_nPercentY);
    DDV_MinMaxUInt(dx, m_nPercentY, 1, 10000);
}
