/*
 * Holds the 32-byte fixed part of 'post', whose reading, writing and size all come from the base's
 * walk over one field list.
 */
#pragma once

#include "document/tables/TableFields.h"

// The 'post' header; the glyph names that follow it are not kept.
struct POST_TABLE : FixedLayoutTable<POST_TABLE> {
    uint32_t version = 0;
    uint32_t italicAngle = 0;       // 16.16
    int16_t underlinePosition = 0;
    int16_t underlineThickness = 0;
    uint32_t isFixedPitch = 0;
    uint32_t minMemType42 = 0;
    uint32_t maxMemType42 = 0;
    uint32_t minMemType1 = 0;
    uint32_t maxMemType1 = 0;

    // The visiting order is the file order, so swapping two entries changes Read and Write alike.
    template <class Self, class Visit>
    static void Fields(Self &t, Visit &&v)
    {
        v(t.version), v(t.italicAngle), v(t.underlinePosition), v(t.underlineThickness);
        v(t.isFixedPitch), v(t.minMemType42), v(t.maxMemType42);
        v(t.minMemType1), v(t.maxMemType1);
    }
};
