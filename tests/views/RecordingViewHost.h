/*
 * Lets controller code run without a window: a test sets the public fields to choose what the
 * queries answer, drives the controller, then reads back what it asked for. Most repaint and
 * feedback requests go as text into one list, calls, so their order can be checked across methods.
 * Cursor positions, guides and zoom rectangles go into lists of their own, which keep the values,
 * while the popup point, capture and scroll position hold just the latest state.
 */
#pragma once

#include "views/OutlineViewHost.h"

#include "support/RecordingPointSite.h"

// A view host for controller tests: scale 1 (an em of 256 units at zoom 1), the logical
// origin at client pixel (100, 300), and every call recorded.
class CRecordingViewHost : public CRecordingPointSiteT<IOutlineViewHost> {
public:
    // Client y grows downwards and logical y upwards, so y is subtracted from the origin in both
    // directions of the mapping.
    static constexpr int kOriginX = 100, kOriginY = 300;
    // Neither scale nor zoom enters DeviceToLogical, so a test can change them without moving its
    // mouse positions.
    double scale = 1.0;
    double zoom = 1.0;
    bool snap = false;
    int grid = 10;
    bool rulers = false;
    bool guides = true;
    bool wallpaper = false;
    int popup = -1;
    bool captured = false;
    int contourUnderPixel = -1;
    // While this is empty, FindOutlinePixel reports no hit; once set, it is the answer for
    // whatever position is asked.
    std::optional<QPoint> outlinePixel;
    bool guideUnderPointer = false;
    std::vector<std::pair<int, int>> cursorPositions;
    int segmentUnderPixel = -1;
    struct PlacedGuide { bool vertical; CGuideLine guide; };
    std::vector<PlacedGuide> placedGuides;
    std::vector<std::pair<QPoint, QPoint>> zoomRects;
    QPoint scrollPos;

    // A font-unit position as the client pixel the mouse reports.
    static QPoint Device(int x, int y) { return QPoint(kOriginX + int(x * 1.0), kOriginY - y); }

    // Undoes Device: the logical point (50, 25) is client pixel (150, 275), and 150 - 100 and 300
    // - 275 give (50, 25) again.
    QPoint DeviceToLogical(QPoint d) const override { return QPoint(d.x() - kOriginX, kOriginY - d.y()); }
    double Scale() const override { return scale; }
    double Zoom() const override { return zoom; }
    bool SnapToGridEnabled() const override { return snap; }
    int GridSize() const override { return grid; }
    bool RulersShown() const override { return rulers; }
    bool GuidesShown() const override { return guides; }
    bool WallpaperShown() const override { return wallpaper; }
    void SetPopupPoint(int index) override { popup = index; }
    int PopupPoint() const override { return popup; }
    void SetCapture() override { captured = true; }
    // One flag and no count: a single release ends the capture however often it was set.
    void ReleaseCapture() override { captured = false; }
    void ShowCursorPos(int x, int y) override { cursorPositions.emplace_back(x, y); }
    void InvalidateView() override { calls.push_back("invalidate"); }
    void UpdateWindow() override { calls.push_back("update"); }
    void InvalidateSelectionBox() override { calls.push_back("invalidate-box"); }
    void InvalidateSelectedPoints() override { calls.push_back("invalidate-selected"); }
    // The index follows one space, so a test must match the whole text, such as "invalidate-point
    // 3".
    void InvalidatePoint(int index) override { calls.push_back("invalidate-point " + std::to_string(index)); }
    void CommitPointTableEditAt(int index) override { calls.push_back("commit-edit " + std::to_string(index)); }
    void ShowBandFeedback() override { calls.push_back("band"); }
    void InvalidateLastPiece() override { calls.push_back("invalidate-piece"); }
    void InvalidateLastSegment() override { calls.push_back("invalidate-segment"); }
    void InvalidateUnitRect(QPoint, QPoint) override { calls.push_back("invalidate-rect"); }
    void ShowPositionLines(QPoint) override { calls.push_back("position-lines"); }
    // The text carries the index alone; the bool does not reach the list.
    void ShowPointDragFeedback(int index, bool) override { calls.push_back("drag-feedback " + std::to_string(index)); }
    std::optional<QPoint> FindOutlinePixel(int, int) override { return outlinePixel; }
    int PickContourAt(QPoint) override { return contourUnderPixel; }
    void RememberGuidesAt(QPoint) override {}
    bool HasRememberedGuide() const override { return guideUnderPointer; }
    void ShowRubberBand(RubberBand, QPoint, QPoint) override { calls.push_back("rubber-band"); }
    int PickSegmentAt(QPoint) override { return segmentUnderPixel; }
    void AddGuide(bool vertical, const CGuideLine &guide) override { placedGuides.push_back({vertical, guide}); }
    void ZoomToRect(QPoint a, QPoint b) override { zoomRects.emplace_back(a, b); }
    QPoint ScrollPos() const override { return scrollPos; }
    void SetScrollPos(QPoint p) override { scrollPos = p; }
};
