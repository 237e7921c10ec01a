// The EUDC link dialog over a private link store: the one pending new file, the default
// gaiji file, the files it refuses, unlinking, and links made under another family name.
#include "app/gaiji/EudcLinkDlg.h"

#include "platform/PrivateFontconfig.h"

#include "ScriptedBoxes.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <deque>
#include <fstream>

namespace {

// What the file column and the all-faces field show while no file is linked. Typed in as a file
// name, this text is refused too.
const QString kNone = QString::fromUtf8("なし");
const QString kInvalid = QString::fromUtf8("無効なファイルです。");

class EudcLinkDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fontconfig.Root() + "/gaiji";
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(MakeGaijiFont(Path("existing.tte"), "Gaiji", 1));
        // Stands in for the file dialog and hands out the queued paths in order; an empty queue
        // answers like a cancelled dialog. The lambda holds this fixture's address and the chooser
        // is shared by the class, so TearDown has to put the previous one back before the fixture
        // is destroyed.
        previousChooser = CEudcLinkDlg::SetFileChooser([this](QWidget *, const QString &) -> std::optional<QString> {
            if (chosen.empty())
                return std::nullopt;
            QString path = chosen.front();
            chosen.pop_front();
            return path;
        });
    }
    void TearDown() override { CEudcLinkDlg::SetFileChooser(previousChooser); }

    std::string Path(const std::string &name) const { return folder + "/" + name; }
    QString QPath(const std::string &name) const { return QString::fromStdString(Path(name)); }

    CEudcLinkDlg &Open()
    {
        // The third face is a vertical-writing one, marked by its leading @, which the dialog must
        // leave out. Tests that need links shown from the start write them to the store before
        // calling this.
        dialog = std::make_unique<CEudcLinkDlg>(links, std::vector<std::string>{"IPAGothic", "IPAPGothic", "@IPAGothic"});
        dialog->show();
        return *dialog;
    }
    // Gives null when the control has another type than T, and callers use the result at once, so
    // id and type must agree. In these tests 1 is OK, 3 chooses a file, 4 unlinks, 1177 and 1178
    // switch between all faces and one face, 1180 is the all-faces file field and 1044 the face
    // list.
    template <class T> T *Ctrl(int id) { return qobject_cast<T *>(dialog->Control(id)); }
    // Searches by the listed name and gives -1 for a face that is not there. FileOf and Select
    // pass the row on unchecked, so they need a listed face.
    int Row(const QString &face) const
    {
        for (int row = 0; row < dialog->m_listFaces.GetItemCount(); ++row)
            if (dialog->m_listFaces.GetItem(row).first == face)
                return row;
        return -1;
    }
    QString FileOf(const char *face) const { return dialog->m_listFaces.GetItem(Row(QString::fromUtf8(face))).second; }
    // click() rather than setChecked(), so that handlers of the button's clicked signal run as
    // they do for a user.
    void OneFaceMode() { Ctrl<QRadioButton>(1178)->click(); }
    void Select(const char *face)
    {
        auto *list = Ctrl<QTreeView>(1044);
        list->setCurrentIndex(dialog->m_listFaces.index(Row(QString::fromUtf8(face)), 0));
    }
    // The path is queued first because the chooser runs inside the click. It lands in the
    // all-faces field or on the selected face, depending on the mode.
    void Choose(const QString &path)
    {
        chosen.push_back(path);
        Ctrl<QPushButton>(3)->click();
    }
    bool OkEnabled() { return Ctrl<QPushButton>(1)->isEnabled(); }
    // A dialog's result starts as Rejected, so this stays false until an accept() has gone
    // through.
    bool Accepted() { return dialog->result() == QDialog::Accepted; }

    CPrivateFontconfig fontconfig;
    CEudcLinks links;
    std::string folder;
    std::deque<QString> chosen;
    CEudcLinkDlg::FileChooser previousChooser;
    std::unique_ptr<CEudcLinkDlg> dialog;
    ScriptedBoxes boxes;
};

TEST_F(EudcLinkDlgTest, StartsInTheAllFacesModeWithEveryHorizontalFaceUnlinked)
{
    Open();
    EXPECT_TRUE(Ctrl<QRadioButton>(1177)->isChecked());
    EXPECT_EQ(Ctrl<QLineEdit>(1180)->text(), kNone);
    EXPECT_FALSE(OkEnabled());
    EXPECT_FALSE(Ctrl<QPushButton>(4)->isEnabled());
    EXPECT_FALSE(Ctrl<QTreeView>(1044)->isEnabled());
    ASSERT_EQ(dialog->m_listFaces.GetItemCount(), 2);  // no vertical-writing face
    EXPECT_EQ(FileOf("IPAGothic"), kNone);
    EXPECT_EQ(FileOf("IPAPGothic"), kNone);

    OneFaceMode();  // nothing selected: nothing to choose for
    EXPECT_FALSE(Ctrl<QPushButton>(3)->isEnabled());
    Select("IPAGothic");
    EXPECT_TRUE(Ctrl<QPushButton>(3)->isEnabled());
    EXPECT_FALSE(OkEnabled());
}

TEST_F(EudcLinkDlgTest, OnlyOneFaceHoldsAFileThatDoesNotExistYet)
{
    Open();
    OneFaceMode();
    Select("IPAGothic");
    Choose(QPath("new a.tte"));
    EXPECT_EQ(FileOf("IPAGothic"), QPath("new a.tte"));
    EXPECT_TRUE(OkEnabled());

    // Another face given a file that exists leaves the pending file where it is.
    Select("IPAPGothic");
    Choose(QPath("existing.tte"));
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_EQ(FileOf("IPAGothic"), QPath("new a.tte"));

    // A second new file takes the pending place, with a word about the first.
    Choose(QPath("new b.tte"));
    ASSERT_EQ(boxes.Texts(), (std::vector<QString>{
                                 QString::fromUtf8("すでに指定されている フォント：IPAGothic\nリンクファイル：%1はリンクが解除されます。")
                                     .arg(QPath("new a.tte"))}));
    EXPECT_EQ(FileOf("IPAGothic"), kNone);
    EXPECT_EQ(FileOf("IPAPGothic"), QPath("new b.tte"));

    dialog->accept();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(dialog->m_nMode, 1);
    EXPECT_EQ(dialog->m_strSelFace, QStringLiteral("IPAPGothic"));
    EXPECT_EQ(dialog->m_strSelFile, QPath("new b.tte"));
    EXPECT_TRUE(dialog->m_strAllFontsFile.isEmpty());
    // The result has an entry for both listed faces, not just the chosen one; an empty path means
    // the face has no link.
    ASSERT_EQ(dialog->m_aLinks.size(), 2u);
    for (const CEudcLink &link : dialog->m_aLinks)
        EXPECT_EQ(link.m_strPath, link.m_strFace == "IPAPGothic" ? Path("new b.tte") : "") << link.m_strFace;
}

TEST_F(EudcLinkDlgTest, AFaceWhoseNewFileGaveWayToAnExistingOneIsNoLongerPending)
{
    Open();
    OneFaceMode();
    Select("IPAGothic");
    Choose(QPath("new a.tte"));
    // Same face, now with a file that exists: its claim to the pending place ends here. The new
    // name given to IPAPGothic below therefore displaces nothing and no box appears.
    Choose(QPath("existing.tte"));
    Select("IPAPGothic");
    Choose(QPath("new b.tte"));
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_EQ(FileOf("IPAGothic"), QPath("existing.tte"));
}

TEST_F(EudcLinkDlgTest, OkForOneFaceDropsTheNewFileOfAnother)
{
    Open();
    OneFaceMode();
    Select("IPAGothic");
    Choose(QPath("new a.tte"));
    Select("IPAPGothic");
    Choose(QPath("existing.tte"));
    dialog->accept();  // only the chosen face's new file would be made
    ASSERT_TRUE(Accepted());
    // The box comes from accept(): choosing existing.tte for the other face left the pending name
    // alone. The face that lost its file is still in the result, with an empty path.
    EXPECT_EQ(boxes.asked.size(), 1u);
    for (const CEudcLink &link : dialog->m_aLinks)
        EXPECT_EQ(link.m_strPath, link.m_strFace == "IPAPGothic" ? Path("existing.tte") : "") << link.m_strFace;
}

TEST_F(EudcLinkDlgTest, TheDefaultGaijiFileIsAcceptedOnlyWhenItExists)
{
    // The name comes from the store's own folders, which lie in the private root, so no file is
    // there until the test copies one in.
    const std::string defaultFile = links.GetFolders().GetDefaultEudcFile().string();
    Open();
    Choose(QString::fromStdString(defaultFile));
    ASSERT_EQ(boxes.Texts(), (std::vector<QString>{QString::fromUtf8(
                                 "Windows標準の外字ファイルが存在しないため、このファイル名は設定できません。")}));
    EXPECT_EQ(Ctrl<QLineEdit>(1180)->text(), kNone);
    EXPECT_FALSE(OkEnabled());

    // copy_file does not make folders, so the fonts folder is created first. The same choice is
    // then accepted and the box count stays at 1.
    std::filesystem::create_directories(links.GetFolders().m_fontsFolder);
    std::filesystem::copy_file(Path("existing.tte"), defaultFile);
    Choose(QString::fromStdString(defaultFile));
    EXPECT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(Ctrl<QLineEdit>(1180)->text(), QString::fromStdString(defaultFile));
    dialog->accept();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(dialog->m_strAllFontsFile, QString::fromStdString(defaultFile));
}

TEST_F(EudcLinkDlgTest, FilesThatAreNoTrueTypeFontAreRefusedChosenOrTyped)
{
    // The length is given because the header contains zero bytes; without it the string would end
    // after the four letters. These are the tag and version that open a TrueType collection.
    std::ofstream(Path("collection.ttc"), std::ios::binary) << std::string("ttcf\0\1\0\0", 8);
    std::ofstream(Path("notes.txt")) << "not a font\n";
    Open();
    for (const char *name : {"collection.ttc", "notes.txt"}) {
        boxes.asked.clear();
        Choose(QPath(name));
        EXPECT_EQ(boxes.Texts(), std::vector<QString>{kInvalid}) << name;
        EXPECT_EQ(Ctrl<QLineEdit>(1180)->text(), kNone) << name;
    }

    // Names OK must refuse when typed: two files that exist but are no single font, a relative
    // path, the text for no link, blanks, and the default file before it exists, which has its own
    // message.
    struct Typed {
        QString text;
        QString refusal;
    } typed[] = {
        {QPath("collection.ttc"), kInvalid},
        {QPath("notes.txt"), kInvalid},
        {QStringLiteral("gaiji/relative.tte"), kInvalid},
        {kNone, kInvalid},
        {QStringLiteral("  "), kInvalid},
        {QString::fromStdString(links.GetFolders().GetDefaultEudcFile().string()),
         QString::fromUtf8("Windows標準の外字ファイルが存在しないため、このファイル名は設定できません。")},
    };
    for (const Typed &t : typed) {
        boxes.asked.clear();
        // Typing bypasses the chooser, so the check has to happen in accept(). It must show
        // exactly one box and leave the dialog open for another try.
        Ctrl<QLineEdit>(1180)->setText(t.text);
        dialog->accept();
        EXPECT_FALSE(Accepted()) << t.text.toStdString();
        EXPECT_TRUE(dialog->isVisible()) << t.text.toStdString();
        EXPECT_EQ(boxes.Texts(), std::vector<QString>{t.refusal}) << t.text.toStdString();
    }
    // A typed absolute name of a new file is what OK takes.
    Ctrl<QLineEdit>(1180)->setText(QPath("typed.tte"));
    dialog->accept();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(dialog->m_strAllFontsFile, QPath("typed.tte"));
}

TEST_F(EudcLinkDlgTest, UnlinkingAFaceAndTheAllFacesFile)
{
    // Made under the face's Japanese name, the link shows under the listed English one.
    ASSERT_TRUE(links.WriteEudcLinks({{"IPAゴシック", Path("existing.tte")}, {EUDC_ALL_FACES, Path("existing.tte")}}));
    Open();
    EXPECT_EQ(FileOf("IPAGothic"), QPath("existing.tte"));
    EXPECT_EQ(Ctrl<QLineEdit>(1180)->text(), QPath("existing.tte"));
    EXPECT_TRUE(OkEnabled());

    // With no default gaiji file, the all-faces link simply goes.
    Ctrl<QPushButton>(4)->click();
    EXPECT_EQ(Ctrl<QLineEdit>(1180)->text(), kNone);
    EXPECT_FALSE(OkEnabled());
    EXPECT_TRUE(boxes.asked.empty());

    // With one, the user is asked whether to go back to it.
    const std::string defaultFile = links.GetFolders().GetDefaultEudcFile().string();
    std::filesystem::create_directories(links.GetFolders().m_fontsFolder);
    std::filesystem::copy_file(Path("existing.tte"), defaultFile);
    // The field was emptied by the unlinking above, so it needs a file again before the question
    // can come up.
    Choose(QPath("existing.tte"));
    // No keeps the linked file as it is; Yes, below, puts the default file in its place instead of
    // emptying the field.
    boxes.answer = IDNO;
    Ctrl<QPushButton>(4)->click();
    EXPECT_EQ(Ctrl<QLineEdit>(1180)->text(), QPath("existing.tte"));
    boxes.answer = IDYES;
    Ctrl<QPushButton>(4)->click();
    EXPECT_EQ(Ctrl<QLineEdit>(1180)->text(), QString::fromStdString(defaultFile));
    EXPECT_EQ(boxes.asked.size(), 2u);

    OneFaceMode();
    Select("IPAGothic");
    // IPAGothic already has its link from the store, so OK is available without choosing a file.
    EXPECT_TRUE(OkEnabled());
    Ctrl<QPushButton>(4)->click();
    EXPECT_EQ(FileOf("IPAGothic"), kNone);
    EXPECT_FALSE(OkEnabled());
    EXPECT_FALSE(Ctrl<QPushButton>(4)->isEnabled());

    // OK for the other face: the unlinking is written under the name the link has.
    Select("IPAPGothic");
    Choose(QPath("existing.tte"));
    dialog->accept();
    ASSERT_TRUE(Accepted());
    // Collected into a map so that the order of the entries does not matter.
    std::map<std::string, std::string> written;
    for (const CEudcLink &link : dialog->m_aLinks)
        written[link.m_strFace] = link.m_strPath;
    // The empty path under the Japanese name is the removal of the link as it was stored. An entry
    // under the listed English name would fail this comparison, and so would one for a face that
    // did not change.
    EXPECT_EQ(written, (std::map<std::string, std::string>{{"IPAゴシック", ""}, {"IPAPGothic", Path("existing.tte")}}));
}

} // namespace
