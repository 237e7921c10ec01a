/*
 * Builds a dialog with a picture above two number fields and exchanges those fields with m_nX and
 * m_nY.
 */
#include "app/NumInputDlg.h"

#include "app/BitmapStatic.h"
#include "app/DialogButtons.h"
#include "app/DialogPictures.h"
#include "app/NumEdit.h"

#include <QVBoxLayout>

CNumInputDlg::CNumInputDlg(QWidget *parent)
    : CKalmioDialog(195, parent), m_editX(new CNumEdit(this)), m_editY(new CNumEdit(this))
{
    setWindowTitle(QString::fromUtf8("数値入力"));
    auto *layout = new QVBoxLayout(this);
    auto *picture = new CBitmapStatic(this);
    SetControlId(picture, 1135);
    picture->LoadPicture(kPictureCoordinates);
    layout->addWidget(picture, 0, Qt::AlignCenter);
    AddCoordinateFields(layout, m_editX, m_editY);
    AddDialogButtons(this, layout);
}

// The help table is found by this string, so the two must be renamed together.
std::span<const HelpIdPair> CNumInputDlg::GetHelpIDs() const { return FindHelpTable("CNumInputDlg")->pairs; }

void CNumInputDlg::DoDataExchange(CDataExchange &dx)
{
    // Each range check follows the transfer of its own field, so on saving it tests the number
    // just read.
    DDX_Text(dx, m_editX, m_nX);
    DDV_MinMaxInt(dx, m_nX, -32768, 32767);
    DDX_Text(dx, m_editY, m_nY);
    DDV_MinMaxInt(dx, m_nY, -32768, 32767);
}
