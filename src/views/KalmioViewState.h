#pragma once

#include "views/GuideLine.h"
#include "views/ViewMapping.h"

#include <cstdint>
#include <vector>

// What the outline view needs to know of its document and character to map and fit.
struct CViewMetrics {
    uint16_t unitsPerEm = 1024;
    uint16_t ascent = 880;
    uint16_t descent = 144;          // positive
    bool glyphShown = true;          // the record's glyph index is not 0
    bool hasHorizontalMetrics = true;
    int advanceWidth = 1024;         // of the record's glyph
    bool emBoxWidth = false;         // a gaiji window of a font that cannot be saved: the em is the width
};

// One scroll bar as the view sets it: 0..maximum, a page and a position. maximum and
// page 0 mean the content fits and the bar has nothing to scroll.
struct CScrollBarState {
    int maximum = 0;
    int page = 0;
    int position = 0;
};

enum class ScrollCode { LineUp, LineDown, PageUp, PageDown, ThumbPosition, ThumbTrack, Top, Bottom, EndScroll };

// The outline view without its window: display toggles, zoom, scroll positions and the
// mapping from font units to the client area, with the zoom, fit and scroll rules.
// The widget feeds it sizes and scroll events and paints what it says.
class CKalmioViewState {
public:
    static constexpr int kRulerSize = 20;
    static constexpr double kMinZoom = 0.5;
    static constexpr double kMaxZoom = 16.0;

    // The mapping for the current zoom and scroll positions.
    CViewMapping Mapping(const CViewMetrics &metrics) const;

    void UpdateScale(const CViewMetrics &metrics);
    // Rounds z down to hundredths, limits it to 0.5..16 and keeps the middle of the
    // drawing area in place.
    void SetZoom(double z, const CViewMetrics &metrics);
    // Sets both bars for the drawing area (client less the rulers).
    void UpdateScrollBars(int hPos, int vPos);
    // A new client size: both bars from the full size; then a fit while fit mode is on.
    void OnSize(int cx, int cy, const CViewMetrics &metrics);
    // Zooms so that the em box (or the advance width) fills the drawing area, centred.
    void FitToWindow(const CViewMetrics &metrics);
    // A scroll bar event; false when nothing changed hands (no repaint).
    bool OnScroll(bool horizontal, ScrollCode code, int thumbPos = 0);
    // One wheel step whatever the delta; false when the position stayed.
    bool OnMouseWheel(int delta);
    void SetHScrollPos(int pos);
    void SetVScrollPos(int pos);

    // The drawing area: the client less the rulers.
    int DrawWidth() const { return m_nClientWidth - (m_bShowRulers ? kRulerSize : 0); }
    int DrawHeight() const { return m_nClientHeight - (m_bShowRulers ? kRulerSize : 0); }
    double HRange() const { return m_dZoom * 2048; }
    double VRange() const { return m_dZoom * 1024; }

    // Display toggles.
    bool m_bShowPoints = true;
    bool m_bShowPointNumbers = false;
    bool m_bFilled = false;
    double m_dZoom = 1.0;
    bool m_bShowRulers = false;
    bool m_bShowGrid = false;
    bool m_bShowGuides = true;
    bool m_bShowWallpaper = false;
    int m_nWallpaperFitMode = 0;     // 0 em box, 1 advance width keeping the aspect, 2 one pixel a unit
    bool m_bShowTemplate = false;
    bool m_bFitMode = true;          // every resize refits
    int m_nEditRecord = 0;
    bool m_bVisible = true;          // the window is shown (fitting needs it)

    // Scrolling, in pixels.
    CScrollBarState m_hBar{0, 0, 128};
    CScrollBarState m_vBar{0, 0, 102};
    int m_nClientWidth = 0;
    int m_nClientHeight = 0;
    double m_dScale = 0;

    // Guides and the lines being dragged.
    std::vector<CGuideLine> m_aVertGuides;
    std::vector<CGuideLine> m_aHorzGuides;
    CGuideLine m_dragVertGuide;
    CGuideLine m_dragHorzGuide;
    bool m_bDragVertGuide = false;
    bool m_bDragHorzGuide = false;
    bool m_bDragOrigin = false;
    int16_t m_nDragOriginPos = 0;
    bool m_bMouseCaptured = false;

private:
    static void SetBar(CScrollBarState &bar, double range, int area, int pos, bool limitBelow);
};
