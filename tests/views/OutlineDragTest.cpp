// Outline drags between character windows, the drag loop delivering the drop at once.
#include "views/OutlineEditHost.h"

#include "document/clipboard/ClipboardCommands.h"
#include "views/ChildFrame.h"
#include "views/KalmioView.h"
#include "views/OutlineViewSource.h"

#include "support/RecordingHost.h"
#include "support/EditWindowFixture.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A character window on a source: its frame, its host, and the clipboard commands of a
// document in the source's em behind the drag services.
struct Window {
    CChildFrame frame;
    COutlineEditHost *host;
    CRecordingHost docHost;
    std::function<Qt::DropAction(const QMimeData &)> dragLoop;

    explicit Window(CSquareViewSource &source) : frame(source, {})
    {
        COutlineEditHost::Services services;
        const CViewMetrics view = source.Metrics(source.record);
        const CBlockMetrics metrics{view.ascent, view.descent, view.unitsPerEm};
        services.dragBlock = [this, metrics](IPointEditSite &site) {
            return CClipboardCommands(site, docHost, metrics).BuildClipboardData();
        };
        services.pasteBlock = [this, metrics](IPointEditSite &site, std::span<const uint8_t> block) {
            return CClipboardCommands(site, docHost, metrics).PastePointBlock(block);
        };
        services.snapToGrid = [] { return false; };
        services.runDrag = [this](const QMimeData &data) { return dragLoop(data); };
        host = ShowEditWindow(frame, source, std::move(services));
    }
    QWidget *Viewport() { return frame.EditView()->viewport(); }
    QPoint Device(int x, int y) { return frame.EditView()->Mapping().FontToDevice(x, y); }
};

// Enter and drop at a device point of a view; the action the drop chose.
Qt::DropAction DropOn(Window &target, const QMimeData &data, QPoint at)
{
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target.Viewport(), &enter);
    if (!enter.isAccepted())
        return Qt::IgnoreAction;
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target.Viewport(), &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

void SelectAll(CSquareViewSource &source)
{
    for (COutlinePoint &pt : source.record.m_charData.m_aPoints)
        pt.flags |= PT_SELECTED;
    source.record.m_rcSelBox = {20, 20, 100, 100};
    source.record.m_bBoxShown = true;
}

// Holds Alt (or not) as the keyboard state the drop reads.
void HoldAlt(QWidget *window, bool held)
{
    if (held)
        QTest::keyPress(window->windowHandle(), Qt::Key_Alt, Qt::AltModifier);
    else
        QTest::keyRelease(window->windowHandle(), Qt::Key_Alt, Qt::NoModifier);
}

// A Ctrl press in the box at font (40, 40) starts the drag; the loop drops on target
// at target's font point to.
void CtrlDrag(Window &source, Window &target, QPoint to, Qt::DropAction *result = nullptr)
{
    source.dragLoop = [&](const QMimeData &data) {
        const Qt::DropAction action = DropOn(target, data, target.Device(to.x(), to.y()));
        if (result)
            *result = action;
        return action;
    };
    const QPoint at = source.Device(40, 40);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(source.Viewport()->mapToGlobal(at)),
                      Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(source.Viewport(), &press);
}

TEST(OutlineDrag, AltMoveBetweenTwoWindowsOfOneRecordMovesOnce)
{
    CSquareViewSource source(100);
    SelectAll(source);
    Window a(source), b(source);
    HoldAlt(&b.frame, true);
    Qt::DropAction action = Qt::IgnoreAction;
    CtrlDrag(a, b, {60, 50}, &action);
    HoldAlt(&b.frame, false);
    EXPECT_EQ(action, Qt::MoveAction);
    // The square moved by (20, 10), neither doubled by a paste nor taken away by the source.
    const auto &points = source.record.m_charData.m_aPoints;
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0], (COutlinePoint{40, 30, PT_ONCURVE | PT_FIRST | PT_SELECTED}));
    EXPECT_EQ(source.record.m_aUndo.size(), 2u);
}

TEST(OutlineDrag, ToAnotherRecordCopiesOrMovesRescaled)
{
    for (bool alt : {false, true}) {
        CSquareViewSource from(100), to(100, 512);
        to.record.m_charData.m_aPoints.clear();
        SelectAll(from);
        Window a(from), b(to);
        HoldAlt(&b.frame, alt);
        Qt::DropAction action = Qt::IgnoreAction;
        CtrlDrag(a, b, {200, 200}, &action);
        HoldAlt(&b.frame, false);
        EXPECT_EQ(action, alt ? Qt::MoveAction : Qt::CopyAction);
        // Doubled, and placed so that the grabbed spot (20, 20 into the box, 40 here) lies
        // under the pointer, as near as the pixels of the two views tell.
        const auto &pasted = to.record.m_charData.m_aPoints;
        ASSERT_EQ(pasted.size(), 4u) << alt;
        EXPECT_EQ(pasted[0].flags, PT_ONCURVE | PT_FIRST | PT_SELECTED);
        EXPECT_EQ(pasted[2].x - pasted[0].x, 160) << alt;
        EXPECT_EQ(pasted[2].y - pasted[0].y, 160) << alt;
        EXPECT_NEAR(pasted[0].x, 160, 4) << alt;
        EXPECT_NEAR(pasted[0].y, 160, 4) << alt;
        EXPECT_TRUE(to.record.m_charData.m_bChanged);
        EXPECT_EQ(from.record.m_charData.m_aPoints.size(), alt ? 0u : 4u) << alt;
    }
}

TEST(OutlineDrag, NoDropWhereAContourIsOpen)
{
    CSquareViewSource from(100), to(100);
    to.record.m_charData.m_aPoints.back().flags &= ~PT_LAST;
    SelectAll(from);
    Window a(from), b(to);
    Qt::DropAction action = Qt::CopyAction;
    CtrlDrag(a, b, {200, 200}, &action);
    EXPECT_EQ(action, Qt::IgnoreAction);
    EXPECT_EQ(to.record.m_charData.m_aPoints.size(), 4u);
    EXPECT_EQ(from.record.m_charData.m_aPoints.size(), 4u);
}

} // namespace
