#pragma once

#include "document/tables/TableFields.h"

// The 'mort' table in the one layout the Japanese system fonts use for their vertical
// forms: one chain, three feature entries and one non-contextual substitution whose
// lookup is a single table (format 6). The header is kept as read; only nUnits counts.
// The substitution pairs that follow it are the document's m_aVertPair.
struct MORT_TABLE : FixedLayoutTable<MORT_TABLE> {
    struct FEATURE_ENTRY {
        uint16_t featureType = 0;
        uint16_t featureSetting = 0;
        uint32_t enableFlags = 0;
        uint32_t disableFlags = 0;
    };
    struct BIN_SRCH_HEADER {
        uint16_t unitSize = 0;      // 4: a pair of glyph ids
        uint16_t nUnits = 0;        // number of pairs
        uint16_t searchRange = 0;
        uint16_t entrySelector = 0;
        uint16_t rangeShift = 0;
    };

    static constexpr uint16_t kSingleTableLookup = 6;
    static constexpr uint16_t kPairSize = 4;

    uint32_t version = 0;
    uint32_t nChains = 0;
    uint32_t defaultFlags = 0;
    uint32_t chainLength = 0;
    uint16_t nFeatureEntries = 0;
    uint16_t nSubtables = 0;
    FEATURE_ENTRY featureEntries[3];
    uint16_t length = 0;            // of the subtable
    uint16_t coverage = 0;
    uint32_t subFeatureFlags = 0;
    uint16_t lookupFormat = 0;      // byte 64 of the table
    BIN_SRCH_HEADER binSrchHeader;  // byte 66; the pairs start at byte 76

    template <class Self, class Visit>
    static void Fields(Self &t, Visit &&v)
    {
        v(t.version), v(t.nChains), v(t.defaultFlags), v(t.chainLength);
        v(t.nFeatureEntries), v(t.nSubtables);
        for (auto &f : t.featureEntries)
            v(f.featureType), v(f.featureSetting), v(f.enableFlags), v(f.disableFlags);
        v(t.length), v(t.coverage), v(t.subFeatureFlags), v(t.lookupFormat);
        auto &h = t.binSrchHeader;
        v(h.unitSize), v(h.nUnits), v(h.searchRange), v(h.entrySelector), v(h.rangeShift);
    }

    // The header is that layout's: a single-table lookup of glyph pairs.
    bool HasVerticalPairs() const
    {
        return lookupFormat == kSingleTableLookup && binSrchHeader.unitSize == kPairSize;
    }
};

// One substitution of the 'mort' lookup: a glyph and its vertical form.
struct VERT_PAIR {
    uint16_t glyph = 0;
    uint16_t vertGlyph = 0;
};
