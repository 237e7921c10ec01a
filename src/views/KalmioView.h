#pragma once

#include "bitmap/Dib.h"
#include "views/KalmioViewState.h"
#include "views/OutlinePainter.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include <memory>

class IOutlineViewSource;


// The outline editing view: shows one edit record of its document. The logic lives in
// CKalmioViewState and the painting in COutlinePainter; this widget turns Qt's events
// into theirs and shows the painted image. Live shapes of the tools are drawn into the
// feedback image, a copy of the last full frame, and shown in its place.
class CKalmioView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CKalmioView(IOutlineViewSource &source, QWidget *parent = nullptr);

    CKalmioViewState &State() { return m_state; }
    const CKalmioViewState &State() const { return m_state; }
    CGlyphEditState *Record() const;
    CViewMetrics Metrics() const;
    CViewMapping Mapping() const { return m_state.Mapping(Metrics()); }

    // The view now shows that record: repaints and tells the frame (caption, code bar).
    void SetViewGlyph(int recordIndex);
    void SetZoom(double zoom);
    void FitToWindow();
    // The zoom tool's zoom, with no lower limit of its own, and the scroll positions that
    // centre its rectangle.
    void ZoomAndScroll(double zoom, int hPos, int vPos);
    // The hand tool's scrolling.
    void ScrollTo(int hPos, int vPos);
    // Recomputes the scale (after the document's metrics changed) and repaints.
    void UpdateScale();

    // The wallpaper: the bitmap read from its file and the image drawn from it.
    CDib &Wallpaper() { return m_wallpaper; }
    // Call after the wallpaper bitmap changed.
    void WallpaperChanged();
    bool HasWallpaper() const { return !m_wallpaperImage.isNull(); }

    // Repaints: the layers are painted again inside the device rectangle only (what
    // lies outside keeps what the screen shows, live feedback included), or everywhere.
    void Invalidate(const QRect &device);
    void InvalidateAll();
    // Paints what is invalid now, not waiting for the event loop.
    void UpdateWindow();

    // What a frame of this view shows, for the painter.
    COutlinePaintState PaintState() const;
    // Paints the whole client area into image as the screen shows it.
    void PaintFrame(QImage &image, const QRect &clip) const;
    // Live feedback: starts from the last painted frame (clipped past the rulers), and
    // goes to the screen whole at EndFeedback(true); the back buffer is never touched,
    // so each step starts again from the last painting. EndFeedback(false) drops it and
    // repaints everything.
    QPainter *BeginFeedback();
    void EndFeedback(bool keepShown = true);
    const QImage &BackBuffer() const { return m_backBuffer; }

signals:
    // The record shown changed: the frame refreshes its caption and code bar.
    void viewGlyphChanged();
    void zoomChanged(double zoom);
    // A part of the view is to be painted again: what it shows may have changed.
    void invalidated();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void scrollContentsBy(int, int) override {}

private:
    void ApplyScrollBars();
    void OnScrollAction(bool horizontal, int action);

    IOutlineViewSource &m_source;
    CKalmioViewState m_state;
    CDib m_wallpaper;
    QImage m_wallpaperImage;
    QImage m_backBuffer;
    QImage m_feedback;
    std::unique_ptr<QPainter> m_feedbackPainter;
    // The feedback image waits for the next paint, which shows it whole with only the
    // invalidated parts painted afresh over it.
    bool m_bFeedbackPending = false;
    QRegion m_invalid;
    bool m_bSettingBars = false;
};
