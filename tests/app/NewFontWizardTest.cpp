/*
 * Runs the new-font wizard without a user, and its name check also on its own. Settings go in
 * through SetValues; the tests then type into controls found by their numeric ids, move with next,
 * back and Finish, and read the outcome from Values. Message boxes and help requests are recorded
 * instead of shown, so a refusal is seen as a message, an unchanged page and untouched settings.
 * Names are held as code page 932 bytes, and their length limits count those bytes.
 */
#include "app/DataExchange.h"
#include "app/newfont/NewFontSheet.h"
#include "platform/Cp932.h"

#include "RecordingHelp.h"
#include "ScriptedBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// Meant for literals the code page can hold: the result is taken without asking whether the
// conversion worked.
std::string Sjis(const char *utf8) { return cp932::FromUtf8(utf8).value(); }

// Gives null when the page has no such control or when it is of another type. The tests use the
// result directly, so a wrong id or type ends in a crash and not in a failed check.
template <typename T = QWidget>
T *ControlOf(const CNewFontPage &page, int id)
{
    return qobject_cast<T *>(page.Control(id));
}

// Values that pass every name check, so a refusal in a wizard test comes from what that test
// typed.
NewFontSettings Defaults()
{
    NewFontSettings values;
    values.familyJ = Sjis("書体名未設定");
    values.familyE = "Kalmio Font";
    values.copyrightJ = Sjis("著作者");
    values.copyrightE = "Author";
    values.version = "1.0";
    return values;
}

} // namespace

TEST(NewFontNames, AreCheckedInOrderAfterTheFaceNamesAreTrimmed)
{
    struct Case {
        const char *what;
        // Only kind 0 has its Japanese names tested; the rows with kinds 1 and 2 pass with those
        // names empty or too short.
        int kind;
        const char *familyJ, *familyE, *copyrightJ, *copyrightE, *version;
        const char *message;    // nullptr: passes
        int focus;
        const char *trimmedE;
    };
    const char *asciiE = "書体名[英語用]にはASCII文字列を入力してください。\nｶﾀｶﾅや漢字は使用できません。";
    const char *asciiVersion = "バージョンにはASCII文字列を入力してください。\nｶﾀｶﾅや漢字は使用できません。";
    // The length is counted in bytes: two kanji are 4 bytes and pass, one kanji is 2 bytes and is
    // refused.
    const char *shortJ = "書体名は4文字(漢字で2文字)以上入力してください。";
    const char *shortE = "書体名は4文字以上入力してください。";
    const char *noCopyright = "著作権者を入力してください。";
    const Case cases[] = {
        {"two letters, two blanks", 1, "", "ab  ", "", "c", "1", shortE, 1053, "ab"},
        {"leading blanks stay", 1, "", "  abcd", "", "c", "1", nullptr, 0, "  abcd"},
        {"half-width katakana is not ASCII", 1, "", "ｱｲｳｴ", "", "c", "1", asciiE, 1053, "ｱｲｳｴ"},
        {"Western: the Japanese names are not tested", 1, "漢", "abcd", "", "c", "1", nullptr, 0, "abcd"},
        {"two kanji are four bytes", 0, "漢字", "abcd", "c", "c", "1", nullptr, 0, "abcd"},
        {"one kanji is too short", 0, "漢", "abcd", "c", "c", "1", shortJ, 1051, "abcd"},
        {"a blank version is a version", 2, "", "abcd", "", "c", " ", nullptr, 0, "abcd"},
        {"the version's kanji before the empty face", 1, "", "", "", "c", "版", asciiVersion, 1055, ""},
        {"Japanese copyright missing", 0, "漢字", "abcd", "", "c", "1", noCopyright, 1052, "abcd"},
        {"English copyright missing", 0, "漢字", "abcd", "c", "", "1", noCopyright, 1054, "abcd"},
        {"version missing", 1, "", "abcd", "", "c", "", "バージョンを入力してください。", 1055, "abcd"},
    };
    for (const Case &c : cases) {
        NewFontSettings values;
        values.fontKind = c.kind;
        values.familyJ = Sjis(c.familyJ);
        values.familyE = Sjis(c.familyE);
        values.copyrightJ = Sjis(c.copyrightJ);
        values.copyrightE = Sjis(c.copyrightE);
        values.version = Sjis(c.version);
        // Changes its argument: trailing blanks of the English face name are removed in place
        // before the tests, whether or not a fault follows.
        const std::optional<NewFontNameFault> fault = CheckNewFontNames(values);
        EXPECT_EQ(fault.has_value(), c.message != nullptr) << c.what;
        // Both sides are tested so that a mismatch is reported by the line above instead of
        // reading an absent fault or a null message.
        if (fault && c.message) {
            EXPECT_STREQ(fault->message, c.message) << c.what;
            EXPECT_EQ(fault->controlId, c.focus) << c.what;
        }
        // Trimming decides the first row: "ab  " would be four long and pass, but "ab" is two and
        // is refused. Leading blanks are kept and count towards the length.
        EXPECT_EQ(values.familyE, Sjis(c.trimmedE)) << c.what;
    }
}

TEST(NewFontWizard, RefusesAscentAndDescentOutOfRangeAndKeepsThePage)
{
    struct Case { const char *ascent, *descent, *message; };
    // Each row breaks one limit by one and keeps the other value in range, so the single message
    // belongs to that field.
    const Case cases[] = {
        {"511", "144", "512 から 1024 までの整数を入力してください。"},
        {"1025", "144", "512 から 1024 までの整数を入力してください。"},
        {"880", "513", "0 から 512 までの整数を入力してください。"},
    };
    for (const Case &c : cases) {
        ScriptedBoxes boxes;
        CNewFontSheet sheet;
        sheet.SetValues(Defaults());
        sheet.show();
        // Two steps lead from the kind page over the width page to the base line page.
        sheet.next();
        sheet.next();
        ASSERT_EQ(sheet.currentPage(), sheet.m_pBaseLinePage);
        ControlOf<QLineEdit>(*sheet.m_pBaseLinePage, 1106)->setText(QString::fromUtf8(c.ascent));
        ControlOf<QLineEdit>(*sheet.m_pBaseLinePage, 1107)->setText(QString::fromUtf8(c.descent));
        sheet.next();
        EXPECT_EQ(sheet.currentPage(), sheet.m_pBaseLinePage) << c.ascent << " " << c.descent;
        // Exactly one message: the page reports the first fault and stops there.
        EXPECT_EQ(boxes.Texts(), std::vector<QString>{QString::fromUtf8(c.message)});
    }
}

TEST(NewFontWizard, FinishGivesWhatThePagesHoldAndValuesSurviveBack)
{
    ScriptedBoxes boxes;
    CNewFontSheet sheet;
    sheet.SetValues(Defaults());
    sheet.show();
    EXPECT_EQ(sheet.m_pKindPage->Explanation().left(9), QString::fromUtf8("日本語用のフォント"));
    // The explanation has to change with the click, before the page is left.
    ControlOf<QAbstractButton>(*sheet.m_pKindPage, 1125)->click();
    EXPECT_TRUE(sheet.m_pKindPage->Explanation().startsWith(QString::fromUtf8("1バイトコードの通常フォント")));
    sheet.next();
    ControlOf<QAbstractButton>(*sheet.m_pWidthPage, 1083)->click();
    sheet.next();
    ControlOf<QLineEdit>(*sheet.m_pBaseLinePage, 1106)->setText(QStringLiteral("800"));
    ControlOf<QLineEdit>(*sheet.m_pBaseLinePage, 1107)->setText(QStringLiteral("224"));
    ControlOf<QLineEdit>(*sheet.m_pBaseLinePage, 1107)->setFocus();
    sheet.next();
    ASSERT_EQ(sheet.currentPage(), sheet.m_pNamePage);
    // Western: the Japanese names are not asked for.
    EXPECT_FALSE(sheet.m_pNamePage->Control(1051)->isEnabled());
    EXPECT_FALSE(sheet.m_pNamePage->Control(1052)->isEnabled());
    ControlOf<QLineEdit>(*sheet.m_pNamePage, 1053)->setText(QStringLiteral("Test Face  "));

    // Goes back past the base line page to the width page, so the text is read from a page that is
    // not the current one and must still be there.
    sheet.back();
    sheet.back();
    EXPECT_EQ(ControlOf<QLineEdit>(*sheet.m_pBaseLinePage, 1106)->text(), QStringLiteral("800"));
    sheet.next();
    sheet.next();
    // The trailing blanks are still here because moving between pages does not trim. They go at
    // Finish, which is why the final value is "Test Face".
    EXPECT_EQ(ControlOf<QLineEdit>(*sheet.m_pNamePage, 1053)->text(), QStringLiteral("Test Face  "));
    sheet.button(QWizard::FinishButton)->click();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_TRUE(boxes.asked.empty());

    const NewFontSettings values = sheet.Values();
    EXPECT_EQ(values.fontKind, 1);
    EXPECT_EQ(values.widthMode, 1);
    EXPECT_EQ(values.ascent, 800u);
    EXPECT_EQ(values.descent, 224u);
    EXPECT_EQ(values.familyE, "Test Face");
    EXPECT_EQ(values.copyrightE, "Author");
    EXPECT_EQ(values.version, "1.0");
}

TEST(NewFontWizard, RefusesNamesCodePage932CannotHoldAndNamesTooLong)
{
    struct Case { int id; QString text; QString message; };
    const Case cases[] = {
        {1051, QString::fromUtf8("한글체"), Cp932RefusedMessage(QChar(u'한'))},
        {1053, QString(32, u'a'), QString::fromUtf8("31 文字以内で入力してください。")},
        {1051, QString(16, QChar(u'漢')), QString::fromUtf8("31 文字以内で入力してください。")},
    };
    for (const Case &c : cases) {
        ScriptedBoxes boxes;
        CNewFontSheet sheet;
        sheet.SetValues(Defaults());
        sheet.show();
        // Three steps reach the name page, the last of the four.
        for (int i = 0; i < 3; ++i)
            sheet.next();
        ASSERT_EQ(sheet.currentPage(), sheet.m_pNamePage);
        ControlOf<QLineEdit>(*sheet.m_pNamePage, c.id)->setText(c.text);
        sheet.button(QWizard::FinishButton)->click();
        // A refusal must leave the wizard open, so the user can correct the text.
        EXPECT_TRUE(sheet.isVisible()) << c.text.toStdString();
        EXPECT_EQ(boxes.Texts(), std::vector<QString>{c.message});
        EXPECT_EQ(sheet.Values().familyJ, Sjis("書体名未設定")) << "the refused text is not taken";
    }
}

TEST(NewFontWizard, HelpAnswersWithTheTopicsOfThePageShown)
{
    RecordingHelp help;
    ScriptedBoxes boxes;
    CNewFontSheet sheet;
    sheet.SetValues(Defaults());
    sheet.show();
    // A control gets the keyboard focus only in an active window, and F1 goes to the control that
    // has it.
    sheet.activateWindow();
    EXPECT_TRUE(sheet.windowFlags() & Qt::WindowContextHelpButtonHint);
    auto *western = ControlOf(*sheet.m_pKindPage, 1125);
    western->setFocus();
    QTest::keyClick(western, Qt::Key_F1);
    sheet.next();
    // The same control id on the next page is that page's choice.
    QHelpEvent whatsThis(QEvent::WhatsThis, QPoint(1, 1), QPoint(1, 1));
    // Sent straight to the control, so unlike F1 it does not depend on the focus.
    QApplication::sendEvent(ControlOf(*sheet.m_pWidthPage, 1126), &whatsThis);
    sheet.next();
    sheet.next();
    auto *version = ControlOf(*sheet.m_pNamePage, 1055);
    version->setFocus();
    QTest::keyClick(version, Qt::Key_F1);
    std::vector<uint32_t> topics;
    for (const auto &[topic, control] : help.topics)
        topics.push_back(topic);
    // One topic per request, in the order asked: F1 on the first page, What's This on the second,
    // F1 on the version field.
    EXPECT_EQ(topics, (std::vector<uint32_t>{3402, 3501, 205}));
    EXPECT_FALSE(CHelpService::TopicText(205).isEmpty());
    sheet.button(QWizard::HelpButton)->click();
    // The Help button opens a whole help page and not a control's topic, so it is recorded in the
    // other list.
    EXPECT_EQ(help.pages, std::vector<int>{239});
}
