/*
 * Holds the horizontal header, whose last member tells how the separate advance and bearing data
 * are split.
 */
#pragma once

#include "document/tables/TableFields.h"

// 'hhea'.
struct HHEA_TABLE : FixedLayoutTable<HHEA_TABLE> {
    uint32_t version = 0x00010000;
    int16_t ascender = 0;
    int16_t descender = 0;
    int16_t lineGap = 0;
    uint16_t advanceWidthMax = 0;
    int16_t minLeftSideBearing = 0;
    int16_t minRightSideBearing = 0;
    int16_t xMaxExtent = 0;
    int16_t caretSlopeRise = 0;
    int16_t caretSlopeRun = 0;
    int16_t caretOffset = 0;
    int16_t reserved[4] = {};
    int16_t metricDataFormat = 0;
    // Counts the long metric entries. With 3 entries, glyphs 3 and up take the advance of entry 2.
    uint16_t numberOfHMetrics = 0;

    template <class Self, class Visit>
    static void Fields(Self &t, Visit &&v)
    {
        v(t.version), v(t.ascender), v(t.descender), v(t.lineGap), v(t.advanceWidthMax);
        v(t.minLeftSideBearing), v(t.minRightSideBearing), v(t.xMaxExtent);
        v(t.caretSlopeRise), v(t.caretSlopeRun), v(t.caretOffset);
        // The reserved items are visited too, as they fill bytes 24 to 31 and metricDataFormat
        // must land at byte 32.
        for (auto &r : t.reserved)
            v(r);
        v(t.metricDataFormat), v(t.numberOfHMetrics);
    }
};
