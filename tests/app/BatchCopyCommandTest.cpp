// The batch copy command in the running program, its dialog answered as a user would: a
// run into a new file that opens in Kalmio afterwards, a run cancelled from the progress
// dialog (no file left, the program given back), and a process started for one copy that
// ends after its dialog.
#include "app/CommandIds.h"
#include "app/CommandRouter.h"
#include "app/KalmioApp.h"
#include "app/MainFrame.h"
#include "app/batch/BatchCopyDlg.h"
#include "app/batch/CopyProgressDlg.h"
#include "document/KalmioDoc.h"
#include "support/TempFolder.h"

#include "FontWindowTest.h"
#include "ScriptedBoxes.h"

#include <QApplication>
#include <QDropEvent>
#include <QCheckBox>
#include <QLineEdit>
#include <QMimeData>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace cmd;

namespace {

const QString kKonatu = QStringLiteral("/usr/share/fonts/truetype/konatu/Konatu.ttf");

template <class T> T *Ctrl(QWidget *dialog, int id)
{
    return qobject_cast<T *>(CKalmioDialog::FindControl(dialog, id));
}

CCopyProgressDlg *ProgressDialog()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *progress = qobject_cast<CCopyProgressDlg *>(window); progress && progress->isVisible())
            return progress;
    return nullptr;
}

// Calls step as soon as the copy's progress dialog shows (the driver works off events
// between characters); gives up after many turns of the event loop.
void WhenCopying(std::function<void(CCopyProgressDlg &)> step, int turns = 2000)
{
    QTimer::singleShot(0, [step = std::move(step), turns]() mutable {
        if (CCopyProgressDlg *progress = ProgressDialog())
            step(*progress);
        else if (turns > 0)
            WhenCopying(std::move(step), turns - 1);
    });
}

class BatchCopyCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.InitInstance({}));
        frame = app.MainFrame();
        frame->show();
    }
    void TearDown() override
    {
        frame->hide();
        app.ExitInstance();
    }

    // The next batch copy dialog: Unicode codes first..last of source into dest, to the
    // same codes, a new font from the template; or cancelled when source is empty.
    void AnswerDialog(const QString &source, const QString &dest, const char *first = "41",
                      const char *last = "5A")
    {
        QTimer::singleShot(0, [this, source, dest, first, last] {
            auto *dialog = qobject_cast<CBatchCopyDlg *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialogShown = true;
            if (source.isEmpty())
                return dialog->reject();
            Ctrl<QLineEdit>(dialog, 2000)->setText(source);
            Ctrl<QLineEdit>(dialog, 1002)->setText(dest);
            if (Ctrl<QCheckBox>(dialog, 1012)->isChecked())
                Ctrl<QCheckBox>(dialog, 1012)->click();
            Ctrl<QLineEdit>(dialog, 1008)->setText(QString::fromLatin1(first));
            Ctrl<QLineEdit>(dialog, 1009)->setText(QString::fromLatin1(last));
            Ctrl<QRadioButton>(dialog, 1007)->click();
            dialog->accept();
        });
    }
    // A request made while the copy runs, answered "stop": nothing is written, and the
    // program ends once the copy has cleaned up.
    void StopAndQuit(std::function<void(CMainFrame &)> ask, int stopRequest)
    {
        boxes.answer = IDYES;  // "一括コピーを中止しますか？"
        AnswerDialog(kKonatu, Dest("all.ttf"), "0", "FFFF");
        WhenCopying([&](CCopyProgressDlg &) { ask(*frame); });
        frame->SendCommand(ID_BATCH_COPY);
        EXPECT_EQ(frame->m_nCopyStopRequest, stopRequest);
        EXPECT_FALSE(std::filesystem::exists(Dest("all.ttf").toStdString()));
        EXPECT_TRUE(frame->isVisible());  // the exit comes queued
        for (int i = 0; i < 10 && frame->isVisible(); ++i)
            QCoreApplication::processEvents();
        EXPECT_FALSE(frame->isVisible());
    }
    QString Dest(const char *name) const { return QString::fromStdString(folder.File(name)); }

    ScriptedBoxes boxes;
    CKalmioApp app;
    CMainFrame *frame = nullptr;
    CTempFolder folder;
    bool dialogShown = false;
};

} // namespace

TEST_F(BatchCopyCommand, ARunIntoANewFileReportsAndTheFontOpens)
{
    AnswerDialog(kKonatu, Dest("latin"));  // no '.': ".ttf" is appended
    frame->SendCommand(ID_BATCH_COPY);
    ASSERT_TRUE(dialogShown);
    ASSERT_FALSE(boxes.asked.empty());
    EXPECT_TRUE(boxes.asked.back().first.startsWith(QString::fromUtf8("一括コピーが終わりました。\nコピーした文字: 26")))
        << boxes.asked.back().first.toStdString();
    EXPECT_EQ(ProgressDialog(), nullptr);
    EXPECT_FALSE(frame->m_bBatchCopying);
    // The dialog's choices are there for the next run of this process.
    EXPECT_FALSE(frame->m_bCopyAllCodes);
    EXPECT_EQ(frame->m_nCopyCodeKind, 3);

    const QString written = Dest("latin.ttf");
    ASSERT_TRUE(std::filesystem::exists(written.toStdString()));
    app.OpenFontFile(written);
    QApplication::processEvents();
    ASSERT_NE(app.FontDocument(), nullptr);
    EXPECT_TRUE(app.FontDocument()->m_bSavable);
}

TEST_F(BatchCopyCommand, CancelInTheProgressDialogLeavesNoFileAndGivesTheProgramBack)
{
    bool gateShut = false, exitOpen = false, toolbarHidden = false;
    int cancels = 0;
    AnswerDialog(kKonatu, Dest("all.ttf"), "0", "FFFF");
    WhenCopying([&](CCopyProgressDlg &progress) {
        gateShut = !frame->Router()->Update(ID_APP_ABOUT).m_bEnabled && !frame->Router()->Update(ID_FILE_OPEN).m_bEnabled;
        exitOpen = frame->Router()->Update(ID_APP_EXIT).m_bEnabled;
        toolbarHidden = !frame->m_wndToolBar->isVisible();
        Ctrl<QPushButton>(&progress, 2)->click();
        ++cancels;
    });
    frame->SendCommand(ID_BATCH_COPY);
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(gateShut);
    EXPECT_TRUE(exitOpen);
    EXPECT_TRUE(toolbarHidden);

    EXPECT_FALSE(std::filesystem::exists(Dest("all.ttf").toStdString()));
    ASSERT_FALSE(boxes.asked.empty());
    EXPECT_TRUE(boxes.asked.back().first.startsWith(QString::fromUtf8("一括コピーを中止しました。")))
        << boxes.asked.back().first.toStdString();
    EXPECT_EQ(ProgressDialog(), nullptr);
    EXPECT_TRUE(frame->m_wndToolBar->isVisible());
    EXPECT_TRUE(frame->Router()->Update(ID_APP_ABOUT).m_bEnabled);
    EXPECT_GT(frame->menuBar()->actions().size(), 1);
    EXPECT_EQ(frame->m_nCopyStopRequest, 1);
    EXPECT_TRUE(frame->isVisible());  // a cancel is not a quit
}

TEST_F(BatchCopyCommand, ClosingTheWindowDuringTheCopyStopsItAndQuitsAfterwards)
{
    StopAndQuit([](CMainFrame &f) { EXPECT_FALSE(f.close()); }, 2);
}

TEST_F(BatchCopyCommand, TheSessionEndingDuringTheCopyStopsItAndQuitsWithoutLoggingOff)
{
    // Refused while the copy cleans up; the program then quits, and nothing logs the user off.
    StopAndQuit([](CMainFrame &f) { EXPECT_FALSE(f.OnQueryEndSession()); }, 3);
}

TEST_F(BatchCopyCommand, AProcessStartedForOneCopyEndsAfterItsDialog)
{
    frame->m_bFileCopyInstance = true;
    AnswerDialog({}, {});
    frame->SendCommand(ID_BATCH_COPY);
    EXPECT_TRUE(dialogShown);
    for (int i = 0; i < 10 && frame->isVisible(); ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(frame->isVisible());
}

TEST_F(BatchCopyCommand, AFontDroppedDuringACopyIsNotOpened)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QtTestEnvironment::OwnCopyOf(kKonatu))});
    // Whether the frame takes the drag, and what it does with the drop.
    auto drag = [&] {
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        enter.setAccepted(false);
        QApplication::sendEvent(frame, &enter);
        return enter.isAccepted();
    };
    auto drop = [&] {
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frame, &event);
        QApplication::processEvents();
    };
    frame->SetBatchCopying(true);
    EXPECT_FALSE(drag());
    drop();
    EXPECT_EQ(app.FontDocument(), nullptr);
    frame->SetBatchCopying(false);
    EXPECT_TRUE(drag());
    drop();
    EXPECT_NE(app.FontDocument(), nullptr);
}

namespace {

class BatchCopyOverAFontWindow : public FontWindowTest {
protected:
    QString FontPath() const override { return QStringLiteral("/usr/share/fonts/truetype/konatu/Konatu.ttf"); }
};

}  // namespace

TEST_F(BatchCopyOverAFontWindow, TheGateShutsTheCommandsOfAWindowThatIsOpenToo)
{
    ASSERT_TRUE(Enabled(cmd::ID_CHAR_INFO));
    app.MainFrame()->SetBatchCopying(true);
    EXPECT_FALSE(Enabled(cmd::ID_CHAR_INFO));
    EXPECT_FALSE(Enabled(cmd::ID_EDIT_SELECT_ALL));
    EXPECT_TRUE(Enabled(ID_APP_EXIT));
    app.MainFrame()->SetBatchCopying(false);
    EXPECT_TRUE(Enabled(cmd::ID_CHAR_INFO));
}
