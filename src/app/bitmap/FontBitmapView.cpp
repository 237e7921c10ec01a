/*
 * Shows a picture and its contours in a scrolling view, painting into an off-screen image first
 * and copying that to the viewport. InvalidateAll marks the image stale, and the next paintEvent
 * rebuilds it through PaintFrame from the document's picture, contours and outline. Trace steps
 * take a shorter path: DrawTraceStep queues screen lines and FlushTraceSteps adds them to the
 * image already there. Queued lines hold positions for the zoom and scroll of that moment, so a
 * change of either goes through InvalidateAll, which drops them.
 */
#include "app/bitmap/FontBitmapView.h"

#include "bitmap/FontBitmapDoc.h"
#include "document/CurveMath.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <cstring>

namespace {

const QColor kNavy(0, 0, 128);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

QPen SolidPen(const QColor &color, int width)
{
    QPen pen(color, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    return pen;
}

} // namespace

QImage Dib1Image(const CDIB1 &dib)
{
    const bool mono = dib.BitCount() == 1;
    QImage image(dib.Width(), dib.Height(), mono ? QImage::Format_Mono : QImage::Format_Indexed8);
    QList<QRgb> colors;
    // QRgb keeps alpha in its top byte, so each entry is made opaque: 0x00FF8000 becomes
    // 0xFFFF8000.
    for (uint32_t c : dib.ColorTable())
        colors.append(0xFF000000u | c);
    image.setColorTable(colors);
    const size_t rowBytes = mono ? (size_t(dib.Width()) + 7) / 8 : size_t(dib.Width());
    for (int row = 0; row < dib.Height(); ++row)
        std::memcpy(image.scanLine(dib.Height() - 1 - row), dib.Bits() + size_t(row) * dib.RowStride(), rowBytes);
    return image;
}

CFontBitmapView::CFontBitmapView(CFontBitmapDoc &doc, QWidget *parent) : QAbstractScrollArea(parent), m_doc(doc)
{
    setFrameShape(QFrame::NoFrame);
    // Qt then skips erasing the background, which works because paintEvent covers its whole
    // rectangle from the back buffer.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    ApplyScrollBars();
}

QSize CFontBitmapView::ContentSize() const
{
    const CDIB1 &dib = m_doc.Picture();
    return {m_nZoom * dib.Width() / 100 + 20, m_nZoom * dib.Height() / 100 + 20};
}

void CFontBitmapView::OnZoomChange(int index)
{
    if (index < 0 || index >= int(std::size(kZoomPercents)))
        return;
    m_nZoom = kZoomPercents[index];
    ApplyScrollBars();
    InvalidateAll();
}

void CFontBitmapView::ApplyScrollBars()
{
    const QSize content = ContentSize();
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, std::max(0, content.height() - view.height()));
    verticalScrollBar()->setPageStep(view.height());
}

QPoint CFontBitmapView::ScrollPos() const
{
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

// With zoom 200, a picture 50 high and no scrolling, bottom is 110: y = 0 shows at row 110 and y =
// 50 at row 10, while a pixel contour at y = 0 shows at row 109.
QPoint CFontBitmapView::PixelToScreen(int x, int y, bool pixelContour) const
{
    const int bottom = m_nZoom * m_doc.Picture().Height() / 100 + 10;
    const QPoint scroll = ScrollPos();
    return {m_nZoom * x / 100 + 10 - scroll.x(), bottom - m_nZoom * y / 100 - (pixelContour ? 1 : 0) - scroll.y()};
}

void CFontBitmapView::InvalidateAll()
{
    m_bDirty = true;
    m_pendingSteps.clear();
    viewport()->update();
}

void CFontBitmapView::DrawTraceStep(int column0, int row0, int column1, int row1)
{
    m_pendingSteps.emplace_back(PixelToScreen(column0, row0, true), PixelToScreen(column1, row1, true));
}

void CFontBitmapView::FlushTraceSteps()
{
    // With a full repaint due, the steps stay queued until paintEvent has painted the frame and
    // cleared them.
    if (m_pendingSteps.empty() || m_bDirty || m_backBuffer.isNull())
        return;
    QPainter p(&m_backBuffer);
    p.setPen(SolidPen(kRed, 2));
    QRect touched;
    for (const QLine &step : m_pendingSteps) {
        p.drawLine(step);
        // The pen is 2 wide with square caps, so the rectangle grows by 2 on each side to take in
        // what the line covers beyond its end points.
        touched |= QRect(step.p1(), step.p2()).normalized().adjusted(-2, -2, 2, 2);
    }
    m_pendingSteps.clear();
    viewport()->update(touched);
}

void CFontBitmapView::PaintFrame(QImage &image) const
{
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(image.rect(), kNavy);
    const CDIB1 &dib = m_doc.Picture();
    const QPoint scroll = ScrollPos();
    p.drawImage(QRect(10 - scroll.x(), 10 - scroll.y(), m_nZoom * dib.Width() / 100, m_nZoom * dib.Height() / 100),
                Dib1Image(dib));
    if (m_doc.IsTraced()) {
        DrawFittedOutline(p);
        return;
    }
    const std::vector<COutlinePoint> &raw = m_doc.Tracer().RawContours();
    if (raw.empty())
        return;
    p.setPen(SolidPen(kRed, 2));
    QPolygon line;
    // A new contour begins at a first point, so the line gathered so far is drawn before it; the
    // call after the loop draws the final one. A single point makes no line and is dropped.
    auto flush = [&] {
        if (line.size() > 1)
            p.drawPolyline(line);
        line.clear();
    };
    for (const COutlinePoint &pt : raw) {
        if (pt.IsFirst())
            flush();
        line << PixelToScreen(pt.x, pt.y, true);
    }
    flush();
}

void CFontBitmapView::DrawFittedOutline(QPainter &p) const
{
    const std::vector<CTracePoint> &points = m_doc.FittedOutline();
    // Larger zooms cut each curve into more chords: 20 up to 100, 40 up to 200, 80 above.
    const int steps = m_nZoom <= 100 ? 20 : m_nZoom <= 200 ? 40 : 80;
    const int bottom = m_nZoom * m_doc.Picture().Height() / 100 + 10;
    const QPoint scroll = ScrollPos();
    auto screen = [&](const COutlinePoint &pt) { return PixelToScreen(pt.x, pt.y, false); };
    std::vector<CDblPoint> flat(size_t(steps) + 1);
    p.setPen(SolidPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    size_t first = 0;
    QPolygon line;
    for (size_t i = 0; i < points.size(); ++i) {
        const CTracePoint &pt = points[i];
        if (pt.IsFirst()) {
            first = i;
            line.clear();
        }
        // The end of the list closes a contour too, even without a last mark, and keeps points[i +
        // 1] in range below.
        const bool last = pt.IsLast() || i + 1 == points.size();
        if (pt.IsOnCurve()) {
            line << screen(pt);
        } else if (!line.isEmpty()) {
            // The curve ends at the next on-curve point, or midway to the next control point.
            const CTracePoint &next = last ? points[first] : points[i + 1];
            QPoint end = screen(next);
            // Halving and scaling share one division: at zoom 100, x values 10 and 15 give 100 *
            // 25 / 200 = 12, column 22 with the margin and no scroll.
            if (!next.IsOnCurve())
                end = {m_nZoom * (pt.x + next.x) / 200 + 10 - scroll.x(),
                       bottom - m_nZoom * (pt.y + next.y) / 200 - scroll.y()};
            const QPoint start = line.last(), control = screen(pt);
            FlattenQuadBezier({double(start.x()), double(start.y())}, {double(control.x()), double(control.y())},
                              {double(end.x()), double(end.y())}, steps, flat.data());
            // Slot 0 is left out because the line already ends at the curve's start.
            for (int k = 1; k <= steps; ++k)
                line << QPoint(int(flat[size_t(k)].x), int(flat[size_t(k)].y));
        }
        if (last) {
            line << screen(points[first]);
            p.drawPolyline(line);
        }
    }
    const QPen onCurve = SolidPen(kRed, 1), offCurve = SolidPen(kBlue, 1);
    for (const CTracePoint &pt : points) {
        const QPoint at = screen(pt);
        p.setPen(pt.IsOnCurve() ? onCurve : offCurve);
        p.drawRect(at.x() - 3, at.y() - 3, 5, 5);
    }
}

void CFontBitmapView::paintEvent(QPaintEvent *event)
{
    // A new image has undefined contents, so it must be painted in full before anything is copied
    // from it.
    if (m_backBuffer.size() != viewport()->size()) {
        m_backBuffer = QImage(viewport()->size(), QImage::Format_RGB32);
        m_bDirty = true;
    }
    if (m_bDirty) {
        PaintFrame(m_backBuffer);
        m_bDirty = false;
        m_pendingSteps.clear();
    }
    // Steps queued since the last paint go into the buffer before the copy. The update inside asks
    // for another paint, which covers steps lying outside this event's rectangle.
    FlushTraceSteps();
    QPainter p(viewport());
    p.drawImage(event->rect(), m_backBuffer, event->rect());
}

void CFontBitmapView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    ApplyScrollBars();
    InvalidateAll();
}

void CFontBitmapView::scrollContentsBy(int, int)
{
    InvalidateAll();
}
