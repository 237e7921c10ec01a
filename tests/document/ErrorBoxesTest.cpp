/*
 * Drives the error box functions and the wait cursor against a recording host that shows nothing:
 * each box lands in its message list, and its answers come from queues the test fills beforehand.
 * One test compares texts, icon and buttons of the recorded boxes; the other checks what the host
 * returns while a queue lasts and after it has run dry.
 */
#include "document/ErrorBoxes.h"

#include "platform/StringTable.h"
#include "support/RecordingHost.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

TEST(ErrorBoxes, StopBoxesWithTheFilledTemplates)
{
    CRecordingHost host;
    CFileException error(FE_FILE_NOT_FOUND, "/fonts/a.ttf", ENOENT);
    ReportFileOpenError(host, error);
    ReportFileWriteError(host, error);
    ReportFileReadError(host, error);
    ReportFileAccessError(host, error);
    ShowErrorBox(host, IDS_OUT_OF_MEMORY);
    ShowSystemError(host, "削除できません: ", ENOSPC);

    const char *expected[] = {
        "ファイル/fonts/a.ttfのオープンに失敗しました。\n原因：ファイルが見つからない",
        "ファイル/fonts/a.ttfの書き込みに失敗しました。\n原因：ファイルが見つからない",
        "ファイル/fonts/a.ttfの読み込みに失敗しました。\n原因：ファイルが見つからない",
        "ファイル/fonts/a.ttfのアクセスに失敗しました。\n原因：ファイルが見つからない",
        "メモリが足りません。",
    };
    ASSERT_EQ(host.messages.size(), 6u);
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(host.messages[i].text, expected[i]);
    // The sixth box is compared apart from the table because the wording of strerror depends on
    // the system and locale.
    EXPECT_EQ(host.messages[5].text, std::string("削除できません: ") + std::strerror(ENOSPC));
    for (const CRecordingHost::Message &m : host.messages) {
        EXPECT_EQ(m.icon, MessageIcon::Stop);
        EXPECT_EQ(m.buttons, MessageButtons::Ok);
    }
}

TEST(RecordingHost, AnswersFromItsScriptAndBalancesTheWaitCursor)
{
    CRecordingHost host;
    // One answer is queued for two questions: the first gets Cancel, the second finds the queue
    // empty and gets Yes. The single member choice runs out likewise, and then the chooser returns
    // nullopt, as if cancelled.
    host.messageAnswers = {MessageAnswer::Cancel};
    host.memberChoices = {1};
    IDocumentHost &h = host;
    {
        CWaitCursor wait(h);
        EXPECT_EQ(host.waitCursorDepth, 1);
        EXPECT_EQ(h.ShowMessage("保存しますか?", MessageIcon::Exclamation, MessageButtons::YesNoCancel),
                  MessageAnswer::Cancel);
        EXPECT_EQ(h.ShowMessage("次", MessageIcon::None, MessageButtons::YesNo), MessageAnswer::Yes);
        EXPECT_EQ(h.ChooseCollectionMember({"A", "B"}), 1);
        EXPECT_EQ(h.ChooseCollectionMember({"A"}), std::nullopt);
    }
    EXPECT_EQ(host.waitCursorDepth, 0);
    h.ShowStatusProgress(PROGRESS_START, 0, "読み込み中...");
    h.ShowStatusProgress(PROGRESS_POSITION, 40);
    h.ShowStatusProgress(PROGRESS_END);
    EXPECT_EQ(host.events.back(), "progress end");
    EXPECT_EQ(host.progressPositions, std::vector<int>{40});

    NewFontSettings settings;
    host.wizardResults = {std::nullopt};
    EXPECT_FALSE(h.RunNewFontWizard(settings));
    EXPECT_TRUE(h.RunNewFontWizard(settings));
    EXPECT_EQ(settings.ascent, 880u);
}

}  // namespace
