/*
 * Drives an outline edit window with synthetic Qt events and checks what they leave behind in the
 * glyph record, the view state, the back buffer and the cursor. Mouse events go to the view's
 * viewport, key and focus events to the view itself, and the host's effect is read back from the
 * shared source record. Events are sent, not posted, so each has been handled when the next line
 * runs; waiting is needed just for window exposure, activation and the end of a key hold. The undo
 * history starts with one entry, so a size of 2 means exactly one recorded edit.
 */
#include "views/OutlineEditHost.h"

#include "views/ChildFrame.h"
#include "views/KalmioView.h"
#include "views/OutlineViewSource.h"

#include "support/EditWindowFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct EditHostTest : ::testing::Test {
    // Declared before the frame, which is built on it, so that it is also destroyed after the
    // frame.
    CSquareViewSource source;
    CChildFrame frame{source, {}};
    COutlineEditHost *host = nullptr;
    std::vector<std::pair<int, int>> positions;

    void SetUp() override
    {
        COutlineEditHost::Services services;
        // The callback keeps each reported position in order, so a test can look at the last one
        // after a drag.
        services.showCursorPos = [this](int x, int y) { positions.emplace_back(x, y); };
        host = ShowEditWindow(frame, source, std::move(services));
    }
    QWidget *Viewport() { return frame.EditView()->viewport(); }
    // The mapping is asked for on every call, so the result follows the view's present scale and
    // scroll position.
    QPoint Device(int x, int y) { return frame.EditView()->Mapping().FontToDevice(x, y); }
    QPoint Font(QPoint device) { return frame.EditView()->Mapping().DeviceToFont(device.x(), device.y()); }
    // The acting button is the left one for every event type, while the buttons argument is the
    // state after the event: left held for a press or a drag, none for a release or a plain move.
    void Mouse(QEvent::Type type, QPoint device, Qt::MouseButtons buttons, Qt::KeyboardModifiers keys = {})
    {
        QMouseEvent event(type, QPointF(device), QPointF(Viewport()->mapToGlobal(device)), Qt::LeftButton,
                          buttons, keys);
        QApplication::sendEvent(Viewport(), &event);
    }
    void Key(QEvent::Type type, int key, bool autoRepeat = false)
    {
        QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(frame.EditView(), &event);
    }
    // Returns a reference into the point vector, so it must not be kept across an edit that could
    // add or remove points.
    const COutlinePoint &Point(int i) { return source.record.m_charData.m_aPoints[size_t(i)]; }
};

} // namespace

TEST_F(EditHostTest, MouseDragsAPointThroughTheView)
{
    // Device y grows downwards, so the offset of -10 moves the point up, to a larger font y.
    const QPoint from = Device(200, 200), to = from + QPoint(15, -10);
    Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    EXPECT_TRUE(Point(2).IsSelected());
    Mouse(QEvent::MouseMove, to, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    // The expected place is the release pixel mapped back to font units, so the comparison
    // includes the same rounding as the conversion and needs no assumed scale.
    EXPECT_EQ(QPoint(Point(2).x, Point(2).y), Font(to));
    EXPECT_EQ(source.record.m_aUndo.size(), 2u);
    EXPECT_TRUE(source.record.m_charData.m_bChanged);
    ASSERT_FALSE(positions.empty());
    EXPECT_EQ(positions.back(), std::make_pair(Font(to).x(), Font(to).y()));
}

TEST_F(EditHostTest, HeldArrowKeyNudgesWithOneUndoEntry)
{
    Mouse(QEvent::MouseButtonPress, Device(20, 20), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, Device(20, 20), Qt::NoButton);
    // Read after the click, so a shift caused by selecting the point would not be counted as part
    // of the nudge.
    const int x = Point(0).x;
    Key(QEvent::KeyPress, Qt::Key_Right);
    // The step is measured from the first press instead of being written as a number; the three
    // presses must then add up to 3 * step.
    const int step = Point(0).x - x;
    Key(QEvent::KeyRelease, Qt::Key_Right, true);    // auto-repeat pairs
    Key(QEvent::KeyPress, Qt::Key_Right, true);
    // Under X11 a repeat's release often comes unflagged, its press right behind it.
    Key(QEvent::KeyRelease, Qt::Key_Right);
    Key(QEvent::KeyPress, Qt::Key_Right);
    Key(QEvent::KeyRelease, Qt::Key_Right);
    EXPECT_GT(step, 0);
    EXPECT_EQ(Point(0).x, x + 3 * step);
    // The hold ends a moment after the last release, as one entry.
    QElapsedTimer waited;
    waited.start();
    while (source.record.m_aUndo.size() < 2 && waited.elapsed() < 2000)
        QTest::qWait(10);
    // The loop stops as soon as a second entry appears; this extra wait gives a wrong third entry
    // time to show up before the count is checked.
    QTest::qWait(100);
    EXPECT_EQ(source.record.m_aUndo.size(), 2u);
    // An undo entry holds the points as they are after the edit, so the newest one equals the
    // current outline.
    EXPECT_EQ(source.record.m_aUndo.back().m_aPoints, source.record.m_charData.m_aPoints);
}

// The click is at y = 110, the middle of the edge from 20 to 200, far from both corner points, so
// it can't be taken for a click on a point.
TEST_F(EditHostTest, DoubleClickOnTheInkSelectsTheContour)
{
    // Halfway along the left edge, found on the back buffer and picked by painting.
    Mouse(QEvent::MouseButtonDblClick, Device(20, 110), Qt::LeftButton);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Point(i).IsSelected()) << i;
    EXPECT_TRUE(source.record.m_bBoxShown);
    EXPECT_EQ(host->Controller().TransformCursor(), TransformZone::Arrow);
}

TEST_F(EditHostTest, GuideMenuDeletesTheGuidesUnderTheClickOnce)
{
    CKalmioViewState &state = frame.EditView()->State();
    state.m_aVertGuides = {CGuideLine(50, 0.0), CGuideLine(120, 0.0)};
    state.m_aHorzGuides = {CGuideLine(80, 0.0)};
    const auto &mapping = frame.EditView()->Mapping();
    // The point where the guides at x = 120 and y = 80 cross, so both are under the click, while
    // the guide at 50 is the one that has to survive.
    const QPoint logical(mapping.ToLogical(120), mapping.ToLogical(80));
    host->RememberGuidesAt(logical);
    bool vertical = false;
    // Stops the test on null, since the pointer is dereferenced below; the same call also fills in
    // the direction flag.
    ASSERT_NE(host->RememberedGuide(&vertical), nullptr);
    EXPECT_TRUE(vertical) << "the vertical guide comes first";
    EXPECT_EQ(host->RememberedGuide(&vertical)->m_nOffset, 120);

    EXPECT_TRUE(host->DeleteRememberedGuides());
    ASSERT_EQ(state.m_aVertGuides.size(), 1u);
    EXPECT_EQ(state.m_aVertGuides[0].m_nOffset, 50);
    EXPECT_TRUE(state.m_aHorzGuides.empty());
    EXPECT_FALSE(host->DeleteRememberedGuides()) << "a second delete must not take the neighbour";
    EXPECT_EQ(state.m_aVertGuides.size(), 1u);
    // Deleting also clears what was remembered, so nothing is left for a later call to act on.
    EXPECT_EQ(host->RememberedGuide(&vertical), nullptr);
}

TEST_F(EditHostTest, APulledGuideInvertsItsRulerFromThePressToTheDrop)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    Viewport()->repaint();
    const CKalmioViewState &state = frame.EditView()->State();
    // A reference to the live buffer, so later pixel reads see each change without fetching it
    // again.
    const QImage &frameImage = frame.EditView()->BackBuffer();
    // Three pixels in from the edge is clear of the ruler ticks, the longest of which start at
    // pixel 6.
    const QPoint topRuler(200, 3), leftRuler(3, 200);
    const QRgb face = frameImage.pixel(topRuler);
    ASSERT_EQ(frameImage.pixel(leftRuler), face);
    // From the top ruler: a horizontal guide, and only the top ruler inverted at once.
    Mouse(QEvent::MouseButtonPress, QPoint(200, 10), Qt::LeftButton);
    EXPECT_TRUE(state.m_bDragHorzGuide);
    EXPECT_FALSE(state.m_bDragVertGuide);
    // Read without a repaint, which shows that the press itself inverts the buffer. The mask drops
    // the alpha byte, because the complement flips that too (0xFF becomes 0x00) and it says
    // nothing about the colour.
    EXPECT_EQ(frameImage.pixel(topRuler) & 0xFFFFFF, ~face & 0xFFFFFF);
    EXPECT_EQ(frameImage.pixel(leftRuler), face);
    // Dropped back into its ruler: gone, and the ruler shows as before.
    Mouse(QEvent::MouseButtonRelease, QPoint(250, 12), Qt::NoButton);
    Viewport()->repaint();
    EXPECT_TRUE(state.m_aHorzGuides.empty());
    EXPECT_EQ(frameImage.pixel(topRuler), face);
    // From the corner: both guides, both rulers inverted; dropped in the drawing area.
    Mouse(QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
    EXPECT_EQ(frameImage.pixel(topRuler) & 0xFFFFFF, ~face & 0xFFFFFF);
    EXPECT_EQ(frameImage.pixel(leftRuler) & 0xFFFFFF, ~face & 0xFFFFFF);
    Mouse(QEvent::MouseMove, Device(100, 100), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, Device(100, 100), Qt::NoButton);
    Viewport()->repaint();
    ASSERT_EQ(state.m_aVertGuides.size(), 1u);
    ASSERT_EQ(state.m_aHorzGuides.size(), 1u);
    EXPECT_EQ(state.m_aVertGuides[0].m_nOffset, 100);
    EXPECT_EQ(state.m_aHorzGuides[0].m_nOffset, 100);
    EXPECT_EQ(frameImage.pixel(topRuler), face);
}

TEST_F(EditHostTest, FocusLossPutsADraggedGuideWhereItWasShown)
{
    const CKalmioViewState &state = frame.EditView()->State();
    Mouse(QEvent::MouseButtonPress, QPoint(200, 10), Qt::LeftButton);
    Mouse(QEvent::MouseMove, Device(100, 150), Qt::LeftButton);
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    // Sent straight to the view, so the test doesn't depend on the window system moving the focus.
    QApplication::sendEvent(frame.EditView(), &out);
    EXPECT_FALSE(state.m_bDragHorzGuide);
    ASSERT_EQ(state.m_aHorzGuides.size(), 1u);
    // The position goes to pixels and back because one pixel can stand for several font units, so
    // the result need not be exactly 150.
    EXPECT_EQ(state.m_aHorzGuides[0].m_nOffset, Font(Device(100, 150)).y());
    EXPECT_FALSE(host->Controller().IsCaptured());
    // A release arriving later changes nothing.
    Mouse(QEvent::MouseButtonRelease, QPoint(200, 10), Qt::NoButton);
    EXPECT_EQ(state.m_aHorzGuides.size(), 1u);
    EXPECT_EQ(source.record.m_aUndo.size(), 1u) << "guides are not in the history";
}

TEST_F(EditHostTest, FocusLossDropsADraggedOriginLineWhereItWasShown)
{
    CCharData &data = source.record.m_charData;
    data.m_nAdvanceWidth = 256;
    data.m_bLockWidth = false;
    // Font x = 0 is the origin line, and the outline begins at x = 20, so the shifted press takes
    // the line and not a point.
    Mouse(QEvent::MouseButtonPress, Device(0, 100), Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_TRUE(frame.EditView()->State().m_bDragOrigin);
    Mouse(QEvent::MouseMove, Device(50, 100), Qt::LeftButton, Qt::ShiftModifier);
    // The expected values are built on the position the view shows, not on 50, which pixel
    // rounding may change. Moving the origin right by 50 would take the first point from 20 to -30
    // and the width from 256 to 206.
    const int shown = frame.EditView()->State().m_nDragOriginPos;
    ASSERT_GT(shown, 40);
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(frame.EditView(), &out);
    EXPECT_FALSE(frame.EditView()->State().m_bDragOrigin);
    EXPECT_EQ(Point(0).x, 20 - shown);
    EXPECT_EQ(data.m_nAdvanceWidth, 256 - shown);
    EXPECT_EQ(source.record.m_aUndo.size(), 2u);
}

TEST(EditHostTakeDown, AWindowDeletedInTheMiddleOfAPolygonRecordsItWhileWhole)
{
    // On the stack and outside the window tree, so the record can still be read after the window
    // has been deleted.
    CSquareViewSource source;
    auto *area = new QMdiArea;
    auto *frame = new CChildFrame(source, {});
    new COutlineEditHost(*frame, source, {});
    // The subwindow takes over the frame, so deleting the area later destroys the frame with it.
    area->addSubWindow(frame)->resize(420, 420);
    area->resize(500, 500);
    area->show();
    area->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(area));
    frame->EditView()->setFocus();
    // The view must really hold the focus, so that the window is taken down while it is in active
    // use.
    ASSERT_TRUE(frame->EditView()->hasFocus());
    source.record.m_charData.m_nTool = TOOL_POLYGON;
    QWidget *viewport = frame->EditView()->viewport();
    for (QPoint at : {QPoint(300, 300), QPoint(350, 300)})
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(at), QPointF(viewport->mapToGlobal(at)), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        }
    // The square's four points plus one for each of the two clicks; the polygon is still
    // unfinished at this moment.
    ASSERT_EQ(source.record.m_charData.m_aPoints.size(), 6u);
    delete area;
    EXPECT_EQ(source.record.m_aUndo.size(), 2u);
    EXPECT_EQ(source.record.m_aUndo.back().m_aPoints.size(), 6u);
}

TEST_F(EditHostTest, EachToolShowsItsCursorAndTheHandGrabs)
{
    CCharData &data = source.record.m_charData;
    // The cursor is read after a move with no button held, since changing the tool in the record
    // sends the view no event.
    auto shapeAt = [&](int tool) {
        data.m_nTool = tool;
        Mouse(QEvent::MouseMove, QPoint(300, 300), Qt::NoButton);
        return Viewport()->cursor();
    };
    EXPECT_EQ(shapeAt(TOOL_SELECT).shape(), Qt::ArrowCursor);
    EXPECT_EQ(shapeAt(TOOL_RECTANGLE).shape(), Qt::CrossCursor);
    EXPECT_EQ(shapeAt(TOOL_GUIDE).shape(), Qt::CrossCursor);
    EXPECT_EQ(shapeAt(TOOL_HAND).shape(), Qt::OpenHandCursor);
    // Drawn pointers: each its own picture, the pencil's hot spot at its point.
    const QCursor pencil = shapeAt(TOOL_PENCIL);
    ASSERT_EQ(pencil.shape(), Qt::BitmapCursor);
    EXPECT_EQ(pencil.hotSpot(), QPoint(2, 29));
    std::vector<qint64> pictures;
    for (int tool : {TOOL_PENCIL, TOOL_INSERT_ONCURVE, TOOL_ERASER, TOOL_ZOOM, TOOL_VERT_ALIGN, TOOL_HORZ_ALIGN}) {
        const QCursor c = shapeAt(tool);
        ASSERT_EQ(c.shape(), Qt::BitmapCursor) << tool;
        // Copies of one pixmap share a cache key, so two tools showing the same pixmap would give
        // equal keys. Sorting puts equal keys side by side, where std::unique can find them.
        pictures.push_back(c.pixmap().cacheKey());
    }
    std::sort(pictures.begin(), pictures.end());
    EXPECT_EQ(std::unique(pictures.begin(), pictures.end()), pictures.end());
    // The hand grabs while it drags and opens again at the release.
    data.m_nTool = TOOL_HAND;
    // With the hand as both current and previous tool, the open hand expected at the release
    // doesn't depend on which of the two is in force then.
    data.m_nPrevTool = TOOL_HAND;
    data.m_bStickyTool = true;
    Mouse(QEvent::MouseButtonPress, QPoint(300, 300), Qt::LeftButton);
    EXPECT_EQ(Viewport()->cursor().shape(), Qt::ClosedHandCursor);
    Mouse(QEvent::MouseMove, QPoint(310, 300), Qt::LeftButton);
    EXPECT_EQ(Viewport()->cursor().shape(), Qt::ClosedHandCursor);
    Mouse(QEvent::MouseButtonRelease, QPoint(310, 300), Qt::NoButton);
    EXPECT_EQ(Viewport()->cursor().shape(), Qt::OpenHandCursor);
}

namespace {

// The regions the viewport is asked to paint.
struct PaintRecorder : QObject {
    std::vector<QRegion> regions;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            regions.push_back(static_cast<QPaintEvent *>(event)->region());
        // Returning false lets the paint event go on to the viewport, so recording doesn't
        // suppress the painting under test.
        return false;
    }
};

} // namespace

TEST_F(EditHostTest, PressAndDragRepaintOnlyWhatChanged)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.EditView()->State().m_bShowRulers = false;
    frame.EditView()->setFocus();
    // Handles pending events before the recorder is installed, so leftover paints aren't mistaken
    // for the press's own.
    QApplication::processEvents();
    frame.EditView()->viewport()->repaint();
    PaintRecorder paints;
    Viewport()->installEventFilter(&paints);
    const QPoint from = Device(200, 200);
    const QRgb mark = COutlinePainter::kOnCurveColor;
    // Point 2 is the top right corner, with its edges running left and down, so a pixel to the
    // right and above misses both. It is white while the mark is hollow and coloured once it is
    // filled.
    const QPoint inside(1, -2);    // within the mark, clear of the outline's edges
    ASSERT_EQ(frame.EditView()->BackBuffer().pixel(from + inside) | 0xFF000000u, 0xFFFFFFFFu);

    // The press selects the point: its mark alone is painted again, filled now.
    Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    ASSERT_FALSE(paints.regions.empty());
    // The first region is already there with no event loop run in between, and it reaches 4 pixels
    // from the point to each side.
    EXPECT_EQ(paints.regions.front().boundingRect(), QRect(from - QPoint(4, 4), QSize(8, 8)));
    EXPECT_EQ(frame.EditView()->BackBuffer().pixel(from + inside) | 0xFF000000u, mark);

    // While it is dragged the last painting stays under the feedback: the layers show
    // the point where it was until the release paints them again.
    const QPoint to = from + QPoint(30, 20);
    Mouse(QEvent::MouseMove, to, Qt::LeftButton);
    EXPECT_EQ(frame.EditView()->BackBuffer().pixel(from + inside) | 0xFF000000u, mark);
    Mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    Viewport()->repaint();
    EXPECT_NE(frame.EditView()->BackBuffer().pixel(from + inside) | 0xFF000000u, mark);
    // The new mark is looked up from the stored point, as rounding to font units may place it
    // slightly off the release pixel.
    EXPECT_EQ(frame.EditView()->BackBuffer().pixel(Device(Point(2).x, Point(2).y) + inside) | 0xFF000000u, mark);
}

TEST_F(EditHostTest, TheBoxHandlesStepAsideWhileTheBoxIsDragged)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    for (COutlinePoint &p : source.record.m_charData.m_aPoints)
        p.flags |= PT_SELECTED;
    source.record.m_bBoxShown = true;
    // The box, its centre and the selection are set by hand to match the square from 20 to 200,
    // whose middle is (20 + 200) / 2 = 110.
    source.record.m_rcSelBox = {20, 20, 200, 200};
    source.record.m_ptXformCenter = {110, 110};
    Viewport()->repaint();
    const QImage &image = frame.EditView()->BackBuffer();
    // Just inside the handle square in the middle of the top edge, off the outline.
    const QPoint handle = Device(110, 200) + QPoint(1, 1);
    ASSERT_EQ(image.pixel(handle) | 0xFF000000u, 0xFF000000u);
    // Inside the box but away from its edges, handles and centre, so the press begins a move of
    // the whole selection.
    Mouse(QEvent::MouseButtonPress, Device(60, 60), Qt::LeftButton);
    Mouse(QEvent::MouseMove, Device(60, 60) + QPoint(6, 0), Qt::LeftButton);
    Viewport()->repaint();
    EXPECT_TRUE(frame.EditView()->State().m_bMouseCaptured);
    // Neither where the box was nor where the drag has taken it.
    EXPECT_EQ(image.pixel(handle) | 0xFF000000u, 0xFFFFFFFFu);
    EXPECT_EQ(image.pixel(handle + QPoint(6, 0)) | 0xFF000000u, 0xFFFFFFFFu);
    // Released where it was pressed, so the box ends in its old place and the handle can be looked
    // for at the original pixel.
    Mouse(QEvent::MouseButtonRelease, Device(60, 60), Qt::NoButton);
    Viewport()->repaint();
    EXPECT_FALSE(frame.EditView()->State().m_bMouseCaptured);
    EXPECT_EQ(image.pixel(Device(110, 200) + QPoint(1, 1)) | 0xFF000000u, 0xFF000000u);
}
