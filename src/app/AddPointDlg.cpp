/*
 * Builds a dialog that collects one control point: its kind, its coordinates and whether it ends
 * the contour. DoDataExchange ties the widgets to the public fields through which the caller
 * passes values, while OnInitDialog applies the caller's two disable switches to the widgets.
 */
#include "app/AddPointDlg.h"

#include "app/BitmapStatic.h"
#include "app/DialogButtons.h"
#include "app/DialogPictures.h"
#include "app/NumEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include <tuple>

CAddPointDlg::CAddPointDlg(QWidget *parent)
    : CKalmioDialog(193, parent), m_editX(new CNumEdit(this)), m_editY(new CNumEdit(this)),
      m_pOnCurve(new QRadioButton(QString::fromUtf8("ｵﾝｶｰﾌﾞ点(&L)"), this)),
      m_pOffCurve(new QRadioButton(QString::fromUtf8("ｵﾌｶｰﾌﾞ点(&C)"), this)),
      m_pContourEnd(new QCheckBox(QString::fromUtf8("輪郭終了点(&E)"), this))
{
    setWindowTitle(QString::fromUtf8("制御点の追加"));
    SetControlId(m_pOnCurve, 1066);
    SetControlId(m_pOffCurve, 1067);
    SetControlId(m_pContourEnd, 1070);
    auto *kinds = new QButtonGroup(this);
    kinds->addButton(m_pOnCurve);
    kinds->addButton(m_pOffCurve);

    auto *layout = new QVBoxLayout(this);
    auto *kindBox = new QGridLayout;
    int column = 0;
    for (auto [radio, pictureId, id] : {std::tuple{m_pOnCurve, kPictureOnCurvePoint, 1135},
                                        std::tuple{m_pOffCurve, kPictureOffCurvePoint, 1136}}) {
        auto *picture = new CBitmapStatic(this);
        SetControlId(picture, id);
        picture->LoadPicture(pictureId);
        kindBox->addWidget(picture, 0, column, Qt::AlignCenter);
        // column moves on only here, after the picture above has used it, so each radio button
        // sits under its own picture.
        kindBox->addWidget(radio, 1, column++);
    }
    layout->addLayout(kindBox);
    AddCoordinateFields(layout, m_editX, m_editY);
    layout->addWidget(m_pContourEnd);
    AddDialogButtons(this, layout);
}

std::span<const HelpIdPair> CAddPointDlg::GetHelpIDs() const { return FindHelpTable("CAddPointDlg")->pairs; }

void CAddPointDlg::DoDataExchange(CDataExchange &dx)
{
    // The order of this list defines m_nPointKind: on-curve is 0, off-curve 1.
    DDX_Radio(dx, {m_pOnCurve, m_pOffCurve}, m_nPointKind);
    DDX_Text(dx, m_editX, m_nX);
    DDV_MinMaxInt(dx, m_nX, -32768, 32767);
    DDX_Text(dx, m_editY, m_nY);
    // The check reads m_nY itself, so it follows the transfer of that field. The limits are those
    // of a signed 16-bit number.
    DDV_MinMaxInt(dx, m_nY, -32768, 32767);
    DDX_Check(dx, m_pContourEnd, m_bContourEnd);
}

void CAddPointDlg::OnInitDialog()
{
    CKalmioDialog::OnInitDialog();
    // The switches are read only here, so changing them once the dialog is initialised has no
    // effect.
    m_pOffCurve->setEnabled(!m_bDisableOffCurve);
    m_pContourEnd->setEnabled(!m_bDisableContourEnd);
}
