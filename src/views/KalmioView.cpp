/*
 * Carries Qt's events to the view state and brings the results back to the screen. A change goes
 * into m_state first, then through ApplyScrollBars to Qt's bars where positions are involved, then
 * to an invalidation, which collects the region that paintEvent renders into the back buffer and
 * copies to the screen. Live feedback is drawn between BeginFeedback and EndFeedback on a copy of
 * that buffer. The record is fetched from the source by index when needed, and the view also works
 * with none.
 */
#include "views/KalmioView.h"

#include "views/OutlineViewSource.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

CKalmioView::CKalmioView(IOutlineViewSource &source, QWidget *parent)
    : QAbstractScrollArea(parent), m_source(source)
{
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    // actionTriggered comes after the slider position has moved but before the value follows it,
    // so OnScrollAction can still put its own position in place.
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, [this](int a) { OnScrollAction(true, a); });
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int a) { OnScrollAction(false, a); });
    connect(horizontalScrollBar(), &QScrollBar::sliderMoved, this, [this](int) { OnScrollAction(true, QAbstractSlider::SliderMove); });
    connect(verticalScrollBar(), &QScrollBar::sliderMoved, this, [this](int) { OnScrollAction(false, QAbstractSlider::SliderMove); });
    m_state.m_bShowRulers = true;
    m_state.m_bVisible = false;
    // This already asks the source for a record, so the source must be ready before the view is
    // constructed.
    m_state.UpdateScale(Metrics());
}

CGlyphEditState *CKalmioView::Record() const
{
    return m_source.EditRecord(m_state.m_nEditRecord);
}

CViewMetrics CKalmioView::Metrics() const
{
    if (const CGlyphEditState *record = Record())
        return m_source.Metrics(*record);
    // With no record the state still gets metrics to compute a scale from, so callers need no
    // check of their own.
    CViewMetrics none;
    none.glyphShown = false;
    none.hasHorizontalMetrics = false;
    return none;
}

void CKalmioView::SetViewGlyph(int recordIndex)
{
    m_state.m_nEditRecord = recordIndex;
    // The scale is brought up to date before the signal, so a slot that reads the view finds the
    // new record and its scale together.
    m_state.UpdateScale(Metrics());
    emit viewGlyphChanged();
    InvalidateAll();
}

void CKalmioView::SetZoom(double zoom)
{
    m_state.SetZoom(zoom, Metrics());
    ApplyScrollBars();
    emit zoomChanged(m_state.m_dZoom);
    InvalidateAll();
}

void CKalmioView::ZoomAndScroll(double zoom, int hPos, int vPos)
{
    // The zoom is written directly, past SetZoom. The scale must follow before the scroll bars are
    // computed, and only then are Qt's bars set from the state.
    m_state.m_dZoom = zoom;
    m_state.UpdateScale(Metrics());
    m_state.UpdateScrollBars(hPos, vPos);
    ApplyScrollBars();
    emit zoomChanged(m_state.m_dZoom);
    InvalidateAll();
}

void CKalmioView::ScrollTo(int hPos, int vPos)
{
    m_state.SetHScrollPos(hPos);
    m_state.SetVScrollPos(vPos);
    ApplyScrollBars();
    InvalidateAll();
}

void CKalmioView::FitToWindow()
{
    m_state.FitToWindow(Metrics());
    ApplyScrollBars();
    emit zoomChanged(m_state.m_dZoom);
    InvalidateAll();
}

void CKalmioView::UpdateScale()
{
    m_state.UpdateScale(Metrics());
    InvalidateAll();
}

void CKalmioView::WallpaperChanged()
{
    // An empty bitmap leaves the image null, which is how HasWallpaper and PaintState know there
    // is none.
    m_wallpaperImage = QImage();
    if (!m_wallpaper.IsEmpty()) {
        m_wallpaperImage = QImage(m_wallpaper.Width(), m_wallpaper.Height(), QImage::Format_RGB32);
        for (int y = 0; y < m_wallpaper.Height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(m_wallpaperImage.scanLine(y));
            for (int x = 0; x < m_wallpaper.Width(); ++x)
                line[x] = m_wallpaper.PixelAt(x, y);
        }
    }
    InvalidateAll();
}

void CKalmioView::Invalidate(const QRect &device)
{
    const QRect r = device & viewport()->rect();
    if (r.isEmpty())
        return;
    // Kept apart from Qt's own update region, so that paintEvent can tell what has changed from
    // what merely has to be shown again.
    m_invalid |= r;
    viewport()->update(r);
    emit invalidated();
}

void CKalmioView::InvalidateAll()
{
    m_invalid = viewport()->rect();
    viewport()->update();
    emit invalidated();
}

void CKalmioView::UpdateWindow()
{
    if (!m_invalid.isEmpty())
        viewport()->repaint(m_invalid);
}

// The result points into this view's own state and wallpaper image, so it must not outlive the
// view or be kept across a wallpaper change.
COutlinePaintState CKalmioView::PaintState() const
{
    COutlinePaintState paint;
    paint.view = &m_state;
    paint.record = Record();
    paint.metrics = Metrics();
    paint.wallpaper = m_wallpaperImage.isNull() ? nullptr : &m_wallpaperImage;
    if (paint.record)
        m_source.FillPaintState(paint);
    return paint;
}

void CKalmioView::PaintFrame(QImage &image, const QRect &clip) const
{
    const COutlinePaintState paint = PaintState();
    COutlinePainter(paint).Paint(image, clip);
}

QPainter *CKalmioView::BeginFeedback()
{
    // The old painter must end before the image it draws on is replaced.
    m_feedbackPainter.reset();
    m_bFeedbackPending = false;
    m_feedback = m_backBuffer.copy();
    m_feedbackPainter = std::make_unique<QPainter>(&m_feedback);
    if (m_state.m_bShowRulers) {
        const int r = CKalmioViewState::kRulerSize;
        m_feedbackPainter->setClipRect(QRect(r, r, m_feedback.width() - r, m_feedback.height() - r));
    }
    return m_feedbackPainter.get();
}

void CKalmioView::EndFeedback(bool keepShown)
{
    // The painter must be gone before the repaint, since paintEvent shows the feedback only when
    // none is active.
    m_feedbackPainter.reset();
    if (!keepShown || m_feedback.isNull()) {
        m_bFeedbackPending = false;
        InvalidateAll();
        return;
    }
    // The feedback goes to the screen at once, as a copy to the window would.
    m_bFeedbackPending = true;
    viewport()->repaint();
}

void CKalmioView::paintEvent(QPaintEvent *event)
{
    if (m_backBuffer.size() != viewport()->size()) {
        // A new buffer holds nothing yet: all of it is painted.
        m_backBuffer = QImage(viewport()->size(), QImage::Format_RGB32);
        PaintFrame(m_backBuffer, m_backBuffer.rect());
        m_invalid = QRegion();
    }
    QPainter screen(viewport());
    const QRegion asked = event->region();
    QRegion fresh = asked;
    // If the window was resized meanwhile, the sizes differ and the feedback is dropped.
    if (m_bFeedbackPending && !m_feedbackPainter && m_feedback.size() == m_backBuffer.size()) {
        // Only what was invalidated since is painted afresh over the feedback.
        for (const QRect &r : asked)
            screen.drawImage(r, m_feedback, r);
        // If the whole view is asked for and a 20 by 20 square was invalidated, the feedback fills
        // the view and only that square is rendered again.
        fresh = asked & m_invalid;
    }
    // The feedback is used for one paint. A later partial paint replaces it only inside its own
    // region.
    m_bFeedbackPending = false;
    for (const QRect &r : fresh) {
        PaintFrame(m_backBuffer, r);
        screen.drawImage(r, m_backBuffer, r);
    }
    // Only the part just painted is removed; the rest stays invalid for a later paint.
    m_invalid -= asked;
}

void CKalmioView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    const double zoom = m_state.m_dZoom;
    m_state.OnSize(viewport()->width(), viewport()->height(), Metrics());
    ApplyScrollBars();
    // OnSize may change the zoom. An untouched value compares exactly equal, so a plain resize
    // sends no signal.
    if (zoom != m_state.m_dZoom)
        emit zoomChanged(m_state.m_dZoom);
}

void CKalmioView::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    // Set before OnSize, so that the state counts as visible when the fit is computed again.
    m_state.m_bVisible = true;
    if (m_state.m_bFitMode) {
        m_state.OnSize(viewport()->width(), viewport()->height(), Metrics());
        ApplyScrollBars();
    }
}

void CKalmioView::hideEvent(QHideEvent *event)
{
    QAbstractScrollArea::hideEvent(event);
    m_state.m_bVisible = false;
}

void CKalmioView::wheelEvent(QWheelEvent *event)
{
    if (m_state.OnMouseWheel(event->angleDelta().y())) {
        ApplyScrollBars();
        InvalidateAll();
    }
    // Accepted even when nothing scrolled, so that the wheel does not pass on to a parent widget.
    event->accept();
}

void CKalmioView::ApplyScrollBars()
{
    m_bSettingBars = true;
    for (bool horizontal : {true, false}) {
        const CScrollBarState &s = horizontal ? m_state.m_hBar : m_state.m_vBar;
        QScrollBar *bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
        // With maximum 1000 and page 400 the range is 0 to 600, the page step 400 and the single
        // step 20. The lower limits keep the range and the steps valid when the page is zero or
        // larger than the maximum.
        bar->setRange(0, std::max(0, s.maximum - s.page));
        bar->setPageStep(std::max(1, s.page));
        bar->setSingleStep(std::max(1, s.page / 20));
        bar->setValue(s.position);
    }
    m_bSettingBars = false;
}

void CKalmioView::OnScrollAction(bool horizontal, int action)
{
    if (m_bSettingBars)
        return;
    QScrollBar *bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    ScrollCode code;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = ScrollCode::LineDown; break;
    case QAbstractSlider::SliderSingleStepSub: code = ScrollCode::LineUp; break;
    case QAbstractSlider::SliderPageStepAdd: code = ScrollCode::PageDown; break;
    case QAbstractSlider::SliderPageStepSub: code = ScrollCode::PageUp; break;
    case QAbstractSlider::SliderToMinimum: code = ScrollCode::Top; break;
    case QAbstractSlider::SliderToMaximum: code = ScrollCode::Bottom; break;
    case QAbstractSlider::SliderMove: code = ScrollCode::ThumbTrack; break;
    default: return;
    }
    // The state works out the new position from the action and the slider; when it reports false,
    // nothing is repainted.
    if (!m_state.OnScroll(horizontal, code, bar->sliderPosition()))
        return;
    const int pos = horizontal ? m_state.m_hBar.position : m_state.m_vBar.position;
    // setSliderPosition can itself emit the signals connected to this method, and the flag stops
    // it from being entered again.
    m_bSettingBars = true;
    bar->setSliderPosition(pos);
    m_bSettingBars = false;
    // scrollContentsBy is empty, so no pixels are shifted and the whole view has to be painted
    // again.
    InvalidateAll();
}
