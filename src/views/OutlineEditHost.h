#pragma once

#include "views/MetricLines.h"
#include "views/OutlineDrop.h"
#include "views/OutlineInvalidation.h"
#include "views/OutlineToolController.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>
#include <span>
#include <vector>

class CChildFrame;
class CGridView;
class CKalmioView;
class COutlinePainter;
class IOutlineViewSource;
class QMimeData;
class QPainter;

// Connects a character window to the select tool: it translates the outline view's Qt
// events into the controller's, and answers the controller and the point commands from
// the view, its point table and its frame. What belongs to the document or the
// application (flags, settings, dialogs, clipboard, menus) comes in as services.
class COutlineEditHost : public QObject, public IOutlineViewHost {
    Q_OBJECT
public:
    struct Services {
        std::function<void()> setModified;
        std::function<void(uint16_t glyph, uint16_t width)> setAdvanceWidth;
        std::function<bool()> partSelect;
        std::function<bool()> snapToGrid;
        std::function<int()> gridSize;
        std::function<bool(CAddPointRequest &)> addPointDialog;
        std::function<bool(int &x, int &y)> numInputDialog;
        std::function<bool(IPointEditSite &)> copySelection;
        // Outline drags: the block of the wholly selected contours (nothing: no drag), and a
        // dropped block pasted into the record (false when nothing was added).
        std::function<std::optional<std::vector<uint8_t>>(IPointEditSite &)> dragBlock;
        std::function<bool(IPointEditSite &, std::span<const uint8_t>)> pasteBlock;
        // The drag loop over the data, returning the drop's action; Qt's when unset.
        std::function<Qt::DropAction(const QMimeData &)> runDrag;
        std::function<bool(const std::vector<COutlinePoint> &, std::vector<COutlinePoint> &)> removeOverlap;
        std::function<void(int x, int y)> showCursorPos;
        std::function<void(ViewMenu menu, QPoint globalPos)> showMenu;
        std::function<bool()> centreIsHalfWidth;
        // The vertical metrics of the record's character after a top or bottom line drag,
        // an undo or a redo.
        std::function<void(const CCharData &data)> setVerticalMetrics;
    };

    COutlineEditHost(CChildFrame &frame, IOutlineViewSource &source, Services services);
    ~COutlineEditHost() override;

    COutlineToolController &Controller() { return m_controller; }
    // The record the view shows; the controller acts only while there is one.
    bool HasRecord() const;

    // IPointEditSite
    CGlyphEditState &Record() override;
    bool PartSelectEnabled() const override;
    void SetModifiedFlag() override;
    void SetAdvanceWidth(uint16_t glyph, uint16_t width) override;
    void SetVerticalMetrics(const CCharData &data) override;
    bool IsPointTableShown() const override;
    bool IsCellEditing() const override;
    void SendDeleteToCellEditor() override;
    void EndPointTableEdit() override;
    void CommitPointTableEdit() override;
    void RefreshPointTable() override;
    void EditPointInTable(int index) override;
    void RepaintOutline() override;
    void FocusOutlineView() override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    bool RunAddPointDialog(CAddPointRequest &request) override;
    bool RunNumInputDialog(int &x, int &y) override;
    bool CopySelection() override;
    bool CanCopySelection() const override { return bool(m_services.copySelection); }
    bool RemoveOverlap(const std::vector<COutlinePoint> &points, std::vector<COutlinePoint> &result) override;

    // IOutlineViewHost
    QPoint DeviceToLogical(QPoint device) const override;
    double Scale() const override;
    double Zoom() const override;
    bool SnapToGridEnabled() const override;
    int GridSize() const override;
    bool RulersShown() const override;
    bool GuidesShown() const override;
    bool WallpaperShown() const override;
    void SetPopupPoint(int index) override { m_nPopupPoint = index; }
    int PopupPoint() const override { return m_nPopupPoint; }
    // Qt keeps the mouse for the view while a button is held; the flag tells the painter
    // that a tool drags (the box's handles are not drawn meanwhile).
    void SetCapture() override;
    void ReleaseCapture() override;
    void ShowCursorPos(int x, int y) override;
    void InvalidateView() override;
    void UpdateWindow() override;
    void InvalidateSelectionBox() override;
    void InvalidateSelectedPoints() override;
    void InvalidatePoint(int index) override;
    void InvalidateLastPiece() override;
    void InvalidateLastSegment() override;
    void InvalidateUnitRect(QPoint a, QPoint b) override;
    void CommitPointTableEditAt(int index) override;
    void ShowBandFeedback() override;
    void ShowPositionLines(QPoint font) override;
    void ShowPointDragFeedback(int index, bool positionLines) override;
    std::optional<QPoint> FindOutlinePixel(int x, int y) override;
    int PickContourAt(QPoint logical) override;
    void RememberGuidesAt(QPoint logical) override;
    bool HasRememberedGuide() const override { return m_nVertGuide >= 0 || m_nHorzGuide >= 0; }
    // The guide menu: removes the remembered guides (true when there were any), or gives
    // the one the properties dialog edits, the vertical first; null with neither.
    bool DeleteRememberedGuides();
    CGuideLine *RememberedGuide(bool *vertical);
    bool GuideOrMetricPress(QPoint logical, QPoint raw, bool shift) override;
    bool GuideOrMetricMove(QPoint logical, QPoint raw) override;
    bool GuideOrMetricRelease(QPoint logical, QPoint raw) override;
    bool GuideOrMetricEnd() override;
    void StartOleDrag(QPoint font) override;
    void ShowRubberBand(RubberBand band, QPoint a, QPoint b) override;
    void ShowQuadBand(const std::array<QPoint, 4> &corners) override;
    void MoveCursorToFont(QPoint font) override;
    int PickSegmentAt(QPoint logical) override;
    void AddGuide(bool vertical, const CGuideLine &guide) override;
    void ZoomToRect(QPoint a, QPoint b) override;
    QPoint ScrollPos() const override;
    void SetScrollPos(QPoint pos) override;

    int m_nVertGuide = -1;   // the guides under the last right click
    int m_nHorzGuide = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void UpdateCursor();
    // Ends a guide or metric line drag: at a release point, or where the last move left it.
    bool FinishGuideOrMetricDrag(std::optional<QPoint> raw);
    COutlineInvalidation Invalidation() const;
    // Drops onto this view: enter, move, leave and drop; false for data it does not take.
    bool OnDragEvent(QEvent *event);
    // The effect of the data over a client pixel, with the feedback rectangle shown there.
    DropEffect UpdateDropFeedback(const QMimeData &data, QPoint device);
    bool Drop(const QMimeData &data, DropEffect effect);
    // The drag under way comes from a view of this record (the own-drop rules apply).
    bool DragFromSameRecord() const;
    // The feedback image over the last frame, painted by draw and shown.
    void ShowFeedback(const std::function<void(QPainter &, const COutlinePainter &)> &draw);

    CChildFrame &m_frame;
    IOutlineViewSource &m_source;
    CKalmioView &m_view;
    QWidget *m_viewport;
    CGridView &m_table;
    Services m_services;
    COutlineToolController m_controller{*this};
    int m_nPopupPoint = -1;
    // An arrow key's release waits this long for the press of an auto-repeat.
    static constexpr int kArrowReleaseMs = 40;
    QTimer m_arrowRelease;
    ArrowKey m_releasedArrow = ArrowKey::Left;
    int m_nWaitCursors = 0;
    // A ruler strip in font units: (0, 0) to (width, height) in client pixels.
    bool InStrip(QPoint font, int width, int height) const;
    std::vector<QPoint> m_stroke;   // the pencil's stroke so far, in client pixels
    MetricLine m_metricDrag = MetricLine::None;
    // The view whose outline drag runs in this process; null when none does.
    static COutlineEditHost *s_pDragSource;
    bool m_bOwnDrag = false;            // this view's drag runs and was not dropped on its record
    QPoint m_ptDragStart;               // the press point of that drag, font units
    DropRect m_rcFeedback;              // the drop rectangle shown, font units
};
