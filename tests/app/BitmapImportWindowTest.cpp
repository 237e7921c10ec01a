/*
 * Covers turning a bitmap picture into outline contours, at two levels. One fixture runs the whole
 * program, so it can watch the contours reach the open character and the main menu bar change and
 * change back. The other tests put just the picture's child window into an MDI area with a
 * recording host, which lets them supply their own pump and read painted pixels. In either setting
 * the trace has to finish before the command that ends the import becomes available.
 */
#include "FontWindowTest.h"
#include "app/bitmap/ChildFrameBmp.h"
#include "app/bitmap/FontBitmapView.h"
#include "document/KalmioDoc.h"
#include "views/ChildFrame.h"
#include "views/KalmioView.h"

#include "support/BmpFile.h"
#include "support/RecordingHost.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>

namespace {


std::string WritePicture(const CTempFolder &folder, const std::vector<uint8_t> &bytes)
{
    // The name is fixed, so a test that needs two pictures at once needs two folders.
    const std::string path = folder.File("picture.bmp");
    WriteBytes(path, std::string(bytes.begin(), bytes.end()));
    return path;
}

// The program with Konatu open in a character window.
class BitmapImportInProgram : public FontWindowTest {
protected:
    QString FontPath() const override { return QStringLiteral("/usr/share/fonts/truetype/konatu/Konatu.ttf"); }
    CTempFolder folder;
};

TEST_F(BitmapImportInProgram, AnImportedPictureBecomesSelectedContoursThatUndoRemoves)
{
    CMainFrame *frame = app.MainFrame();
    CGlyphEditState &record = Record();
    // The character already has points of its own, so the checks below count from here.
    const size_t before = record.m_charData.m_aPoints.size();

    ASSERT_EQ(frame->ImportBitmapFile(QString::fromStdString(WritePicture(folder, MonochromeBlock(64, 64, 20, 30)))),
              BitmapImportEnd::Imported);
    // Gives work posted during the import a few rounds to run before the window list is checked.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();

    // The picture's window has gone; the rectangle is the character's selected last contour.
    EXPECT_EQ(frame->m_pBitmapDoc, nullptr);
    ASSERT_EQ(frame->MdiArea()->subWindowList().size(), 1);
    const std::vector<COutlinePoint> &points = record.m_charData.m_aPoints;
    ASSERT_EQ(points.size(), before + 4);
    // New points are appended, so the index alone separates them: the old ones must end up
    // unselected and the four new ones selected.
    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_EQ(points[i].IsSelected(), i >= before) << i;
    EXPECT_TRUE(record.m_bBoxShown);
    EXPECT_TRUE(app.FontDocument()->IsModified());
    ASSERT_TRUE(record.Undo());
    EXPECT_EQ(record.m_charData.m_aPoints.size(), before);
}

TEST_F(BitmapImportInProgram, ItsMenuBarTracesEndsAndOpensAnotherPicture)
{
    CMainFrame *frame = app.MainFrame();
    auto titles = [frame] {
        QStringList list;
        for (QAction *menu : frame->menuBar()->actions())
            list << menu->text();
        return list;
    };
    const QStringList fontMenus = titles();

    // Unlike ImportBitmapFile above, this leaves the picture's window open, so the trace and the
    // end are driven from the menu.
    frame->OpenBitmapFile(QString::fromStdString(WritePicture(folder, MonochromeBlock(64, 64, 20, 30))));
    QApplication::processEvents();
    ASSERT_NE(frame->m_pBitmapDoc, nullptr);
    EXPECT_EQ(titles(), (QStringList{"ﾌｧｲﾙ(&F)", "表示(&V)", "ｳｨﾝﾄﾞｳ(&W)", "ﾍﾙﾌﾟ(&H)"}));
    QMenu *file = frame->menuBar()->actions().first()->menu();
    // Keyed by command id, so the order of the menu does not matter. The pointers are kept across
    // both update passes below, which relies on those passes changing the actions in place.
    std::map<int, QAction *> items;
    for (QAction *item : file->actions())
        items[CCommandRouter::CommandId(item)] = item;
    // Checked with count() because operator[] would insert a null action for a missing id.
    ASSERT_TRUE(items.count(CFontBitmapDoc::ID_OPEN_BITMAP) && items.count(CFontBitmapDoc::ID_TRACE_OUTLINE) &&
                items.count(CFontBitmapDoc::ID_END_IMPORT));
    EXPECT_TRUE(items[CFontBitmapDoc::ID_OPEN_BITMAP]->text().endsWith("\tCtrl+O"));

    // Ctrl+O in the picture's window asks for another picture, not for a font.
    QString asked;
    // Queued before the key press because the dialog is modal: the timer fires inside the dialog's
    // own event loop and closes it, otherwise keyClick would not return. Without a dialog, asked
    // stays empty and the check below fails.
    QTimer::singleShot(0, [&asked] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            asked = dialog->windowTitle();
            dialog->reject();
        }
    });
    QTest::keyClick(frame->MdiArea()->activeSubWindow()->widget(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_FALSE(asked.isEmpty());
    EXPECT_NE(asked, QString::fromUtf8("開く"));

    Q_EMIT file->aboutToShow(); // the menu's update pass
    ASSERT_TRUE(items[CFontBitmapDoc::ID_TRACE_OUTLINE]->isEnabled());
    EXPECT_FALSE(items[CFontBitmapDoc::ID_END_IMPORT]->isEnabled());
    // A disabled action ignores trigger(), hence the assertion first. The trace is complete when
    // this returns.
    items[CFontBitmapDoc::ID_TRACE_OUTLINE]->trigger();
    Q_EMIT file->aboutToShow();
    ASSERT_TRUE(items[CFontBitmapDoc::ID_END_IMPORT]->isEnabled());
    items[CFontBitmapDoc::ID_END_IMPORT]->trigger();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(frame->m_pBitmapDoc, nullptr);
    EXPECT_EQ(titles(), fontMenus);
}

struct Window {
    CRecordingHost host;
    CChildFrameBmp::Services services;
    // Declared after host and services, so it is destroyed before them and takes its windows along
    // while both still exist.
    std::unique_ptr<QMdiArea> area = std::make_unique<QMdiArea>();
    QPointer<CChildFrameBmp> frame;
    QPointer<QMdiSubWindow> window;
    bool tracing = false;

    bool Open(const std::string &path)
    {
        services.setTracing = [this](bool on) { tracing = on; };
        auto *child = new CChildFrameBmp(host, nullptr, services);
        if (!child->Open(QString::fromStdString(path))) {
            // The child has not been added to the area yet, so nothing there would delete it.
            delete child;
            return false;
        }
        frame = child;
        window = area->addSubWindow(child);
        area->resize(900, 700);
        area->show();
        window->show();
        child->OnInitialUpdate(window);
        return true;
    }
    QRgb Pixel(int x, int y)
    {
        // Paints into an image of the viewport's size, so x and y are viewport coordinates. The
        // mask drops the alpha byte, which lets results compare with plain values such as
        // 0x000080.
        QImage image(frame->View()->viewport()->size(), QImage::Format_RGB32);
        frame->View()->PaintFrame(image);
        return image.pixel(x, y) & 0xFFFFFF;
    }
};

TEST(BitmapImportWindow, ThePictureSitsInANavySurroundAtItsZoom)
{
    CTempFolder folder;
    Window w;
    ASSERT_TRUE(w.Open(WritePicture(folder, MonochromeBlock(100, 100, 100, 50))));
    CFontBitmapView *view = w.frame->View();
    // 100 pixels of picture plus a border of 10 on either side. The picture therefore covers 10 to
    // 109, and 9 and 110 are the nearest surround.
    EXPECT_EQ(view->ContentSize(), QSize(120, 120));
    // A narrow picture still gets a window 460 wide.
    EXPECT_EQ(w.window->width(), 460);
    const QRgb navy = 0x000080, black = 0x000000, white = 0xFFFFFF;
    EXPECT_EQ(w.Pixel(9, 50), navy);
    EXPECT_EQ(w.Pixel(50, 9), navy);
    EXPECT_EQ(w.Pixel(10, 10), white);     // the top half is paper
    EXPECT_EQ(w.Pixel(109, 109), black);   // the bottom row is ink
    EXPECT_EQ(w.Pixel(110, 50), navy);
    EXPECT_EQ(w.Pixel(50, 110), navy);

    const QSize frameSize = w.window->size();
    w.frame->ZoomList()->setCurrentIndex(5);   // 1/3
    EXPECT_EQ(view->Zoom(), 33);
    // At 33 percent the 100 columns shrink to 33, covering 10 to 42. Row 40 lies about 90 rows
    // down the original, in the inked half.
    EXPECT_EQ(w.Pixel(42, 40), black);
    EXPECT_EQ(w.Pixel(43, 40), navy);
    EXPECT_EQ(w.window->size(), frameSize);
}

TEST(BitmapImportWindow, TheBarFollowsTheTraceAndClosingWaitsForIt)
{
    CTempFolder folder;
    Window w;
    int closeTries = 0;
    // Called while the trace runs: close() must be refused there, and returning true lets the
    // trace go on.
    w.services.pump = [&] {
        ++closeTries;
        EXPECT_FALSE(w.window->close());
        return true;
    };
    ASSERT_TRUE(w.Open(WritePicture(folder, MonochromeBlock(200, 200, 150, 150))));
    auto enabled = [&](int id) { return w.frame->Button(id)->isEnabled(); };
    EXPECT_FALSE(enabled(CFontBitmapDoc::ID_END_IMPORT));
    EXPECT_TRUE(enabled(CFontBitmapDoc::ID_TRACE_OUTLINE));
    w.frame->RunCommand(CFontBitmapDoc::ID_TRACE_OUTLINE);
    // Proves that the pump ran at all; otherwise its refused close would never have been checked.
    EXPECT_GT(closeTries, 0);
    EXPECT_FALSE(w.tracing);
    ASSERT_TRUE(w.frame->Document().IsTraced());
    EXPECT_TRUE(enabled(CFontBitmapDoc::ID_END_IMPORT));
    EXPECT_FALSE(enabled(CFontBitmapDoc::ID_TRACE_OUTLINE));
    // After the trace the window closes.
    EXPECT_TRUE(w.window->close());
}

TEST(BitmapImportWindow, AWindowThatGoesDuringTheTraceStopsIt)
{
    CTempFolder folder;
    Window w;
    w.services.pump = [&] {
        // Deleting the subwindow deletes the frame inside it, in the middle of that frame's own
        // RunCommand. The pump still returns true, so the trace has to stop because the frame is
        // gone, not because it was told to.
        delete w.window;
        return true;
    };
    ASSERT_TRUE(w.Open(WritePicture(folder, MonochromeBlock(200, 200, 150, 150))));
    w.frame->RunCommand(CFontBitmapDoc::ID_TRACE_OUTLINE);
    EXPECT_TRUE(w.frame.isNull());
    // The end of tracing is reported even though the frame no longer exists.
    EXPECT_FALSE(w.tracing);
}

TEST(BitmapImportWindow, AFailedOpenMakesNoWindow)
{
    CTempFolder folder;
    Window w;
    EXPECT_FALSE(w.Open(WritePicture(folder, MakeBmp(40, 1, 1, 24, {}, {0, 0, 0, 0}))));
    // Open adds the child to the area only after the file was read, so a refused picture leaves
    // the area empty and one message at the host.
    EXPECT_TRUE(w.area->subWindowList().isEmpty());
    ASSERT_EQ(w.host.messages.size(), 1u);
}

} // namespace
