#pragma once

#include <array>
#include <cstdint>

class CKalmioDoc;

// The fields of the edit options sheet's pages, in the document's terms and orders. The
// document fills them from its own values before the sheet runs; the sheet's pages edit
// them; applying compares them with the document's values.
struct CEditOptionValues {
    bool snapToGrid = false;
    unsigned gridSize = 0;
    bool vertCenterIsHalfWidth = false;
    std::array<int32_t, 4> pointLimit{};         // x min, x max, y min, y max
    bool saveRegBoundingBoxOffset = false;
    std::array<int32_t, 4> boundingBoxOffset{};  // left, right, top, bottom
    bool enablePartSelect = false;

    friend bool operator==(const CEditOptionValues &, const CEditOptionValues &) = default;
};

// What an apply changed that the windows must show: the grid of the views that show it,
// the real-body frame of every view. The active character's centre line repaints itself.
struct CEditOptionsChange {
    bool gridSize = false;
    bool boundingBoxOffset = false;
};

// The document's option values as the sheet's pages start from them.
CEditOptionValues CurrentEditOptions(const CKalmioDoc &doc);

// Stores into the document each value of pages that differs from its own, in this order,
// and writes exactly those into the settings section "Settings": "bSnapToGrid",
// "nGridSize", "bVertCenterIsHalfWidth", "nPointLimit" ("%d,%d,%d,%d" of x min, x max,
// y min, y max), "bSaveRegBoundingBoxOffset", "nBoundingBoxOffset" ("%d,%d,%d,%d" of
// left, right, top, bottom; only while saving them is on, and also when that switch was
// just turned on, so the offsets in force are the ones a later start reads), and
// "bEnablePartSelect". Turning the half-width centre line on moves the active character's
// centre line to half its advance width as one undoable change. Applying the same values
// again changes and writes nothing.
CEditOptionsChange ApplyEditOptions(CKalmioDoc &doc, const CEditOptionValues &pages);
