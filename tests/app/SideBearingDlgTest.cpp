// The side-bearing presets dialog over a program folder of the test's own: what it shows,
// adding and deleting pairs, and what OK and Cancel leave in the file.
#include "app/KalmioApp.h"
#include "app/NumEdit.h"
#include "app/charinfo/SideBearingDlg.h"

#include "QtTestEnvironment.h"
#include "ScriptedBoxes.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Gives each test a temporary program folder and a dialog set up for its preset file, but not yet
// shown. A test writes the file first and then calls show, after which the list is expected to be
// filled.
class SideBearingDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directory(program.Path() / "Data");
        CKalmioApp::SetProgramFolder(QString::fromStdString(program.Path().string()));
        dlg.m_strFileName = QStringLiteral("Data/LRSide.csv");
        dlg.m_strFirstCaption = QString::fromUtf8("ﾚﾌﾄｻｲﾄﾞﾍﾞｱﾘﾝｸﾞ");
        dlg.m_strSecondCaption = QString::fromUtf8("ﾗｲﾄｻｲﾄﾞﾍﾞｱﾘﾝｸﾞ");
    }
    void TearDown() override
    {
        // The user's data folder is shared by the tests of this process, so what one leaves there
        // would change where the next one reads or saves. The program folder is process-wide too
        // and goes back to the real one.
        std::filesystem::remove_all(UserData());
        CKalmioApp::SetProgramFolder(QStringLiteral(KALMIO_PROGRAM_DIR));
    }
    std::filesystem::path File() const { return program.Path() / "Data/LRSide.csv"; }
    static std::filesystem::path UserData()
    {
        return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation).toStdString();
    }
    // The list as the user sees it: two numbers, each set to the right in six columns, with a tab
    // between them. The pair 10, 20 reads four blanks and 10, tab, four blanks and 20.
    QStringList Lines() const
    {
        QStringList lines;
        for (int i = 0; i < dlg.m_pList->count(); ++i)
            lines << dlg.m_pList->item(i)->text();
        return lines;
    }

    CTempFolder program;
    CSideBearingDlg dlg;
};

} // namespace

TEST_F(SideBearingDlgTest, OkHandsBackTheSelectedPairAndLeavesAnUnchangedFile)
{
    // Out of order and with a blank after one comma: the list must sort and tidy both, while the
    // file must keep them.
    WriteBytes(File(), "20,20\n10, 20\n");
    dlg.show();
    EXPECT_EQ(Lines(), (QStringList{QStringLiteral("    10\t    20"), QStringLiteral("    20\t    20")}));
    EXPECT_EQ(dlg.m_pList->currentRow(), 0) << "the first line is selected";
    dlg.m_pList->setCurrentRow(1);
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_nFirst, 20);
    EXPECT_EQ(dlg.m_nSecond, 20);
    EXPECT_EQ(ReadBytes(File()), "20,20\n10, 20\n") << "a list not changed is not written";
}

TEST_F(SideBearingDlgTest, ADuplicateIsOnlySelectedAndANewPairIsSavedInOrder)
{
    WriteBytes(File(), "10,20\r\n100,0\r\n");
    dlg.show();
    // Row 1 is chosen first, so that the jump to row 0 shows that the duplicate was found and
    // selected.
    dlg.m_pList->setCurrentRow(1);
    dlg.AddPair({10, 20});
    EXPECT_FALSE(dlg.m_bModified);
    EXPECT_EQ(dlg.m_pList->count(), 2);
    EXPECT_EQ(dlg.m_pList->currentRow(), 0);

    // Through the button and the add dialog, as the user adds a pair.
    QTimer::singleShot(0, [] {
        // Runs inside the event loop of the add dialog, which is why it is queued before the
        // click: the click returns only when that dialog has closed.
        auto *add = qobject_cast<CAddSideBearingDlg *>(QApplication::activeModalWidget());
        ASSERT_NE(add, nullptr);
        EXPECT_EQ(add->windowTitle(), QString::fromUtf8("ｻｲﾄﾞﾍﾞｱﾘﾝｸﾞの追加"));
        EXPECT_EQ(add->m_pFirst->selectedText(), QStringLiteral("0")) << "typing replaces the 0";
        add->m_pFirst->setText(QStringLiteral("-15"));
        add->m_pSecond->setText(QStringLiteral("30"));
        add->accept();
    });
    dlg.m_pAdd->click();
    EXPECT_TRUE(dlg.m_bModified);
    // The expected order is that of the line texts, not of the numbers. In the fourth column 10
    // has a blank, -15 its minus sign and 100 a digit, and these sort in that order, so -15 stands
    // between 10 and 100.
    EXPECT_EQ(Lines(), (QStringList{QStringLiteral("    10\t    20"), QStringLiteral("   -15\t    30"),
                                    QStringLiteral("   100\t     0")}));
    EXPECT_EQ(dlg.m_pList->currentItem()->text(), QStringLiteral("   -15\t    30"));
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_nFirst, -15);
    // The saved file has the order of the list, but without the padding.
    EXPECT_EQ(ReadBytes(File()), "10,20\r\n-15,30\r\n100,0\r\n");
}

TEST_F(SideBearingDlgTest, CancelLeavesTheFile)
{
    WriteBytes(File(), "1,2\n");
    dlg.show();
    dlg.AddPair({5, 5});
    dlg.DeleteSelected();
    dlg.reject();
    // The bare line feed would give a rewrite away, since saving ends the lines with a carriage
    // return and a line feed.
    EXPECT_EQ(ReadBytes(File()), "1,2\n");
}

TEST_F(SideBearingDlgTest, DeletingTheLastPairSavesAnEmptyListAndChoosesNothing)
{
    WriteBytes(File(), "1,2\r\n3,4\r\n");
    dlg.show();
    dlg.m_pList->setCurrentRow(1);
    dlg.DeleteSelected();
    EXPECT_EQ(Lines(), QStringList{QStringLiteral("     1\t     2")});
    EXPECT_EQ(dlg.m_pList->currentRow(), 0) << "the new last line";
    dlg.DeleteSelected();
    EXPECT_EQ(dlg.m_pList->count(), 0);
    dlg.DeleteSelected(); // nothing left to delete
    // With no pair left to hand back, OK ends the dialog as rejected, yet the emptied list is
    // still saved.
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(ReadBytes(File()), "");
}

TEST_F(SideBearingDlgTest, AFailedSaveIsReported)
{
    WriteBytes(File(), "1,2\r\n");
    ::chmod(File().c_str(), 0444);
    // Nothing can be made in the user's data folder either.
    std::filesystem::create_directories(UserData());
    // A file stands where the save would need a folder, so Data/LRSide.csv cannot be made under
    // it. With the program's file read-only, both places fail.
    WriteBytes(UserData() / "Data", "a file, not a folder");
    ScriptedBoxes boxes;
    dlg.show();
    dlg.AddPair({7, 7});
    dlg.accept();
    // One box for the two failures, and it names the place in the user's data folder.
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], QString::fromStdString((UserData() / "Data/LRSide.csv").string()) +
                                    QString::fromUtf8("の書き込みに失敗しました。"));
    EXPECT_EQ(dlg.result(), QDialog::Accepted) << "the chosen pair is still handed back";
    EXPECT_EQ(dlg.m_nFirst, 7);
    EXPECT_EQ(ReadBytes(File()), "1,2\r\n");
}

TEST(SideBearingPresetFiles, TheProgramFolderHoldsBothPresetFiles)
{
    for (const char *name : {"Data/LRSide.csv", "Data/TBSide.csv"}) {
        // Built on the real program folder, not on a temporary one. Each delivered file must hold
        // at least one pair and a carriage return with line feed.
        const CSideBearingFile file(KALMIO_PROGRAM_DIR, {}, name);
        EXPECT_FALSE(file.Read().empty()) << name;
        EXPECT_NE(ReadBytes(file.ReadPath()).find("\r\n"), std::string::npos) << name;
    }
}
