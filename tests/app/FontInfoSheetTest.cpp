// The font information sheet: what may be edited for which font, its checks and help, and
// the command that runs it over the open font and stores what changed.
#include "app/CommandIds.h"
#include "app/CommandRouter.h"
#include "app/KalmioApp.h"
#include "app/MainFrame.h"
#include "app/NumEdit.h"
#include "app/SpinButtonCtrl.h"
#include "app/fontinfo/FontInfoSheet.h"
#include "document/KalmioDoc.h"
#include "support/TempFolder.h"

#include "QtTestEnvironment.h"
#include "RecordingHelp.h"
#include "ScriptedBoxes.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

// Tests a two-page dialog for font names and metrics at two levels. The first tests build the
// sheet straight over a set of values, set the font's kind and rights before show(), type into the
// edits by control id, and then switch pages or press OK, either of which may be refused with a
// message box. The fixture further down opens a copied template in the running program and sends
// the menu command, answering the modal sheet from a timer. There the results are read from the
// document and the main window's title.
QString U(const char *utf8) { return QString::fromUtf8(utf8); }

// The sheet over a Japanese font's values, as the command fills it.
struct Sheet {
    CFontInfoValues fields;
    int applies = 0;
    // Built after fields and applies because it works on fields directly and its callback counts
    // in applies. The callback holds this, so a Sheet must stay where it was constructed.
    CFontInfoSheet sheet{U("フォント情報"), fields, [this] { ++applies; }};
    Sheet(int kind, bool savable, bool installed)
    {
        fields.ascent = 880;
        fields.descent = 144;
        // Names are kept as code page 932 bytes, two for a kanji, so this one counts 8 towards the
        // length checks, while the edits hold Unicode.
        fields.familyJ = "\x8E\x8E\x8C\xB1\x96\xBE\x92\xA9";   // 試験明朝
        fields.familyE = "Test Mincho";
        fields.copyrightJ = "\x8E\x8E\x8C\xB1\x8E\xD2";        // 試験者
        fields.copyrightE = "Tester";
        fields.version = "1.00";
        sheet.m_nFontKind = kind;
        sheet.m_bSavable = savable;
        sheet.m_bInstalledFont = installed;
    }
    // Null when the id is not a line edit. Callers use the result unchecked, so the spin buttons
    // 1108 and 1109 go through Control instead.
    QLineEdit *Edit(int id) const { return qobject_cast<QLineEdit *>(sheet.Control(id)); }
};

} // namespace

// Three rules combine: a font that may not be saved has no writable edit, an installed one locks
// its face names 1051 and 1053, and a font that is not Japanese disables the Japanese names 1051
// and 1052. Thus an own installed symbol font gives "-r-wwww".
TEST(FontInfoSheet, WhatMayBeEditedFollowsTheFont)
{
    // Per edit 1051, 1053, 1052, 1054, 1055, 1106, 1107: '-' disabled, 'r' read-only,
    // 'w' writable.
    struct Case {
        const char *what;
        int kind;
        bool savable, installed;
        const char *states;
    };
    const Case cases[] = {
        {"own Japanese font", FONT_JAPANESE, true, false, "wwwwwww"},
        {"own installed font", FONT_JAPANESE, true, true, "rrwwwww"},
        {"another maker's font", FONT_JAPANESE, false, false, "rrrrrrr"},
        {"another maker's installed font", FONT_JAPANESE, false, true, "rrrrrrr"},
        {"own Western font", FONT_ONEBYTE, true, false, "-w-wwww"},
        {"own symbol font", FONT_SYMBOL, true, true, "-r-wwww"},
        {"another maker's Western font", FONT_ONEBYTE, false, false, "-r-rrrr"},
    };
    // Same order as the letters in states, which is not numeric: 1053 comes before 1052.
    const int ids[] = {1051, 1053, 1052, 1054, 1055, 1106, 1107};
    for (const Case &c : cases) {
        ScriptedBoxes boxes;
        Sheet s(c.kind, c.savable, c.installed);
        s.sheet.show();
        // Leaving the first page runs its checks, so the untouched values have to pass here as
        // well as at OK.
        s.sheet.Tabs()->setCurrentIndex(1);
        std::string states;
        for (int id : ids) {
            const QLineEdit *edit = s.Edit(id);
            // Disabled is asked first, so an edit that is both disabled and read-only counts as
            // '-'.
            states += !edit->isEnabled() ? '-' : edit->isReadOnly() ? 'r' : 'w';
        }
        EXPECT_EQ(states, c.states) << c.what;
        for (int spin : {1108, 1109})
            EXPECT_EQ(s.sheet.Control(spin)->isEnabled(), c.savable) << c.what << " " << spin;
        // OK with nothing typed hands back the font's own values.
        const CFontInfoValues before = s.fields;
        // accept() returns nothing; whether OK was taken shows in the sheet closing and the
        // callback having run once.
        s.sheet.accept();
        EXPECT_FALSE(s.sheet.isVisible()) << c.what;
        EXPECT_EQ(s.applies, 1) << c.what;
        // For a Western font this covers the Japanese names too: the sheet leaves them alone even
        // though their edits are disabled.
        EXPECT_TRUE(s.fields == before) << c.what;
        EXPECT_TRUE(boxes.Texts().empty()) << c.what;
    }
}

TEST(FontInfoSheet, TheMetricsHaveTheirRangesOnlyInAFontThatMayBeSaved)
{
    struct Case {
        bool savable;
        const char *ascent, *descent;
        const char *message;   // null: accepted
    };
    // Both ends of each range are allowed: ascent 512 and 1024, descent 0 and 512. The refused
    // rows lie one step outside, at 511 and 513, each with its other value in range so that one
    // message can come.
    const Case cases[] = {
        {true, "1024", "512", nullptr},
        {true, "512", "0", nullptr},
        {true, "511", "100", "512 から 1024 までの整数を入力してください。"},
        {true, "900", "513", "0 から 512 までの整数を入力してください。"},
    };
    for (const Case &c : cases) {
        ScriptedBoxes boxes;
        Sheet s(FONT_JAPANESE, c.savable, false);
        // Opens on the metrics directly, so no page change and no name check comes before the
        // typing.
        s.sheet.SetStartPage(1);
        s.sheet.show();
        s.Edit(1106)->setText(c.ascent);
        s.Edit(1107)->setText(c.descent);
        s.sheet.accept();
        EXPECT_EQ(s.sheet.isVisible(), c.message != nullptr) << c.ascent << " " << c.descent;
        if (c.message) {
            EXPECT_EQ(boxes.Texts(), std::vector<QString>{U(c.message)});
            // A refused OK must not reach the callback, or bad values would be stored.
            EXPECT_EQ(s.applies, 0);
        } else {
            EXPECT_EQ(s.fields.ascent, unsigned(std::atoi(c.ascent)));
            EXPECT_EQ(s.fields.descent, unsigned(std::atoi(c.descent)));
        }
    }
    // Another maker's font shows its own metrics, whatever they are, and keeps them.
    ScriptedBoxes boxes;
    Sheet s(FONT_JAPANESE, false, false);
    // Values set after construction still count, as long as that happens before show(). 1802 is
    // well over the 1024 limit, so OK can succeed only if the range check is skipped for this
    // font.
    s.fields.ascent = 1802;
    s.fields.descent = 246;
    s.sheet.SetStartPage(1);
    s.sheet.show();
    EXPECT_EQ(s.Edit(1106)->text(), QStringLiteral("1802"));
    s.sheet.accept();
    EXPECT_FALSE(s.sheet.isVisible());
    EXPECT_EQ(s.fields.ascent, 1802u);
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST(FontInfoSheet, EachEditableNameIsCheckedInTurn)
{
    struct Case {
        const char *what;
        bool installed;
        // Edits not listed keep the valid values of Sheet. Where two bad texts are listed, the
        // expected message tells which check comes first.
        std::vector<std::pair<int, const char *>> typed;
        const char *message;   // null: accepted
        // The edit that must hold the focus after a refusal; not looked at when message is null.
        int focus;
    };
    // Lengths are in code page 932 bytes: 試 makes 2 of the 4 needed, "Abc   " trims to 3, and the
    // long face name has 32 where 31 are allowed.
    const Case cases[] = {
        // Field after field: the Japanese face's length before the English face's letters.
        {"short Japanese face", false, {{1051, "試"}, {1053, "テスト"}}, "書体名は4文字(漢字で2文字)以上入力してください。", 1051},
        {"English face not ASCII", false, {{1053, "ﾃｽﾄ"}, {1055, ""}},
         "書体名[英語用]にはASCII文字列を入力してください。\nｶﾀｶﾅや漢字は使用できません。", 1053},
        // Trailing blanks do not count.
        {"short English face", false, {{1053, "Abc   "}}, "書体名は4文字以上入力してください。", 1053},
        {"no Japanese copyright", false, {{1052, ""}, {1054, ""}}, "著作権者を入力してください。", 1052},
        {"English copyright: empty before ASCII", false, {{1054, ""}, {1055, "版"}}, "著作権者を入力してください。", 1054},
        {"English copyright not ASCII", false, {{1054, "試験"}, {1055, ""}},
         "著作権者名[英語用]にはASCII文字列を入力してください。\nｶﾀｶﾅや漢字は使用できません。", 1054},
        {"no version", false, {{1055, ""}}, "バージョンを入力してください。", 1055},
        {"version not ASCII", false, {{1055, "版1"}},
         "バージョンにはASCII文字列を入力してください。\nｶﾀｶﾅや漢字は使用できません。", 1055},
        // Text CP932 cannot hold is refused, never replaced.
        {"Hangul", false, {{1054, "Tester 한"}}, "「한」はシフトJISで表せない文字のため入力できません。", 1054},
        {"over 31 bytes", false, {{1053, "A Face Name Of Thirty-Two Bytes!"}}, "31 文字以内で入力してください。", 1053},
        // An installed font's face names are not the user's to change, nor checked.
        {"installed font", true, {{1054, "New Maker"}}, nullptr, 0},
    };
    for (const Case &c : cases) {
        ScriptedBoxes boxes;
        Sheet s(FONT_JAPANESE, true, c.installed);
        if (c.installed)
            s.fields.familyE = "Ab";   // too short, but not the user's
        s.sheet.show();
        s.sheet.activateWindow();
        for (const auto &[id, text] : c.typed)
            s.Edit(id)->setText(U(text));
        // Changing the page is enough to start the checks. A refusal puts the sheet back on page
        // 0.
        s.sheet.Tabs()->setCurrentIndex(1);
        if (c.message) {
            EXPECT_EQ(s.sheet.GetActiveIndex(), 0) << c.what << ": the page is kept";
            // Exactly one box: checking stops at the first failure.
            EXPECT_EQ(boxes.Texts(), std::vector<QString>{U(c.message)}) << c.what;
            EXPECT_EQ(s.sheet.focusWidget(), s.Edit(c.focus)) << c.what;
        } else {
            EXPECT_EQ(s.sheet.GetActiveIndex(), 1) << c.what;
            EXPECT_TRUE(boxes.Texts().empty()) << c.what;
        }
    }
    // What passes is kept with the face names trimmed.
    ScriptedBoxes boxes;
    Sheet s(FONT_JAPANESE, true, false);
    s.sheet.show();
    s.Edit(1053)->setText(QStringLiteral("New Face  "));
    // OK from the first page, without the metrics page having been visited; 880 and 144 are within
    // their ranges.
    s.sheet.accept();
    EXPECT_EQ(s.fields.familyE, "New Face");
}

TEST(FontInfoSheet, HelpAnswersForThePageShown)
{
    RecordingHelp help;
    Sheet s(FONT_JAPANESE, true, false);
    s.sheet.show();
    s.sheet.activateWindow();
    s.Edit(1054)->setFocus();
    QTest::keyClick(s.Edit(1054), Qt::Key_F1);
    s.sheet.Tabs()->setCurrentIndex(1);
    s.Edit(1107)->setFocus();
    // setFocus delivers no focus event while the window is inactive, so one is sent by hand. The
    // explanation checked at the end depends on it.
    QFocusEvent focusIn(QEvent::FocusIn);
    QApplication::sendEvent(s.Edit(1107), &focusIn);
    QTest::keyClick(s.Edit(1107), Qt::Key_F1);
    // Fatal on failure, because the next lines index both entries.
    ASSERT_EQ(help.topics.size(), 2u);
    EXPECT_EQ(help.topics[0].first, 204u);
    EXPECT_EQ(help.topics[1].first, 302u);
    // The help button asks for a whole page, recorded in pages, whereas F1 asks for the topic of
    // one field, recorded in topics.
    QTest::mouseClick(qobject_cast<QPushButton *>(s.sheet.Control(int(kHelpButtonId))), Qt::LeftButton);
    EXPECT_EQ(help.pages, std::vector<int>{240});
    EXPECT_TRUE(s.sheet.windowFlags() & Qt::WindowContextHelpButtonHint);
    // The explanation follows the field in use.
    EXPECT_TRUE(s.sheet.m_pAscentDescentPage->m_pBody->Explanation().startsWith(U("ディセントを設定")));
}

namespace {

// The running program with a copy of one of its own templates open.
class FontInfoCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.InitInstance({}));
        app.MainFrame()->show();
    }
    void TearDown() override
    {
        app.MainFrame()->hide();
        app.ExitInstance();
    }
    CKalmioDoc &Open(const char *templateFile)
    {
        // Works on a copy, so the program's own template stays untouched. copy_file throws when
        // the target exists, so a test can call Open once.
        std::filesystem::copy_file(std::string(KALMIO_PROGRAM_DIR) + "/System/" + templateFile, path);
        app.OpenFontFile(QString::fromStdString(path));
        QApplication::processEvents();
        EXPECT_NE(app.FontDocument(), nullptr);
        // The templates carry no copyright; a font the wizard made has one.
        CKalmioDoc &doc = *app.FontDocument();
        doc.m_strCopyrightJ = doc.m_strCopyrightE = "Copyright holder";
        return doc;
    }
    // Runs the command; the sheet is answered with answer, then OK. False when the
    // sheet refused OK (it is cancelled then).
    bool RunSheet(const std::function<void(CFontInfoSheet &)> &answer)
    {
        bool closed = false;
        // Set up before the command is sent, because SendCommand does not return until the modal
        // sheet closes; the timer fires inside the sheet's own event loop. Capturing by reference
        // works since these locals outlive that loop.
        QTimer::singleShot(0, [&] {
            auto *sheet = qobject_cast<CFontInfoSheet *>(QApplication::activeModalWidget());
            if (!sheet)
                return;
            // Noted while the sheet is open, for the tests to compare after it has gone.
            pages = sheet->GetPageCount();
            answer(*sheet);
            sheet->accept();
            closed = !sheet->isVisible();
            // A sheet that refused OK is still running its loop, and the command would never
            // return unless it is cancelled.
            if (!closed)
                sheet->reject();
        });
        EXPECT_TRUE(app.MainFrame()->SendCommand(cmd::ID_FONT_INFO));
        return closed;
    }
    static void Type(CFontInfoSheet &sheet, int id, const char *text)
    {
        qobject_cast<QLineEdit *>(sheet.Control(id))->setText(QString::fromUtf8(text));
    }

    // Declared before app, so it is there when the program is constructed and outlasts it.
    ScriptedBoxes boxes;
    CKalmioApp app;
    CTempFolder folder;
    // Must follow folder, whose File() supplies the value.
    std::string path = folder.File("own.ttf");
    int pages = 0;
};

} // namespace

TEST_F(FontInfoCommand, OkStoresTheNamesAndMetricsAndMarksTheFontModified)
{
    CKalmioDoc &doc = Open("Kalmio2P.bin");
    EXPECT_TRUE(app.MainFrame()->Router()->Update(cmd::ID_FONT_INFO).m_bEnabled);

    // Nothing changed leaves the font unmodified.
    ASSERT_TRUE(RunSheet([](CFontInfoSheet &sheet) { sheet.Tabs()->setCurrentIndex(1); }));
    EXPECT_EQ(pages, 2);
    EXPECT_FALSE(doc.IsModified());

    ASSERT_TRUE(RunSheet([](CFontInfoSheet &sheet) {
        Type(sheet, 1051, "新しい書体");
        Type(sheet, 1053, "New Face");
        sheet.Tabs()->setCurrentIndex(1);
        Type(sheet, 1106, "900");
        Type(sheet, 1107, "124");
    }));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.m_strFamilyE, "New Face");
    EXPECT_EQ(doc.m_nAscent, 900);
    // The sheet takes the descent as a positive number, but the table holds it below the baseline:
    // 124 typed becomes -124.
    EXPECT_EQ(doc.m_hhea_tbl.descender, -124);
    EXPECT_EQ(doc.m_vhea_tbl.vertTypoAscender, 900);
    // The title carries the Japanese face name. windowTitle() returns Qt's [*] placeholder as it
    // stands, whether or not the font is modified.
    EXPECT_EQ(app.MainFrame()->windowTitle(), U("Kalmio - 新しい書体 [%1][*]").arg(QString::fromStdString(path)));
    EXPECT_TRUE(boxes.Texts().empty());
}

// The Japanese edits are disabled, so just the English names are typed. After OK the document
// holds them in both languages, and the title, made from the Japanese name, follows.
TEST_F(FontInfoCommand, AWesternFontsJapaneseNamesAreItsEnglishOnesAfterOk)
{
    CKalmioDoc &doc = Open("Kalmio1P.bin");
    ASSERT_TRUE(RunSheet([](CFontInfoSheet &sheet) {
        EXPECT_FALSE(sheet.Control(1051)->isEnabled());
        Type(sheet, 1053, "Western Face");
        Type(sheet, 1054, "Western Maker");
    }));
    EXPECT_EQ(doc.m_strFamilyJ, "Western Face");
    EXPECT_EQ(doc.m_strCopyrightJ, "Western Maker");
    EXPECT_EQ(app.MainFrame()->windowTitle(), U("Kalmio - Western Face [%1][*]").arg(QString::fromStdString(path)));
}

TEST_F(FontInfoCommand, GaijiModeShowsTheMetricsAloneAndKeepsTheTitle)
{
    CKalmioDoc &doc = Open("Kalmio2P.bin");
    // Set before the command runs, as it decides which pages the sheet gets.
    app.MainFrame()->m_bGaijiMode = true;
    const QString title = app.MainFrame()->windowTitle();
    ASSERT_TRUE(RunSheet([](CFontInfoSheet &sheet) {
        // The metrics page is already active, so 1106 can be typed without changing tabs.
        EXPECT_EQ(sheet.GetActivePage(), sheet.m_pAscentDescentPage);
        Type(sheet, 1106, "1000");
    }));
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(doc.m_nAscent, 1000);
    EXPECT_TRUE(doc.IsModified());
    // Compared with the title taken before the sheet opened: the metrics are stored and the font
    // is modified, yet the title stays.
    EXPECT_EQ(app.MainFrame()->windowTitle(), title);
    app.MainFrame()->m_bGaijiMode = false;
}
