/*
 * Holds the font's glyph count and the maxima declared for its outlines and instructions, as one
 * fixed run of fields.
 */
#pragma once

#include "document/tables/TableFields.h"

// 'maxp', version 1.0.
struct MAXP_TABLE : FixedLayoutTable<MAXP_TABLE> {
    uint32_t version = 0x00010000;
    // Glyph ids run from 0 to numGlyphs - 1. The cmap lookups do not apply this bound, so their
    // results need checking against it.
    uint16_t numGlyphs = 0;
    uint16_t maxPoints = 0;
    uint16_t maxContours = 0;
    uint16_t maxCompositePoints = 0;
    uint16_t maxCompositeContours = 0;
    uint16_t maxZones = 0;
    uint16_t maxTwilightPoints = 0;
    uint16_t maxStorage = 0;
    uint16_t maxFunctionDefs = 0;
    uint16_t maxInstructionDefs = 0;
    uint16_t maxStackElements = 0;
    uint16_t maxSizeOfInstructions = 0;
    uint16_t maxComponentElements = 0;
    uint16_t maxComponentDepth = 0;

    // Self may be const or not, so one list serves both; it covers 32 bytes.
    template <class Self, class Visit>
    static void Fields(Self &t, Visit &&v)
    {
        v(t.version), v(t.numGlyphs), v(t.maxPoints), v(t.maxContours);
        v(t.maxCompositePoints), v(t.maxCompositeContours), v(t.maxZones);
        v(t.maxTwilightPoints), v(t.maxStorage), v(t.maxFunctionDefs);
        v(t.maxInstructionDefs), v(t.maxStackElements), v(t.maxSizeOfInstructions);
        v(t.maxComponentElements), v(t.maxComponentDepth);
    }
};
