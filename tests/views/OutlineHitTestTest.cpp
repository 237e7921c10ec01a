#include "views/OutlineHitTest.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace OutlineHitTest;

namespace {

struct Guide {
    int16_t m_nOffset;
    double m_dAngle;
};

CGlyphEditState BoxRecord(int x1, int y1, int x2, int y2, int cx, int cy)
{
    CGlyphEditState record;
    record.m_rcSelBox = {x1, y1, x2, y2};
    record.m_ptXformCenter = {cx, cy};
    record.m_bBoxShown = true;
    return record;
}

} // namespace

TEST(OutlineHitTest, PointBoxes)
{
    CCharData data;
    data.m_aPoints = {{100, 100, PT_FIRST | PT_ONCURVE}};
    data.m_nContourStart = 5;
    // At scale 0.5 the point at (100, 100) is hit for 47..53 on both axes.
    for (int v = 44; v <= 56; ++v) {
        const bool inside = v >= 47 && v <= 53;
        EXPECT_EQ(HitTestPoint(data, 0.5, v, 50) == 0, inside) << v;
        EXPECT_EQ(HitTestPoint(data, 0.5, 50, v) == 0, inside) << v;
    }
    // Two points in one place: the later one, unless the earlier is the contour start.
    data.m_aPoints = {{0, 0, PT_FIRST}, {10, 10, 0}, {10, 10, 0}, {10, 10, PT_LAST}};
    data.m_nContourStart = 0;
    EXPECT_EQ(HitTestPoint(data, 1, 10, 10), 3);
    data.m_nContourStart = 1;
    EXPECT_EQ(HitTestPoint(data, 1, 10, 10), 1);
    EXPECT_EQ(HitTestPoint(data, 1, 50, 50), -1);
}

TEST(OutlineHitTest, OutlinePixelSpiral)
{
    QImage image(40, 40, QImage::Format_RGB32);
    auto toDevice = [](int x, int y) { return QPoint(20 + x, 20 - y); };
    image.fill(Qt::white);
    EXPECT_FALSE(HitTestOutlinePixel(image, toDevice, 0, 0, false));
    // A black pixel two to the right is found when nothing earlier matches.
    image.setPixel(toDevice(2, 0), 0xFF000000);
    EXPECT_EQ(HitTestOutlinePixel(image, toDevice, 0, 0, false), QPoint(2, 0));
    image.setPixel(toDevice(1, -1), 0xFF080808);   // within 9 of black, earlier in the spiral
    EXPECT_EQ(HitTestOutlinePixel(image, toDevice, 0, 0, false), QPoint(1, -1));
    // The corners of the 5 x 5 square are not searched; filled views look for grey 128.
    image.fill(Qt::white);
    image.setPixel(toDevice(2, 2), 0xFF000000);
    EXPECT_FALSE(HitTestOutlinePixel(image, toDevice, 0, 0, false));
    image.setPixel(toDevice(0, -2), 0xFF898989);
    EXPECT_EQ(HitTestOutlinePixel(image, toDevice, 0, 0, true), QPoint(0, -2));
    EXPECT_FALSE(HitTestOutlinePixel(image, toDevice, 0, 0, false));
}

TEST(OutlineHitTest, GuideBands)
{
    // A straight vertical guide at x = 100 (scale 1) has a band 4 pixels wide.
    const std::vector<Guide> vert{{100, 0}, {300, 45}};
    for (int x = 95; x <= 105; ++x)
        EXPECT_EQ(HitTestVertGuide(vert, 1.0, x, 0, -200, 200, 400, -200) == 0, x >= 98 && x < 102) << x;
    // The angled guide follows its line across the client height: x = 300 - y.
    EXPECT_EQ(HitTestVertGuide(vert, 1.0, 300 - 150, 150, -200, 200, 400, -200), 1);
    EXPECT_EQ(HitTestVertGuide(vert, 1.0, 300 + 150, -150, -200, 200, 400, -200), 1);
    EXPECT_EQ(HitTestVertGuide(vert, 1.0, 300, 150, -200, 200, 400, -200), -1);
    const std::vector<Guide> horz{{-50, 0}};
    EXPECT_EQ(HitTestHorzGuide(horz, 2.0, 30, -100, -200, 200, 400, -200), 0);
    EXPECT_EQ(HitTestHorzGuide(horz, 2.0, 30, -104, -200, 200, 400, -200), -1);
}

TEST(OutlineHitTest, MetricLinesWithinOnePixel)
{
    EXPECT_TRUE(HitTestAdvanceLine(249, 1000, 0.25));
    EXPECT_TRUE(HitTestAdvanceLine(251, 1000, 0.25));
    EXPECT_FALSE(HitTestAdvanceLine(252, 1000, 0.25));
    EXPECT_TRUE(HitTestOriginLine(-1));
    EXPECT_FALSE(HitTestOriginLine(2));
    EXPECT_TRUE(HitTestCenterLine(127, 512, 0.25));
    EXPECT_TRUE(HitTestTopLine(220, 880, 0.25));
    EXPECT_FALSE(HitTestTopLine(222, 880, 0.25));
    EXPECT_TRUE(HitTestBottomLine(-36, 144, 0.25));
    EXPECT_FALSE(HitTestBottomLine(36, 144, 0.25));
}

TEST(OutlineHitTest, TransformBoxZones)
{
    // Box (100, 100)-(300, 200) at scale 1, centre elsewhere.
    CGlyphEditState record = BoxRecord(100, 100, 300, 200, 150, 120);
    int handle = 0;
    auto zone = [&](int x, int y) { return HitTestTransformBox(record, 1.0, x, y, handle); };
    struct Case { int x, y; TransformZone zone; int handle; };
    const Case cases[] = {
        {100, 100, TransformZone::SizeNESW, 7}, {300, 200, TransformZone::SizeNESW, 3},
        {100, 200, TransformZone::SizeNWSE, 1}, {299, 102, TransformZone::SizeNWSE, 5},
        {200, 100, TransformZone::SizeNS, 6},   {200, 200, TransformZone::SizeNS, 2},
        {100, 150, TransformZone::SizeWE, 8},   {302, 150, TransformZone::SizeWE, 4},
    };
    for (const Case &c : cases) {
        handle = 0;
        EXPECT_EQ(zone(c.x, c.y), c.zone) << c.x << "," << c.y;
        EXPECT_EQ(handle, c.handle) << c.x << "," << c.y;
    }
    handle = 9;
    EXPECT_EQ(zone(150, 120), TransformZone::Centre);
    EXPECT_EQ(handle, 9) << "other zones leave the handle";
    // Rotation zones lie 6 to 22 pixels diagonally out from the corners.
    EXPECT_EQ(zone(100 - 22, 100 - 10), TransformZone::Rotate);
    EXPECT_EQ(zone(100 - 23, 100 - 10), TransformZone::Arrow);
    EXPECT_EQ(zone(100 - 6, 100 - 10), TransformZone::Arrow);
    EXPECT_EQ(zone(310, 215), TransformZone::Rotate);
    EXPECT_EQ(zone(200, 90), TransformZone::SkewH);
    EXPECT_EQ(zone(200, 215), TransformZone::SkewH);
    EXPECT_EQ(zone(85, 150), TransformZone::SkewV);
    EXPECT_EQ(zone(310, 150), TransformZone::SkewV);
    EXPECT_EQ(zone(250, 180), TransformZone::Move);
    EXPECT_EQ(zone(301, 180), TransformZone::Arrow);
    EXPECT_EQ(handle, 9);

    // A tiny box: the handles overlap and the first in the table wins.
    CGlyphEditState tiny = BoxRecord(0, 0, 2, 2, 100, 100);
    EXPECT_EQ(HitTestTransformBox(tiny, 1.0, 1, 1, handle), TransformZone::SizeNESW);
    EXPECT_EQ(handle, 7);
    // A centre on a corner takes the clicks there.
    CGlyphEditState corner = BoxRecord(100, 100, 300, 200, 100, 100);
    EXPECT_EQ(HitTestTransformBox(corner, 1.0, 100, 100, handle), TransformZone::Centre);
}

TEST(OutlineHitTest, CursorsByTool)
{
    EXPECT_EQ(CursorForTool(TOOL_RECTANGLE, false), ViewCursor::Drawing);
    EXPECT_EQ(CursorForTool(TOOL_GUIDE, false), ViewCursor::Drawing);
    EXPECT_EQ(CursorForTool(TOOL_INSERT_OFFCURVE, false), ViewCursor::Insert);
    EXPECT_EQ(CursorForTool(TOOL_HAND, true), ViewCursor::Hand);
    EXPECT_EQ(CursorForTool(TOOL_SELECT, true), ViewCursor::Zone);
    EXPECT_EQ(CursorForTool(TOOL_SELECT, false), ViewCursor::Default);
    EXPECT_EQ(CursorForTool(99, true), ViewCursor::Default);
}

TEST(OutlineHitTest, PickContourStopsAtTheFirstDrawnThrough)
{
    QImage image(50, 50, QImage::Format_RGB32);
    image.fill(Qt::white);
    int drawn = 0;
    auto draw = [&](int k) {
        ++drawn;
        QPainter p(&image);
        p.setPen(QColor(0, 0, 0));
        p.drawLine(0, 10 * k, 49, 10 * k);   // contour k is the line y = 10k
    };
    EXPECT_EQ(PickContour(image, 4, draw, QPoint(25, 20), false), 2);
    EXPECT_EQ(drawn, 3) << "the rest is not drawn";
    image.fill(Qt::white);
    EXPECT_EQ(PickContour(image, 4, draw, QPoint(25, 25), false), -1);
    EXPECT_EQ(PickContour(image, 4, draw, QPoint(99, 99), false), -1);
}
