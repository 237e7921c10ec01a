/*
 * Tests small dialogs without a user. The usual course is to set the members, call show, which
 * carries them into the controls, change the controls, call accept and read the members and the
 * result back. Members set after show would not reach the controls, and what is typed reaches the
 * members only on acceptance. ScriptedBoxes answers the error boxes and keeps their texts, so a
 * case can tell a refusal with a message from a silent one.
 */
#include "app/AddPointDlg.h"
#include "app/CharSpecifyDlg.h"
#include "app/CollectionFontDlg.h"
#include "app/FilterSelectDlg.h"
#include "app/MessageBox.h"
#include "app/NumEdit.h"
#include "app/NumInputDlg.h"
#include "document/ByteFile.h"
#include "document/KalmioDoc.h"

#include "support/RecordingHost.h"

#include "ScriptedBoxes.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// Finds a control by its number and casts it. The result is null when the control is of another
// class, and the callers use it without a check, so type and number must fit.
template <typename T>
T *ControlOf(const CKalmioDialog &dlg, int id)
{
    return qobject_cast<T *>(dlg.Control(id));
}

} // namespace

TEST(NumInputDlg, TakesSigned16BitValuesOnly)
{
    struct Case { const char *x, *y; bool accepted; const char *message; };
    // The first case takes both limits at once. The next two go past them, one in each field, and
    // 1.5 fails earlier, as no integer at all, with a different text.
    const Case cases[] = {
        {"-32768", "32767", true, ""},
        {"32768", "0", false, "-32768 から 32767 までの整数を入力してください。"},
        {"0", "-40000", false, "-32768 から 32767 までの整数を入力してください。"},
        {"1.5", "0", false, "整数を入力してください。"},
    };
    for (const Case &c : cases) {
        // New for each case, so that the count of boxes starts at zero.
        ScriptedBoxes boxes;
        CNumInputDlg dlg;
        // Starting values that no case enters: after an accepted case, other numbers in the
        // members must come from the fields.
        dlg.m_nX = 7;
        dlg.m_nY = -8;
        dlg.show();
        EXPECT_EQ(dlg.m_editX->text(), QStringLiteral("7"));
        EXPECT_EQ(dlg.m_editY->text(), QStringLiteral("-8"));
        dlg.m_editX->setText(QString::fromUtf8(c.x));
        dlg.m_editY->setText(QString::fromUtf8(c.y));
        dlg.accept();
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted) << c.x;
        if (c.accepted) {
            EXPECT_TRUE(boxes.Texts().empty());
            // Only the first case is accepted, so its two limits can stand here as fixed numbers.
            EXPECT_EQ(dlg.m_nX, -32768);
            EXPECT_EQ(dlg.m_nY, 32767);
        } else {
            ASSERT_EQ(boxes.Texts().size(), 1u) << c.x;
            EXPECT_EQ(boxes.Texts()[0], QString::fromUtf8(c.message));
            EXPECT_TRUE(dlg.isVisible()) << "the dialog stays open";
        }
    }
}

TEST(AddPointDlg, SwitchesAndRange)
{
    ScriptedBoxes boxes;
    CAddPointDlg dlg;
    dlg.m_bDisableOffCurve = true;
    dlg.m_bDisableContourEnd = true;
    // Kind 0 belongs to button 1066, which stays usable while 1067 is disabled. The contour end is
    // set and disabled together, to show that a disabled box keeps its check mark.
    dlg.m_nPointKind = 0;
    dlg.m_bContourEnd = true;
    dlg.show();
    EXPECT_FALSE(ControlOf<QRadioButton>(dlg, 1067)->isEnabled());
    EXPECT_FALSE(ControlOf<QCheckBox>(dlg, 1070)->isEnabled());
    EXPECT_TRUE(ControlOf<QRadioButton>(dlg, 1066)->isChecked());
    EXPECT_TRUE(ControlOf<QCheckBox>(dlg, 1070)->isChecked());
    dlg.m_editX->setText(QStringLiteral("40000"));
    dlg.accept();
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], QString::fromUtf8("-32768 から 32767 までの整数を入力してください。"));
    // The same dialog goes on after the refusal: with the field corrected, the second OK is
    // accepted.
    dlg.m_editX->setText(QStringLiteral("-12"));
    dlg.m_editY->setText(QStringLiteral("34"));
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_nX, -12);
    EXPECT_EQ(dlg.m_nY, 34);
    // Neither switch was touched, and both come back as they went in, the disabled one included.
    EXPECT_EQ(dlg.m_nPointKind, 0);
    EXPECT_TRUE(dlg.m_bContourEnd);
}

TEST(CharSpecifyDlg, FormOfTheData)
{
    struct Case { int method; const char *data; std::optional<uint16_t> code; };
    // For the code methods the text is one to four hexadecimal digits in either case, so "f" gives
    // 0xF, while an empty text, five digits or a foreign character give no code. For CODE_CHAR the
    // bytes must make exactly one character: B1 alone is one, 82 A0 together give 0x82A0, but "AB"
    // and B1 B2 are two characters each.
    const Case cases[] = {
        {CODE_SJIS, "82a0", 0x82A0}, {CODE_SJIS, "82A0", 0x82A0}, {CODE_UNICODE, "3042", 0x3042},
        {CODE_JIS, "2422", 0x2422}, {CODE_SJIS, "82G0", std::nullopt}, {CODE_SJIS, "12345", std::nullopt},
        {CODE_SJIS, "", std::nullopt}, {CODE_SJIS, "8-", std::nullopt}, {CODE_SJIS, "f", 0xF},
        {CODE_CHAR, "A", 0x41}, {CODE_CHAR, "\xB1", 0xB1},          // one half-width katakana byte
        {CODE_CHAR, "\xB1\xB2", std::nullopt},                       // two half-width characters
        {CODE_CHAR, "\x82\xA0", 0x82A0}, {CODE_CHAR, "AB", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CCharSpecifyDlg::ParseCode(c.method, c.data), c.code) << c.method << " " << c.data;
}

TEST(CharSpecifyDlg, OkNeedsACharacterOfTheFont)
{
    CRecordingHost host;
    // The dialog looks codes up in this document, so a real font is read into it first.
    CKalmioDoc doc(host);
    CDiskFile file(std::string(KALMIO_PROGRAM_DIR) + "/System/Kalmio2F.bin", CDiskFile::modeRead);
    ASSERT_TRUE(doc.ReadFont(file));
    struct Case { int method; const char *data; bool accepted; bool message; };
    // Three outcomes: accepted, refused without a word for text that is no code, and refused with
    // a box for a well-formed code that the font has no glyph for.
    const Case cases[] = {
        {1, "82a0", true, false},       // あ
        {1, "82G0", false, false},      // malformed: silently stays open
        {1, "12345", false, false},
        {3, "0001", false, true},       // a code without a glyph
    };
    for (const Case &c : cases) {
        ScriptedBoxes boxes;
        CCharSpecifyDlg dlg(&doc);
        dlg.m_nInputMethod = c.method;
        dlg.show();
        ControlOf<QLineEdit>(dlg, 1000)->setText(QString::fromUtf8(c.data));
        dlg.accept();
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted) << c.data;
        EXPECT_EQ(boxes.Texts().size(), c.message ? 1u : 0u) << c.data;
        if (c.message) {
            EXPECT_EQ(boxes.Texts()[0], QString::fromUtf8("入力ﾃﾞｰﾀが間違っています。"));
        }
        if (c.accepted) {
            EXPECT_EQ(dlg.m_nCode, 0x82A0);
        }
    }
}

TEST(CollectionFontDlg, ListsTheMembersAndSelectsTheFirst)
{
    CCollectionFontDlg dlg({"IPAGothic", "", "\x82\xa0"});
    dlg.show();
    auto *list = ControlOf<QListWidget>(dlg, 1007);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("????"));
    EXPECT_EQ(list->item(2)->text(), QString::fromUtf8("あ"));
    EXPECT_EQ(list->currentRow(), 0);
    // Emitting the signal does not move the selection as a real double click would, so the row is
    // set first.
    list->setCurrentRow(2);
    emit list->itemDoubleClicked(list->item(2));
    EXPECT_EQ(dlg.result(), QDialog::Accepted) << "a double click acts as OK";
    EXPECT_EQ(dlg.m_nSelectedIndex, 2);
}

TEST(FilterSelectDlg, HandsBackTheSelectionOrMinusOne)
{
    // Without a selection -1 goes in and comes back. With 1 the second name is selected, and OK
    // returns the same index.
    for (int initial : {-1, 1}) {
        CFilterSelectDlg dlg;
        dlg.m_aNames = {QStringLiteral("EDGE"), QStringLiteral("SLIM"), QStringLiteral("BOLD")};
        dlg.m_nSelectedIndex = initial;
        dlg.show();
        EXPECT_EQ(ControlOf<QListWidget>(dlg, 1199)->selectedItems().size(), initial < 0 ? 0 : 1);
        dlg.accept();
        EXPECT_EQ(dlg.m_nSelectedIndex, initial);
    }
}
