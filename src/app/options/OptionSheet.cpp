/*
 * Builds the five pages of the edit options sheet over one shared CEditOptionValues, which the
 * pages hold by reference, so a page's exchange reads and writes the caller's values directly.
 * User changes mark the sheet modified, while filling the controls does not. The grid page alone
 * carries the apply callback and so acts for the whole sheet. The order in which the pages are
 * added matters, because the vertical page is removed by its index.
 */
#include "app/options/OptionSheet.h"

#include "app/BitmapStatic.h"
#include "app/MessageBox.h"
#include "app/NumEdit.h"
#include "app/SpinButtonCtrl.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QString U(const char *utf8) { return QString::fromUtf8(utf8); }

// Used for the arrows' range and for the check in ExchangeNumber, so the two cannot drift apart.
constexpr int kNumberLimit = 30000;
constexpr int kPictureId = 1231;

CBitmapStatic *AddPicture(CPropertyPage *page, QBoxLayout *layout, const QImage &image)
{
    auto *picture = new CBitmapStatic(page);
    CKalmioDialog::SetControlId(picture, kPictureId);
    // The control is 8 pixels larger than the image each way: the 96 by 72 picture gets a 104 by
    // 80 control.
    picture->setFixedSize(image.width() + 8, image.height() + 8);
    picture->LoadPicture(image);
    layout->addWidget(picture, 0, Qt::AlignHCenter);
    return picture;
}

// A picture of the page's rule: black the box, blue dashes what the rule places, red its
// distances.
QImage Picture(QSize size, QRect box, QRect placed, std::initializer_list<QLine> distances)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(box);
    p.setPen(QPen(Qt::blue, 1, Qt::DashLine));
    p.drawRect(placed);
    p.setPen(QPen(Qt::red, 1));
    for (const QLine &line : distances)
        p.drawLine(line);
    return image;
}

// The vertical centre line at half the advance width.
QImage HalfWidthPicture()
{
    // The box runs from x 16 to 80, so its centre is 16 + 64 / 2 = 48. The zero-width rectangle
    // there draws as the dashed line, and the red distances stop 2 pixels short of it on both
    // sides, at 46 and 50.
    return Picture({96, 72}, {16, 8, 64, 56}, {48, 2, 0, 68}, {{16, 66, 46, 66}, {50, 66, 80, 66}});
}

// The em box with the real body inside it, the four distances marked.
QImage RealBodyPicture()
{
    // The outer box spans 8 to 88 by 8 to 72 and the inner one 20 to 76 by 18 to 62. The red lines
    // fill the gaps, 10 pixels above and below and 12 at the sides, so they have to move with
    // either rectangle.
    return Picture({96, 80}, {8, 8, 80, 64}, {20, 18, 56, 44},
                   {{48, 8, 48, 18}, {48, 62, 48, 72}, {8, 40, 20, 40}, {76, 40, 88, 40}});
}

} // namespace

// ---- Page ------------------------------------------------------------------------------

COptionPage::COptionPage(int dialogId, const char *caption, const char *helpTable, CEditOptionValues &fields)
    : CPropertyPage(dialogId, U(caption)), m_fields(fields), m_pHelpTable(helpTable)
{
}

// A name without a table gives an empty span, which means no topics for this page.
std::span<const HelpIdPair> COptionPage::GetHelpIDs() const
{
    const HelpTable *table = FindHelpTable(m_pHelpTable);
    return table ? table->pairs : std::span<const HelpIdPair>();
}

QAbstractButton *COptionPage::AddCheck(QBoxLayout *layout, int id, const char *text)
{
    auto *check = new QCheckBox(U(text), this);
    CKalmioDialog::SetControlId(check, id);
    layout->addWidget(check);
    // clicked comes from the user and not from setting the state in code, so loading the page
    // leaves the sheet unmodified.
    connect(check, &QCheckBox::clicked, this, [this] { SetModified(); });
    return check;
}

// ---- Grid ------------------------------------------------------------------------------

CGridPage::CGridPage(CEditOptionValues &fields, std::function<void()> onApply)
    : COptionPage(194, "ｸﾞﾘｯﾄﾞ", "CGridPage", fields), m_onApply(std::move(onApply))
{
    auto *layout = new QVBoxLayout(this);
    m_pSnap = AddCheck(layout, 1071, "グリッドへスナップ(&G)");
    m_pSize = new CNumEdit(this);
    m_pSizeSpin = new CSpinButtonCtrl(this);
    CKalmioDialog::SetControlId(m_pSize, 1072);
    CKalmioDialog::SetControlId(m_pSizeSpin, 1073);
    m_pSizeSpin->SetBuddy(m_pSize);
    // The same 1 to 100 as the check in DoDataExchange. The arrows keep to this range, but typed
    // text is held to it only by that check, so change both together.
    m_pSizeSpin->SetRange(1, 100);
    auto *form = new QFormLayout;
    auto *label = new QLabel(U("グリッドの間隔(&S)："), this);
    label->setBuddy(m_pSize);
    form->addRow(label, MakeSpinField(m_pSize, m_pSizeSpin));
    layout->addLayout(form);
    layout->addStretch();
    // textEdited reports typing but not text set by code. Steps of the arrows therefore need the
    // connection of their own below.
    connect(m_pSize, &QLineEdit::textEdited, this, [this] { SetModified(); });
    connect(m_pSizeSpin, &CSpinButtonCtrl::stepped, this, [this] { SetModified(); });
}

void CGridPage::DoDataExchange(CDataExchange &dx)
{
    DDX_Check(dx, m_pSnap, m_fields.snapToGrid);
    DDX_Text(dx, m_pSize, m_fields.gridSize);
    // Placed right after the exchange of the same field, so that the check sees the value just
    // read.
    DDV_MinMaxUInt(dx, m_fields.gridSize, 1, 100);
}

// Notes the active page as the next start page before handing over. The index counts the pages
// present now, so it is one lower for the later pages once the vertical page is off.
bool CGridPage::OnApply()
{
    if (CPropertySheet *sheet = GetSheet())
        sheet->SetStartPage(sheet->GetActiveIndex());
    if (m_onApply)
        m_onApply();
    return CPropertyPage::OnApply();
}

// ---- Vertical writing --------------------------------------------------------------------

COptionVertPage::COptionVertPage(CEditOptionValues &fields) : COptionPage(229, "縦書き", "COptionVertPage", fields)
{
    auto *layout = new QVBoxLayout(this);
    m_pHalfWidth = AddCheck(layout, 1120, "縦書きセンターラインの位置は、横書き時の文字幅中央とする。");
    AddPicture(this, layout, HalfWidthPicture());
    layout->addStretch();
}

void COptionVertPage::DoDataExchange(CDataExchange &dx) { DDX_Check(dx, m_pHalfWidth, m_fields.vertCenterIsHalfWidth); }

// ---- Numbers -----------------------------------------------------------------------------

CNumEdit *COptionPage::AddNumber(QFormLayout *form, int editId, int spinId, const char *label)
{
    auto *edit = new CNumEdit(this);
    auto *spin = new CSpinButtonCtrl(this);
    CKalmioDialog::SetControlId(edit, editId);
    CKalmioDialog::SetControlId(spin, spinId);
    spin->SetBuddy(edit);
    // The arrows stop at the limits, but a typed number can exceed them until ExchangeNumber
    // checks it.
    spin->SetRange(-kNumberLimit, kNumberLimit);
    auto *caption = new QLabel(U(label), this);
    caption->setBuddy(edit);
    form->addRow(caption, MakeSpinField(edit, spin));
    connect(edit, &QLineEdit::textEdited, this, [this] { SetModified(); });
    connect(spin, &CSpinButtonCtrl::stepped, this, [this] { SetModified(); });
    return edit;
}

// Both ends are allowed: -30000 and 30000 pass, 30001 is refused.
void COptionPage::ExchangeNumber(CDataExchange &dx, CNumEdit *edit, int32_t &value)
{
    DDX_Text(dx, edit, value);
    DDV_MinMaxInt(dx, value, -kNumberLimit, kNumberLimit);
}

// ---- Point range -------------------------------------------------------------------------

COptionLimtDataPage::COptionLimtDataPage(CEditOptionValues &fields)
    : COptionPage(258, "ﾃﾞｰﾀ範囲", "COptionLimtDataPage", fields)
{
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(U("制御点の有効範囲"), this);
    auto *form = new QFormLayout(group);
    m_pXMin = AddNumber(form, 1206, 1207, "X最小値(&L)：");
    m_pXMax = AddNumber(form, 1203, 1208, "X最大値(&R)：");
    m_pYMax = AddNumber(form, 1204, 1209, "Y最大値(&T)：");
    m_pYMin = AddNumber(form, 1205, 1210, "Y最小値(&B)：");
    layout->addWidget(group);
    layout->addStretch();
}

// The array order is X minimum, X maximum, Y minimum, Y maximum, while the form lists the Y
// maximum before the minimum. The exchange follows the form, hence index 3 before 2, and the first
// bad number reported is the topmost one.
void COptionLimtDataPage::DoDataExchange(CDataExchange &dx)
{
    ExchangeNumber(dx, m_pXMin, m_fields.pointLimit[0]);
    ExchangeNumber(dx, m_pXMax, m_fields.pointLimit[1]);
    ExchangeNumber(dx, m_pYMax, m_fields.pointLimit[3]);
    ExchangeNumber(dx, m_pYMin, m_fields.pointLimit[2]);
}

// The base call comes first because the comparison works on the fields, not on the edits. An X
// range of 100 to 50 is refused and the page stays active; 100 to 100 passes, as equal limits are
// allowed.
bool COptionLimtDataPage::OnKillActive()
{
    if (!COptionPage::OnKillActive())
        return false;
    if (m_fields.pointLimit[1] < m_fields.pointLimit[0] || m_fields.pointLimit[3] < m_fields.pointLimit[2])
    {
        KalmioMessageBox(U("最小値が最大値より大きいです。"), MB_OK, this);
        return false;
    }
    return true;
}

// ---- Real body ---------------------------------------------------------------------------

COptionBoundingBoxPage::COptionBoundingBoxPage(CEditOptionValues &fields)
    : COptionPage(260, "実ボディ", "COptionBoundingBoxPage", fields)
{
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(U("仮想ボディから実ボディまでの距離"), this);
    auto *row = new QHBoxLayout(group);
    auto *form = new QFormLayout;
    m_pTop = AddNumber(form, 1222, 1228, "上(&T)：");
    m_pBottom = AddNumber(form, 1223, 1229, "下(&B)：");
    m_pRight = AddNumber(form, 1225, 1227, "右(&R)：");
    m_pLeft = AddNumber(form, 1224, 1226, "左(&L)：");
    row->addLayout(form);
    AddPicture(this, row, RealBodyPicture());
    layout->addWidget(group);
    // Whether the offsets are kept for later starts is no change of the offsets.
    m_pSaveToSettings = new QCheckBox(U("レジストリに保存する(&G)"), this);
    CKalmioDialog::SetControlId(m_pSaveToSettings, 1230);
    layout->addWidget(m_pSaveToSettings);
    layout->addStretch();
}

// The array holds left, right, top, bottom at indexes 0 to 3, unlike the order on the form, so
// match by index when touching either. Distances may be negative, down to -30000.
void COptionBoundingBoxPage::DoDataExchange(CDataExchange &dx)
{
    ExchangeNumber(dx, m_pTop, m_fields.boundingBoxOffset[2]);
    ExchangeNumber(dx, m_pBottom, m_fields.boundingBoxOffset[3]);
    ExchangeNumber(dx, m_pRight, m_fields.boundingBoxOffset[1]);
    ExchangeNumber(dx, m_pLeft, m_fields.boundingBoxOffset[0]);
    DDX_Check(dx, m_pSaveToSettings, m_fields.saveRegBoundingBoxOffset);
}

// ---- Selection ---------------------------------------------------------------------------

COptionSelectPage::COptionSelectPage(CEditOptionValues &fields) : COptionPage(281, "選択", "COptionSelectPage", fields)
{
    auto *layout = new QVBoxLayout(this);
    // Made by AddCheck, so unlike the save box of the real body page a click here marks the sheet
    // modified.
    m_pPartSelect = AddCheck(layout, 1233, "部分選択を有効にする(&S)");
    layout->addStretch();
}

void COptionSelectPage::DoDataExchange(CDataExchange &dx) { DDX_Check(dx, m_pPartSelect, m_fields.enablePartSelect); }

// ---- Sheet -------------------------------------------------------------------------------

COptionSheet::COptionSheet(CEditOptionValues &fields, std::function<void()> onApply, QWidget *parent)
    : CPropertySheet(U("編集ｵﾌﾟｼｮﾝ"), parent),
      m_pGridPage(new CGridPage(fields, std::move(onApply))),
      m_pVertPage(new COptionVertPage(fields)),
      m_pLimitPage(new COptionLimtDataPage(fields)),
      m_pBoundingBoxPage(new COptionBoundingBoxPage(fields)),
      m_pSelectPage(new COptionSelectPage(fields))
{
    // This order gives the page indexes: grid 0, vertical writing 1, then the rest. The vertical
    // page has to stay at kVerticalPage, or RemoveVerticalPage would take off another one.
    for (CPropertyPage *page : std::initializer_list<CPropertyPage *>{m_pGridPage, m_pVertPage, m_pLimitPage,
                                                                      m_pBoundingBoxPage, m_pSelectPage})
        AddPage(page);
}

// The count tells whether the page is still there: the first call goes from five pages to four,
// and later calls find four and do nothing. Without the test a second call would remove the point
// range page, which has moved up to index 1. The 4 has to change when a page is added to the
// sheet.
void COptionSheet::RemoveVerticalPage()
{
    if (GetPageCount() > 4)
        RemovePage(kVerticalPage);
}
