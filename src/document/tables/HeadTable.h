/*
 * Holds the font header as plain members, with Fields naming them once in file order so that code
 * handed a visitor can walk the table without knowing its layout.
 */
#pragma once

#include "document/tables/TableFields.h"

// 'head', version 1.0, every field.
struct HEAD_TABLE : FixedLayoutTable<HEAD_TABLE> {
    uint32_t version = 0x00010000;
    uint32_t fontRevision = 0;      // 16.16
    // Depends on the bytes of the whole font, so a change anywhere in the file makes the stored
    // value stale.
    uint32_t checkSumAdjustment = 0;
    uint32_t magicNumber = 0x5F0F3CF5;
    uint16_t flags = 0;
    uint16_t unitsPerEm = 1024;     // 1024 until a font is read
    int64_t created = 0;            // seconds since 1904, one 64-bit item
    int64_t modified = 0;
    int16_t xMin = 0;
    int16_t yMin = 0;
    int16_t xMax = 0;
    int16_t yMax = 0;
    uint16_t macStyle = 0;
    uint16_t lowestRecPPEM = 0;
    int16_t fontDirectionHint = 0;
    int16_t indexToLocFormat = 0;   // 0: 16-bit loca entries (offsets halved), else 32-bit
    int16_t glyphDataFormat = 0;

    // The visits follow the file layout and come to 54 bytes; swapping two would shift what each
    // member receives.
    template <class Self, class Visit>
    static void Fields(Self &t, Visit &&v)
    {
        v(t.version), v(t.fontRevision), v(t.checkSumAdjustment), v(t.magicNumber);
        v(t.flags), v(t.unitsPerEm), v(t.created), v(t.modified);
        v(t.xMin), v(t.yMin), v(t.xMax), v(t.yMax);
        v(t.macStyle), v(t.lowestRecPPEM), v(t.fontDirectionHint);
        v(t.indexToLocFormat), v(t.glyphDataFormat);
    }
};
