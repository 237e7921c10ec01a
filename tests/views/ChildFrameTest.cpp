#include "views/ChildFrame.h"
#include "views/GridView.h"
#include "views/KalmioView.h"
#include "views/OutlineViewSource.h"

#include <QSplitter>

#include <gtest/gtest.h>

namespace {

struct FakeSource : IOutlineViewSource {
    CGlyphEditState record;
    FakeSource()
    {
        record.m_charData.m_wGlyphIndex = 3;
        record.m_charData.m_aPoints = {{100, 100, PT_ONCURVE | PT_FIRST}, {100, 600, PT_ONCURVE},
                                       {600, 600, PT_ONCURVE}, {600, 100, PT_ONCURVE | PT_LAST}};
    }
    CGlyphEditState *EditRecord(int index) override { return index == 0 ? &record : nullptr; }
    CViewMetrics Metrics(const CGlyphEditState &) const override { return CViewMetrics(); }
    void FillPaintState(COutlinePaintState &) const override {}
};

TEST(ChildFrameTest, OpensWithTheOutlineAloneAndTogglesThePointTable)
{
    FakeSource source;
    CChildFrame frame(source, {});
    frame.show();
    EXPECT_FALSE(frame.m_bPointTableShown);
    QSplitter *splitter = frame.findChild<QSplitter *>();
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->sizes().value(0), 0);
    EXPECT_EQ(frame.GetEditView(), frame.EditView());

    ASSERT_TRUE(frame.ExecuteCommand(32850));
    EXPECT_TRUE(frame.m_bPointTableShown);
    EXPECT_EQ(splitter->sizes().value(0), frame.PointTable()->GetTableWidth());
    EXPECT_EQ(frame.PointTable()->Table().PointCount(), 4);
    CCmdUI ui;
    ui.m_nID = 32850;
    ASSERT_TRUE(frame.UpdateCommand(ui));
    EXPECT_TRUE(ui.m_bChecked);
    frame.OnViewPointTable();
    EXPECT_EQ(splitter->sizes().value(0), 0);
}

TEST(ChildFrameTest, ViewTogglesFlipTheOutlineViewsFlags)
{
    FakeSource source;
    CChildFrame frame(source, {});
    CKalmioViewState &s = frame.EditView()->State();
    const bool rulers = s.m_bShowRulers;
    EXPECT_TRUE(frame.ExecuteCommand(32862));
    EXPECT_NE(s.m_bShowRulers, rulers);
    EXPECT_TRUE(frame.ExecuteCommand(32894));
    EXPECT_TRUE(s.m_bShowGrid);
    EXPECT_TRUE(frame.ExecuteCommand(32905));
    EXPECT_FALSE(s.m_bShowGuides);
    // No wallpaper loaded: the toggle is disabled, unchecked, and does nothing.
    CCmdUI ui;
    ui.m_nID = 32929;
    ASSERT_TRUE(frame.UpdateCommand(ui));
    EXPECT_FALSE(ui.m_bEnabled);
    EXPECT_FALSE(ui.m_bChecked);
    frame.ExecuteCommand(32929);
    EXPECT_FALSE(s.m_bShowWallpaper);
}

TEST(ChildFrameTest, CloseIsRefusedWhileAMacroRuns)
{
    FakeSource source;
    bool running = true;
    std::vector<QString> messages;
    CChildFrame frame(source, {[&] { return running; }, [&](const QString &m) { messages.push_back(m); }, {}, {}});
    frame.show();
    EXPECT_FALSE(frame.close());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], QString::fromUtf8("マクロを実行中です。終了するまでお待ちください。"));
    running = false;
    EXPECT_TRUE(frame.close());
}

TEST(KalmioViewTest, ShowsTheRecordFittedAndZooms)
{
    FakeSource source;
    CKalmioView view(source);
    view.resize(600, 600);
    view.show();
    // Fit mode: the em box fills the drawing area.
    EXPECT_GT(view.State().m_dZoom, 1.0);
    view.SetZoom(1.234);
    EXPECT_DOUBLE_EQ(view.State().m_dZoom, 1.23);
    QImage image(view.viewport()->size(), QImage::Format_RGB32);
    view.PaintFrame(image, image.rect());
    const CViewMapping m = view.Mapping();
    const QPoint corner = m.FontToDevice(100, 100);
    EXPECT_EQ(image.pixel(corner - QPoint(3, 3)), 0xFFFF0000u);    // the point mark
}

} // namespace
