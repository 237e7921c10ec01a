/*
 * Tests macros from the listing of their folder up to a sample that draws into an open font. One
 * fixture drives the macro dialog on a temporary folder, while ScriptedBoxes collects the message
 * texts and gives the answers a user would give. Another passes script text to CMacroRunner, which
 * shares the running and stop flags with the main frame, so the commands and the run see the same
 * state. The last joins the two: the dialog loads a macro's text, the runner runs it, and the
 * character's outline is compared with the expected points.
 */
#include "app/CommandIds.h"
#include "app/CommandRouter.h"
#include "app/KalmioApp.h"
#include "app/MainFrame.h"
#include "app/macro/MacroDlg.h"
#include "app/macro/MacroFolder.h"
#include "app/macro/MacroRunner.h"
#include "app/macro/ScriptErrorDlg.h"
#include "document/automation/AutomationDispatch.h"
#include "document/automation/DocumentAutomation.h"

#include "FontWindowTest.h"
#include "ScriptedBoxes.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace cmd;

namespace {

// A failed assertion here leaves just this helper: the failure is recorded, but the calling test
// goes on. The file is closed, and so written out, when the function returns.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// A macro folder whose name has a blank, so that a path split at blanks shows.
class MacroFolderTest : public ::testing::Test
{
protected:
    // The macro folder lies inside the temporary one, so a macro written outside it by way of ".."
    // would still land where a test can look for it, and is removed with the rest.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.filePath(QStringLiteral("my macros"));
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    QString File(const QString &name) const { return QDir(folder).filePath(name); }

    // The dialog on the folder, shown (so that it lists the folder) with name typed.
    std::unique_ptr<CMacroDlg> Dialog(const QString &name = {})
    {
        auto dlg = std::make_unique<CMacroDlg>(nullptr);
        // The folder must be set before show(), which reads it. The name is typed after show(),
        // because showing the dialog can itself fill the field from m_strMacroName.
        dlg->m_strFolder = folder;
        dlg->show();
        NameField(*dlg)->setText(name);
        return dlg;
    }
    static QLineEdit *NameField(const CMacroDlg &dlg)
    {
        // The field is found by its control number; the cast gives null if that control is not a
        // line edit.
        return qobject_cast<QLineEdit *>(dlg.Control(1236));
    }

    QTemporaryDir dir;
    QString folder;
};

} // namespace

TEST_F(MacroFolderTest, ListsOnlyFilesEndingInVbsByExactCase)
{
    WriteFile(File(QStringLiteral("a.vbs")), "Sub Main\r\nEnd Sub\r\n");
    WriteFile(File(QStringLiteral("b.txt")), "text");
    WriteFile(File(QStringLiteral("D.VBS")), "Sub Main\r\nEnd Sub\r\n");
    // A folder with a matching name, to show that the ending alone does not make an entry.
    ASSERT_TRUE(QDir().mkpath(File(QStringLiteral("c.vbs"))));
    EXPECT_EQ(ListMacroNames(folder), QStringList{QStringLiteral("a")});
    EXPECT_EQ(Dialog()->MacroNames(), QStringList{QStringLiteral("a")});
    // A missing folder gives an empty list, not an error.
    EXPECT_TRUE(ListMacroNames(dir.filePath(QStringLiteral("missing"))).isEmpty());

    EXPECT_EQ(MacroPath(QStringLiteral("/m"), QStringLiteral("a")), QStringLiteral("/m/a.vbs"));
    // A slash at the end of the folder is not doubled.
    EXPECT_EQ(MacroPath(QStringLiteral("/m/"), QStringLiteral("a")), QStringLiteral("/m/a.vbs"));
}

TEST_F(MacroFolderTest, RunReadsTheNamedMacroOrSaysWhyNot)
{
    // The three escaped bytes are the UTF-8 form of the character expected in m_strMacroText
    // below, so this also checks how the file is decoded.
    WriteFile(File(QStringLiteral("Square.vbs")), "Sub Main\r\n  MsgBox \"\xE6\xAD\xA3\"\r\nEnd Sub\r\n");
    WriteFile(File(QStringLiteral("empty.vbs")), "");
    struct Case { const char *typed; const char *message; };
    // A null message marks the case that is accepted. "Squar" is the beginning of a real name and
    // is still refused: running needs the whole name, unlike the selection made when the dialog
    // opens.
    const Case cases[] = {
        {"", "マクロ名を指定してください"},
        {"Squar", "マクロ「Squar」は存在しません"},
        {"empty", "マクロは空です"},
        {"sQUARE", nullptr}, // the list's entry, found without regard to case
    };
    for (const Case &c : cases)
    {
        // New for each case, so the texts of the case before do not count.
        ScriptedBoxes boxes;
        auto dlg = Dialog(QString::fromUtf8(c.typed));
        dlg->accept();
        if (c.message)
        {
            EXPECT_EQ(boxes.Texts(), std::vector<QString>{QString::fromUtf8(c.message)}) << c.typed;
            // A refused name leaves the dialog open for another try.
            EXPECT_TRUE(dlg->isVisible()) << c.typed;
            continue;
        }
        EXPECT_TRUE(boxes.Texts().empty());
        EXPECT_EQ(dlg->result(), QDialog::Accepted);
        EXPECT_EQ(dlg->m_strMacroName, QStringLiteral("Square")) << "the real file's name";
        EXPECT_EQ(dlg->m_strMacroText, QString::fromUtf8("Sub Main\r\n  MsgBox \"正\"\r\nEnd Sub\r\n"));
    }
}

TEST_F(MacroFolderTest, TheLastMacroIsSelectedByItsBeginning)
{
    WriteFile(File(QStringLiteral("alpha.vbs")), "'");
    WriteFile(File(QStringLiteral("Beta.vbs")), "'");
    WriteFile(File(QStringLiteral("beta2.vbs")), "'");
    auto dlg = std::make_unique<CMacroDlg>(nullptr);
    dlg->m_strFolder = folder;
    // Both "Beta" and "beta2" begin with this when case is ignored, and the first in the list
    // wins. The list is ordered without regard to case too; by character code "Beta" would come
    // before "alpha".
    dlg->m_strMacroName = QStringLiteral("BE");
    dlg->show();
    EXPECT_EQ(dlg->MacroNames(), (QStringList{QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("beta2")}));
    EXPECT_EQ(NameField(*dlg)->text(), QStringLiteral("Beta"));
}

TEST_F(MacroFolderTest, EditRefusesNamesThatLeaveTheFolder)
{
    // The last name would stay inside the folder, yet it is refused as well: two dots are not
    // allowed anywhere in a name.
    for (const char *name : {"../evil", "sub/x", "a\\b", "..", "a..b"})
    {
        ScriptedBoxes boxes;
        auto dlg = Dialog(QString::fromUtf8(name));
        dlg->OnEditMacro();
        EXPECT_EQ(boxes.Texts(), std::vector<QString>{QString::fromUtf8("マクロ名に「/」「\\」「..」は使えません")}) << name;
        EXPECT_TRUE(dlg->MacroNames().isEmpty());
    }
    // Hidden entries are counted because the name ".." would make a file called "...vbs", which
    // starts with a dot and would otherwise be overlooked.
    EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("evil.vbs"))));
}

TEST_F(MacroFolderTest, EditMakesANewMacroAndStartsTheEditorWithItsPathAsOneArgument)
{
    // An editor that writes down the arguments it was given, one a line.
    const QString editor = dir.filePath(QStringLiteral("record editor"));
    const QString record = dir.filePath(QStringLiteral("arguments.txt"));
    // The arguments go to a side file that is renamed when complete, so the record never exists
    // half written and its mere existence can be waited for. The single quotes keep the shell from
    // splitting the record's path.
    WriteFile(editor, QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1.part'\nmv '%1.part' '%1'\n")
                          .arg(record)
                          .toUtf8());
    // The file is created without the right to execute, and could not be started as a program.
    QFile(editor).setPermissions(QFile::permissions(editor) | QFileDevice::ExeOwner);

    ScriptedBoxes boxes;
    auto dlg = Dialog(QString::fromUtf8("新しい マクロ"));
    dlg->m_strEditor = editor;
    dlg->OnEditMacro();
    EXPECT_TRUE(boxes.Texts().empty());
    const QString path = File(QString::fromUtf8("新しい マクロ.vbs"));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(QFileInfo(path).size(), 0);
    EXPECT_EQ(dlg->MacroNames(), QStringList{QString::fromUtf8("新しい マクロ")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(record); }, 60000));
    QFile recorded(record);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    // The path has a blank in the folder's name and one in the macro's. Split at blanks it would
    // fill three lines or more; as one argument it fills one.
    EXPECT_EQ(QString::fromUtf8(recorded.readAll()), path + u'\n');

    // A program that cannot be started is said so; the file stays made.
    dlg->m_strEditor = dir.filePath(QStringLiteral("no such editor"));
    dlg->OnEditMacro();
    // The same collector was empty after the first edit, so this single text comes from the failed
    // start.
    EXPECT_EQ(boxes.Texts(), std::vector<QString>{QString::fromUtf8("実行に失敗しました。")});
}

TEST_F(MacroFolderTest, DeleteAsksAndRemovesOnlyOnYes)
{
    WriteFile(File(QStringLiteral("old.vbs")), "'");
    ScriptedBoxes boxes;
    auto dlg = Dialog(QStringLiteral("OLD"));
    // Set before each call, because the box is answered while OnDeleteMacro runs.
    boxes.answer = IDNO;
    dlg->OnDeleteMacro();
    EXPECT_TRUE(QFile::exists(File(QStringLiteral("old.vbs"))));
    boxes.answer = IDYES;
    dlg->OnDeleteMacro();
    EXPECT_FALSE(QFile::exists(File(QStringLiteral("old.vbs"))));
    EXPECT_TRUE(dlg->MacroNames().isEmpty());
    NameField(*dlg)->setText(QStringLiteral("old"));
    dlg->OnDeleteMacro();
    // The questions name the file as it is on disk, "old", although "OLD" was typed. The third
    // call finds nothing to delete and says so without asking.
    EXPECT_EQ(boxes.Texts(), (std::vector<QString>{QString::fromUtf8("oldを削除してよろしいですか？"),
                                                   QString::fromUtf8("oldを削除してよろしいですか？"),
                                                   QString::fromUtf8("存在しないマクロです")}));
}

namespace {

// The main frame with its macro commands, and a run the way the run command makes one.
class MacroRunTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(frame.Create()); }

    // Returns the error text, empty after a run without error. Both flags must be down again
    // however the run ended, or the frame would go on treating a macro as running or stopped.
    QString Run(const char *text, const char *startup = "Main")
    {
        CMacroRunner runner({frame.m_bMacroRunning, frame.m_bMacroStop}, &frame, &CMainFrame::PumpWaitingMessages);
        const QString error = runner.Run({QString::fromUtf8(text), QString::fromUtf8(startup), QStringLiteral("Application")}, nullptr);
        EXPECT_FALSE(frame.m_bMacroRunning);
        EXPECT_FALSE(frame.m_bMacroStop);
        return error;
    }
    // Asks the router for the command's state, as enabled there, without choosing the command.
    bool Enabled(int id) { return frame.Router()->Update(id).m_bEnabled; }

    // Declared before the frame, which is given its address; the frame is then destroyed first.
    CKalmioApp app;
    CMainFrame frame{&app};
};

} // namespace

TEST_F(MacroRunTest, EachEndGivesTheErrorDialogsText)
{
    struct Case { const char *text; const char *startup; const char *error; };
    const Case cases[] = {
        {"Sub Main\r\n  x = 1\r\nEnd Sub\r\n", "Main", ""},
        {"Sub Other\r\nEnd Sub\r\n", "Main", "マクロの内容が無効です"},
        {"Sub Main\r\n  x = 1\r\n  x = = 2\r\nEnd Sub\r\n", "Main", "行番号=3\r\n"},
        {"Sub Main\r\n  x = 1 / 0\r\nEnd Sub\r\n", "Main", "行番号=2\r\n"},
        {"Sub Main\r\nEnd Sub\r\nx = CLng(\"a\")\r\n", "Main", "行番号=3\r\n"}, // top-level code runs too
    };
    for (const Case &c : cases)
    {
        const QString error = Run(c.text, c.startup);
        const QString expected = QString::fromUtf8(c.error);
        // A line end marks an expectation that covers just the first part of the text. For the
        // division by zero that is the line number 2, and whatever follows must be a description
        // that is not empty.
        if (expected.endsWith(u'\n'))
        {
            // The line, then the engine's description on a line of its own.
            EXPECT_TRUE(error.startsWith(expected)) << error.toStdString();
            EXPECT_GT(error.size(), expected.size()) << c.text;
        }
        else
            EXPECT_EQ(error, expected) << c.text;
    }
}

TEST_F(MacroRunTest, TheStopCommandEndsALoopThatCallsNothingAndCatchesEverything)
{
    ScriptedBoxes boxes;
    bool runDisabled = false, stopEnabled = false, closeRefused = false;
    // The user, while the macro loops: the menus show the run, the window is not closed,
    // then the stop command is chosen.
    QTimer::singleShot(0, &frame, [&] {
        // The script never ends or yields by itself, so this can run only because the runner lets
        // waiting events through during the loop. The states are read before the stop command,
        // while the run is still in full swing.
        runDisabled = !Enabled(ID_RUN_MACRO);
        stopEnabled = Enabled(ID_STOP_MACRO);
        closeRefused = !frame.close();
        frame.SendCommand(ID_STOP_MACRO);
    });
    const QString error = Run("Sub Main\r\n  On Error Resume Next\r\n  Do\r\n  Loop\r\nEnd Sub\r\n");
    // Just the start and the end are compared, since the line at which the stop catches the loop
    // is not fixed. "On Error Resume Next" must not swallow the stop.
    EXPECT_TRUE(error.startsWith(QString::fromUtf8("行番号="))) << error.toStdString();
    EXPECT_TRUE(error.endsWith(QString::fromUtf8("\r\nユーザにより中止されました。"))) << error.toStdString();
    EXPECT_TRUE(runDisabled);
    EXPECT_TRUE(stopEnabled);
    EXPECT_TRUE(closeRefused);
    EXPECT_EQ(boxes.Texts(), std::vector<QString>{QString::fromUtf8("マクロを実行中です。終了するまでお待ちください。")});
    // Idle again: a macro can run, none can be stopped.
    EXPECT_TRUE(Enabled(ID_RUN_MACRO));
    EXPECT_FALSE(Enabled(ID_STOP_MACRO));
    // A stop flag left over from the run before would end this one with an error.
    EXPECT_EQ(Run("Sub Main\r\nEnd Sub\r\n"), QString());
}

TEST_F(MacroRunTest, ARunWhileAnotherRunsDoesNothing)
{
    ScriptedBoxes boxes;
    CMacroRunner runner({frame.m_bMacroRunning, frame.m_bMacroStop}, &frame, {});
    // Raised after the runner was made, so the runner must look at the shared flag when it is
    // asked to run, not at a copy taken earlier.
    frame.m_bMacroRunning = true;
    EXPECT_EQ(runner.Run({QStringLiteral("Sub Main\r\n MsgBox 1\r\nEnd Sub"), QStringLiteral("Main"), {}}, nullptr), QString());
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_TRUE(frame.m_bMacroRunning) << "the other run's flag stays";
    // No real run stands behind the flag, so nothing else would take it down.
    frame.m_bMacroRunning = false;
}

TEST(ScriptErrorDlg, CopyPutsTheWholeTextOnTheClipboard)
{
    CScriptErrorDlg dlg;
    dlg.m_strText = QString::fromUtf8("行番号=3\r\n構文エラー");
    dlg.show();
    // The text control keeps lines as separate blocks and joins them with a bare line feed, so the
    // carriage return is gone here and on the clipboard.
    EXPECT_EQ(dlg.TextControl()->toPlainText(), QString::fromUtf8("行番号=3\n構文エラー"));
    dlg.OnCopy();
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("行番号=3\n構文エラー"));
    // Copying must not leave the text selected.
    EXPECT_FALSE(dlg.TextControl()->textCursor().hasSelection());
}

TEST(SampleMacros, TheProgramFolderHoldsMacrosThatCompile)
{
    const QStringList names = ListMacroNames(DefaultMacroFolder());
    // Naming one macro keeps the test from passing on an empty list, where the loop would check
    // nothing.
    EXPECT_TRUE(names.contains(QString::fromUtf8("正方形を描く")));
    for (const QString &name : names)
    {
        QFile file(MacroPath(DefaultMacroFolder(), name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The engine needs a host for its message and input boxes. This one answers at once, so no
        // box can hold up the test.
        struct NoDialogs : kalmio::script::ScriptHost
        {
            int msgBox(const std::u16string &, int, const std::u16string &) override { return 1; }
            std::u16string inputBox(const std::u16string &, const std::u16string &, const std::u16string &) override { return {}; }
        } host;
        kalmio::script::ScriptEngine engine(host);
        // The code is added but Main is not called, so a macro that would need an open font can be
        // checked without one.
        const kalmio::script::ScriptError error =
            engine.addCode(kalmio::script::decodeMacroText(std::string_view(bytes.data(), size_t(bytes.size()))));
        EXPECT_FALSE(error) << name.toStdString() << ": " << QString::fromStdU16String(error.description).toStdString();
    }
}

namespace {

// The program with a font from its own template open in a character window.
class SampleMacroRun : public FontWindowTest
{
protected:
    QString FontPath() const override { return QStringLiteral(KALMIO_PROGRAM_DIR "/System/Kalmio2F.bin"); }

    // Takes the way of a user: the name is typed, accepting the dialog reads the file, and the
    // text goes to the runner. Here the script gets the real application object, which the plain
    // run tests leave null.
    QString RunSample(const char *name)
    {
        CMacroDlg dlg(nullptr);
        dlg.m_strFolder = DefaultMacroFolder();
        dlg.show();
        qobject_cast<QLineEdit *>(dlg.Control(1236))->setText(QString::fromUtf8(name));
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted) << name;
        CMainFrame &main = *app.MainFrame();
        CMacroRunner runner({main.m_bMacroRunning, main.m_bMacroStop}, &main, &CMainFrame::PumpWaitingMessages);
        return runner.Run({dlg.m_strMacroText, QStringLiteral("Main"), QStringLiteral("Application")},
                          CurrentApplicationObject());
    }
};

} // namespace

TEST_F(SampleMacroRun, TheSquareMacroDrawsAClosedSquareIntoTheCurrentCharacter)
{
    const CDocumentAutomation doc(app.FontDocument()->AutomationHandle());
    // With 1000 units per em and a width of 1000, the side is 500, x0 is 250 and y0 is 125, so the
    // corners run from (250, 125) to (750, 625). The divisions drop fractions.
    const int side = doc.UnitsPerEm() / 2, x0 = (doc.Width() - side) / 2, y0 = doc.UnitsPerEm() / 8;
    // The character must start empty, so that the points counted below are the macro's own.
    ASSERT_TRUE(Record().m_charData.m_aPoints.empty());
    EXPECT_EQ(RunSample("正方形を描く"), QString());
    const std::vector<COutlinePoint> &points = Record().m_charData.m_aPoints;
    ASSERT_EQ(points.size(), 4u);
    // The order is part of the check: from the lower left corner up, across to the right, then
    // down. The closing edge back to the start adds no fifth point.
    const int expected[4][2] = {{x0, y0}, {x0, y0 + side}, {x0 + side, y0 + side}, {x0 + side, y0}};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(points[i].x, expected[i][0]) << i;
        EXPECT_EQ(points[i].y, expected[i][1]) << i;
        EXPECT_TRUE(points[i].IsOnCurve()) << i;
    }
    EXPECT_TRUE(points.front().IsFirst());
    EXPECT_TRUE(points.back().IsLast());
    EXPECT_TRUE(Record().m_charData.m_bNewContour) << "the contour is closed";
    EXPECT_TRUE(Record().m_charData.m_bChanged);
}
