/*
 * Feeds the Qt events of one outline view to its controller and carries out what the controller
 * and the edit commands ask for in return. Input enters through eventFilter, and most of it is
 * dropped while the view has no record. Live feedback is drawn through ShowFeedback and ends with
 * InvalidateView. Guide and metric line drags run from press through moves to a release or a
 * forced end, with their state partly in the view state. An outline drag publishes its host in a
 * static pointer, by which the host under the mouse tells a move within one record from a paste.
 */
#include "views/OutlineEditHost.h"

#include "document/OutlineSelection.h"
#include "platform/ClipboardFormats.h"
#include "views/ChildFrame.h"
#include "views/GridView.h"
#include "views/KalmioView.h"
#include "views/OutlineSegmentPick.h"
#include "views/OutlineViewSource.h"
#include "views/ViewCursors.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPointer>

#include <memory>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QFontMetrics>
#include <QPainter>

namespace {

// Keys other than the four arrows give nothing, and the key handlers then leave the event to Qt.
std::optional<ArrowKey> ArrowOf(int key)
{
    switch (key) {
    case Qt::Key_Left: return ArrowKey::Left;
    case Qt::Key_Up: return ArrowKey::Up;
    case Qt::Key_Right: return ArrowKey::Right;
    case Qt::Key_Down: return ArrowKey::Down;
    default: return std::nullopt;
    }
}

CMouseInput InputOf(const QMouseEvent *event)
{
    const Qt::KeyboardModifiers keys = event->modifiers();
    // Alt is read as the key is now, as the band modes expect.
    const bool alt = (keys | QGuiApplication::queryKeyboardModifiers()) & Qt::AltModifier;
    // The buttons are those held after the event, so the release of the left button itself arrives
    // with the last flag false, while its press arrives with it true.
    return {event->position().toPoint(), bool(keys & Qt::ShiftModifier), bool(keys & Qt::ControlModifier), alt,
            bool(event->buttons() & Qt::LeftButton)};
}

} // namespace

COutlineEditHost::COutlineEditHost(CChildFrame &frame, IOutlineViewSource &source, Services services)
    : QObject(&frame), m_frame(frame), m_source(source), m_view(*frame.EditView()), m_viewport(m_view.viewport()),
      m_table(*frame.PointTable()),
      m_services(std::move(services))
{
    // Both widgets are watched because keys and the loss of focus are handled for the view, while
    // mouse, menu and drag events are taken from its viewport.
    m_view.installEventFilter(this);
    m_viewport->installEventFilter(this);
    // Without tracking, Qt sends moves only while a button is down, and the cursor shape would not
    // follow a hovering mouse.
    m_viewport->setMouseTracking(true);
    m_viewport->setAcceptDrops(true);
    m_arrowRelease.setSingleShot(true);
    m_arrowRelease.setInterval(kArrowReleaseMs);
    // The record may have gone between the key's release and the timeout, so it is asked for again
    // before the controller hears of the release.
    connect(&m_arrowRelease, &QTimer::timeout, this, [this] {
        if (HasRecord())
            m_controller.OnKeyUp(m_releasedArrow);
    });
}

COutlineEditHost::~COutlineEditHost()
{
    // A drag runs its own event loop, in which the source can be destroyed. Clearing the pointer
    // keeps other hosts from reading a dead one.
    if (s_pDragSource == this)
        s_pDragSource = nullptr;
}

// Record() dereferences the view's pointer without a test, so what can run without a record, such
// as events and timers, asks here first.
bool COutlineEditHost::HasRecord() const { return m_view.Record() != nullptr; }

// Returning true consumes the event; false passes it on to the widget's own handling. Input that
// arrives without a record is passed on.
bool COutlineEditHost::eventFilter(QObject *watched, QEvent *event)
{
    // Only input reaches the view here: the view is asked for its record only then, never
    // while the window is being taken down.
    const QEvent::Type type = event->type();
    const bool input = type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
                       type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick ||
                       type == QEvent::ContextMenu || type == QEvent::KeyPress || type == QEvent::KeyRelease;
    // The loss of focus ends whatever drag the controller has running. This comes before the
    // record test and returns false, so the view still handles the event itself.
    if (type == QEvent::FocusOut && watched != m_viewport) {
        m_controller.OnFocusOut();
        return false;
    }
    const bool drag = type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::DragLeave ||
                      type == QEvent::Drop;
    if (drag && watched == m_viewport)
        return HasRecord() && OnDragEvent(event);
    if (!input || !HasRecord())
        return false;
    const bool viewport = watched == m_viewport;
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        if (!viewport)
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        const CMouseInput in = InputOf(mouse);
        // Moves go to the controller with or without a button held, whereas presses, releases and
        // double clicks count for the left button alone.
        if (event->type() == QEvent::MouseMove) {
            m_controller.OnMouseMove(in);
            UpdateCursor();
            return true;
        }
        if (mouse->button() != Qt::LeftButton)
            return false;
        if (event->type() == QEvent::MouseButtonPress) {
            m_view.setFocus(Qt::MouseFocusReason);
            m_controller.OnLButtonDown(in);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_controller.OnLButtonUp(in);
        } else {
            m_controller.OnLButtonDblClk(in);
        }
        // The press or release may have changed the tool, the selection box or the capture, all of
        // which the cursor depends on, so it is set anew after the controller has run.
        UpdateCursor();
        return true;
    }
    case QEvent::ContextMenu: {
        if (!viewport)
            return false;
        auto *menu = static_cast<QContextMenuEvent *>(event);
        // The controller gets the position within the viewport, while the menu opens at the same
        // spot in screen coordinates. The event counts as handled even when no menu belongs there.
        const ViewMenu id = m_controller.OnContextMenu(menu->pos());
        if (id != MENU_NONE && m_services.showMenu)
            m_services.showMenu(id, menu->globalPos());
        return true;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        const auto arrow = ArrowOf(key->key());
        if (!arrow)
            return false;
        // A press that follows a release at once continues the hold (see KeyRelease).
        m_arrowRelease.stop();
        // Shift and Ctrl count as they are held now, as the step rules expect.
        const Qt::KeyboardModifiers keys = key->modifiers() | QGuiApplication::queryKeyboardModifiers();
        m_controller.OnKeyDown(*arrow, keys & Qt::ShiftModifier, keys & Qt::ControlModifier);
        return true;
    }
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        const auto arrow = ArrowOf(key->key());
        if (!arrow)
            return false;
        // Auto-repeat sends releases too; only the real one ends the hold. Under X11 Qt
        // flags a repeat's release only when the press that goes with it is already
        // queued, which it often is not, so an unflagged release ends the hold only
        // when no press follows it within a moment.
        if (!key->isAutoRepeat()) {
            // The arrow is kept because the timer reports it later. In a held key's sequence of
            // release and press, the press stops the timer before it fires, and the controller
            // sees one long hold instead of many short ones.
            m_releasedArrow = *arrow;
            m_arrowRelease.start();
        }
        return true;
    }
    default:
        return false;
    }
}

// Derives the cursor from the tool and the selection box, refined by the controller's transform
// cursor. It needs a record, which the event filter has checked before calling.
void COutlineEditHost::UpdateCursor()
{
    const CGlyphEditState &record = Record();
    ViewCursor cursor = OutlineHitTest::CursorForTool(record.m_charData.m_nTool, record.m_bBoxShown);
    // The closed hand shows only while the hand tool holds the mouse; choosing the tool shows the
    // open one.
    if (cursor == ViewCursor::Hand && m_controller.CapturingTool() == TOOL_HAND)
        cursor = ViewCursor::HandGrabbing;
    m_viewport->setCursor(OutlineViewCursor(cursor, m_controller.TransformCursor()));
}

// ---- The point-edit site ----------------------------------------------------------------

CGlyphEditState &COutlineEditHost::Record() { return *m_view.Record(); }
// The services are optional callbacks. A switch that is not installed reads as off, and a
// notification without a receiver does nothing, so the host also works with none of them set.
bool COutlineEditHost::PartSelectEnabled() const { return m_services.partSelect && m_services.partSelect(); }

void COutlineEditHost::SetModifiedFlag()
{
    if (m_services.setModified)
        m_services.setModified();
}

void COutlineEditHost::SetAdvanceWidth(uint16_t glyph, uint16_t width)
{
    if (m_services.setAdvanceWidth)
        m_services.setAdvanceWidth(glyph, width);
}

void COutlineEditHost::SetVerticalMetrics(const CCharData &data)
{
    if (m_services.setVerticalMetrics)
        m_services.setVerticalMetrics(data);
}

bool COutlineEditHost::IsPointTableShown() const { return m_frame.m_bPointTableShown; }
bool COutlineEditHost::IsCellEditing() const { return m_table.IsEditing(); }
void COutlineEditHost::SendDeleteToCellEditor() { m_table.SendDeleteToCellEdit(); }
void COutlineEditHost::EndPointTableEdit() { m_frame.EndPointTableEdit(); }

void COutlineEditHost::CommitPointTableEdit()
{
    // An open cell is ended before the table repaints, so that the table is not redrawn around an
    // editor still in progress.
    if (m_table.IsEditing())
        m_table.EndCellEdit(false);
    m_table.update();
}

void COutlineEditHost::CommitPointTableEditAt(int index)
{
    CommitPointTableEdit();
    // A negative index means that no row is of interest, and the table then keeps its scroll
    // position.
    if (m_frame.m_bPointTableShown && index >= 0)
        m_table.EnsureRowVisible(index);
}

void COutlineEditHost::RefreshPointTable() { m_table.UpdateScrollBar(); }

void COutlineEditHost::EditPointInTable(int index)
{
    m_table.EnsureRowVisible(index);
    m_table.BeginCellEdit(index, true);
}

void COutlineEditHost::RepaintOutline() { InvalidateView(); }
void COutlineEditHost::FocusOutlineView() { m_view.setFocus(); }

void COutlineEditHost::BeginWaitCursor()
{
    // Calls nest: only the outermost one sets the override cursor. Two Begin calls need two End
    // calls before the normal cursor is back.
    if (m_nWaitCursors++ == 0)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void COutlineEditHost::EndWaitCursor()
{
    // The test for a positive count comes first, so an End without its Begin neither drives the
    // count below zero nor pops an override cursor set by someone else.
    if (m_nWaitCursors > 0 && --m_nWaitCursors == 0)
        QGuiApplication::restoreOverrideCursor();
}

bool COutlineEditHost::RunAddPointDialog(CAddPointRequest &request)
{
    // False means either that no dialog is installed or that the dialog itself returned false; the
    // caller cannot tell these apart. The request is passed by reference, so the dialog can fill
    // it in.
    return m_services.addPointDialog && m_services.addPointDialog(request);
}

bool COutlineEditHost::RunNumInputDialog(int &x, int &y)
{
    return m_services.numInputDialog && m_services.numInputDialog(x, y);
}

bool COutlineEditHost::CopySelection()
{
    return m_services.copySelection && m_services.copySelection(*this);
}

bool COutlineEditHost::RemoveOverlap(const std::vector<COutlinePoint> &points, std::vector<COutlinePoint> &result)
{
    // A false result covers a missing service as well as a failed one, so the result vector should
    // be used only after true.
    return m_services.removeOverlap && m_services.removeOverlap(points, result);
}

// ---- The view ---------------------------------------------------------------------------

QPoint COutlineEditHost::DeviceToLogical(QPoint device) const
{
    return m_view.Mapping().DeviceToLogical(device.x(), device.y());
}

double COutlineEditHost::Scale() const { return m_view.Mapping().scale; }
double COutlineEditHost::Zoom() const { return m_view.State().m_dZoom; }
bool COutlineEditHost::SnapToGridEnabled() const { return m_services.snapToGrid && m_services.snapToGrid(); }
// Without a service the size is 0, so a caller must not divide by it untested.
int COutlineEditHost::GridSize() const { return m_services.gridSize ? m_services.gridSize() : 0; }
bool COutlineEditHost::RulersShown() const { return m_view.State().m_bShowRulers; }
bool COutlineEditHost::GuidesShown() const { return m_view.State().m_bShowGuides; }
// The option alone is not enough: with no wallpaper loaded it counts as not shown.
bool COutlineEditHost::WallpaperShown() const { return m_view.State().m_bShowWallpaper && m_view.HasWallpaper(); }

// This sets a flag in the view state and takes no mouse grab. Qt already sends moves and the
// release to the widget that was pressed for as long as the button is down.
void COutlineEditHost::SetCapture() { m_view.State().m_bMouseCaptured = true; }
void COutlineEditHost::ReleaseCapture() { m_view.State().m_bMouseCaptured = false; }

void COutlineEditHost::ShowCursorPos(int x, int y)
{
    if (m_services.showCursorPos)
        m_services.showCursorPos(x, y);
}

// A repaint shows the record again: a band or other live feedback ends with it.
void COutlineEditHost::InvalidateView()
{
    // The collected pencil stroke goes too; otherwise the next stroke would start with a line from
    // the end of this one.
    m_stroke.clear();
    m_view.EndFeedback(false);
}
void COutlineEditHost::UpdateWindow() { m_view.UpdateWindow(); }

COutlineInvalidation COutlineEditHost::Invalidation() const
{
    // The font's measures go in together with the point number flag, so that the rectangles can
    // take in the numbers drawn beside the points. The object is built afresh for each call and
    // thus uses the current mapping and record.
    const QFontMetrics fm(m_view.font());
    return COutlineInvalidation(m_view.Mapping(), *m_view.Record(), m_view.State().m_bShowPointNumbers,
                                fm.averageCharWidth(), fm.lineSpacing());
}

void COutlineEditHost::InvalidateSelectionBox()
{
    // The rectangles describe the record as it stands at the call. To clear an old place and show
    // a new one, the caller has to invalidate both before and after its change.
    for (const QRect &r : Invalidation().SelectionBox())
        m_view.Invalidate(r);
}

void COutlineEditHost::InvalidateSelectedPoints()
{
    for (const QRect &r : Invalidation().SelectedPoints())
        m_view.Invalidate(r);
}

void COutlineEditHost::InvalidatePoint(int index) { m_view.Invalidate(Invalidation().Point(index)); }
void COutlineEditHost::InvalidateLastPiece() { m_view.Invalidate(Invalidation().LastPiece()); }
void COutlineEditHost::InvalidateLastSegment() { m_view.Invalidate(Invalidation().LastSegment()); }

void COutlineEditHost::InvalidateUnitRect(QPoint a, QPoint b)
{
    m_view.Invalidate(Invalidation().UnitRect(a.x(), a.y(), b.x(), b.y()));
}

void COutlineEditHost::ShowFeedback(const std::function<void(QPainter &, const COutlinePainter &)> &draw)
{
    // The state is fetched and tested before BeginFeedback, so leaving early does not leave a
    // feedback begun without its end. The callback runs inside this call, which is why callers may
    // capture their locals by reference.
    const COutlinePaintState state = m_view.PaintState();
    if (!state.record)
        return;
    QPainter *p = m_view.BeginFeedback();
    draw(*p, COutlinePainter(state));
    m_view.EndFeedback(true);
}

void COutlineEditHost::ShowBandFeedback()
{
    ShowFeedback([](QPainter &p, const COutlinePainter &painter) { painter.DrawBoxStretchBand(p); });
}

void COutlineEditHost::ShowPositionLines(QPoint font)
{
    ShowFeedback([font](QPainter &p, const COutlinePainter &painter) { painter.DrawPositionLines(p, font.x(), font.y()); });
}

void COutlineEditHost::ShowPointDragFeedback(int index, bool positionLines)
{
    // Only the pieces that move are drawn over the last frame; the layers are painted
    // again when the drag ends.
    const auto &points = Record().m_charData.m_aPoints;
    // An index outside the point list draws nothing, and a band already on the screen stays as it
    // is.
    if (index < 0 || size_t(index) >= points.size())
        return;
    const QPoint at(points[size_t(index)].x, points[size_t(index)].y);
    ShowFeedback([&](QPainter &p, const COutlinePainter &painter) {
        if (positionLines)
            painter.DrawPositionLines(p, at.x(), at.y());
        painter.DrawPointDragCurve(p, index);
    });
}

std::optional<QPoint> COutlineEditHost::FindOutlinePixel(int x, int y)
{
    // The mapping is copied once, and the callback below uses it for each logical point the hit
    // test asks about.
    const CViewMapping map = m_view.Mapping();
    // The back buffer holds the last frame; before the first paint, one is painted here.
    QImage frame = m_view.BackBuffer();
    // A size that differs from the viewport's means there is no usable frame. The substitute goes
    // into the local image, so the view's own buffer is not replaced by this query.
    if (frame.size() != m_view.viewport()->size()) {
        frame = QImage(m_view.viewport()->size(), QImage::Format_RGB32);
        m_view.PaintFrame(frame, frame.rect());
    }
    return OutlineHitTest::HitTestOutlinePixel(frame, [&](int lx, int ly) { return map.LogicalToDevice(lx, ly); }, x, y,
                                               m_view.State().m_bFilled);
}

// Returns the index of the contour in the order of the point list, as found by drawing rather than
// by geometry, so that a pick agrees with what the painter shows.
int COutlineEditHost::PickContourAt(QPoint logical)
{
    // The contours are drawn one at a time off screen, with the painter, mapping and
    // size of the screen, over the layers below the outline (no wallpaper).
    QImage image(m_view.viewport()->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    COutlinePaintState paint;
    // A copy of the view state, so that the switches turned off further down do not reach the real
    // view. The paint states hold a pointer to this copy and see those later changes.
    CKalmioViewState state = m_view.State();
    paint.view = &state;
    paint.record = &Record();
    paint.metrics = m_view.Metrics();
    // The source adds what it knows to the paint state after the view, record and metrics are set,
    // and before any painter is made from it.
    m_source.FillPaintState(paint);
    QPainter p(&image);
    {
        const COutlinePainter layers(paint);
        if (state.m_bShowTemplate)
            layers.DrawTemplateGlyph(p);
        if (state.m_bShowGrid)
            layers.DrawGrid(p);
        if (state.m_bShowGuides)
            layers.DrawGuideLines(p);
        layers.DrawMetricLines(p);
    }
    // Each contour as lines: the view's pick colour is then black in either mode.
    state.m_bFilled = false;
    state.m_bShowPoints = false;
    const bool curves = COutlinePainter::UsesCurves(state.m_dZoom);
    const auto &points = Record().m_charData.m_aPoints;
    std::vector<std::pair<int, int>> contours;
    // Splits the point list into pairs of first and last index. A contour of 4 points followed by
    // one of 3 gives (0, 3) and (4, 6), the next search starting one past each last point.
    for (int i = 0; i < int(points.size());) {
        const int e = ContourLastPoint(points, i);
        contours.emplace_back(i, e);
        i = e + 1;
    }
    // One scratch record serves all contours: the paint state points at it, and each round
    // replaces just its points, so the painter sees a glyph with a single contour.
    CGlyphEditState one;
    COutlinePaintState single = paint;
    single.record = &one;
    const QPoint pixel = m_view.Mapping().LogicalToDevice(logical.x(), logical.y());
    return OutlineHitTest::PickContour(image, int(contours.size()), [&](int k) {
        // A contour skipped here draws nothing but keeps its number, so the index that comes back
        // still fits the list built above.
        const auto [s, e] = contours[size_t(k)];
        // The flattened rendering picks closed contours only.
        if (!curves && !points[size_t(e)].IsLast())
            return;
        // The last index is inclusive and the end of the range is not, hence the added one.
        one.m_charData.m_aPoints.assign(points.begin() + s, points.begin() + e + 1);
        COutlinePainter(single).DrawOutline(p);
    }, pixel, false);
}

void COutlineEditHost::RememberGuidesAt(QPoint logical)
{
    const CKalmioViewState &state = m_view.State();
    // The visible area in logical units bounds the hit test, since a guide is a line without ends
    // of its own.
    const auto client = m_view.Mapping().ClientToLogical(m_view.viewport()->width(), m_view.viewport()->height());
    // Both kinds are looked up, since a point near a crossing can hit one of each. A negative
    // index stands for no hit, and a new call overwrites what was remembered before.
    m_nVertGuide = OutlineHitTest::HitTestVertGuide(state.m_aVertGuides, Scale(), logical.x(), logical.y(), client.left,
                                                    client.top, client.right, client.bottom);
    m_nHorzGuide = OutlineHitTest::HitTestHorzGuide(state.m_aHorzGuides, Scale(), logical.x(), logical.y(), client.left,
                                                    client.top, client.right, client.bottom);
}

bool COutlineEditHost::DeleteRememberedGuides()
{
    CKalmioViewState &state = m_view.State();
    // Asked before the indices are reset, as the answer decides on the repaint and on the result.
    // The two guides lie in separate lists, so erasing one does not shift the other's index.
    const bool any = HasRememberedGuide();
    // Indices are forgotten once used, so a second delete cannot take a neighbour.
    if (m_nVertGuide >= 0 && size_t(m_nVertGuide) < state.m_aVertGuides.size())
        state.m_aVertGuides.erase(state.m_aVertGuides.begin() + m_nVertGuide);
    if (m_nHorzGuide >= 0 && size_t(m_nHorzGuide) < state.m_aHorzGuides.size())
        state.m_aHorzGuides.erase(state.m_aHorzGuides.begin() + m_nHorzGuide);
    m_nVertGuide = m_nHorzGuide = -1;
    if (any)
        InvalidateView();
    return any;
}

// When a guide of each kind is remembered, the vertical one is returned. The pointer leads into
// the view's list and holds only until that list changes; on null, the flag is left unset.
CGuideLine *COutlineEditHost::RememberedGuide(bool *vertical)
{
    CKalmioViewState &state = m_view.State();
    if (m_nVertGuide >= 0 && size_t(m_nVertGuide) < state.m_aVertGuides.size()) {
        *vertical = true;
        return &state.m_aVertGuides[size_t(m_nVertGuide)];
    }
    if (m_nHorzGuide >= 0 && size_t(m_nHorzGuide) < state.m_aHorzGuides.size()) {
        *vertical = false;
        return &state.m_aHorzGuides[size_t(m_nHorzGuide)];
    }
    return nullptr;
}

// ---- The drawing tools ------------------------------------------------------------------

void COutlineEditHost::ShowRubberBand(RubberBand band, QPoint a, QPoint b)
{
    const CViewMapping map = m_view.Mapping();
    // The callers use two kinds of coordinates: stroke and zoom bands come in logical points, the
    // others in font units. Both end up as device pixels here.
    const bool logical = band == RubberBand::Stroke || band == RubberBand::Zoom;
    auto device = [&](QPoint p) { return logical ? map.LogicalToDevice(p.x(), p.y()) : map.FontToDevice(p.x(), p.y()); };
    // The pencil's stroke so far is drawn whole: each feedback starts from the last frame.
    if (band == RubberBand::Stroke) {
        // The start goes in just once. Calls with (a, b), (b, c) and (c, d) collect a, b, c, d,
        // and the list lives on until the next InvalidateView.
        if (m_stroke.empty())
            m_stroke.push_back(device(a));
        m_stroke.push_back(device(b));
    }
    ShowFeedback([&](QPainter &p, const COutlinePainter &) {
        switch (band) {
        case RubberBand::Line: COutlinePainter::DrawLineBand(p, device(a), device(b)); break;
        case RubberBand::Rect: COutlinePainter::DrawRectBand(p, device(a), device(b)); break;
        case RubberBand::Ellipse: COutlinePainter::DrawEllipseBand(p, device(a), device(b)); break;
        case RubberBand::Guide: {
            QPen pen(QColor(0, 0, 255));
            // Width 0 is Qt's cosmetic pen: one pixel wide at any scale.
            pen.setWidth(0);
            pen.setStyle(Qt::DotLine);
            p.setPen(pen);
            p.drawLine(device(a), device(b));
            break;
        }
        case RubberBand::Stroke:
            // One inverting polyline, as the stroke's segments are drawn on the window.
            p.setPen(QPen(Qt::black, 0));
            // Inverting the pixels beneath makes the stroke black on white paper and white on a
            // black filled glyph.
            p.setCompositionMode(QPainter::RasterOp_NotDestination);
            p.drawPolyline(m_stroke.data(), int(m_stroke.size()));
            break;
        case RubberBand::Zoom: {
            QPen pen(QColor(128, 128, 128));
            pen.setWidth(0);
            p.setPen(pen);
            // Exclusive or with 128 flips the top bit of each colour channel: white, 255, becomes
            // 127 and black becomes 128, so the frame shows on both.
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            COutlinePainter::DrawRectOutline(p, device(a), device(b));
            break;
        }
        }
    });
}

void COutlineEditHost::ShowQuadBand(const std::array<QPoint, 4> &corners)
{
    ShowFeedback([&](QPainter &p, const COutlinePainter &painter) { painter.DrawQuadBand(p, corners); });
}

void COutlineEditHost::MoveCursorToFont(QPoint font)
{
    // QCursor works in screen coordinates, so the font point passes through the view's mapping and
    // then through the viewport's position on the screen.
    QCursor::setPos(m_viewport->mapToGlobal(m_view.Mapping().FontToDevice(font.x(), font.y())));
}

// The guide is only added to its list here; the repaint is left to the caller.
void COutlineEditHost::AddGuide(bool vertical, const CGuideLine &guide)
{
    CKalmioViewState &state = m_view.State();
    (vertical ? state.m_aVertGuides : state.m_aHorzGuides).push_back(guide);
}

void COutlineEditHost::ZoomToRect(QPoint a, QPoint b)
{
    const CKalmioViewState &state = m_view.State();
    const int ruler = state.m_bShowRulers ? CKalmioViewState::kRulerSize : 0;
    // Logical y grows upwards, so the top-left corner takes the smaller x and the larger y. A drag
    // from (300, 200) to (100, 700) gives the corner (100, 700) and a size of 200 by 500,
    // whichever end came first.
    const QPoint corner =
        m_view.Mapping().LogicalToDevice(std::min(a.x(), b.x()), std::max(a.y(), b.y())) - QPoint(ruler, ruler);
    // The drawing area excludes the rulers, as the corner does. The old zoom and scroll positions
    // must be read before ZoomAndScroll replaces them.
    const CRectZoom z = ZoomForRect(state.m_dZoom, m_viewport->width() - ruler, m_viewport->height() - ruler,
                                    std::abs(b.x() - a.x()), std::abs(b.y() - a.y()), corner, state.m_hBar.position,
                                    state.m_vBar.position);
    m_view.ZoomAndScroll(z.zoom, z.hPos, z.vPos);
}

QPoint COutlineEditHost::ScrollPos() const
{
    return QPoint(m_view.State().m_hBar.position, m_view.State().m_vBar.position);
}

void COutlineEditHost::SetScrollPos(QPoint pos) { m_view.ScrollTo(pos.x(), pos.y()); }

int COutlineEditHost::PickSegmentAt(QPoint logical)
{
    // The segments are tested on a blank image of the viewport's size, with the same mapping and
    // the same choice of curves or flattened steps as on the screen, so a click picks the segment
    // where it is seen.
    QImage image(m_viewport->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    const CViewMapping map = m_view.Mapping();
    const double zoom = m_view.State().m_dZoom;
    return PickSegment(image, Record().m_charData.m_aPoints, map.scale,
                       [&](int x, int y) { return map.LogicalToDevice(x, y); }, COutlinePainter::UsesCurves(zoom),
                       COutlinePainter::FlattenSteps(zoom), logical);
}

// ---- Guides and metric lines ------------------------------------------------------------

bool COutlineEditHost::InStrip(QPoint font, int width, int height) const
{
    // Turns a strip of device pixels, measured from the viewport's top-left corner, into font
    // units. Minimum and maximum are needed because y runs the other way there. The upper bounds
    // are excluded: a strip from 0 to 40 contains 0 but not 40.
    const CViewMapping map = m_view.Mapping();
    const QPoint a = map.DeviceToFont(0, 0), b = map.DeviceToFont(width, height);
    return std::min(a.x(), b.x()) <= font.x() && font.x() < std::max(a.x(), b.x()) && std::min(a.y(), b.y()) <= font.y() &&
           font.y() < std::max(a.y(), b.y());
}

// Tries the rulers first, then with Shift the metric lines, then the guides already placed. True
// means that a drag has begun; false leaves the press for other uses.
bool COutlineEditHost::GuideOrMetricPress(QPoint logical, QPoint raw, bool shift)
{
    CKalmioViewState &state = m_view.State();
    const bool guides = state.m_bShowGuides && state.m_bShowRulers;
    const int ruler = CKalmioViewState::kRulerSize, w = m_viewport->width(), h = m_viewport->height();
    if (guides) {
        // The corner where the rulers meet belongs to both strips, so a press there pulls out a
        // horizontal and a vertical guide together.
        const bool corner = InStrip(raw, ruler, ruler);
        const bool top = corner || InStrip(raw, w, ruler), left = corner || InStrip(raw, ruler, h);
        if (top || left) {
            if (top) {
                // A new guide starts without an angle, at the pointer's y; its vertical
                // counterpart takes the pointer's x. It joins no list until the drag is finished.
                state.m_dragHorzGuide = CGuideLine(int16_t(raw.y()), 0);
                state.m_bDragHorzGuide = true;
            }
            if (left) {
                state.m_dragVertGuide = CGuideLine(int16_t(raw.x()), 0);
                state.m_bDragVertGuide = true;
            }
            // The ruler the guide comes from shows inverted from the press on, not only
            // from the first move.
            InvalidateView();
            UpdateWindow();
            return true;
        }
    }
    const CCharData &data = Record().m_charData;
    const double s = Scale();
    // The first line hit wins, and a locked one is passed over. With an advance width of 0 the
    // advance and origin lines both lie at x = 0, and the advance line is tried first.
    if (shift) {
        if (!data.m_bLockWidth && OutlineHitTest::HitTestAdvanceLine(logical.x(), data.m_nAdvanceWidth, s))
            m_metricDrag = MetricLine::Advance;
        else if (!data.m_bLockWidth && OutlineHitTest::HitTestOriginLine(logical.x()))
            m_metricDrag = MetricLine::Origin;
        else if (!data.m_bLockCenter && OutlineHitTest::HitTestCenterLine(logical.x(), data.m_nVertCenter, s))
            m_metricDrag = MetricLine::Centre;
        else if (!data.m_bLockTopBottom && OutlineHitTest::HitTestTopLine(logical.y(), data.m_nTopLine, s))
            m_metricDrag = MetricLine::Top;
        else if (!data.m_bLockTopBottom && OutlineHitTest::HitTestBottomLine(logical.y(), data.m_nBottomLine, s))
            m_metricDrag = MetricLine::Bottom;
        if (m_metricDrag != MetricLine::None) {
            // An origin drag moves just a preview position, which starts at 0 where the origin
            // lies. The outline itself is not shifted before the drop.
            state.m_bDragOrigin = m_metricDrag == MetricLine::Origin;
            state.m_nDragOriginPos = 0;
            return true;
        }
    }
    if (!guides)
        return false;
    const auto client = m_view.Mapping().ClientToLogical(w, h);
    // A guide under the press leaves its list while it is carried.
    auto lift = [](std::vector<CGuideLine> &guides, int index, CGuideLine &carried, bool &carrying) {
        // Nothing was hit, so the carried guide and its flag stay untouched. Otherwise the guide
        // is copied before the erase, after which the same index would mean its neighbour.
        if (index < 0)
            return false;
        carried = guides[size_t(index)];
        guides.erase(guides.begin() + index);
        carrying = true;
        return true;
    };
    // Both lists are tried, without stopping at the first hit, so a press on a crossing carries
    // the two guides at once.
    const bool vert = lift(state.m_aVertGuides,
                           OutlineHitTest::HitTestVertGuide(state.m_aVertGuides, s, logical.x(), logical.y(),
                                                            client.left, client.top, client.right, client.bottom),
                           state.m_dragVertGuide, state.m_bDragVertGuide);
    const bool horz = lift(state.m_aHorzGuides,
                           OutlineHitTest::HitTestHorzGuide(state.m_aHorzGuides, s, logical.x(), logical.y(),
                                                            client.left, client.top, client.right, client.bottom),
                           state.m_dragHorzGuide, state.m_bDragHorzGuide);
    return vert || horz;
}

bool COutlineEditHost::GuideOrMetricMove(QPoint, QPoint raw)
{
    CKalmioViewState &state = m_view.State();
    if (state.m_bDragVertGuide || state.m_bDragHorzGuide) {
        // The offset is worked out again so that the guide passes through the pointer; its angle
        // stays, so a slanted guide moves parallel to itself.
        if (state.m_bDragVertGuide)
            state.m_dragVertGuide.m_nOffset = GuideOffsetThrough(state.m_dragVertGuide, true, raw.x(), raw.y());
        if (state.m_bDragHorzGuide)
            state.m_dragHorzGuide.m_nOffset = GuideOffsetThrough(state.m_dragHorzGuide, false, raw.x(), raw.y());
    } else if (m_metricDrag != MetricLine::None) {
        CCharData &data = Record().m_charData;
        const bool half = m_services.centreIsHalfWidth && m_services.centreIsHalfWidth();
        // A value comes back when the advance width has to be passed on, which happens at each
        // such move. The undo entry waits for the end of the drag.
        if (const auto advance = MoveMetricLine(data, m_metricDrag, raw.x(), raw.y(), half, state.m_nDragOriginPos))
            SetAdvanceWidth(data.m_wGlyphIndex, *advance);
    } else {
        return false;
    }
    InvalidateView();
    // Paints at once instead of waiting for the event loop, so the line keeps up with the pointer.
    UpdateWindow();
    return true;
}

bool COutlineEditHost::GuideOrMetricRelease(QPoint, QPoint raw) { return FinishGuideOrMetricDrag(raw); }

bool COutlineEditHost::GuideOrMetricEnd() { return FinishGuideOrMetricDrag(std::nullopt); }

// Ends either kind of drag. With a point it is a real release there; without one the drag was cut
// short, and the last position shown counts. False means that nothing was being dragged.
bool COutlineEditHost::FinishGuideOrMetricDrag(std::optional<QPoint> raw)
{
    CKalmioViewState &state = m_view.State();
    CGlyphEditState &record = Record();
    if (state.m_bDragVertGuide || state.m_bDragHorzGuide) {
        const int ruler = CKalmioViewState::kRulerSize;
        // A straight guide put back into its ruler is gone. Without a release the guide
        // stays where the last move showed it.
        auto place = [&](bool vertical, CGuideLine &guide, bool inRuler) {
            // Only a guide at angle 0 is dropped in its ruler. A slanted one crosses the drawing
            // area even when it is released there, so it goes back into its list.
            if (raw && inRuler && guide.m_dAngle == 0)
                return;
            if (raw)
                guide.m_nOffset = GuideOffsetThrough(guide, vertical, raw->x(), raw->y());
            (vertical ? state.m_aVertGuides : state.m_aHorzGuides).push_back(guide);
        };
        // The point is tested before it is read, as a drag cut short has none. A vertical guide
        // belongs to the left ruler and a horizontal one to the top ruler.
        if (state.m_bDragVertGuide)
            place(true, state.m_dragVertGuide, raw && InStrip(*raw, ruler, m_viewport->height()));
        if (state.m_bDragHorzGuide)
            place(false, state.m_dragHorzGuide, raw && InStrip(*raw, m_viewport->width(), ruler));
        // The flags go down before the repaint, which would otherwise still see the guides as
        // carried. Guides are part of the view, so this branch leaves before the undo entry and
        // the modified flag.
        state.m_bDragVertGuide = state.m_bDragHorzGuide = false;
        InvalidateView();
        return true;
    }
    if (m_metricDrag == MetricLine::None)
        return false;
    CCharData &data = record.m_charData;
    if (m_metricDrag == MetricLine::Origin) {
        const bool half = m_services.centreIsHalfWidth && m_services.centreIsHalfWidth();
        // The origin takes effect only here, with the released x or else the last preview
        // position. The change of advance width that follows from it is passed on at the same
        // time.
        SetAdvanceWidth(data.m_wGlyphIndex, DropOriginLine(data, raw ? raw->x() : state.m_nDragOriginPos, half));
        state.m_bDragOrigin = false;
    } else if (m_metricDrag == MetricLine::Top || m_metricDrag == MetricLine::Bottom) {
        // Top and bottom lines are handed on once, at the end, unlike the advance width, which was
        // reported during the moves.
        SetVerticalMetrics(data);
    }
    m_metricDrag = MetricLine::None;
    // The line's final place is in the record by now, so the entry pushed below covers the whole
    // drag and a single undo takes it back.
    data.m_bChanged = true;
    SetModifiedFlag();
    record.PushUndo(data);
    InvalidateView();
    return true;
}

// ---- Outline drags ----------------------------------------------------------------------

COutlineEditHost *COutlineEditHost::s_pDragSource = nullptr;

namespace {

// A box may have been pulled out from any corner. (300, 200, 100, 0) becomes (100, 0, 300, 200),
// so that x1, y1 is the lower left, from which the offsets are measured.
DropRect Normalized(const DropRect &r)
{
    return {std::min(r.x1, r.x2), std::min(r.y1, r.y2), std::max(r.x1, r.x2), std::max(r.y1, r.y2)};
}

} // namespace

void COutlineEditHost::StartOleDrag(QPoint font)
{
    // Without a way to make the data there is nothing to drag, and a second drag must not replace
    // the source of one that is still running.
    if (!m_services.dragBlock || s_pDragSource)
        return;
    const std::optional<std::vector<uint8_t>> block = m_services.dragBlock(*this);
    if (!block)
        return;
    const DropRect box = Normalized(Record().m_rcSelBox);
    // The grab offsets run from the lower-left corner: a box from (100, 0) to (300, 200) taken at
    // (150, 50) gives 50 and 50. The em size goes along so that a target can rescale.
    SHARED_DRAG_DATA geometry{box.x1, box.y1, box.x2, box.y2, font.x() - box.x1, font.y() - box.y1,
                              m_view.Metrics().unitsPerEm};
    auto *data = new QMimeData;
    clipboard_formats::SetBytes(*data, clipboard_formats::kOutline, *block);
    clipboard_formats::SetBytes(*data, clipboard_formats::kDragGeometry, EncodeDragGeometry(geometry));
    // Set before the drag runs: a drop on this record reads it.
    m_ptDragStart = font;
    // Stays true unless a drop on the same record clears it; together with a move action it later
    // tells that the contours have to be deleted here.
    m_bOwnDrag = true;
    s_pDragSource = this;
    // The drag returns only when it is over, and other events are handled in between, so this host
    // may be gone by then. The guarded pointer turns null in that case.
    QPointer<COutlineEditHost> self(this);
    Qt::DropAction action = Qt::IgnoreAction;
    if (m_services.runDrag) {
        // A supplied runner merely borrows the data, so it is freed here. In the other branch
        // QDrag takes ownership, and freeing it here too would be a double delete.
        const std::unique_ptr<QMimeData> owned(data);
        action = m_services.runDrag(*owned);
    } else {
        auto *dragging = new QDrag(m_viewport);
        dragging->setMimeData(data);
        action = dragging->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    }
    // No member may be touched after the host has died; its destructor has already cleared the
    // shared pointer.
    if (!self)
        return;
    s_pDragSource = nullptr;
    // A move that ended elsewhere takes the contours away here; one onto this record
    // cleared the flag and moved them itself.
    if (action == Qt::MoveAction && m_bOwnDrag && HasRecord())
        CPointCommands(*this).DeleteSelectedPoints();
    m_bOwnDrag = false;
}

bool COutlineEditHost::DragFromSameRecord() const
{
    // Compares the records and not the views, so a second window showing the same glyph counts as
    // the same record. The source's record is asked for again because it can vanish during the
    // drag.
    return s_pDragSource && s_pDragSource->HasRecord() && HasRecord() &&
           &s_pDragSource->m_source == &m_source && s_pDragSource->m_view.Record() == m_view.Record();
}

DropEffect COutlineEditHost::UpdateDropFeedback(const QMimeData &data, QPoint device)
{
    if (!clipboard_formats::OffersOutline(data))
        return DropEffect::None;
    const Qt::KeyboardModifiers keys = QGuiApplication::queryKeyboardModifiers();
    // Here the view itself counts, not the record: a plain drag moves over the view it came from
    // and copies over a second window on the same record, where Alt makes it a move.
    const DropEffect effect = ChooseDropEffect(keys & Qt::AltModifier, keys & Qt::ControlModifier, s_pDragSource == this);
    const bool ownDrop = DragFromSameRecord() && effect == DropEffect::Move;
    const std::optional<std::vector<uint8_t>> bytes = clipboard_formats::Bytes(data, clipboard_formats::kDragGeometry);
    // Data that cannot be decoded gives no geometry, and the test below then refuses it, except
    // for a move within the record, which needs none.
    const std::optional<SHARED_DRAG_DATA> geometry = bytes ? DecodeDragGeometry(*bytes) : std::nullopt;
    // A paste needs the geometry, and no contour may be open where contours are added.
    const auto &points = Record().m_charData.m_aPoints;
    if (!ownDrop && (!geometry || (!points.empty() && !points.back().IsLast())))
        return DropEffect::None;

    QPoint p = m_controller.SnappedFontPoint(device);
    ShowCursorPos(p.x(), p.y());
    if (ownDrop) {
        const QPoint start = s_pDragSource->m_ptDragStart;
        // Shift is read as the key is held now and limits the movement to steps of 45 degrees,
        // seen from the point where the drag began.
        if (keys & Qt::ShiftModifier) {
            const auto c = ConstrainTo45(start.x(), start.y(), p.x(), p.y());
            p = QPoint(c.x, c.y);
        }
        // Drop derives its offset from this stored rectangle, so the contours land exactly where
        // the band was shown, snapping and Shift included.
        m_rcFeedback = OwnDropRect(Normalized(Record().m_rcSelBox), start, p);
    } else {
        m_rcFeedback = ForeignDropRect(*geometry, p, m_view.Metrics().unitsPerEm);
    }
    const DropRect shown = m_rcFeedback;
    ShowFeedback([shown](QPainter &painter, const COutlinePainter &outline) { outline.DrawFontRectBand(painter, shown); });
    return effect;
}

// Relies on UpdateDropFeedback having just run for the same position, as it takes the target
// rectangle and the effect from there. True means that the drop was carried out.
bool COutlineEditHost::Drop(const QMimeData &data, DropEffect effect)
{
    QPoint d;
    if (DragFromSameRecord() && effect == DropEffect::Move) {
        // The source learns that the contours stayed in its record.
        s_pDragSource->m_bOwnDrag = false;
        const DropRect box = Normalized(Record().m_rcSelBox);
        d = QPoint(m_rcFeedback.x1 - box.x1, m_rcFeedback.y1 - box.y1);
        // Put down where it was picked up: nothing changes and no epilogue is run. The flag above
        // is cleared by then, so the source does not delete its contours after this move either.
        if (d.isNull())
            return true;
    } else {
        const auto bytes = clipboard_formats::Bytes(data, clipboard_formats::kOutline);
        const auto geometryBytes = clipboard_formats::Bytes(data, clipboard_formats::kDragGeometry);
        const auto geometry = geometryBytes ? DecodeDragGeometry(*geometryBytes) : std::nullopt;
        // Both parts are checked before any window is raised, so unusable data leaves the windows
        // and the record as they were.
        if (!bytes || !geometry)
            return false;
        // Brings the target forward before the paste. The cast gives null when the frame is not
        // inside an MDI area, and this step is then skipped.
        if (auto *window = qobject_cast<QMdiSubWindow *>(m_frame.parentWidget()); window && window->mdiArea())
            window->mdiArea()->setActiveSubWindow(window);
        m_frame.window()->raise();
        m_frame.window()->activateWindow();
        if (!m_services.pasteBlock || !m_services.pasteBlock(*this, *bytes))
            return false;
        // Here the rectangle is compared with the source box rescaled to this em. The offset is
        // applied to the selection below, so pasteBlock has to leave the new contours selected.
        d = ForeignDropOffset(*geometry, m_rcFeedback, m_view.Metrics().unitsPerEm);
    }
    COutlineSelection selection(Record());
    selection.OffsetSelection(d.x(), d.y());
    selection.OffsetTransformCenter(d.x(), d.y());
    // Both ways meet here, and the epilogue runs once after the shift, when the contours and the
    // transform centre are in their final place.
    CPointCommands(*this).ChangeEpilogue();
    return true;
}

bool COutlineEditHost::OnDragEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
        // A rectangle left over from an earlier drag is dropped; the first move, handled by the
        // same code, then sets a new one.
        m_rcFeedback = {};
        [[fallthrough]];
    case QEvent::DragMove: {
        auto *move = static_cast<QDragMoveEvent *>(event);
        const DropEffect effect = UpdateDropFeedback(*move->mimeData(), move->position().toPoint());
        if (effect == DropEffect::None) {
            move->ignore();
            // Foreign data returns false and goes on to the widget's own handling. Outline data
            // that cannot land at present is refused but consumed, and a later move may still be
            // accepted.
            return !clipboard_formats::OffersOutline(*move->mimeData()) ? false : true;
        }
        // The action chosen here overrides the one Qt proposes, so the pointer's shape agrees with
        // what a drop would do.
        move->setDropAction(effect == DropEffect::Move ? Qt::MoveAction : Qt::CopyAction);
        move->accept();
        return true;
    }
    case QEvent::DragLeave:
        m_view.EndFeedback(false);
        return true;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // Worked out once more, since the pointer or the keys may have changed after the last
        // move. It sets the rectangle that Drop relies on.
        const DropEffect effect = UpdateDropFeedback(*drop->mimeData(), drop->position().toPoint());
        // The band is taken away before the record changes, so it does not remain over the new
        // outline.
        m_view.EndFeedback(false);
        if (effect == DropEffect::None || !Drop(*drop->mimeData(), effect)) {
            // The source deletes its contours when it hears of a move. Reporting that nothing was
            // done keeps them after a failed drop.
            drop->setDropAction(Qt::IgnoreAction);
            drop->ignore();
            return true;
        }
        // Within one record a move is reported too, but Drop has cleared the source's flag, so
        // nothing is deleted there.
        drop->setDropAction(effect == DropEffect::Move ? Qt::MoveAction : Qt::CopyAction);
        drop->accept();
        return true;
    }
    default:
        return false;
    }
}
