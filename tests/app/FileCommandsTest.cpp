// File New, Save, Save As and Close through the command chain of the running program,
// the question about unsaved changes when a window or the program closes, and saves that
// fail in the file layer.
#include "app/CommandIds.h"
#include "app/CommandRouter.h"
#include "app/InstalledFontDlg.h"
#include "app/KalmioApp.h"
#include "app/MainFrame.h"
#include "app/MessageBox.h"
#include "app/RecentFileList.h"
#include "document/KalmioDoc.h"
#include "support/FaultyFileLayer.h"
#include "views/ChildFrame.h"
#include "views/KalmioView.h"
#include "support/TempFolder.h"

#include "NewFontWizardAnswer.h"
#include "ScriptedBoxes.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTimer>

#include "QtTestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace cmd;

namespace {

// Reads in binary so that comparisons see the exact bytes on disk. A file that cannot be opened
// gives an empty string.
std::string FileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A square that replaces the current character's outline.
void ChangeCurrentCharacter(CKalmioDoc &doc)
{
    CCharData &data = doc.m_aEditRecord[size_t(doc.m_nCurRecord)].m_charData;
    // One closed contour of four on-curve points, with the flags marking where it starts and ends.
    // The count of 4 and the corner (500, 400) are what later tests look for after reading a file
    // back.
    data.m_aPoints = {{100, 0, PT_ONCURVE | PT_FIRST}, {500, 0, PT_ONCURVE}, {500, 400, PT_ONCURVE},
                      {100, 400, PT_ONCURVE | PT_LAST}};
    // Two marks are needed because the edit bypasses the views: one on the character, one on the
    // document. A failed save must leave both set.
    data.m_bChanged = true;
    doc.SetModifiedFlag();
}

// Member order matters: asked and answer are references into boxes, and fontPath is built from
// folder, so each must follow what it refers to. boxes also precedes app and so outlives it, still
// answering while the application is destroyed.
class FileCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.InitInstance({}));
        app.MainFrame()->show();
        // A font the program made itself, so that it may be saved.
        std::filesystem::copy_file(std::string(KALMIO_PROGRAM_DIR) + "/System/Kalmio2P.bin", fontPath);
    }
    void TearDown() override
    {
        // Hiding asks nothing, whereas closing the window would raise the question about changes
        // that some tests leave unsaved.
        app.MainFrame()->hide();
        app.ExitInstance();
    }

    // A failed assertion in here returns from this helper alone, and the calling test carries on
    // after it.
    void Open(const std::string &path)
    {
        app.OpenFontFile(QString::fromStdString(path));
        QApplication::processEvents();
        ASSERT_NE(app.FontDocument(), nullptr) << (asked.empty() ? "" : asked[0].first.toStdString());
    }
    // Asks for the command's present state without running it, so the result is a snapshot and has
    // to be fetched again after each change.
    CCmdUI Ui(int id) { return app.MainFrame()->Router()->Update(id); }
    // True means the command was routed, not that it did something: Save returns true for a font
    // that may not be saved.
    bool Send(int id) { return app.MainFrame()->SendCommand(id); }
    // Runs the event loop until it waits, as the running program does between inputs.
    void Idle()
    {
        // processEvents returns without waiting, so a short nested loop is run instead. Tests call
        // this before checking the title's mark or the repainting of another window.
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // The next Save As dialog is answered with name (empty: cancelled).
    void AnswerSaveAs(const QString &name)
    {
        // Must be called before the command is sent, because Save As blocks in its dialog and the
        // timer fires inside that dialog's loop. The name is captured by value, as this call has
        // returned by then. When no file dialog is up, nothing is answered and dialogTitle keeps
        // its old value.
        QTimer::singleShot(0, [this, name] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            dialogTitle = dialog->windowTitle();
            if (name.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(name);
            // accept() is protected in QFileDialog but public in QDialog. The call through the
            // base is virtual, so the file dialog's own version still runs.
            static_cast<QDialog *>(dialog)->accept();  // as the Save button does
        });
    }
    // The font's windows, waiting for the queued close of the document.
    void SettleClose()
    {
        // The queued close has to run first, since it is what requests the deletions; those are
        // then delivered separately, followed by whatever they queue in turn.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    int Windows() const { return int(app.MainFrame()->MdiArea()->subWindowList().size()); }

    ScriptedBoxes boxes;
    std::vector<std::pair<QString, unsigned>> &asked = boxes.asked;
    int &answer = boxes.answer;
    CKalmioApp app;
    CTempFolder folder;
    std::string fontPath = folder.File("own.ttf");
    QString dialogTitle;
};

} // namespace

TEST_F(FileCommands, OpenInstalledOpensTheChosenFontsFile)
{
    // The chooser is shared by the whole program, so the previous one is kept and put back at the
    // end. Its replacement below holds this fixture's address and must not outlive the test.
    const InstalledFontChooser before = SetInstalledFontChooser([](QWidget *) -> std::optional<QString> { return std::nullopt; });
    EXPECT_TRUE(Ui(ID_OPEN_INSTALLED).m_bEnabled);
    Send(ID_OPEN_INSTALLED);  // cancelled: nothing opens
    EXPECT_EQ(app.FontDocument(), nullptr);
    SetInstalledFontChooser([this](QWidget *) -> std::optional<QString> { return QString::fromStdString(fontPath); });
    Send(ID_OPEN_INSTALLED);
    QApplication::processEvents();
    ASSERT_NE(app.FontDocument(), nullptr);
    EXPECT_EQ(app.FontDocument()->m_strFontPath, fontPath);
    SetInstalledFontChooser(before);
}

TEST_F(FileCommands, SaveWritesInPlaceAndTheTitleLosesItsMark)
{
    Open(fontPath);
    CKalmioDoc &doc = *app.FontDocument();
    EXPECT_FALSE(Ui(ID_FILE_SAVE).m_bEnabled) << "nothing to save yet";
    EXPECT_TRUE(Ui(ID_FILE_SAVE_AS).m_bEnabled);
    EXPECT_TRUE(Ui(ID_FILE_CLOSE).m_bEnabled);
    EXPECT_TRUE(Ui(ID_FONT_DATA_CHECK).m_bEnabled);
    const std::string before = FileBytes(fontPath);

    ChangeCurrentCharacter(doc);
    Idle();
    EXPECT_TRUE(app.MainFrame()->isWindowModified());
    // windowTitle() returns the raw text with Qt's [*] placeholder, which is there whether or not
    // the font is modified; isWindowModified decides if a star is drawn.
    EXPECT_TRUE(app.MainFrame()->windowTitle().contains(QStringLiteral("[*]")));
    ASSERT_TRUE(Ui(ID_FILE_SAVE).m_bEnabled);
    ASSERT_TRUE(Send(ID_FILE_SAVE));
    EXPECT_TRUE(asked.empty()) << asked[0].first.toStdString();
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(Ui(ID_FILE_SAVE).m_bEnabled);
    EXPECT_NE(FileBytes(fontPath), before);
    Idle();
    EXPECT_FALSE(app.MainFrame()->isWindowModified());
    EXPECT_EQ(app.RecentFiles()->Paths().value(0), QString::fromStdString(fontPath));

    // Read back in a document of its own: the saved outline is there.
    ASSERT_TRUE(Send(ID_FILE_CLOSE));
    // After this the document is gone and doc refers to a destroyed object, so the checks below
    // fetch the document anew.
    SettleClose();
    ASSERT_EQ(app.FontDocument(), nullptr);
    Open(fontPath);
    // Relies on the reopened font starting at the same character that was current when the outline
    // was changed.
    const CCharData &back = app.FontDocument()->m_aEditRecord[size_t(app.FontDocument()->m_nCurRecord)].m_charData;
    ASSERT_EQ(back.m_aPoints.size(), 4u);
    EXPECT_EQ(back.m_aPoints[2].x, 500);
    EXPECT_EQ(back.m_aPoints[2].y, 400);
}

TEST_F(FileCommands, AFailedSaveLeavesTheFileAndKeepsTheDocumentModified)
{
    Open(fontPath);
    CKalmioDoc &doc = *app.FontDocument();
    const std::string before = FileBytes(fontPath);
    // Each fault stops the save at a different step, from creating the temporary file to renaming
    // it over the old one. The outcome must be the same for all four: one box, both marks still
    // set, the file's bytes unchanged.
    for (SaveFault fault : {SaveFault::CannotCreateTemporary, SaveFault::ShortWrite, SaveFault::NoRoomAtFlush,
                            SaveFault::RenameFails}) {
        SCOPED_TRACE(int(fault));
        asked.clear();
        ChangeCurrentCharacter(doc);
        // The layer stays in the document after the loop, so the save tried while closing below
        // fails with the last fault, the rename.
        doc.SetFileLayer(std::make_unique<CFaultyFileLayer>(fault));
        ASSERT_TRUE(Send(ID_FILE_SAVE));
        EXPECT_EQ(asked.size(), 1u) << "the failure is reported";
        EXPECT_TRUE(doc.IsModified());
        EXPECT_TRUE(doc.m_aEditRecord[size_t(doc.m_nCurRecord)].m_charData.m_bChanged);
        EXPECT_TRUE(Ui(ID_FILE_SAVE).m_bEnabled);
        EXPECT_EQ(FileBytes(fontPath), before);
        // No temporary file may be left beside the font, including when the fault comes after it
        // was written.
        EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"own.ttf"});
        Idle();
        EXPECT_TRUE(app.MainFrame()->isWindowModified());
    }

    // Closing the program asks, and a save that fails then keeps it open.
    asked.clear();
    // Yes answers both boxes: the question about saving and the report of the failure that
    // follows. That makes two boxes, and close() returns false because the save did not succeed.
    answer = IDYES;
    EXPECT_FALSE(app.MainFrame()->close());
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].first, QString::fromUtf8("own.ttf への変更を保存しますか?"));
    EXPECT_NE(app.FontDocument(), nullptr);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(FileBytes(fontPath), before);
}

TEST_F(FileCommands, ANewFontIsSavedAsAndReadBack)
{
    ASSERT_TRUE(Ui(ID_FILE_NEW).m_bEnabled);
    AnswerNewFontWizard();
    ASSERT_TRUE(Send(ID_FILE_NEW));
    QApplication::processEvents();
    ASSERT_NE(app.FontDocument(), nullptr) << (asked.empty() ? "" : asked[0].first.toStdString());
    CKalmioDoc &doc = *app.FontDocument();
    EXPECT_EQ(Windows(), 1);
    // A new font has no path yet, which is why the title has no bracketed path until Save As gives
    // it one.
    EXPECT_TRUE(doc.GetPathName().empty());
    EXPECT_TRUE(app.MainFrame()->windowTitle().startsWith(QString::fromUtf8("Kalmio - 書体名未設定[*]")))
        << app.MainFrame()->windowTitle().toStdString();
    ChangeCurrentCharacter(doc);

    // Cancelled: nothing written, the changes stay.
    AnswerSaveAs({});
    ASSERT_TRUE(Send(ID_FILE_SAVE_AS));
    EXPECT_EQ(dialogTitle, QString::fromUtf8("名前を付けて保存"));
    EXPECT_TRUE(doc.IsModified());
    // own.ttf was put there by SetUp; a second entry would mean the cancelled dialog still wrote
    // something.
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"own.ttf"});

    // A name without extension gets ".ttf".
    AnswerSaveAs(QString::fromStdString(folder.File("made")));
    ASSERT_TRUE(Send(ID_FILE_SAVE_AS));
    const std::string made = folder.File("made.ttf");
    EXPECT_TRUE(asked.empty()) << asked[0].first.toStdString();
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetPathName(), made);
    EXPECT_TRUE(app.MainFrame()->windowTitle().startsWith(
        QString::fromUtf8("Kalmio - 書体名未設定 [%1][*]").arg(QString::fromStdString(made))))
        << app.MainFrame()->windowTitle().toStdString();

    ASSERT_TRUE(Send(ID_FILE_CLOSE));
    SettleClose();
    Open(made);
    // The font file is recognised as the program's own when read back, so it can be saved again.
    EXPECT_TRUE(app.FontDocument()->m_bSavable);
    EXPECT_EQ(app.FontDocument()->m_aEditRecord[size_t(app.FontDocument()->m_nCurRecord)].m_charData.m_aPoints.size(),
              4u);
}

TEST_F(FileCommands, CancellingTheNewFontWizardMakesNoFont)
{
    AnswerNewFontWizard({}, true);
    Send(ID_FILE_NEW);
    QApplication::processEvents();
    EXPECT_EQ(app.FontDocument(), nullptr);
    EXPECT_EQ(Windows(), 0);
    EXPECT_TRUE(asked.empty());
}

TEST_F(FileCommands, ANewFontHasTheNamesChosenInTheWizard)
{
    // Runs on the wizard once it is up. Three steps forward lead to the page with the names, whose
    // fields are then filled by control id.
    AnswerNewFontWizard([](CNewFontSheet &sheet) {
        sheet.next();
        sheet.next();
        sheet.next();
        const auto set = [&](int id, const char *text) {
            qobject_cast<QLineEdit *>(sheet.m_pNamePage->Control(id))->setText(QString::fromUtf8(text));
        };
        set(1051, "試験明朝  ");
        set(1053, "Test Mincho");
        set(1052, "試験者");
        set(1054, "Tester");
        set(1055, "2.5");
    });
    ASSERT_TRUE(Send(ID_FILE_NEW));
    QApplication::processEvents();
    ASSERT_NE(app.FontDocument(), nullptr);
    ChangeCurrentCharacter(*app.FontDocument());
    const std::string made = folder.File("named.ttf");
    AnswerSaveAs(QString::fromStdString(made));
    ASSERT_TRUE(Send(ID_FILE_SAVE_AS));
    ASSERT_TRUE(std::filesystem::exists(made));

    const std::string script =
        "import sys\n"
        "from fontTools.ttLib import TTFont\n"
        "n = TTFont(sys.argv[1])['name']\n"
        "for lang in (0x411, 0x409):\n"
        "    for nid in (0, 1, 5):\n"
        "        r = n.getName(nid, 3, 1, lang)\n"
        "        print(hex(lang), nid, r.toUnicode() if r else None)\n";
    // The script is wrapped in double quotes for the shell, so it must contain none itself. Errors
    // are merged into the output so that a Python failure shows up in the assertion text.
    const std::string command = "/usr/bin/python3 -c \"" + script + "\" '" + made + "' 2>&1";
    std::string output;
    if (FILE *pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        // The buffer is not zero-terminated, so exactly the n bytes read are appended; a read of 0
        // ends the loop.
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, n);
        EXPECT_EQ(pclose(pipe), 0) << output;
    }
    // The name was entered with two trailing blanks. Finding the line break right after its last
    // character proves they were dropped.
    EXPECT_NE(output.find("0x411 1 試験明朝\n"), std::string::npos) << output;
    EXPECT_NE(output.find("0x409 1 Test Mincho\n"), std::string::npos) << output;
    EXPECT_NE(output.find("0x411 0 試験者"), std::string::npos) << output;
    EXPECT_NE(output.find("0x409 0 Tester"), std::string::npos) << output;
    EXPECT_NE(output.find("2.5"), std::string::npos) << output;
}

TEST_F(FileCommands, ClosingTheLastWindowAsksAboutUnsavedChanges)
{
    Open(fontPath);
    const std::string before = FileBytes(fontPath);
    ChangeCurrentCharacter(*app.FontDocument());
    QMdiSubWindow *window = app.MainFrame()->MdiArea()->subWindowList().value(0);
    ASSERT_NE(window, nullptr);

    answer = IDCANCEL;
    // Cancel makes the window refuse to close, so the document stays and the next close asks
    // again. The boxes add up over the whole test: 1 here, 2 after No, 3 after Yes.
    EXPECT_FALSE(window->close());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, QString::fromUtf8("own.ttf への変更を保存しますか?"));
    EXPECT_EQ(Windows(), 1);
    ASSERT_NE(app.FontDocument(), nullptr);

    // File Close asks the same; No drops the changes.
    answer = IDNO;
    ASSERT_TRUE(Send(ID_FILE_CLOSE));
    SettleClose();
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(app.FontDocument(), nullptr);
    EXPECT_EQ(Windows(), 0);
    EXPECT_EQ(FileBytes(fontPath), before);
    EXPECT_EQ(app.MainFrame()->windowTitle(), QStringLiteral("Kalmio"));

    // Closing the program: Yes saves, then it closes.
    Open(fontPath);
    ChangeCurrentCharacter(*app.FontDocument());
    answer = IDYES;
    EXPECT_TRUE(app.MainFrame()->close());
    // One more box than before: the question alone, with no failure report after it.
    EXPECT_EQ(asked.size(), 3u);
    EXPECT_NE(FileBytes(fontPath), before);
}

TEST_F(FileCommands, AnotherWindowShowsTheCharacterAndOnlyTheLastOneAsks)
{
    Open(fontPath);
    ASSERT_TRUE(Send(ID_WINDOW_NEW));
    EXPECT_TRUE(asked.empty());
    ASSERT_EQ(Windows(), 2);
    // What the active window changes shows in the other one too.
    auto *first = qobject_cast<CChildFrame *>(app.MainFrame()->MdiArea()->subWindowList().value(0)->widget());
    ASSERT_NE(first, nullptr);
    // Lets the repaints caused by opening the windows pass before the spy is attached; otherwise
    // they would be counted below.
    Idle();
    QSignalSpy repainted(first->EditView(), &CKalmioView::invalidated);
    ChangeCurrentCharacter(*app.FontDocument());
    Idle();
    // Exactly one repaint is expected in the window that is not active, so a single change must
    // not invalidate it repeatedly.
    EXPECT_EQ(repainted.count(), 1);

    answer = IDCANCEL;
    // Cancel is scripted and the font is modified, yet this close succeeds because another window
    // still shows the document.
    ASSERT_TRUE(app.MainFrame()->MdiArea()->subWindowList().value(1)->close());
    SettleClose();
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(Windows(), 1);
    // Now it is the last window, so the question comes and Cancel keeps it open.
    EXPECT_FALSE(app.MainFrame()->MdiArea()->subWindowList().value(0)->close());
    EXPECT_EQ(asked.size(), 1u);
    ASSERT_NE(app.FontDocument(), nullptr);
}

TEST_F(FileCommands, ANewWindowTakesTheFrameSizeAndTheTemplateFaceRepaintsEveryWindow)
{
    Open(fontPath);
    ASSERT_TRUE(Send(ID_WINDOW_NEW));
    const QList<QMdiSubWindow *> windows = app.MainFrame()->MdiArea()->subWindowList();
    ASSERT_EQ(windows.size(), 2);
    for (QMdiSubWindow *window : windows) {
        EXPECT_FALSE(window->isMaximized());
        EXPECT_EQ(window->size(), CChildFrame::kInitialSize);
    }

    // The face is chosen in one window; the other, not active, repaints too.
    auto *first = qobject_cast<CChildFrame *>(windows[0]->widget());
    auto *second = qobject_cast<CChildFrame *>(windows[1]->widget());
    ASSERT_TRUE(first && second);
    Idle();
    QSignalSpy repainted(first->EditView(), &CKalmioView::invalidated);
    second->SetTemplateFace(QStringLiteral("IPAGothic"));
    // At least one, because how often a window repaints for a new face is not fixed. The signal
    // must already have come when SetTemplateFace returns, as no events are run in between.
    EXPECT_GE(repainted.count(), 1);

    // While the active window is maximised, a new one opens maximised as well.
    windows[1]->showMaximized();
    ASSERT_TRUE(Send(ID_WINDOW_NEW));
    EXPECT_TRUE(app.MainFrame()->MdiArea()->activeSubWindow()->isMaximized());
    // Should closing down raise a question about changes, No lets it go on without writing the
    // file.
    answer = IDNO;
}

TEST_F(FileCommands, AnotherWindowWithoutAFontIsTheCommandFailure)
{
    // Called directly instead of through the command. Without a document it must report the
    // failure in a single box and add no window.
    app.MainFrame()->OpenNewWindow();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, QString::fromUtf8("ｺﾏﾝﾄﾞの実行に失敗しました。"));
    EXPECT_EQ(Windows(), 0);
}

TEST_F(FileCommands, AnotherMakersFontIsNeverSavedAndClosesWithANotice)
{
    Open(QtTestEnvironment::OwnCopyOf(QStringLiteral("/usr/share/fonts/truetype/konatu/Konatu.ttf")).toStdString());
    CKalmioDoc &doc = *app.FontDocument();
    ChangeCurrentCharacter(doc);
    // These hold although the font is modified, so it is the font's origin and not a lack of
    // changes that disables them.
    EXPECT_FALSE(Ui(ID_FILE_SAVE).m_bEnabled);
    EXPECT_FALSE(Ui(ID_FILE_SAVE_AS).m_bEnabled);
    EXPECT_FALSE(Ui(ID_FONT_DATA_CHECK).m_bEnabled);
    ASSERT_TRUE(Send(ID_FILE_SAVE));     // ignored when invoked
    ASSERT_TRUE(Send(ID_FILE_SAVE_AS));
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(doc.IsModified());

    // The changes cannot be kept, so closing shows a notice in place of the usual question, and
    // the document then closes all the same.
    ASSERT_TRUE(Send(ID_FILE_CLOSE));
    SettleClose();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first.toStdString(), CKalmioDoc::kNotSavableMessage);
    EXPECT_EQ(app.FontDocument(), nullptr);
}

TEST_F(FileCommands, SaveAsIsRefusedInGaijiMode)
{
    Open(fontPath);
    // The flag is looked at when the state is asked for, so it works on a font that is already
    // open. It is cleared at the end so that TearDown runs in ordinary mode.
    app.MainFrame()->m_bGaijiMode = true;
    EXPECT_FALSE(Ui(ID_FILE_SAVE_AS).m_bEnabled);
    ChangeCurrentCharacter(*app.FontDocument());
    EXPECT_TRUE(Ui(ID_FILE_SAVE).m_bEnabled) << "a gaiji file is saved under its own name";
    app.MainFrame()->m_bGaijiMode = false;
}
