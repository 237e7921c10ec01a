// The document framework: path and title, views, the save question and the save road.
#include "document/Document.h"
#include "support/FaultyFileLayer.h"
#include "support/RecordingHost.h"
#include "support/TempFolder.h"
#include "platform/ProgramFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A document whose content is one text.
class CTextDocument : public CDocument {
public:
    using CDocument::CDocument;
    std::string text;

protected:
    // One method serves both directions. On loading, the string is resized first, because
    // ReadExact writes straight into its buffer.
    void Serialize(CArchive &archive) override
    {
        CByteFile &file = archive.GetFile();
        if (archive.IsStoring()) {
            file.Write(text.data(), text.size());
            return;
        }
        text.resize(file.GetLength());
        file.ReadExact(text.data(), text.size());
    }
};

class CCountingView : public CDocumentView {
public:
    int updates = 0;
    void OnUpdate(CDocumentView *) override { ++updates; }
};

// Follows links, so a link gives the mode of its target. The mask drops the file-type bits, and
// the zeroed struct makes a failed stat give 0.
mode_t ModeOf(const std::string &path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

TEST(Document, SaveAsWritesTheFileAndTakesItsPath)
{
    CTempFolder folder;
    CRecordingHost host;
    CTextDocument doc(host);
    doc.text = "new content";
    doc.SetModifiedFlag();
    // The document has no path yet, so DoFileSave asks the host for one and gets this queued
    // answer.
    host.saveAsPaths.push_back(folder.File("a.ttf"));

    ASSERT_TRUE(doc.DoFileSave());
    EXPECT_EQ(ReadBytes(folder.File("a.ttf")), "new content");
    EXPECT_EQ(doc.GetPathName(), folder.File("a.ttf"));
    EXPECT_EQ(doc.GetTitle(), "a.ttf");
    EXPECT_FALSE(doc.IsModified());
    // The folder holds the one file, which shows that no temporary file stays behind.
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"a.ttf"});
    EXPECT_EQ(host.events.front(), "save as 無題");
}

TEST(Document, CancelledSaveAsWritesNothing)
{
    CTempFolder folder;
    CRecordingHost host;
    CTextDocument doc(host);
    doc.SetModifiedFlag();
    // No path is queued, so the host's answer counts as a cancel: the save returns false without a
    // message and the document stays modified.
    EXPECT_FALSE(doc.DoFileSave());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(host.messages.empty());
}

TEST(Document, SavingOverAFileKeepsItsPermissionsAndItsLink)
{
    CTempFolder folder;
    std::string target = folder.File("font.ttf");
    WriteBytes(target, "old");
    ::chmod(target.c_str(), 0640);
    std::filesystem::create_symlink(target, folder.File("link.ttf"));

    CRecordingHost host;
    CTextDocument doc(host);
    doc.text = "replaced through the link";
    // Renaming a finished temporary file onto the link's own path would replace the link with a
    // plain file. The save has to work on the target and carry its mode 0640 over to the new
    // content.
    ASSERT_TRUE(doc.DoSave(folder.File("link.ttf")));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.File("link.ttf")));
    EXPECT_EQ(ReadBytes(target), "replaced through the link");
    EXPECT_EQ(ModeOf(target), 0640u);
    EXPECT_EQ(FolderEntries(folder.Path()), (std::vector<std::string>{"font.ttf", "link.ttf"}));
}

class DocumentSaveFault : public ::testing::TestWithParam<SaveFault> {};

// Each fault breaks the save at another step, and the outcome must be the same: old bytes and mode
// kept, no stray file, document still modified and exactly one message.
TEST_P(DocumentSaveFault, LeavesTheOldFileWholeAndTheDocumentModified)
{
    CTempFolder folder;
    std::string target = folder.File("font.ttf");
    WriteBytes(target, "the old font");
    ::chmod(target.c_str(), 0600);

    CRecordingHost host;
    CTextDocument doc(host);
    // The layer goes in before the save and fails at the step named by the parameter; the path is
    // set too, so DoFileSave does not ask for one.
    doc.SetFileLayer(std::make_unique<CFaultyFileLayer>(GetParam()));
    doc.SetPathName(target);
    doc.text = "a new font that does not fit";
    doc.SetModifiedFlag();

    EXPECT_FALSE(doc.DoFileSave());
    EXPECT_EQ(ReadBytes(target), "the old font");
    EXPECT_EQ(ModeOf(target), 0600u);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"font.ttf"});
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].icon, MessageIcon::Stop);
    EXPECT_NE(host.messages[0].text.find("ファイル" + target + "の書き込みに失敗しました。"), std::string::npos)
        << host.messages[0].text;
}

INSTANTIATE_TEST_SUITE_P(Faults, DocumentSaveFault,
                         ::testing::Values(SaveFault::CannotCreateTemporary, SaveFault::ShortWrite,
                                           SaveFault::NoRoomAtFlush, SaveFault::RenameFails));

TEST(Document, SaveQuestion)
{
    struct Case {
        std::optional<MessageAnswer> answer;    // nullopt: not modified, no question
        bool mayClose;
        bool saved;
    };
    for (const Case &c : {Case{std::nullopt, true, false}, Case{MessageAnswer::Cancel, false, false},
                          Case{MessageAnswer::No, true, false}, Case{MessageAnswer::Yes, true, true}}) {
        CTempFolder folder;
        CRecordingHost host;
        CTextDocument doc(host);
        doc.SetPathName(folder.File("kept.tte"));
        doc.text = "x";
        // An unmodified document may close without a question. For the others one answer is
        // queued; only Yes writes, and only Cancel keeps the document open.
        doc.SetModifiedFlag(c.answer.has_value());
        if (c.answer)
            host.messageAnswers.push_back(*c.answer);

        EXPECT_EQ(doc.SaveModified(), c.mayClose);
        EXPECT_EQ(FileExists(folder.File("kept.tte")), c.saved);
        ASSERT_EQ(host.messages.size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(host.messages[0].text, "kept.tte への変更を保存しますか?");
            EXPECT_EQ(host.messages[0].buttons, MessageButtons::YesNoCancel);
        }
    }
}

TEST(Document, ViewsHearOfChangesMadeByOthers)
{
    CRecordingHost host;
    CTextDocument doc(host);
    CCountingView a, b;
    doc.AddView(&a);
    doc.AddView(&b);
    // Adding a second time has no effect: the last update reaches a once, not twice.
    doc.AddView(&a);
    // The view passed in counts as the source of the change and is skipped; nullptr skips none.
    doc.UpdateAllViews(&a);
    EXPECT_EQ(a.updates, 0);
    EXPECT_EQ(b.updates, 1);
    doc.RemoveView(&b);
    doc.UpdateAllViews(nullptr);
    EXPECT_EQ(a.updates, 1);
    EXPECT_EQ(b.updates, 1);
}

TEST(Document, OpenReadsTheFileAndAMissingFileIsReported)
{
    CTempFolder folder;
    WriteBytes(folder.File("a.txt"), "stored");
    CRecordingHost host;
    CTextDocument doc(host);
    // Set beforehand so the later check shows that opening clears the flag.
    doc.SetModifiedFlag();
    ASSERT_TRUE(doc.OnOpenDocument(folder.File("a.txt")));
    EXPECT_EQ(doc.text, "stored");
    EXPECT_FALSE(doc.IsModified());

    EXPECT_FALSE(doc.OnOpenDocument(folder.File("missing.txt")));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].text.find("のオープンに失敗しました。"), std::string::npos);
}

}  // namespace
