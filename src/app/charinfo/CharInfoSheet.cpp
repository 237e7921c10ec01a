/*
 * Runs a two-page sheet whose pages edit one shared set of fields, held by reference. A typed or
 * stepped number goes through OnNumberChanged, which reads the page, lets the number's rule adjust
 * the related fields and writes the changed ones back. Leaving a page reads it again with messages
 * and runs a check that can keep the user there. Since both pages share the fields, a page loads
 * them afresh when the user returns to it. Apply reaches the owner through a callback held by the
 * horizontal page alone.
 */
#include "app/charinfo/CharInfoSheet.h"

#include "app/BitmapStatic.h"
#include "app/MessageBox.h"
#include "app/NumEdit.h"
#include "app/SpinButtonCtrl.h"
#include "app/charinfo/SideBearingDlg.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString U(const char *utf8) { return QString::fromUtf8(utf8); }

constexpr int kLimit = 30000;

// A letter cell with the distances the page sets: the glyph's box in black, the metric
// lines in blue, the distances in red. horizontal: advance and side bearings across;
// otherwise the top and bottom lines and their bearings, or (centre) the centre line.
enum class Picture { Horizontal, Vertical, Centre };

// QRect's right and bottom are inclusive, so this box, 32 wide from 32 and 28 high from 22, has
// right 63 and bottom 49. The red distances therefore run from 16 to 32 and from 63 to 80 across,
// or from 8 to 22 and from 49 to 64 down.
QImage DrawPicture(Picture kind)
{
    QImage image(96, 72, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    const QRect box(32, 22, 32, 28);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(box);
    p.drawLine(box.left() + 6, box.bottom() - 4, box.right() - 6, box.top() + 4);
    p.setPen(QPen(Qt::blue, 1, Qt::DashLine));
    switch (kind) {
    case Picture::Horizontal:
        p.drawLine(16, 4, 16, 68);
        p.drawLine(80, 4, 80, 68);
        p.setPen(QPen(Qt::red, 1));
        p.drawLine(16, 60, box.left(), 60);
        p.drawLine(box.right(), 60, 80, 60);
        break;
    case Picture::Vertical:
        p.drawLine(8, 8, 88, 8);
        p.drawLine(8, 64, 88, 64);
        p.setPen(QPen(Qt::red, 1));
        p.drawLine(76, 8, 76, box.top());
        p.drawLine(76, box.bottom(), 76, 64);
        break;
    case Picture::Centre:
        p.drawLine(48, 4, 48, 68);
        break;
    }
    return image;
}

void AddPicture(QWidget *parent, QBoxLayout *layout, int id, Picture kind)
{
    auto *picture = new CBitmapStatic(parent);
    CKalmioDialog::SetControlId(picture, id);
    const QImage image = DrawPicture(kind);
    // The control is 8 pixels larger than the image each way, 104 by 80 for the 96 by 72 picture.
    picture->setFixedSize(image.width() + 8, image.height() + 8);
    picture->LoadPicture(image);
    layout->addWidget(picture, 0, Qt::AlignHCenter);
}

} // namespace

// ---- Page ------------------------------------------------------------------------------

CCharInfoPage::CCharInfoPage(int dialogId, const char *caption, const char *helpTable, CCharInfoValues &fields)
    : CPropertyPage(dialogId, U(caption)), m_fields(fields), m_pHelpTable(helpTable)
{
}

// A name without a table gives an empty span, so such a page has no help pairs.
std::span<const HelpIdPair> CCharInfoPage::GetHelpIDs() const
{
    const HelpTable *table = FindHelpTable(m_pHelpTable);
    return table ? table->pairs : std::span<const HelpIdPair>();
}

void CCharInfoPage::OnInitDialog()
{
    // The flag and the edits are reset before the base class starts the page. ExchangeNumber skips
    // an edit whose text already parses to the field's value, so old text could otherwise survive
    // into the new run. Clearing does not run the rules, because textEdited reports user input
    // only.
    m_bShownInRun = false;
    // A new run shows its own values, whatever the edits were left holding.
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        edit->clear();
    CPropertyPage::OnInitDialog();
}

// The first activation after OnInitDialog only sets the flag; each later one reloads the edits
// from the fields.
void CCharInfoPage::OnSetActive()
{
    if (m_bShownInRun)
        UpdateData(false);
    m_bShownInRun = true;
}

// Typing and stepping need separate connections, as textEdited stays silent when code changes the
// text. For the same reason UpdateData(false) can rewrite the edits without calling
// OnNumberChanged again. A null rule means the number affects no other field.
CCharInfoPage::NumberField CCharInfoPage::AddNumber(QFormLayout *form, int editId, int spinId, const char *label,
                                                   void (CCharInfoValues::*rule)())
{
    auto *edit = new CNumEdit(this);
    auto *spin = new CSpinButtonCtrl(this);
    CKalmioDialog::SetControlId(edit, editId);
    CKalmioDialog::SetControlId(spin, spinId);
    spin->SetBuddy(edit);
    spin->SetRange(-kLimit, kLimit);
    auto *caption = new QLabel(U(label), this);
    caption->setBuddy(edit);
    form->addRow(caption, MakeSpinField(edit, spin));
    connect(edit, &QLineEdit::textEdited, this, [this, edit, rule] { OnNumberChanged(edit, rule); });
    connect(spin, &CSpinButtonCtrl::stepped, this, [this, edit, rule] { OnNumberChanged(edit, rule); });
    return {edit, spin};
}

QAbstractButton *CCharInfoPage::AddCheck(int id, const char *text)
{
    auto *check = new QCheckBox(U(text), this);
    CKalmioDialog::SetControlId(check, id);
    // Connected to clicked, not toggled, so loading the box from the fields does not mark the
    // sheet modified.
    connect(check, &QCheckBox::clicked, this, [this] { SetModified(); });
    return check;
}

// A page's constructor has to call this before ShowLock or a data exchange uses the switch, as the
// switch and the button are created here. The strings are kept as bare pointers and must outlive
// the page, which literals do.
QBoxLayout *CCharInfoPage::AddSideBearingRow(std::vector<NumberField> values, std::vector<NumberField> bearings,
                                             const char *file, const char *first, const char *second,
                                             void (CCharInfoValues::*take)(const SideBearingPair &))
{
    m_values = std::move(values);
    m_bearings = std::move(bearings);
    m_pPresetFile = file;
    m_pFirstCaption = first;
    m_pSecondCaption = second;
    m_takePreset = take;
    m_pBySideBearings = AddCheck(1110, "ｻｲﾄﾞﾍﾞｱﾘﾝｸﾞで設定する(&S)");
    m_pBrowse = new QPushButton(U("参照(&P)..."), this);
    CKalmioDialog::SetControlId(m_pBrowse, 1146);
    connect(m_pBySideBearings, &QAbstractButton::clicked, this, &CCharInfoPage::OnSideBearingSwitch);
    connect(m_pBrowse, &QPushButton::clicked, this, &CCharInfoPage::OnBrowse);
    auto *row = new QHBoxLayout;
    row->addWidget(m_pBySideBearings);
    row->addStretch();
    row->addWidget(m_pBrowse);
    return row;
}

// Call it after the page has loaded its fields: when unlocked it reads the check box to choose
// which edits are open. Numbers in neither list, such as the centre line, are untouched and need
// their own handling.
void CCharInfoPage::ShowLock(bool locked)
{
    m_pBySideBearings->setEnabled(!locked);
    if (!locked)
        return ShowSideBearingMode();
    for (const auto *fields : {&m_values, &m_bearings})
        for (const NumberField &field : *fields)
            SetEditable(field, false);
    m_pBrowse->setEnabled(false);
}

// One group is open at a time: with the switch on, the bearings can be edited and the values
// follow; with it off, the reverse.
void CCharInfoPage::ShowSideBearingMode()
{
    const bool bySideBearings = m_pBySideBearings->isChecked();
    for (const NumberField &field : m_values)
        SetEditable(field, !bySideBearings);
    for (const NumberField &field : m_bearings)
        SetEditable(field, bySideBearings);
    m_pBrowse->setEnabled(bySideBearings);
}

// The order is read, rule, write back: the rule needs the new number in the fields, and the load
// then shows what it changed. Each keystroke counts, so typing 12 runs the rule for 1 and then for
// 12. Empty text or a lone sign leaves the fields as they were.
void CCharInfoPage::OnNumberChanged(QLineEdit *edit, void (CCharInfoValues::*rule)())
{
    if (!IsInitialised())
        return;
    // A number half typed is no number yet.
    const QString text = edit->text();
    if (text.isEmpty() || text == u"+" || text == u"-")
        return;
    if (!ReadSilently())
        return;
    if (rule)
        (m_fields.*rule)();
    UpdateData(false);
    SetModified();
}

// If the text 012 parses to 12 and the field is 12, the text stays; if a rule has moved the field
// to 15, the edit is rewritten.
void CCharInfoPage::ExchangeNumber(CDataExchange &dx, QLineEdit *edit, int &value)
{
    // The edit being typed in keeps its text (and the cursor its place).
    long long shown = 0;
    if (!dx.m_bSaveAndValidate && ParseDecimal(edit->text(), shown) && shown == value)
        return;
    DDX_Text(dx, edit, value);
}

// Calls DoDataExchange directly and catches its exception, so half-typed input brings up no
// message. The exchange goes field by field, so fields ahead of the failing edit may already hold
// new values.
bool CCharInfoPage::ReadSilently()
{
    CDataExchange dx(true);
    try {
        DoDataExchange(dx);
    } catch (const CDataExchangeFailed &) {
        return false;
    }
    return true;
}

// check returns null when the fields pass, else the UTF-8 text to show. The fields have been
// stored by then, so a failed check keeps the user on the page but does not roll them back.
bool CCharInfoPage::LeavePage(const char *(CCharInfoValues::*check)() const)
{
    if (!UpdateData(true))
        return false;
    if (const char *message = (m_fields.*check)()) {
        KalmioMessageBox(U(message), MB_OK, this);
        return false;
    }
    return true;
}

void CCharInfoPage::OnSideBearingSwitch()
{
    if (!UpdateData(true)) {
        // The box has already flipped when clicked arrives, so flipping it again restores it.
        // setChecked does not emit clicked, so this handler is not entered twice.
        m_pBySideBearings->setChecked(!m_pBySideBearings->isChecked());
        return;
    }
    ShowSideBearingMode();
}

void CCharInfoPage::OnBrowse()
{
    CSideBearingDlg dlg(this);
    dlg.m_strFileName = U(m_pPresetFile);
    dlg.m_strFirstCaption = U(m_pFirstCaption);
    dlg.m_strSecondCaption = U(m_pSecondCaption);
    // The page is read before the preset is taken; the other way round, the old edit texts would
    // overwrite the chosen pair. Cancelling, or a page that does not read, leaves the preset
    // unused.
    if (dlg.exec() != QDialog::Accepted || !UpdateData(true))
        return;
    (m_fields.*m_takePreset)({dlg.m_nFirst, dlg.m_nSecond});
    UpdateData(false);
    SetModified();
}

// The edit turns read-only, not disabled, so its number can still be selected and copied; the
// arrows are disabled.
void CCharInfoPage::SetEditable(NumberField field, bool editable)
{
    field.first->setReadOnly(!editable);
    field.second->setEnabled(editable);
}

// ---- Horizontal --------------------------------------------------------------------------

CSetHmtxPage::CSetHmtxPage(CCharInfoValues &fields, std::function<void()> onApply)
    : CCharInfoPage(148, "横書き", "CSetHmtxPage", fields), m_onApply(std::move(onApply))
{
    auto *layout = new QVBoxLayout(this);
    AddPicture(this, layout, 228, Picture::Horizontal);
    auto *form = new QFormLayout;
    m_width = AddNumber(form, 1016, 1018, "文字幅(&W)：", &CCharInfoValues::FollowWidth);
    m_left = AddNumber(form, 1115, 1119, "ﾚﾌﾄｻｲﾄﾞﾍﾞｱﾘﾝｸﾞ(&L)：", &CCharInfoValues::FollowSideBearings);
    m_right = AddNumber(form, 1117, 1118, "ﾗｲﾄｻｲﾄﾞﾍﾞｱﾘﾝｸﾞ(&R)：", &CCharInfoValues::FollowSideBearings);
    // Narrows the range set by AddNumber: a width starts at 0, while the side bearings may be
    // negative down to -30000.
    m_width.second->SetRange(0, kLimit);
    layout->addLayout(form);
    layout->addLayout(AddSideBearingRow({m_width}, {m_left, m_right}, "Data/LRSide.csv", "ﾚﾌﾄｻｲﾄﾞﾍﾞｱﾘﾝｸﾞ",
                                        "ﾗｲﾄｻｲﾄﾞﾍﾞｱﾘﾝｸﾞ", &CCharInfoValues::TakeHorizontalPreset));
    m_pMoveCentre = AddCheck(1145, "ﾚﾌﾄｻｲﾄﾞﾍﾞｱﾘﾝｸﾞの増減で縦書きｾﾝﾀｰﾗｲﾝを移動(&V)");
    layout->addWidget(m_pMoveCentre);
    layout->addStretch();
}

void CSetHmtxPage::DoDataExchange(CDataExchange &dx)
{
    ExchangeNumber(dx, m_width.first, m_fields.advanceWidth);
    ExchangeNumber(dx, m_left.first, m_fields.leftSideBearing);
    ExchangeNumber(dx, m_right.first, m_fields.rightSideBearing);
    DDX_Check(dx, m_pBySideBearings, m_fields.setWidthBySideBearing);
    DDX_Check(dx, m_pMoveCentre, m_fields.moveVertCenterWithLsb);
}

void CSetHmtxPage::OnInitDialog()
{
    CCharInfoPage::OnInitDialog();
    // The option ties the centre line to the left side bearing, so it is offered only when neither
    // the width nor the centre is locked.
    m_pMoveCentre->setEnabled(!m_fields.widthLocked && !m_fields.centreLocked);
    ShowLock(m_fields.widthLocked);
}

bool CSetHmtxPage::OnKillActive()
{
    if (!LeavePage(&CCharInfoValues::CheckHorizontalPage))
        return false;
    // Runs only once the check has passed, and before the sheet moves on, so the vertical page
    // loads the adjusted fields when it is activated again.
    m_fields.LeaveHorizontalPage();
    return true;
}

bool CSetHmtxPage::OnApply()
{
    // Calling an empty std::function throws, so a sheet without a callback skips this step.
    if (m_onApply)
        m_onApply();
    return CCharInfoPage::OnApply();
}

// ---- Vertical ----------------------------------------------------------------------------

CSetVmtxPage::CSetVmtxPage(CCharInfoValues &fields) : CCharInfoPage(226, "縦書き", "CSetVmtxPage", fields)
{
    auto *layout = new QVBoxLayout(this);
    auto *vertical = new QGroupBox(U("縦方向"), this);
    auto *verticalLayout = new QHBoxLayout(vertical);
    AddPicture(vertical, verticalLayout, 229, Picture::Vertical);
    auto *form = new QFormLayout;
    // The height has no arrows and no rule: it is shown, not entered, and changes when the fields
    // are loaded again.
    m_pHeight = new QLineEdit(this);
    m_pHeight->setReadOnly(true);
    CKalmioDialog::SetControlId(m_pHeight, 1105);
    auto *heightLabel = new QLabel(U("文字高さ(&H)："), this);
    heightLabel->setBuddy(m_pHeight);
    form->addRow(heightLabel, m_pHeight);
    // Each of the four numbers has its own rule, as the rule must know which one the user moved.
    m_top = AddNumber(form, 1106, 1108, "上端ﾗｲﾝ(&A)：", &CCharInfoValues::FollowTop);
    m_bottom = AddNumber(form, 1107, 1109, "下端ﾗｲﾝ(&D)：", &CCharInfoValues::FollowBottom);
    m_topSideBearing = AddNumber(form, 1111, 1113, "ﾄｯﾌﾟｻｲﾄﾞﾍﾞｱﾘﾝｸﾞ(&T)：", &CCharInfoValues::FollowTopSideBearing);
    m_bottomSideBearing =
        AddNumber(form, 1112, 1114, "ﾎﾞﾄﾑｻｲﾄﾞﾍﾞｱﾘﾝｸﾞ(&B)：", &CCharInfoValues::FollowBottomSideBearing);
    auto *column = new QVBoxLayout;
    column->addLayout(form);
    column->addLayout(AddSideBearingRow({m_top, m_bottom}, {m_topSideBearing, m_bottomSideBearing},
                                        "Data/TBSide.csv", "ﾄｯﾌﾟｻｲﾄﾞﾍﾞｱﾘﾝｸﾞ", "ﾎﾞﾄﾑｻｲﾄﾞﾍﾞｱﾘﾝｸﾞ",
                                        &CCharInfoValues::TakeVerticalPreset));
    verticalLayout->addLayout(column);
    layout->addWidget(vertical);

    auto *horizontal = new QGroupBox(U("横方向"), this);
    auto *horizontalLayout = new QHBoxLayout(horizontal);
    AddPicture(horizontal, horizontalLayout, 230, Picture::Centre);
    auto *centreForm = new QFormLayout;
    // Ids 1119 and 1115 also occur on the horizontal page, there as arrows and edit of the left
    // side bearing, so a lookup by id must stay within one page.
    m_centre = AddNumber(centreForm, 1119, 1115, "ｾﾝﾀｰﾗｲﾝ(&C)：", nullptr);
    horizontalLayout->addLayout(centreForm);
    layout->addWidget(horizontal);
    layout->addStretch();
}

void CSetVmtxPage::DoDataExchange(CDataExchange &dx)
{
    ExchangeNumber(dx, m_top.first, m_fields.topLine);
    ExchangeNumber(dx, m_bottom.first, m_fields.bottomLine);
    ExchangeNumber(dx, m_topSideBearing.first, m_fields.topSideBearing);
    ExchangeNumber(dx, m_bottomSideBearing.first, m_fields.bottomSideBearing);
    DDX_Check(dx, m_pBySideBearings, m_fields.setHeightBySideBearing);
    // This runs when saving too, so the read-only edit must already hold a number from an earlier
    // load.
    ExchangeNumber(dx, m_pHeight, m_fields.height);
    ExchangeNumber(dx, m_centre.first, m_fields.vertCenter);
}

void CSetVmtxPage::OnInitDialog()
{
    CCharInfoPage::OnInitDialog();
    ShowLock(m_fields.topBottomLocked);
    // ShowLock does not cover the centre line, which has a lock of its own.
    SetEditable(m_centre, !m_fields.centreLocked);
}

// Three cases: following the left side bearing makes the centre read-only; otherwise an unlocked
// centre becomes editable; a locked one stays as OnInitDialog set it. The option can change on the
// other page, so this is decided at every activation.
void CSetVmtxPage::OnSetActive()
{
    // The centre line follows the left side bearing when the horizontal page says so.
    if (m_fields.moveVertCenterWithLsb)
        SetEditable(m_centre, false);
    else if (!m_fields.centreLocked)
        SetEditable(m_centre, true);
    CCharInfoPage::OnSetActive();
}

bool CSetVmtxPage::OnKillActive() { return LeavePage(&CCharInfoValues::CheckVerticalPage); }

// ---- Sheet -------------------------------------------------------------------------------

CSetCharInfoSheet::CSetCharInfoSheet(CCharInfoValues &fields, std::function<void()> onApply, QWidget *parent)
    : CPropertySheet(U("文字情報の設定"), parent), m_pHmtxPage(new CSetHmtxPage(fields, std::move(onApply))),
      m_pVmtxPage(new CSetVmtxPage(fields))
{
    // The order of adding fixes the indices: horizontal is 0 and vertical is 1, which
    // kVerticalPage must match.
    AddPage(m_pHmtxPage);
    AddPage(m_pVmtxPage);
}

void CSetCharInfoSheet::RemoveVerticalPage()
{
    // The count check makes repeated calls harmless, which matters because the sheet is reused and
    // the command calls this at each opening for such a font.
    if (GetPageCount() > 1)
        RemovePage(kVerticalPage);
}
