#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QLine>

#include <vector>

class CDIB1;
class CFontBitmapDoc;

// The picture of the bitmap import, drawn at a zoom percentage on a navy surround: the
// pixel contours while they are traced and before fitting, the fitted outline with its
// point marks after. A picture pixel (x, y), y up from the bottom row, shows at column
// z·x/100 + 10 and row z·h/100 + 10 − z·y/100; pixel contours one row higher.
class CFontBitmapView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CFontBitmapView(CFontBitmapDoc &doc, QWidget *parent = nullptr);

    // The zoom list's entries: 4x, 3x, 2x, 1x, 1/2, 1/3, 1/4.
    static constexpr int kZoomPercents[7] = {400, 300, 200, 100, 50, 33, 25};
    static constexpr int kDefaultZoomIndex = 3;
    int Zoom() const { return m_nZoom; }
    // The zoom list's choice: repaints at the new scale; the frame keeps its size.
    void OnZoomChange(int index);
    // The scrolled area: the picture at the zoom with 10 pixels all round.
    QSize ContentSize() const;

    // One step of the running trace; steps reach the screen at FlushTraceSteps.
    void DrawTraceStep(int column0, int row0, int column1, int row1);
    void FlushTraceSteps();
    // Everything is painted again (the document changed).
    void InvalidateAll();
    // Paints the visible area as the screen shows it (the painted frame of the tests).
    void PaintFrame(QImage &image) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void ApplyScrollBars();
    QPoint ScrollPos() const;
    // The screen position of a picture point; pixel contours sit one row higher.
    QPoint PixelToScreen(int x, int y, bool pixelContour) const;
    void DrawFittedOutline(class QPainter &p) const;

    CFontBitmapDoc &m_doc;
    int m_nZoom = 100;
    QImage m_backBuffer;
    bool m_bDirty = true;
    std::vector<QLine> m_pendingSteps;
};

// The picture as an image, rows top-down as the screen wants them.
QImage Dib1Image(const CDIB1 &dib);
