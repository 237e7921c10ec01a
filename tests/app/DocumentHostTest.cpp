/*
 * Runs a started application object end to end: opening fonts, answering message boxes, choosing
 * from a collection and loading wallpaper. The fixture calls InitInstance before the test body and
 * ExitInstance after it, and its scripted boxes answer whatever the program asks in between. A
 * font goes in through OpenFontFile, after which the tests reach the document from the application
 * and the character window from the main frame, and compare the two with each other and with
 * painted pixels. Window work is partly queued, so events are pumped between an action and the
 * checks that depend on it.
 */
#include "app/CollectionFontDlg.h"
#include "app/KalmioApp.h"
#include "app/MainFrame.h"
#include "app/MessageBox.h"
#include "app/RecentFileList.h"
#include "app/ShellDocumentHost.h"
#include "document/KalmioDoc.h"
#include "views/ChildFrame.h"
#include "views/GridView.h"
#include "views/KalmioView.h"

#include "ScriptedBoxes.h"

#include <QApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTimer>

#include "QtTestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// The members are built before SetUp runs, so boxes shown during InitInstance are already
// answered. A test that counts its own boxes makes a further ScriptedBoxes, which takes over from
// this one and starts with an empty list.
class StartedApp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.InitInstance({}));
    }
    // googletest calls this even when a fatal assertion ended the test body early, so the
    // application is shut down on that path too.
    void TearDown() override
    {
        app.MainFrame()->hide();
        app.ExitInstance();
    }
    CKalmioApp app;
    ScriptedBoxes unexpected;  // every box the program shows, answered with OK
};

} // namespace

TEST_F(StartedApp, AFontOpensAsTheDocumentAndNamesTheWindow)
{
    // The path returned here, not the installed one, is what the title and the recent file list
    // are expected to hold further down.
    const QString path = QtTestEnvironment::OwnCopyOf(QStringLiteral("/usr/share/fonts/truetype/misaki/misaki_gothic.ttf"));
    app.OpenFontFile(path);
    ASSERT_NE(app.FontDocument(), nullptr) << (unexpected.asked.empty() ? "" : unexpected.asked[0].first.toStdString());
    EXPECT_EQ(app.MainFrame()->m_pFontDoc, app.FontDocument());
    // A maximised character window adds its caption to the title, as MDI windows do.
    EXPECT_TRUE(app.MainFrame()->windowTitle().startsWith(QString::fromUtf8("Kalmio - 美咲ゴシック [%1]").arg(path)))
        << app.MainFrame()->windowTitle().toStdString();
    const QList<QMdiSubWindow *> windows = app.MainFrame()->MdiArea()->subWindowList();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(windows[0]->windowTitle().contains(QStringLiteral("Unicode="))) << windows[0]->windowTitle().toStdString();

    // Closing the last character window closes the document.
    windows[0]->close();
    // The document goes in queued events after the window has closed. Up to five rounds are
    // allowed, and the loop stops as soon as FontDocument is null.
    for (int i = 0; i < 5 && app.FontDocument(); ++i)
        QCoreApplication::processEvents();
    // processEvents leaves deleteLater requests alone when called outside an event loop, so they
    // are delivered by hand; the call after it handles whatever the deletions queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(app.FontDocument(), nullptr);
    EXPECT_EQ(app.MainFrame()->windowTitle(), QStringLiteral("Kalmio"));
    // value(0) gives an empty string for an empty list, so a path that was not recorded fails the
    // comparison instead of indexing out of range.
    EXPECT_EQ(app.RecentFiles()->Paths().value(0), path);
}

TEST_F(StartedApp, AFileThatCannotBeOpenedLeavesNoDocument)
{
    ScriptedBoxes boxes;
    app.OpenFontFile(QStringLiteral("/nonexistent/a.ttf"));
    EXPECT_EQ(app.FontDocument(), nullptr);
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_TRUE(boxes.asked[0].first.startsWith(QString::fromUtf8("ファイル"))) << boxes.asked[0].first.toStdString();
    EXPECT_TRUE(boxes.asked[0].first.contains(QString::fromUtf8("のオープンに失敗しました。")));
    // The mask keeps the icon bits and drops the button bits in the low four, so the check holds
    // whichever buttons the box has.
    EXPECT_EQ(boxes.asked[0].second & 0xF0, MB_ICONSTOP);
    EXPECT_EQ(app.MainFrame()->windowTitle(), QStringLiteral("Kalmio"));
}

TEST_F(StartedApp, TheHostAnswersWithTheButtonChosen)
{
    IDocumentHost &host = *app.DocumentHost();
    ScriptedBoxes boxes;
    // One row pairs the buttons asked for with the button id the script presses, the answer the
    // host must translate it to, and the button bits the box must have been shown with.
    struct Case { MessageButtons buttons; int answer; MessageAnswer expected; unsigned type; };
    const Case cases[] = {
        {MessageButtons::YesNoCancel, IDNO, MessageAnswer::No, MB_YESNOCANCEL},
        {MessageButtons::YesNo, IDYES, MessageAnswer::Yes, MB_YESNO},
        {MessageButtons::OkCancel, IDCANCEL, MessageAnswer::Cancel, MB_OKCANCEL},
        {MessageButtons::Ok, IDOK, MessageAnswer::Ok, MB_OK},
    };
    for (const Case &c : cases)
    {
        boxes.answer = c.answer;
        EXPECT_EQ(host.ShowMessage("x", MessageIcon::Question, c.buttons), c.expected);
        // The icon is the same in all rows, so the expected type is the row's buttons with the
        // question icon added: with the Windows values, yes/no/cancel is 3 | 0x20 = 0x23.
        EXPECT_EQ(boxes.asked.back().second, c.type | MB_ICONQUESTION);
    }

    {
        // Wait cursors nest by depth: two live objects give 2, and leaving the block destroys
        // inner, then outer, bringing it back to 0.
        CWaitCursor outer(host);
        CWaitCursor inner(host);
        EXPECT_EQ(app.DocumentHost()->WaitCursorDepth(), 2);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(app.DocumentHost()->WaitCursorDepth(), 0);
    // overrideCursor is null just when Qt's cursor stack is empty, so a cursor pushed for either
    // object and not popped would show here.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    host.ShowStatusProgress(PROGRESS_START, 0, std::string("読み込み中..."));
    host.ShowStatusProgress(PROGRESS_POSITION, 250);
    host.ShowStatusProgress(PROGRESS_END);
    EXPECT_TRUE(host.PumpWaitingMessages());
    // The stored option counts during an automation call alone. With the flag set the host returns
    // 2; with it cleared the host returns the default option although m_varOpenOption still holds
    // 2.
    app.m_bAutomationCall = true;
    app.m_varOpenOption = 2;
    EXPECT_EQ(host.GetOpenOption(), CollectionOpenOption(2));
    app.m_bAutomationCall = false;
    EXPECT_EQ(host.GetOpenOption(), CollectionOpenOption());
}

namespace {

// Returns null both when no window is active and when the active one holds another kind of widget,
// so callers assert the result before using it.
CChildFrame *ActiveFrame(CKalmioApp &app)
{
    QMdiSubWindow *child = app.MainFrame()->MdiArea()->activeSubWindow();
    return child ? dynamic_cast<CChildFrame *>(child->widget()) : nullptr;
}

} // namespace

TEST_F(StartedApp, AnOpenedFontShowsItsFirstCharacterInAWindow)
{
    app.MainFrame()->show();
    app.OpenFontFile(QtTestEnvironment::OwnCopyOf(QStringLiteral("/usr/share/fonts/truetype/konatu/Konatu.ttf")));
    ASSERT_NE(app.FontDocument(), nullptr) << (unexpected.asked.empty() ? "" : unexpected.asked[0].first.toStdString());
    QApplication::processEvents();
    CChildFrame *frame = ActiveFrame(app);
    ASSERT_NE(frame, nullptr);
    CKalmioDoc &doc = *app.FontDocument();
    const CGlyphEditState &record = doc.m_aEditRecord[size_t(doc.m_nCurRecord)];
    ASSERT_NE(record.m_charData.m_wGlyphIndex, 0);
    ASSERT_FALSE(record.m_charData.m_aPoints.empty());
    // Addresses are compared: the view must work on the document's own record, because a copy with
    // equal contents would not carry edits back.
    EXPECT_EQ(frame->EditView()->Record(), &record);
    EXPECT_EQ(app.MainFrame()->FindFontEditView(), frame->EditView());

    // The point table opens beside the outline and lists the character's points.
    ASSERT_TRUE(app.MainFrame()->SendCommand(32850));
    EXPECT_TRUE(frame->m_bPointTableShown);
    EXPECT_EQ(frame->PointTable()->Table().PointCount(), int(record.m_charData.m_aPoints.size()));
    EXPECT_TRUE(app.MainFrame()->MdiArea()->activeSubWindow()->windowTitle().contains(QStringLiteral("(Unicode=")));

    // Its outline is painted: the first point's mark is where the mapping puts it.
    QImage image(frame->EditView()->viewport()->size(), QImage::Format_RGB32);
    frame->EditView()->PaintFrame(image, image.rect());
    const COutlinePoint &p = record.m_charData.m_aPoints[0];
    // The sampled pixel lies three left of and three above the mapped point, so a point mapped to
    // (120, 80) is read at (117, 77). It is red for an on-curve point and blue for an off-curve
    // one.
    const QPoint mark = frame->EditView()->Mapping().FontToDevice(p.x, p.y) - QPoint(3, 3);
    ASSERT_TRUE(image.rect().contains(mark));
    EXPECT_EQ(image.pixel(mark), p.IsOnCurve() ? 0xFFFF0000u : 0xFF0000FFu);
}

TEST_F(StartedApp, WallpaperAndTemplateFaceShowUnderTheOutline)
{
    app.MainFrame()->show();
    app.OpenFontFile(QtTestEnvironment::OwnCopyOf(QStringLiteral("/usr/share/fonts/truetype/konatu/Konatu.ttf")));
    ASSERT_NE(app.FontDocument(), nullptr);
    QApplication::processEvents();
    CChildFrame *frame = ActiveFrame(app);
    ASSERT_NE(frame, nullptr);
    CKalmioDoc &doc = *app.FontDocument();
    CGlyphEditState &record = doc.m_aEditRecord[size_t(doc.m_nCurRecord)];
    CCmdUI ui;
    ui.m_nID = 32929;
    ASSERT_TRUE(frame->UpdateCommand(ui));
    EXPECT_FALSE(ui.m_bEnabled);     // no wallpaper yet

    // A 200 x 100 picture with the width fitted: the advance takes its proportions.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wall.bmp"));
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(0xFF00FF00);
    ASSERT_TRUE(picture.save(path, "BMP"));
    // Starting state for the checks below: the width is free to change, the modified flag is clear
    // so that loading must be what sets it, and the vertical centre is not tied to the width.
    record.m_charData.m_bLockWidth = false;
    doc.SetModifiedFlag(false);
    doc.m_bVertCenterIsHalfWidth = false;
    const int16_t centre = record.m_charData.m_nVertCenter;
    ASSERT_TRUE(frame->LoadWallpaper(path, true));
    // The picture is twice as wide as high, so an ascent and descent adding up to 1000 units give
    // an advance of 1000 * 200 / 100 = 2000.
    const int width = (doc.m_nAscent + doc.m_nDescent) * 200 / 100;
    EXPECT_EQ(record.m_charData.m_nAdvanceWidth, width);
    EXPECT_EQ(doc.GetAdvanceWidth(record.m_charData.m_wGlyphIndex), width);
    EXPECT_TRUE(record.m_charData.m_bChanged);
    EXPECT_TRUE(doc.IsModified()) << "the new width must be saved";
    EXPECT_EQ(record.m_charData.m_nVertCenter, centre) << "the centre follows the width only when set to";
    // The second load gives the same width, but now the centre has to move to its half: 1000 for a
    // width of 2000.
    doc.m_bVertCenterIsHalfWidth = true;
    ASSERT_TRUE(frame->LoadWallpaper(path, true));
    EXPECT_EQ(record.m_charData.m_nVertCenter, width / 2);
    ASSERT_TRUE(frame->UpdateCommand(ui));
    EXPECT_TRUE(ui.m_bEnabled);
    EXPECT_TRUE(ui.m_bChecked);

    frame->SetTemplateFace(QStringLiteral("IPAGothic"));
    EXPECT_TRUE(doc.m_bTemplateFont);
    // With the wallpaper hidden, its pure green must be absent from the image. Points are hidden
    // as well, so their marks do not cover the template face.
    frame->EditView()->State().m_bShowWallpaper = false;
    frame->EditView()->State().m_bShowPoints = false;
    QImage image(frame->EditView()->viewport()->size(), QImage::Format_RGB32);
    frame->EditView()->PaintFrame(image, image.rect());
    int cyan = 0, green = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Whole pixel values are compared, so blended edge pixels do not count. The cyan total
            // therefore gets a lower bound instead of an exact number.
            cyan += image.pixel(x, y) == 0xFF00FFFFu;
            green += image.pixel(x, y) == 0xFF00FF00u;
        }
    EXPECT_GT(cyan, 100);
    EXPECT_EQ(green, 0);
}

TEST_F(StartedApp, TheCollectionDialogHandsBackTheRowChosenNotAName)
{
    // Two members with one full name (or two without one, both "????"): the second must
    // still be the one that opens.
    IDocumentHost &host = *app.DocumentHost();
    // Both names passed in are empty, so just the row can tell the members apart. Row 1 comes
    // first, since a lookup by name would find row 0.
    for (int row : {1, 0}) {
        // Queued beforehand because ChooseCollectionMember blocks in the dialog; the timer fires
        // inside the dialog's own event loop.
        QTimer::singleShot(0, [row] {
            auto *dlg = qobject_cast<CCollectionFontDlg *>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->windowTitle(), QString::fromUtf8("ﾌｫﾝﾄの指定"));
            dlg->findChild<QListWidget *>()->setCurrentRow(row);
            dlg->accept();
        });
        EXPECT_EQ(host.ChooseCollectionMember({"", ""}), row);
    }
    // Closing the dialog without accepting it must give no value, which is distinct from row 0.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_EQ(host.ChooseCollectionMember({"A"}), std::nullopt);
}
