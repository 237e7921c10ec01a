/*
 * Drives the main frame with command ids, and the edit view with mouse events, then checks the
 * edit record, the view state and the menus. Commands go through SendCommand to the active window,
 * while Mouse sends its events straight to the viewport. Both change the record that Record()
 * gives, so the tests copy the values they compare with later and hold references where they want
 * to see the change. Message boxes are answered by the fixture, whose list of them shows whether a
 * command complained.
 */
#include "app/CommandRouter.h"
#include "app/KalmioApp.h"
#include "app/MainFrame.h"
#include "app/MessageBox.h"
#include "document/KalmioDoc.h"
#include "document/OverlapRemoval.h"
#include "views/ChildFrame.h"
#include "views/GridView.h"
#include "views/KalmioView.h"

#include "FontWindowTest.h"
#include "ScriptedBoxes.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

#include "QtTestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

class PointEditingWindow : public FontWindowTest {
protected:
    QString FontPath() const override { return QStringLiteral("/usr/share/fonts/truetype/konatu/Konatu.ttf"); }
    // Sends one left-button event at a position in viewport pixels. The buttons argument is the
    // state after the event: a press passes LeftButton, a release passes NoButton.
    void Mouse(QEvent::Type type, QPoint device, Qt::MouseButtons buttons)
    {
        QWidget *viewport = frame->EditView()->viewport();
        QMouseEvent event(type, QPointF(device), QPointF(viewport->mapToGlobal(device)), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }

    ScriptedBoxes unexpected;  // every box the program shows, answered with OK
};

} // namespace

TEST_F(PointEditingWindow, CommandsReachTheCharacterOfTheActiveWindow)
{
    // A copy, since the delete command below empties the record's own vector.
    const std::vector<COutlinePoint> original = Record().m_charData.m_aPoints;
    ASSERT_FALSE(original.empty());
    EXPECT_FALSE(Enabled(57643));
    EXPECT_FALSE(Enabled(32793));
    ASSERT_TRUE(app.MainFrame()->SendCommand(57642));
    const auto &points = Record().m_charData.m_aPoints;
    EXPECT_TRUE(std::all_of(points.begin(), points.end(), [](const COutlinePoint &p) { return p.IsSelected(); }));
    EXPECT_TRUE(Record().m_bBoxShown);
    // Select all has just shown the box, which is why the transform command is enabled here.
    EXPECT_TRUE(Enabled(32913)) << "the transforms need the box";
    ASSERT_TRUE(app.MainFrame()->SendCommand(32793));
    EXPECT_TRUE(Record().m_charData.m_aPoints.empty());
    ASSERT_TRUE(Enabled(57643));
    // Undo brings the deleted points back, and the redo after it takes them away again.
    ASSERT_TRUE(app.MainFrame()->SendCommand(57643));
    EXPECT_EQ(Record().m_charData.m_aPoints.size(), original.size());
    ASSERT_TRUE(app.MainFrame()->SendCommand(57644));
    EXPECT_TRUE(Record().m_charData.m_aPoints.empty());
    EXPECT_TRUE(unexpected.asked.empty());
}

TEST_F(PointEditingWindow, TheMouseMovesAPoint)
{
    // Copied before the drag: the record's point 0 is overwritten by it, and both the move and its
    // undo are judged against this value.
    const COutlinePoint first = Record().m_charData.m_aPoints[0];
    const CViewMapping map = frame->EditView()->Mapping();
    // The drag starts exactly on the point and goes 12 pixels right and 8 down. Device positions
    // are turned into font units through the view's mapping.
    const QPoint from = map.FontToDevice(first.x, first.y), to = from + QPoint(12, 8);
    Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    Mouse(QEvent::MouseMove, to, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    const COutlinePoint &moved = Record().m_charData.m_aPoints[0];
    // Where the pointer went, on the grid when the settings snap to it.
    const QPoint expected = map.DeviceToFont(to.x(), to.y());
    // Up to 4 font units of difference are accepted on either axis. The check on x further down
    // makes sure that the point moved at all.
    EXPECT_LE(std::abs(moved.x - expected.x()), 4);
    EXPECT_LE(std::abs(moved.y - expected.y()), 4);
    EXPECT_NE(moved.x, first.x);
    EXPECT_TRUE(Record().m_charData.m_bChanged);
    // One undo is enough: press, move and release together make a single step.
    ASSERT_TRUE(app.MainFrame()->SendCommand(57643));
    EXPECT_EQ(Record().m_charData.m_aPoints[0].x, first.x);
}

TEST_F(PointEditingWindow, OverlapRemovalJoinsContoursOrSaysWhyNot)
{
    // Builds a closed square from its left, bottom, right and top edges. For the other direction
    // only the coordinates of corners 1 and 3 change places, while the third values stay at their
    // positions, so the first and last points keep their marks. With 0, 0, 100, 100 the clockwise
    // square runs (0,0), (0,100), (100,100), (100,0), and the other one (0,0), (100,0), (100,100),
    // (0,100).
    auto square = [](int16_t l, int16_t b, int16_t r, int16_t t, bool clockwise) {
        std::vector<COutlinePoint> c{{l, b, 0x0101}, {l, t, 1}, {r, t, 1}, {r, b, 0x0201}};
        if (!clockwise)
            std::swap(c[1].x, c[3].x), std::swap(c[1].y, c[3].y);
        return c;
    };
    // A reference into the record, so the same name gives the input before the command and the
    // result after it.
    auto &points = Record().m_charData.m_aPoints;
    points = square(0, 0, 200, 200, true);
    const auto second = square(100, 100, 300, 300, true);
    points.insert(points.end(), second.begin(), second.end());
    ASSERT_TRUE(app.MainFrame()->SendCommand(33019));
    // The squares share the area from 100 to 200 on both axes. Each loses the corner that lies
    // inside the other and keeps three, and the outlines cross at (100,200) and (200,100): 3 + 3 +
    // 2 = 8.
    EXPECT_EQ(points.size(), 8u) << "one contour around both squares";
    EXPECT_TRUE(unexpected.asked.empty());

    // Coinciding squares of opposite direction cancel out: nothing would be left.
    const auto cancelling = [&] {
        auto c = square(0, 0, 100, 100, true);
        const auto back = square(0, 0, 100, 100, false);
        c.insert(c.end(), back.begin(), back.end());
        return c;
    }();
    points = cancelling;
    ASSERT_TRUE(app.MainFrame()->SendCommand(33019));
    // A refused removal leaves the outline as it was, and the one box tells the reason.
    EXPECT_EQ(points, cancelling);
    ASSERT_EQ(unexpected.asked.size(), 1u);
    EXPECT_EQ(unexpected.asked[0].first, QString::fromUtf8(OverlapFailureText()));
}

TEST_F(PointEditingWindow, ZoomInChoosesTheZoomToolAndZoomOutLeavesIt)
{
    CKalmioView &view = *frame->EditView();
    CCharData &data = Record().m_charData;
    // A tool, a zoom and fit mode that the command has to treat differently: the tool is
    // remembered, the zoom kept and fit mode ended.
    data.m_nTool = TOOL_RECTANGLE;
    view.SetZoom(2.0);
    view.State().m_bFitMode = true;
    ASSERT_TRUE(app.MainFrame()->SendCommand(33001));
    EXPECT_EQ(data.m_nTool, TOOL_ZOOM);
    EXPECT_EQ(data.m_nPrevTool, TOOL_RECTANGLE);
    EXPECT_DOUBLE_EQ(view.State().m_dZoom, 2.0) << "the tool zooms, not the command";
    EXPECT_FALSE(view.State().m_bFitMode);
    EXPECT_TRUE(app.MainFrame()->Router()->Update(33001).m_bChecked);
    // A click with the zoom tool doubles the zoom and gives the rectangle tool back.
    const QPoint middle = view.viewport()->rect().center();
    Mouse(QEvent::MouseButtonPress, middle, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, middle, Qt::NoButton);
    EXPECT_DOUBLE_EQ(view.State().m_dZoom, 4.0);
    EXPECT_EQ(data.m_nTool, TOOL_RECTANGLE);
    // Zoom out: to 1.0 from above it, to 0.5 from 1.0, then disabled; it leaves the zoom tool.
    ASSERT_TRUE(app.MainFrame()->SendCommand(33001));
    ASSERT_TRUE(app.MainFrame()->SendCommand(33002));
    EXPECT_DOUBLE_EQ(view.State().m_dZoom, 1.0);
    EXPECT_EQ(data.m_nTool, TOOL_RECTANGLE);
    ASSERT_TRUE(app.MainFrame()->SendCommand(33002));
    EXPECT_DOUBLE_EQ(view.State().m_dZoom, 0.5);
    EXPECT_FALSE(Enabled(33002));
    // At 16 zoom in has reached its upper end, as zoom out did at 0.5.
    view.SetZoom(16);
    EXPECT_FALSE(Enabled(33001));
}

TEST_F(PointEditingWindow, ActivatingTheWindowListsTheFiltersAndTools)
{
    // Added before the window is activated again, since activation is what fills the menus.
    app.m_aTools.push_back({QStringLiteral("Viewer"), 33030, QStringLiteral("true"), QString()});
    QMdiArea *area = app.MainFrame()->MdiArea();
    QMdiSubWindow *child = area->activeSubWindow();
    // Activating the window that is already active would change nothing, so the active window is
    // first cleared.
    area->setActiveSubWindow(nullptr);
    area->setActiveSubWindow(child);
    // Finds a menu of the menu bar by the command id of its first entry, which does not depend on
    // the title. Items without a menu and empty menus are passed over, and null means that no menu
    // fits.
    auto menuStartingWith = [&](int id) -> QMenu * {
        for (QAction *item : app.MainFrame()->menuBar()->actions())
            if (QMenu *menu = item->menu(); menu && !menu->actions().isEmpty() &&
                                            CCommandRouter::CommandId(menu->actions().first()) == id)
                return menu;
        return nullptr;
    };
    QMenu *filters = menuStartingWith(33006);
    ASSERT_NE(filters, nullptr);
    // The delivered plug-ins of the program's Filter folder, in the order of their names'
    // code page 932 bytes: the ids that saved toolbars hold.
    ASSERT_EQ(filters->actions().size(), 5);
    const char *const names[] = {"角立て", "細字", "太字"};
    for (int i = 0; i < 3; ++i) {
        // The first two entries are not plug-ins. The three names follow from index 2 on, with the
        // ids 32951, 32952 and 32953.
        EXPECT_EQ(CCommandRouter::CommandId(filters->actions()[2 + i]), 32951 + i);
        EXPECT_EQ(filters->actions()[2 + i]->text(), QString::fromUtf8(names[i]));
    }
    QMenu *tools = menuStartingWith(32847);
    ASSERT_NE(tools, nullptr);
    ASSERT_EQ(tools->actions().size(), 7);
    EXPECT_TRUE(tools->actions()[5]->isSeparator());
    // The added tool comes last, behind the separator at index 5, and carries the id it was given.
    EXPECT_EQ(CCommandRouter::CommandId(tools->actions()[6]), 33030);
}

// Characters opened in other windows add edit records; the point table of a window that
// was open before must still show its own character, not memory the records left.
TEST_F(PointEditingWindow, ThePointTableFollowsItsCharacterWhileOtherWindowsOpen)
{
    ASSERT_TRUE(Send(32850));
    ASSERT_TRUE(frame->m_bPointTableShown);
    CKalmioDoc &doc = *app.FontDocument();
    // Nine more characters; with the one the fixture's window shows, at least ten edit records are
    // expected.
    for (uint16_t code : {0x3044, 0x3046, 0x3048, 0x304A, 0x304B, 0x304D, 0x304F, 0x3051, 0x3053})
        doc.ActivateOrOpenChar(true, code, CODE_UNICODE, false);
    QApplication::processEvents();
    ASSERT_GE(doc.m_aEditRecord.size(), 10u);
    // Compares addresses, not contents: the table and the view of this window must use the very
    // same record.
    EXPECT_EQ(frame->PointTable()->Table().Record(), frame->EditView()->Record());
    QImage image(frame->PointTable()->size(), QImage::Format_RGB32);
    // Painting makes the table read through its record once more, after all the others were added.
    frame->PointTable()->PaintTable(image);
    EXPECT_TRUE(unexpected.asked.empty());
}
