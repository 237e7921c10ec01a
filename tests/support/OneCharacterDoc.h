#pragma once

#include "document/KalmioDoc.h"
#include "support/RecordingHost.h"

#include <gtest/gtest.h>

#include <vector>

inline COutlinePoint Pt(int x, int y, uint16_t flags) { return {int16_t(x), int16_t(y), flags}; }

// The square from (lo, lo) to (hi, hi), clockwise, as the editor holds it.
inline std::vector<COutlinePoint> SquareOutline(int lo = 100, int hi = 700)
{
    return {Pt(lo, lo, PT_FIRST | PT_ONCURVE), Pt(lo, hi, PT_ONCURVE), Pt(hi, hi, PT_ONCURVE),
            Pt(hi, lo, PT_ONCURVE | PT_LAST)};
}

inline std::vector<COutlinePoint> Joined(std::vector<COutlinePoint> a, const std::vector<COutlinePoint> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A font document without a file whose one character window shows record 0: em 1024,
// ascent 880, descent 144, the glyph's advance 1000, the outline the square.
struct COneCharacterDoc {
    CRecordingHost host;
    CKalmioDoc doc{host};

    COneCharacterDoc()
    {
        doc.m_head_tbl.unitsPerEm = 1024;
        doc.m_nAscent = 880;
        doc.m_nDescent = 144;
        doc.m_aLongHorMetric = {LONG_METRIC{1000, 0}};
        host.activeRecord = 0;
        SetOutline(SquareOutline());
    }
    CGlyphEditState &Record() { return doc.m_aEditRecord[0]; }
    std::vector<COutlinePoint> &Points() { return Record().m_charData.m_aPoints; }
    // The change was recorded as a command's: select tool, changed and modified flags, one
    // refresh of the window, nothing said.
    void ExpectChangeRecorded()
    {
        EXPECT_EQ(Record().m_charData.m_nTool, TOOL_SELECT);
        EXPECT_TRUE(Record().m_charData.m_bChanged);
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(host.outlineRefreshes, 1);
        EXPECT_TRUE(host.messages.empty());
    }
    // A fresh history from this outline.
    void SetOutline(std::vector<COutlinePoint> points)
    {
        Points() = std::move(points);
        Record().ResetUndo();
    }
};
