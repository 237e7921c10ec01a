#pragma once

#include "views/ChildFrame.h"
#include "views/KalmioView.h"
#include "views/OutlineEditHost.h"
#include "views/OutlineViewSource.h"

#include "document/CharData.h"

// A view source of one record, a square from (20, 20) to (corner, corner), in a font of
// unitsPerEm units with the ascent at 55/64 of the em.
struct CSquareViewSource : IOutlineViewSource {
    CGlyphEditState record;
    uint16_t em;
    explicit CSquareViewSource(int16_t corner = 200, uint16_t unitsPerEm = 256) : em(unitsPerEm)
    {
        record.m_charData.m_wGlyphIndex = 3;
        record.m_charData.m_aPoints = {{20, 20, PT_ONCURVE | PT_FIRST}, {20, corner, PT_ONCURVE},
                                       {corner, corner, PT_ONCURVE}, {corner, 20, PT_ONCURVE | PT_LAST}};
        record.ResetUndo();
    }
    CGlyphEditState *EditRecord(int index) override { return index == 0 ? &record : nullptr; }
    CViewMetrics Metrics(const CGlyphEditState &) const override
    {
        CViewMetrics m;
        m.unitsPerEm = em;
        m.ascent = uint16_t(em * 55 / 64);
        m.descent = uint16_t(em - m.ascent);
        m.advanceWidth = em;
        return m;
    }
    void FillPaintState(COutlinePaintState &) const override {}
};

// Gives frame its edit host over source and shows it at 420 x 420, painted once.
inline COutlineEditHost *ShowEditWindow(CChildFrame &frame, IOutlineViewSource &source,
                                        COutlineEditHost::Services services)
{
    auto *host = new COutlineEditHost(frame, source, std::move(services));
    frame.resize(420, 420);
    frame.show();
    frame.EditView()->viewport()->repaint();
    return host;
}
