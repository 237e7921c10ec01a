#pragma once

#include "document/CharData.h"
#include "document/OutlinePoint.h"
#include "views/GuideLine.h"
#include "views/KalmioViewState.h"

#include <QImage>
#include <QRect>

#include <array>
#include <vector>

class QPainter;

// Everything one frame of the outline view shows, gathered by the view before painting.
// The painter reads nothing else, so a test paints any state without a window.
struct COutlinePaintState {
    const CKalmioViewState *view = nullptr;
    CViewMetrics metrics;
    const CGlyphEditState *record = nullptr;
    int gridSize = 4;                               // font units; below 1 draws no grid
    std::array<int32_t, 4> boundingBoxOffset{};     // left, right, top, bottom of the real body
    const QImage *wallpaper = nullptr;              // the wallpaper as an image; null when none
    // The template character in the template face's units, contours flagged as in an outline.
    const std::vector<COutlinePoint> *templatePoints = nullptr;
    int templateUnitsPerEm = 0;
    int templateCellAscent = 0;                     // the top of its text cell, in its units
};

// Paints the layers of the outline view into a Format_RGB32 image the size of the client
// area: wallpaper, template character, grid, guides, metric lines, outline and point
// marks, selection handles, point numbers, rulers. Device integers throughout, no
// transform, no antialiasing; rectangles cover their left and top edges and stop one
// pixel before their right and bottom edges, as the hit tests expect.
class COutlinePainter {
public:
    static constexpr QRgb kGridColor = 0xFFC0C0C0;
    static constexpr QRgb kEmBoxColor = 0xFFFF0000;
    static constexpr QRgb kOnCurveColor = 0xFFFF0000;
    static constexpr QRgb kOffCurveColor = 0xFF0000FF;
    static constexpr QRgb kFillColor = 0xFF000000;
    static constexpr QRgb kFillEdgeColor = 0xFF808080;
    static constexpr QRgb kTemplateColor = 0xFF00FFFF;
    static constexpr QRgb kRulerFaceColor = 0xFFF0F0F0;

    explicit COutlinePainter(const COutlinePaintState &state);
    // The same with a mapping of the caller's (a small picture of the character).
    COutlinePainter(const COutlinePaintState &state, const CViewMapping &mapping);

    // Clears clip (device pixels) to white and paints the layers into it.
    void Paint(QImage &image, const QRect &clip) const;

    // Zoom above 2 draws Bezier paths, else polylines of 40 (zoom above 1) or 20 steps.
    static bool UsesCurves(double zoom) { return zoom > 2.0; }
    static int FlattenSteps(double zoom) { return zoom > 1.0 ? 40 : 20; }

    // Ruler steps in font units for a scale: ticks, medium ticks, long ticks with labels.
    struct RulerSteps { int step, medium, label; };
    static RulerSteps RulerStepsFor(double scale);

    // The layers, each selecting what it needs.
    void DrawWallpaper(QPainter &p) const;
    void DrawTemplateGlyph(QPainter &p) const;
    void DrawGrid(QPainter &p) const;
    void DrawGuideLines(QPainter &p) const;
    void DrawMetricLines(QPainter &p) const;
    void DrawOutline(QPainter &p) const;
    void DrawSelectionHandles(QPainter &p) const;
    void DrawPointNumbers(QPainter &p) const;
    void DrawRulers(QPainter &p) const;

    // Live feedback of the tools, drawn into the feedback image over the last frame.
    // The outline pieces that move with the dragged point, dotted black.
    void DrawPointDragCurve(QPainter &p, int index) const;
    // A full-width and a full-height line through a font-unit position.
    void DrawPositionLines(QPainter &p, int x, int y) const;
    // The record's box while a band is dragged, and a drop's rectangle: grey, XOR.
    void DrawBoxStretchBand(QPainter &p) const;
    void DrawFontRectBand(QPainter &p, const CGlyphEditState::Rect &band) const;
    // The transformed box through four font-unit corners: dotted, inverting.
    void DrawQuadBand(QPainter &p, const std::array<QPoint, 4> &corners) const;
    // Inverting shapes between two device points: a rectangle outline, the ellipse in
    // that rectangle, a line.
    static void DrawRectBand(QPainter &p, QPoint a, QPoint b);
    static void DrawEllipseBand(QPainter &p, QPoint a, QPoint b);
    static void DrawLineBand(QPainter &p, QPoint a, QPoint b);
    // A rectangle outline through two device corners, each pixel drawn once (so that
    // XOR and NOT show every corner).
    static void DrawRectOutline(QPainter &p, QPoint a, QPoint b);
    // The pixels from one device corner to the other, both included, in either order.
    static QRect Spanning(QPoint a, QPoint b);

    // Closed contours of points filled in one colour, unitScale pixels per unit, with
    // curves whatever the zoom.
    void FillOutline(QPainter &p, const std::vector<COutlinePoint> &points, double unitScale, QRgb color) const;

    // A 6 x 6 point mark around a device point; filled when selected.
    static void DrawPointMark(QPainter &p, QPoint device, QRgb color, bool selected);
    // A GDI rectangle over device pixels: fill inside, outline on the first and last
    // covered rows and columns.
    static void DrawGdiRect(QPainter &p, const QRect &covered, const QColor *pen, const QColor *brush);

private:
    QPoint Dev(int lx, int ly) const { return m_map.LogicalToDevice(lx, ly); }
    // Fills or strokes the point walk of an outline; see the rendering rules in the .cpp.
    // solid: curves whatever the zoom, closed contours filled in that colour without
    // an edge (the template character, the code bar's picture).
    void DrawContours(QPainter &p, const std::vector<COutlinePoint> &points, double unitScale,
                      bool filled, const QRgb *solid) const;

    const COutlinePaintState &m_state;
    const CKalmioViewState &m_view;
    CViewMapping m_map;
    int m_nAdvance = 0;     // W
    int m_nBoxWidth = 0;    // B: W, or the em in a gaiji window of an unsavable font
};
