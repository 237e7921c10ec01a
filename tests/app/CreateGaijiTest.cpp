// Create gaiji and OpenEUDC in the running program, with the link dialog answered as a
// user would: the new file from the template, the links written, gaiji mode, and the
// failures that must leave the links and the mode as they were.
#include "app/KalmioApp.h"
#include "app/MainFrame.h"
#include "app/gaiji/CreateGaiji.h"
#include "app/gaiji/EudcLinkDlg.h"
#include "document/KalmioDoc.h"
#include "platform/AtomicFile.h"
#include "platform/PrivateFontconfig.h"
#include "platform/ReadOnlyFolder.h"
#include "support/TempFolder.h"

#include "ScriptedBoxes.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace {

const std::string kGaijiTemplate = std::string(KALMIO_PROGRAM_DIR) + "/System/GAIJI2.bin";

class CreateGaijiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A program folder whose gaiji template is read-only, as an installed one is.
        std::filesystem::create_directories(program.Path() / "System");
        const std::string copy = program.File("System/GAIJI2.bin");
        std::filesystem::copy_file(kGaijiTemplate, copy);
        ::chmod(copy.c_str(), 0444);
        // The program folder is a static setting that outlives the fixture. It is set before
        // InitInstance so that the application starts with the copied template, and TearDown puts
        // the real folder back for later tests.
        CKalmioApp::SetProgramFolder(QString::fromStdString(program.Path().string()));
        ASSERT_TRUE(app.InitInstance({}));
    }
    void TearDown() override
    {
        app.ExitInstance();
        CKalmioApp::SetProgramFolder(QStringLiteral(KALMIO_PROGRAM_DIR));
    }

    // The next link dialog: for all faces with typed as the file, or for face with the
    // file the chooser gives.
    void AnswerDialog(const QString &face, const QString &file)
    {
        // The timer is only queued here and fires inside the event loop of the modal dialog, so
        // this must be called before OnCreateGaiji, which does not return until the dialog closes.
        // The strings are captured by value because the arguments are gone by then.
        QTimer::singleShot(0, [face, file] {
            auto *dialog = qobject_cast<CEudcLinkDlg *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (face.isEmpty()) {
                qobject_cast<QLineEdit *>(dialog->Control(1180))->setText(file);
            } else {
                qobject_cast<QRadioButton *>(dialog->Control(1178))->click();
                auto *list = qobject_cast<QTreeView *>(dialog->Control(1044));
                for (int row = 0; row < dialog->m_listFaces.GetItemCount(); ++row)
                    if (dialog->m_listFaces.GetItem(row).first == face)
                        list->setCurrentIndex(dialog->m_listFaces.index(row, 0));
                // The file chooser is a static hook. It is replaced just for the one call that
                // asks for a file, and the previous one is put back straight after, so no real
                // file dialog opens and later tests are not affected.
                auto previous = CEudcLinkDlg::SetFileChooser([file](QWidget *, const QString &) { return file; });
                dialog->OnChooseFile();
                CEudcLinkDlg::SetFileChooser(previous);
            }
            // If the dialog refuses the answer it stays open, and its modal loop would then hold
            // the test for good. Rejecting it lets OnCreateGaiji return, so the expectations can
            // fail normally.
            dialog->accept();
            if (dialog->isVisible())
                dialog->reject();
        });
    }
    std::string Linked(const char *face) const { return links.GetEUDCFilePath(face); }
    CMainFrame &Frame() { return *app.MainFrame(); }

    // Members are constructed in this order and destroyed in reverse. The application is therefore
    // built last, with the private fontconfig folders and the message recorder already in place,
    // and it is destroyed before them.
    CPrivateFontconfig fontconfig;  // the user's folders, first of all
    ScriptedBoxes boxes;
    CTempFolder program;
    CTempFolder files;
    CEudcLinks links;
    CKalmioApp app;
};

TEST_F(CreateGaijiTest, ANewAllFacesFileIsMadeWritableLinkedAndOpenedInGaijiMode)
{
    // The file does not exist yet, which is what makes this the path where the template is copied.
    // The blank in its name checks that the stored link keeps the path whole.
    const std::string path = files.File("all faces.tte");
    AnswerDialog({}, QString::fromStdString(path));
    Frame().OnCreateGaiji();

    ASSERT_TRUE(std::filesystem::exists(path));
    struct stat made {};
    ASSERT_EQ(::stat(path.c_str(), &made), 0);
    EXPECT_TRUE(made.st_mode & S_IWUSR) << "a copy of a read-only template is the user's to edit";
    EXPECT_EQ(ReadWholeFile(path), ReadWholeFile(kGaijiTemplate));
    EXPECT_EQ(Linked(EUDC_ALL_FACES), path);

    // When no document opened, the failure output carries the first message shown, if there was
    // one, since that is where the reason would be.
    ASSERT_NE(app.FontDocument(), nullptr) << (boxes.asked.empty() ? "" : boxes.asked[0].first.toStdString());
    EXPECT_TRUE(Frame().m_bGaijiMode);
    EXPECT_TRUE(Frame().m_bEudcFileCreated);
    EXPECT_EQ(Frame().m_strEudcLinkFace, QString::fromUtf8("Windows標準"));
    // The all-faces file's characters are drawn in a face without a file of its own.
    EXPECT_EQ(Frame().m_strEudcViewFace, QString::fromStdString(EnumJapaneseFaces().front()));
    const CKalmioDoc &doc = *app.FontDocument();
    const CCharData &data = doc.m_aEditRecord[size_t(doc.m_nCurRecord)].m_charData;
    EXPECT_EQ(data.m_wCode, 0xE000);  // F040, the first gaiji code
    EXPECT_EQ(data.m_nCodeKind, CODE_UNICODE);
    EXPECT_TRUE(boxes.asked.empty());
}

TEST_F(CreateGaijiTest, AFaceLinkedToAnExistingFileOpensItForThatFace)
{
    // The file is put there beforehand, so the link is made to it as it is and m_bEudcFileCreated
    // stays false, unlike in the test above.
    const std::string path = files.File("ipa.tte");
    std::filesystem::copy_file(kGaijiTemplate, path);
    AnswerDialog(QStringLiteral("IPAGothic"), QString::fromStdString(path));
    Frame().OnCreateGaiji();

    EXPECT_EQ(Linked("IPAGothic"), path);
    EXPECT_EQ(Linked(EUDC_ALL_FACES), "");
    ASSERT_NE(app.FontDocument(), nullptr);
    EXPECT_TRUE(Frame().m_bGaijiMode);
    EXPECT_FALSE(Frame().m_bEudcFileCreated);
    EXPECT_EQ(Frame().m_strEudcLinkFace, QStringLiteral("IPAGothic"));
    EXPECT_EQ(Frame().m_strEudcViewFace, QStringLiteral("IPAGothic"));
    // The fontconfig rules follow the link.
    EXPECT_TRUE(std::filesystem::exists(links.GetFolders().m_rulesFile));
}

TEST_F(CreateGaijiTest, AFileThatCannotBeMadeLinksNothingAndOpensNothing)
{
    // A link is written first so that the store exists and has something to lose. The store is
    // later compared byte for byte with this state, which would also show a rewrite with the same
    // links in another form.
    ASSERT_TRUE(links.WriteEudcLinks({{"IPAGothic", files.File("kept.tte")}}));
    const std::optional<std::string> storeBefore = ReadWholeFile(links.GetFolders().m_linkStore);
    const std::string folder = files.File("locked");
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/new.tte";
    {
        // The block keeps the folder read-only just while the command runs. The path lies inside
        // it, so the new file cannot be created there.
        CReadOnlyFolder locked(QString::fromStdString(folder));
        AnswerDialog({}, QString::fromStdString(path));
        Frame().OnCreateGaiji();
    }
    EXPECT_EQ(boxes.Texts(), std::vector<QString>{QString::fromUtf8("ファイル%1の作成に失敗しました。").arg(QString::fromStdString(path))});
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(ReadWholeFile(links.GetFolders().m_linkStore), storeBefore);
    EXPECT_EQ(app.FontDocument(), nullptr);
    EXPECT_FALSE(Frame().m_bGaijiMode);
}

TEST_F(CreateGaijiTest, OpenEudcSaysWhetherTheFaceHasALinkAndAFailedOpenLeavesGaijiModeOff)
{
    const std::string damaged = files.File("damaged.tte");
    // The length is given because the data starts with a NUL, which would otherwise end the string
    // at once. The bytes are a TrueType version number and a table count of 0x40, 64 tables, with
    // the file ending before the 12-byte header is complete. The temporary stream is closed at the
    // end of the statement, so the file is complete when it is opened below.
    std::ofstream(damaged, std::ios::binary) << std::string("\0\1\0\0\0\x40\0\0", 8);
    ASSERT_TRUE(links.WriteEudcLinks({{"IPAGothic", damaged}}));

    EXPECT_EQ(app.OpenEUDCFont(QString()), OPEN_EUDC_NO_FACE);
    EXPECT_EQ(app.OpenEUDCFont(QStringLiteral("IPAPGothic")), OPEN_EUDC_NO_LINK);
    EXPECT_EQ(app.OpenEUDCFont(QStringLiteral("ipagothic")), OPEN_EUDC_NO_LINK) << "faces compare exactly";
    EXPECT_FALSE(Frame().m_bGaijiMode);
    EXPECT_TRUE(boxes.asked.empty());

    // OPEN_EUDC_OPENING says that a link was found and an open was attempted, not that it
    // succeeded. Callers have to look at the document, which is null here, to learn the outcome.
    EXPECT_EQ(app.OpenEUDCFont(QStringLiteral("IPAGothic")), OPEN_EUDC_OPENING);
    EXPECT_EQ(app.FontDocument(), nullptr);
    EXPECT_FALSE(Frame().m_bGaijiMode);
    EXPECT_FALSE(boxes.asked.empty()) << "the document says why it did not open";

    // The all-faces link opens under the label of the system-wide link.
    const std::string all = files.File("all.tte");
    std::filesystem::copy_file(kGaijiTemplate, all);
    ASSERT_TRUE(links.WriteEudcLinks({{EUDC_ALL_FACES, all}}));
    // The same running application is used after the failed open, so this also checks that the
    // failure left nothing behind that would hinder the next one.
    EXPECT_EQ(app.OpenEUDCFont(QString::fromUtf8(EUDC_ALL_FACES)), OPEN_EUDC_OPENING);
    ASSERT_NE(app.FontDocument(), nullptr);
    EXPECT_TRUE(Frame().m_bGaijiMode);
    EXPECT_EQ(Frame().m_strEudcLinkFace, QString::fromUtf8("Windows標準"));
}

} // namespace
