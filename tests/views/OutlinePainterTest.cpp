#include "views/OutlinePainter.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

constexpr uint16_t kOn = PT_ONCURVE;

// Appends a closed rectangle contour; clockwise (y up) unless counter.
void AddBox(std::vector<COutlinePoint> &pts, int x1, int y1, int x2, int y2, bool counter = false)
{
    std::vector<COutlinePoint> box = {{int16_t(x1), int16_t(y1), kOn}, {int16_t(x1), int16_t(y2), kOn},
                                      {int16_t(x2), int16_t(y2), kOn}, {int16_t(x2), int16_t(y1), kOn}};
    if (counter)
        std::swap(box[1], box[3]);
    box.front().flags |= PT_FIRST;
    box.back().flags |= PT_LAST;
    pts.insert(pts.end(), box.begin(), box.end());
}

// A 1024-unit em (ascent 880, descent 144, advance 1024) with the scroll positions at 0.
struct PainterFixture : ::testing::Test {
    CKalmioViewState view;
    CGlyphEditState record;
    COutlinePaintState state;
    QImage image;

    void SetUp() override
    {
        record.m_charData.m_wGlyphIndex = 5;
        state.view = &view;
        state.record = &record;
        Resize(400, 400);
        SetZoom(1.0);
    }
    void Resize(int w, int h)
    {
        view.m_nClientWidth = w;
        view.m_nClientHeight = h;
        image = QImage(w, h, QImage::Format_RGB32);
    }
    void SetZoom(double zoom)
    {
        view.m_dZoom = zoom;
        view.UpdateScale(state.metrics);
        view.m_hBar.position = 0;
        view.m_vBar.position = 0;
    }
    CViewMapping Map() const { return view.Mapping(state.metrics); }
    QPoint Font(int x, int y) const { return Map().FontToDevice(x, y); }
    void Paint() { COutlinePainter(state).Paint(image, image.rect()); }
    QRgb At(QPoint p) const
    {
        EXPECT_TRUE(image.rect().contains(p)) << p.x() << "," << p.y();
        return image.pixel(p) | 0xFF000000;
    }
};

TEST_F(PainterFixture, NoGlyphPaintsOnlyWhite)
{
    AddBox(record.m_charData.m_aPoints, 100, 100, 900, 700);
    record.m_charData.m_wGlyphIndex = 0;
    view.m_bShowRulers = true;
    Paint();
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            ASSERT_EQ(At({x, y}), 0xFFFFFFFFu) << x << "," << y;
}

TEST_F(PainterFixture, EmBoxCoversItsLastColumnAndStopsThere)
{
    Resize(600, 600);
    Paint();
    const CViewMapping m = Map();
    const int right = m.ToLogical(1024), top = m.ToLogical(880), bottom = -m.ToLogical(144);
    const int midY = m.LogicalToDevice(0, m.ToLogical(400)).y();
    EXPECT_EQ(At({m.LogicalToDevice(right, 0).x(), midY}), COutlinePainter::kEmBoxColor);
    EXPECT_EQ(At({m.LogicalToDevice(right + 1, 0).x(), midY}), 0xFFFFFFFFu);
    EXPECT_EQ(At(m.LogicalToDevice(100, top)), COutlinePainter::kEmBoxColor);
    EXPECT_EQ(At(m.LogicalToDevice(100, bottom)), COutlinePainter::kEmBoxColor);
    EXPECT_EQ(At(m.LogicalToDevice(100, bottom - 1)), 0xFFFFFFFFu);
}

TEST_F(PainterFixture, GridLinesAtEveryGridStep)
{
    view.m_bShowGrid = true;
    state.gridSize = 64;     // 16 pixels at zoom 1
    Paint();
    const CViewMapping m = Map();
    const QPoint onLine = m.LogicalToDevice(m.ToLogical(64 * 3) + 8, m.ToLogical(64 * 5));
    EXPECT_EQ(At(onLine), COutlinePainter::kGridColor);
    EXPECT_EQ(At(onLine + QPoint(0, 8)), 0xFFFFFFFFu);
    const QPoint onVertical = m.LogicalToDevice(m.ToLogical(-64 * 2), m.ToLogical(64 * 5) + 8);
    EXPECT_EQ(At(onVertical), COutlinePainter::kGridColor);

    state.gridSize = 0;      // no grid rather than a division by zero
    Paint();
    EXPECT_EQ(At(onLine), 0xFFFFFFFFu);
}

TEST_F(PainterFixture, FillUsesTheWindingRule)
{
    view.m_bFilled = true;
    view.m_bShowPoints = false;
    for (double zoom : {1.0, 2.01}) {
        SetZoom(zoom);
        Resize(1200, 1200);
        record.m_charData.m_aPoints.clear();
        AddBox(record.m_charData.m_aPoints, 100, 100, 900, 700);
        AddBox(record.m_charData.m_aPoints, 300, 300, 700, 500, true);     // a hole
        Paint();
        EXPECT_EQ(At(Font(200, 400)), COutlinePainter::kFillColor) << zoom;
        EXPECT_EQ(At(Font(500, 400)), 0xFFFFFFFFu) << zoom;

        record.m_charData.m_aPoints.clear();
        AddBox(record.m_charData.m_aPoints, 100, 100, 900, 700);
        AddBox(record.m_charData.m_aPoints, 300, 300, 700, 500);           // same direction
        Paint();
        EXPECT_EQ(At(Font(500, 400)), COutlinePainter::kFillColor) << zoom;
    }
}

TEST_F(PainterFixture, PointMarksAreHollowUnlessSelected)
{
    AddBox(record.m_charData.m_aPoints, 100, 100, 600, 600);
    record.m_charData.m_aPoints[0].flags |= PT_SELECTED;
    record.m_charData.m_aPoints[2].flags &= ~PT_ONCURVE;      // (600, 600) off-curve
    Paint();
    const QPoint sel = Font(100, 100), plain = Font(100, 600), off = Font(600, 600);
    // Corners and insides of the 6 x 6 marks, away from the outline through the centre.
    EXPECT_EQ(At(sel + QPoint(-3, -3)), COutlinePainter::kOnCurveColor);
    EXPECT_EQ(At(sel + QPoint(-2, -2)), COutlinePainter::kOnCurveColor);
    EXPECT_EQ(At(sel + QPoint(3, 3)), 0xFFFFFFFFu);           // the right and bottom edges stay out
    EXPECT_EQ(At(plain + QPoint(-3, -3)), COutlinePainter::kOnCurveColor);
    EXPECT_EQ(At(plain + QPoint(-2, 2)), COutlinePainter::kOnCurveColor);
    EXPECT_EQ(At(plain + QPoint(-2, 1)), 0xFFFFFFFFu);
    EXPECT_EQ(At(off + QPoint(2, -3)), COutlinePainter::kOffCurveColor);
    EXPECT_EQ(At(off + QPoint(1, 1)), 0xFFFFFFFFu);
}

TEST_F(PainterFixture, RulerTicksFollowTheScale)
{
    view.m_bShowRulers = true;
    Paint();
    const CViewMapping m = Map();      // scale 0.25: ticks every 20 units, long every 200
    const int x0 = m.LogicalToDevice(0, 0).x();
    const int x20 = m.LogicalToDevice(m.ToLogical(20), 0).x();
    EXPECT_EQ(At({x0, 6}), 0xFF000000u);      // long tick from 6 pixels
    EXPECT_EQ(At({x0, 5}), COutlinePainter::kRulerFaceColor);
    EXPECT_EQ(At({x20, 14}), 0xFF000000u);    // short tick from 14 pixels
    EXPECT_EQ(At({x20, 13}), COutlinePainter::kRulerFaceColor);
    EXPECT_EQ(At({x20 + 1, 15}), 0xFFFFFFFFu);  // the etched white twin
    const int y100 = m.LogicalToDevice(0, m.ToLogical(100)).y();
    EXPECT_EQ(At({10, y100}), 0xFF000000u);     // a medium tick on the left ruler
    EXPECT_EQ(At({9, y100}), COutlinePainter::kRulerFaceColor);

    EXPECT_EQ(COutlinePainter::RulerStepsFor(0.5).step, 10);
    EXPECT_EQ(COutlinePainter::RulerStepsFor(0.4999).step, 20);
    EXPECT_EQ(COutlinePainter::RulerStepsFor(0.05).step, 100);
    EXPECT_EQ(COutlinePainter::RulerStepsFor(0.0499).step, 1000);
}

TEST_F(PainterFixture, OpenLastContourIsStrokedButNeverClosedOrFilled)
{
    view.m_bFilled = true;
    view.m_bShowPoints = false;
    Resize(1200, 1200);
    SetZoom(2.01);
    ASSERT_TRUE(COutlinePainter::UsesCurves(2.01));
    ASSERT_FALSE(COutlinePainter::UsesCurves(2.0));
    EXPECT_EQ(COutlinePainter::FlattenSteps(2.0), 40);
    auto &pts = record.m_charData.m_aPoints;
    pts = {{100, 100, kOn | PT_FIRST}, {500, 100, kOn}, {500, 500, kOn}};
    Paint();
    EXPECT_EQ(At(Font(300, 100)), 0xFF000000u);     // drawn with the black pen
    EXPECT_EQ(At(Font(400, 200)), 0xFFFFFFFFu);     // not filled
    EXPECT_EQ(At(Font(300, 300)), 0xFFFFFFFFu);     // not closed back to the start
}

TEST_F(PainterFixture, CurvesPassThroughTheirImpliedMidpoints)
{
    // A diamond of four off-curve points: the curve passes the midpoints of its sides.
    view.m_bShowPoints = false;
    auto &pts = record.m_charData.m_aPoints;
    pts = {{500, 0, PT_FIRST}, {900, 400, 0}, {500, 800, 0}, {100, 400, PT_LAST}};
    for (double zoom : {1.0, 2.5}) {
        SetZoom(zoom);
        Resize(1400, 1400);
        Paint();
        const QPoint m = Font(700, 200);
        bool found = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                found |= At(m + QPoint(dx, dy)) == 0xFF000000u;
        EXPECT_TRUE(found) << zoom;
        EXPECT_EQ(At(Font(500, 400)), 0xFFFFFFFFu) << zoom;
    }
}

TEST_F(PainterFixture, WallpaperStretchesOverTheEmBox)
{
    QImage wall(2, 2, QImage::Format_RGB32);
    wall.fill(0xFF00FF00);
    state.wallpaper = &wall;
    view.m_bShowWallpaper = true;
    Resize(600, 600);
    Paint();
    EXPECT_EQ(At(Font(512, 300)), 0xFF00FF00u);
    EXPECT_EQ(At(Font(1100, 300)), 0xFFFFFFFFu);
    view.m_bShowWallpaper = false;
    Paint();
    EXPECT_EQ(At(Font(512, 300)), 0xFFFFFFFFu);
}

TEST_F(PainterFixture, TemplateCharacterIsFilledCyanUnderTheOutline)
{
    std::vector<COutlinePoint> tmpl;
    AddBox(tmpl, 200, 200, 1800, 1600);     // in a 2048-unit template face
    state.templatePoints = &tmpl;
    state.templateUnitsPerEm = 2048;
    state.templateCellAscent = 1760;        // the document's 880 of 1024: one baseline
    view.m_bShowTemplate = true;
    Paint();
    EXPECT_EQ(At(Font(500, 400)), COutlinePainter::kTemplateColor);
    EXPECT_EQ(At(Font(50, 400)), 0xFFFFFFFFu);
    EXPECT_EQ(At(Font(500, 150)), COutlinePainter::kTemplateColor);

    // A face whose cell is lower (its ascent 680 of 1024) stands 200 units higher, as
    // text drawn with its top at the ascent line does.
    state.templateCellAscent = 1360;
    Paint();
    EXPECT_EQ(At(Font(500, 150)), 0xFFFFFFFFu);
    EXPECT_EQ(At(Font(500, 950)), COutlinePainter::kTemplateColor);
}

TEST_F(PainterFixture, RealBodyFrameDrawsOnlyTheSidesThatAreOffset)
{
    Resize(600, 600);
    state.boundingBoxOffset = {80, 0, 0, 0};    // left side only
    Paint();
    const CViewMapping m = Map();
    EXPECT_EQ(At(m.LogicalToDevice(m.ToLogical(80), m.ToLogical(300))), 0xFF0000FFu);
    EXPECT_EQ(At(m.LogicalToDevice(m.ToLogical(80) + 1, m.ToLogical(300))), 0xFFFFFFFFu);
    EXPECT_EQ(At(m.LogicalToDevice(m.ToLogical(500), m.ToLogical(880))), COutlinePainter::kEmBoxColor);
}

TEST_F(PainterFixture, GuidesAndSelectionHandles)
{
    view.m_aHorzGuides.push_back(CGuideLine(400, 0));
    record.m_bBoxShown = true;
    record.m_rcSelBox = {100, 100, 500, 500};
    record.m_ptXformCenter = {300, 300};
    Paint();
    const CViewMapping m = Map();
    // The dotted guide: one of two neighbouring pixels along it is blue.
    const QPoint g = m.LogicalToDevice(m.ToLogical(700), m.ToLogical(400));
    EXPECT_TRUE(At(g) == 0xFF0000FFu || At(g + QPoint(1, 0)) == 0xFF0000FFu);
    // A 4 x 4 black handle square at each corner.
    const QPoint h = Font(500, 100);
    EXPECT_EQ(At(h + QPoint(-2, -2)), 0xFF000000u);
    EXPECT_EQ(At(h + QPoint(1, 1)), 0xFF000000u);
    EXPECT_NE(At(h + QPoint(2, 2)), 0xFF000000u);
}

TEST_F(PainterFixture, VerticalRulerLabelsStayClearOfTheTicks)
{
    view.m_bShowRulers = true;
    Resize(400, 1200);
    SetZoom(2.0);    // scale 0.5: ticks every 10 units, medium every 50, labels every 100
    Paint();
    const CViewMapping m = Map();
    const QRgb face = COutlinePainter::kRulerFaceColor;
    int labels = 0;
    for (int w = -100; w <= 800; w += 100) {
        const int y = m.LogicalToDevice(0, m.ToLogical(w)).y();
        if (y < 40 || y > 1180)
            continue;
        // The long tick and its etched twin are whole; left of them only the ruler's face.
        for (int x = 6; x < 19; ++x)
            EXPECT_EQ(At({x, y}), 0xFF000000u) << w << " x " << x;
        for (int x = 1; x < 6; ++x)
            EXPECT_EQ(At({x, y}), face) << w << " x " << x;
        for (int x = 1; x < 7; ++x)
            EXPECT_EQ(At({x, y + 1}), face) << w << " x " << x;
        // The figures read upwards from the tick and keep left of the medium ticks.
        bool ink = false;
        for (int dy = 1; dy < 20; ++dy) {
            for (int x = 1; x < 10; ++x)
                ink |= At({x, y - dy}) != face;
            if (dy % 5 != 0) {    // rows without a tick of their own
                EXPECT_EQ(At({10, y - dy}), face) << w << " row " << dy;
            }
        }
        labels += ink;
    }
    EXPECT_GE(labels, 5);
}

TEST_F(PainterFixture, HorizontalRulerLabelsAreWholeAndClearOfTheTicks)
{
    view.m_bShowRulers = true;
    Resize(1200, 400);
    SetZoom(2.0);    // scale 0.5: a tick every 5 pixels, medium every 25, a label every 50
    Paint();
    const CViewMapping m = Map();
    const QRgb face = COutlinePainter::kRulerFaceColor;
    int labels = 0;
    for (int w = -100; w <= 1000; w += 100) {
        const int x = m.LogicalToDevice(m.ToLogical(w), 0).x();
        if (x < 40 || x + 50 > 1200)
            continue;
        // The long tick and its etched twin are whole; above them only the ruler's face.
        for (int y = 6; y < 19; ++y)
            EXPECT_EQ(At({x, y}), 0xFF000000u) << w << " row " << y;
        for (int y = 1; y < 7; ++y) {
            EXPECT_EQ(At({x, y}), y < 6 ? face : 0xFF000000u) << w << " row " << y;
            EXPECT_EQ(At({x + 1, y}), face) << w << " row " << y;
        }
        // Up to the next long tick: the figures sit in the rows above the medium ticks,
        // drawn whole in black, and below the ticks' rows only ticks show.
        int top = 20, bottom = -1;
        for (int dx = 2; dx < 50; ++dx) {
            const bool tickColumn = dx % 5 <= 1;
            for (int y = 1; y < 19; ++y) {
                const QRgb c = At({x + dx, y});
                if (y >= 10) {
                    if (!tickColumn) {
                        EXPECT_EQ(c, face) << w << " at " << dx << "," << y;
                    } else if (y >= 15) {    // a short tick and its etched twin
                        EXPECT_EQ(c, dx % 5 == 0 ? 0xFF000000u : 0xFFFFFFFFu) << w << " at " << dx << "," << y;
                    }
                } else if (c != face) {
                    EXPECT_EQ(c, 0xFF000000u) << w << " at " << dx << "," << y;
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        // Clear of the band's edge above: no figure loses its top to it.
        EXPECT_GE(top, 2) << w;
        EXPECT_GE(bottom - top, 6) << w;
        labels += bottom >= 0;
    }
    EXPECT_GE(labels, 10);
}

TEST_F(PainterFixture, InvertingBandsShowEveryCorner)
{
    image.fill(Qt::white);
    QPainter p(&image);
    const QPoint a(50, 60), b(90, 80);
    COutlinePainter::DrawRectBand(p, b, a);
    for (const QPoint &corner : {a, b, QPoint(a.x(), b.y()), QPoint(b.x(), a.y())})
        EXPECT_EQ(At(corner), 0xFF000000u) << corner.x() << "," << corner.y();
    EXPECT_EQ(At(QPoint(70, 60)), 0xFF000000u);
    EXPECT_EQ(At(QPoint(70, 70)), 0xFFFFFFFFu);
    COutlinePainter::DrawRectBand(p, a, b);    // a second pass takes it away again
    for (int x = 45; x < 95; ++x)
        for (int y = 55; y < 85; ++y)
            ASSERT_EQ(At(QPoint(x, y)), 0xFFFFFFFFu) << x << "," << y;
    COutlinePainter::DrawLineBand(p, QPoint(10, 10), QPoint(30, 10));
    EXPECT_EQ(At(QPoint(10, 10)), 0xFF000000u);
    EXPECT_EQ(At(QPoint(29, 10)), 0xFF000000u);
}

TEST_F(PainterFixture, BandIsGreyXorAndPositionLinesCrossTheArea)
{
    Paint();
    record.m_rcSelBox = {100, 100, 500, 300};
    QPainter p(&image);
    const COutlinePainter painter(state);
    painter.DrawBoxStretchBand(p);
    const QPoint corner = Font(500, 300), inside = Font(300, 200);
    EXPECT_EQ(At(corner), 0xFF7F7F7Fu);      // grey over white
    EXPECT_EQ(At(inside), 0xFFFFFFFFu);
    painter.DrawPositionLines(p, 700, 600);
    const QPoint through = Font(700, 600);
    EXPECT_EQ(At(QPoint(1, through.y())), 0xFFC0C0C0u);
    EXPECT_EQ(At(QPoint(through.x(), 398)), 0xFFC0C0C0u);
}

TEST_F(PainterFixture, PointDragCurveFollowsThePiecesAroundThePoint)
{
    // An off-curve point between two on-curve ones: the dotted curve runs from one
    // neighbour over the point's pull to the other, and nowhere else.
    auto &pts = record.m_charData.m_aPoints;
    pts = {{100, 100, kOn | PT_FIRST}, {300, 700, 0}, {500, 100, kOn}, {300, 50, kOn | PT_LAST}};
    image.fill(Qt::white);
    QPainter p(&image);
    COutlinePainter(state).DrawPointDragCurve(p, 1);
    auto inkNear = [&](QPoint c) {
        bool ink = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                ink |= At(c + QPoint(dx, dy)) == 0xFF000000u;
        return ink;
    };
    EXPECT_TRUE(inkNear(Font(100, 100)));     // the dots start on the neighbour
    EXPECT_TRUE(inkNear(Font(300, 400)));     // the apex is halfway to the control point
    const QRect reach = COutlinePainter::Spanning(Font(100, 420), Font(500, 100)).adjusted(-1, -1, 1, 1);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!reach.contains(x, y)) {
                ASSERT_EQ(At(QPoint(x, y)), 0xFFFFFFFFu) << x << "," << y;
            }
        }
    }
}

} // namespace
