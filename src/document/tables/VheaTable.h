/*
 * Holds the 36-byte 'vhea' table, whose reading, writing and size all come from the base's walk
 * over one field list.
 */
#pragma once

#include "document/tables/TableFields.h"

// 'vhea'.
struct VHEA_TABLE : FixedLayoutTable<VHEA_TABLE> {
    uint32_t version = 0x00011000;
    int16_t vertTypoAscender = 0;
    int16_t vertTypoDescender = 0;
    int16_t vertTypoLineGap = 0;
    uint16_t advanceHeightMax = 0;
    int16_t minTopSideBearing = 0;
    int16_t minBottomSideBearing = 0;
    int16_t yMaxExtent = 0;
    int16_t caretSlopeRise = 0;
    int16_t caretSlopeRun = 0;
    int16_t caretOffset = 0;
    int16_t reserved[4] = {};
    int16_t metricDataFormat = 0;
    uint16_t numOfLongVerMetrics = 0;

    template <class Self, class Visit>
    static void Fields(Self &t, Visit &&v)
    {
        v(t.version), v(t.vertTypoAscender), v(t.vertTypoDescender), v(t.vertTypoLineGap);
        v(t.advanceHeightMax), v(t.minTopSideBearing), v(t.minBottomSideBearing);
        v(t.yMaxExtent), v(t.caretSlopeRise), v(t.caretSlopeRun), v(t.caretOffset);
        // Visited one by one because the reader and writer accept whole arrays only of single
        // bytes; each 16-bit item needs its own byte order conversion.
        for (auto &r : t.reserved)
            v(r);
        v(t.metricDataFormat), v(t.numOfLongVerMetrics);
    }
};
