/*
 * Turns typed text into a 16-bit character code and closes the dialog only when the font holds
 * that character. The data exchange moves the radio choice, the text and the check box into
 * members; accept() then converts the text to code page 932 bytes, ParseCode() reads those and
 * FontHasChar() asks the document. The last two are static and use no dialog state.
 */
#include "app/CharSpecifyDlg.h"

#include "app/DialogButtons.h"
#include "app/MessageBox.h"
#include "document/KalmioDoc.h"
#include "platform/Cp932.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cctype>

CCharSpecifyDlg::CCharSpecifyDlg(const CKalmioDoc *doc, QWidget *parent)
    : CKalmioDialog(130, parent), m_pDoc(doc), m_pData(new QLineEdit(this)),
      m_pVertical(new QCheckBox(QString::fromUtf8("縦書き(&V)"), this))
{
    setWindowTitle(QString::fromUtf8("文字指定"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(this);
    auto *groupLayout = new QVBoxLayout(group);
    const struct { int id; const char *text; } methods[] = {
        {1005, "文字(&C)"}, {1002, "シフトJISコード(&S)"}, {1003, "JISコード(&J)"}, {1004, "Unicode(&U)"}};
    // The buttons enter m_methods in this order, not in id order, and DDX_Radio pairs that list
    // with m_nInputMethod.
    for (const auto &m : methods) {
        auto *radio = new QRadioButton(QString::fromUtf8(m.text), group);
        SetControlId(radio, m.id);
        groupLayout->addWidget(radio);
        m_methods.push_back(radio);
    }
    layout->addWidget(group);
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QString::fromUtf8("ﾃﾞｰﾀ(&D):"), this);
    label->setBuddy(m_pData);
    row->addWidget(label);
    row->addWidget(m_pData);
    layout->addLayout(row);
    SetControlId(m_pData, 1000);
    SetControlId(m_pVertical, 1037);
    layout->addWidget(m_pVertical);
    AddDialogButtons(this, layout);
}

std::span<const HelpIdPair> CCharSpecifyDlg::GetHelpIDs() const { return FindHelpTable("CCharSpecifyDlg")->pairs; }

void CCharSpecifyDlg::DoDataExchange(CDataExchange &dx)
{
    DDX_Radio(dx, m_methods, m_nInputMethod);
    DDX_Text(dx, m_pData, m_strData);
    DDX_Check(dx, m_pVertical, m_bVertical);
}

std::optional<uint16_t> CCharSpecifyDlg::ParseCode(int method, const std::string &data)
{
    if (method == CODE_CHAR) {
        if (data.size() == 1)
            return uint8_t(data[0]);
        // The lead byte becomes the high byte: 0x82 0xA0 gives 0x82A0. The casts keep bytes from
        // 0x80 up from turning negative where char is signed.
        if (data.size() == 2 && cp932::IsLeadByte(uint8_t(data[0])) && cp932::IsTrailByte(uint8_t(data[1])))
            return uint16_t(uint8_t(data[0]) * 256 + uint8_t(data[1]));
        return std::nullopt;
    }
    // Four hexadecimal digits fill 16 bits exactly, so the loop below cannot overflow.
    if (data.empty() || data.size() > 4)
        return std::nullopt;
    uint16_t code = 0;
    for (char ch : data) {
        const char c = char(std::toupper(uint8_t(ch)));
        // isalnum() admits digits and letters, and the comparison then drops G to Z. "1f" gives 1,
        // then 1 * 16 + 15 = 31.
        if (!std::isalnum(uint8_t(c)) || c > 'F')
            return std::nullopt;
        code = uint16_t(code * 16 + (c <= '9' ? c - '0' : c - 'A' + 10));
    }
    return code;
}

bool CCharSpecifyDlg::FontHasChar(const CKalmioDoc &doc, uint16_t code, int method, bool vertical, bool anyVertical)
{
    if (!doc.HasGlyph(code, method, doc.m_nFontKind))
        return false;
    if (!vertical)
        return true;
    if (!doc.HasVerticalGlyph(doc.GetGlyphIndex(code, method, false)))
        return false;
    return anyVertical || doc.IsVerticalFormChar(code, method, doc.m_nFontKind);
}

void CCharSpecifyDlg::accept()
{
    if (!UpdateData(true))
        return;
    // Characters the code page cannot hold fail the form check like any other bad text.
    const std::optional<std::string> bytes = cp932::FromUtf16(m_strData.toStdU16String());
    const std::optional<uint16_t> code = bytes ? ParseCode(m_nInputMethod, *bytes) : std::nullopt;
    // Text that gives no code leaves the dialog open without a message here; the message box below
    // is for a code that fails the font check.
    if (!code)
        return;
    const Qt::KeyboardModifiers keys = QGuiApplication::queryKeyboardModifiers();
    const bool threeKeys = (keys & Qt::ShiftModifier) && (keys & Qt::ControlModifier) && (keys & Qt::AltModifier);
    // A missing document counts as a missing character, and is tested first because the call
    // dereferences it.
    if (!m_pDoc || !FontHasChar(*m_pDoc, *code, m_nInputMethod, m_bVertical, m_pDoc->m_nVert != 0 || threeKeys)) {
        KalmioMessageBox(QString::fromUtf8(kWrongDataMessage), MB_OK, this);
        return;
    }
    m_nCode = *code;
    QDialog::accept();
}
