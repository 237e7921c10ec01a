#pragma once

#include "document/tables/TableFields.h"

// 'OS/2' up to ulCodePageRange2; the fields of later versions are not kept.
struct OS2_TABLE : FixedLayoutTable<OS2_TABLE> {
    // Old fonts carry version 0 in its original form, which ends after usLastCharIndex
    // (68 bytes): it has no typographic or Windows metrics. Not a field of the file; set
    // before reading, from the table's length.
    bool bOriginalVersion0 = false;

    uint16_t version = 0;
    int16_t xAvgCharWidth = 0;
    uint16_t usWeightClass = 0;
    uint16_t usWidthClass = 0;
    uint16_t fsType = 0;
    int16_t ySubscriptXSize = 0;
    int16_t ySubscriptYSize = 0;
    int16_t ySubscriptXOffset = 0;
    int16_t ySubscriptYOffset = 0;
    int16_t ySuperscriptXSize = 0;
    int16_t ySuperscriptYSize = 0;
    int16_t ySuperscriptXOffset = 0;
    int16_t ySuperscriptYOffset = 0;
    int16_t yStrikeoutSize = 0;
    int16_t yStrikeoutPosition = 0;
    int16_t sFamilyClass = 0;
    uint8_t panose[10] = {};        // panose[3] is bProportion, 9 for monospaced
    uint32_t ulUnicodeRange1 = 0;
    uint32_t ulUnicodeRange2 = 0;
    uint32_t ulUnicodeRange3 = 0;
    uint32_t ulUnicodeRange4 = 0;
    uint8_t achVendID[4] = {};      // as stored
    uint16_t fsSelection = 0;
    uint16_t usFirstCharIndex = 0;
    uint16_t usLastCharIndex = 0;
    int16_t sTypoAscender = 0;
    int16_t sTypoDescender = 0;
    int16_t sTypoLineGap = 0;
    uint16_t usWinAscent = 0;
    uint16_t usWinDescent = 0;
    uint32_t ulCodePageRange1 = 0;  // version 1 and later; 0 for version 0
    uint32_t ulCodePageRange2 = 0;

    bool IsOriginalVersion0() const { return bOriginalVersion0 && version == 0; }

    template <class Self, class Visit>
    static void Fields(Self &t, Visit &&v)
    {
        v(t.version), v(t.xAvgCharWidth), v(t.usWeightClass), v(t.usWidthClass), v(t.fsType);
        v(t.ySubscriptXSize), v(t.ySubscriptYSize), v(t.ySubscriptXOffset);
        v(t.ySubscriptYOffset), v(t.ySuperscriptXSize), v(t.ySuperscriptYSize);
        v(t.ySuperscriptXOffset), v(t.ySuperscriptYOffset), v(t.yStrikeoutSize);
        v(t.yStrikeoutPosition), v(t.sFamilyClass), v(t.panose);
        v(t.ulUnicodeRange1), v(t.ulUnicodeRange2), v(t.ulUnicodeRange3), v(t.ulUnicodeRange4);
        v(t.achVendID), v(t.fsSelection), v(t.usFirstCharIndex), v(t.usLastCharIndex);
        if (t.IsOriginalVersion0())
            return;
        v(t.sTypoAscender), v(t.sTypoDescender), v(t.sTypoLineGap);
        v(t.usWinAscent), v(t.usWinDescent);
        if (t.version != 0)  // read first, so the reader knows by now
            v(t.ulCodePageRange1), v(t.ulCodePageRange2);
    }
};
