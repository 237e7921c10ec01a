#include "views/OutlineSegmentPick.h"

#include <gtest/gtest.h>

namespace {

QImage White()
{
    QImage image(120, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QPoint ToDevice(int x, int y) { return QPoint(10 + x, 110 - y); }

} // namespace

TEST(SegmentPick, TheIndexThatKeepsTheOrder)
{
    // A square 0 (0,0) 1 (0,100) 2 (100,100) 3 (100,0), scale 1.
    const std::vector<COutlinePoint> square = {{0, 0, PT_FIRST | PT_ONCURVE}, {0, 100, PT_ONCURVE},
                                               {100, 100, PT_ONCURVE}, {100, 0, PT_ONCURVE | PT_LAST}};
    struct Case { QPoint pick; int expected; };
    const Case cases[] = {{{0, 50}, 1}, {{50, 100}, 2}, {{100, 50}, 3}, {{50, 0}, 0}, {{50, 50}, -1}};
    for (const Case &c : cases) {
        QImage image = White();
        EXPECT_EQ(PickSegment(image, square, 1.0, ToDevice, false, 20, c.pick), c.expected) << c.pick.x() << "," << c.pick.y();
    }
    // An open contour has no closing segment.
    std::vector<COutlinePoint> open = square;
    open.back().flags &= ~PT_LAST;
    QImage image = White();
    EXPECT_EQ(PickSegment(image, open, 1.0, ToDevice, false, 20, {50, 0}), -1);
}

TEST(SegmentPick, ACurvePieceSplitsAtItsControlPoint)
{
    // (0,0) on, (50,100) off, (100,0) on, closed: the curve peaks at (50,50).
    const std::vector<COutlinePoint> arch = {{0, 0, PT_FIRST | PT_ONCURVE}, {50, 100, 0}, {100, 0, PT_ONCURVE | PT_LAST}};
    for (bool curves : {false, true}) {
        // Where this rendering draws the curve: a pixel of it on each side of the peak.
        QImage drawn = White();
        ASSERT_EQ(PickSegment(drawn, arch, 1.0, ToDevice, curves, 20, {105, 105}), -1);
        QPoint left, right;
        for (int x = 5; x <= 95; ++x)
            for (int y = 10; y <= 30; ++y)
                if (drawn.pixel(ToDevice(x, y)) == 0xFF000000) {
                    if (x < 40)
                        left = QPoint(x, y);
                    else if (x > 60)
                        right = QPoint(x, y);
                }
        ASSERT_FALSE(left.isNull()) << curves;
        ASSERT_FALSE(right.isNull()) << curves;
        QImage image = White();
        // Near the start of the piece: the control point's own index.
        EXPECT_EQ(PickSegment(image, arch, 1.0, ToDevice, curves, 20, left), 1) << curves;
        image = White();
        // Near its end: the point after the control point.
        EXPECT_EQ(PickSegment(image, arch, 1.0, ToDevice, curves, 20, right), 2) << curves;
    }
    EXPECT_TRUE(IsPickNearerEnd(0, 0, 50, 100, 100, 0, 90, 18));
    EXPECT_FALSE(IsPickNearerEnd(0, 0, 50, 100, 100, 0, 10, 18));
}
