#pragma once

#include "document/OutlinePoint.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Value of CCharData::m_nTool and m_nPrevTool.
enum EditTool : int32_t {
    TOOL_SELECT = 0,
    TOOL_ONCURVE_PEN = 1,
    TOOL_OFFCURVE_PEN = 2,
    TOOL_RECTANGLE = 3,
    TOOL_ELLIPSE = 4,
    TOOL_LINE = 5,
    TOOL_POLYGON = 6,
    TOOL_VERT_ALIGN = 7,
    TOOL_HORZ_ALIGN = 8,
    TOOL_PENCIL = 9,
    TOOL_INSERT_ONCURVE = 10,
    TOOL_INSERT_OFFCURVE = 11,
    TOOL_GUIDE = 12,
    TOOL_ERASER = 13,
    TOOL_ZOOM = 14,
    TOOL_HAND = 15,
};

// Bits of m_nRectStyle and m_nEllipseStyle; 0 is a clockwise free shape drawn from a corner.
enum ShapeStyle : int32_t {
    SHAPE_COUNTERCLOCKWISE = 1,
    SHAPE_SQUARE = 2,       // square for the rectangle tool, circle for the ellipse tool
    SHAPE_FROM_CENTER = 4,
};

// Value of m_nCodeKind and of every code-kind argument.
enum CodeKind : int32_t {
    CODE_CHAR = 0,      // a Shift-JIS value that came from a typed character; treated as CODE_SJIS
    CODE_SJIS = 1,
    CODE_JIS = 2,
    CODE_UNICODE = 3,
};

enum FontKind : int32_t {
    FONT_JAPANESE = 0,  // two-byte Japanese font
    FONT_ONEBYTE = 1,
    FONT_SYMBOL = 2,
};

// The editing data of one character.
class CCharData {
public:
    CCharData() = default;
    CCharData(uint16_t code, int32_t codeKind, bool vertical, uint16_t glyphIndex,
              int16_t topLine, int16_t bottomLine, uint16_t advanceWidth)
        : m_wCode(code), m_nCodeKind(codeKind), m_bVertical(vertical),
          m_wGlyphIndex(glyphIndex), m_nTopLine(topLine), m_nBottomLine(bottomLine),
          m_nAdvanceWidth(advanceWidth) {}

    uint16_t m_wCode = 0;
    int32_t m_nCodeKind = 0;
    bool m_bVertical = false;
    uint16_t m_wGlyphIndex = 0;     // 0: no glyph, nothing drawn
    int16_t m_nTopLine = 0;
    int16_t m_nBottomLine = 0;      // depth, stored positive: the line lies at y = -value
    int16_t m_nVertCenter = 0;
    uint16_t m_nAdvanceWidth = 0;
    bool m_bVertMetrics = true;
    bool m_bLockWidth = true;
    bool m_bLockTopBottom = true;
    bool m_bLockCenter = true;
    bool m_bNewContour = true;      // no contour is open
    int32_t m_nContourStart = 0;    // first point of the contour being drawn
    int32_t m_nTool = TOOL_SELECT;
    int32_t m_nPrevTool = TOOL_SELECT;
    int32_t m_nRectStyle = 0;
    int32_t m_nEllipseStyle = 0;
    bool m_bStickyTool = false;
    bool m_bChanged = false;        // the writer rewrites exactly the records with this flag
    std::vector<COutlinePoint> m_aPoints;
};

// The edit record of one open character window, with its unlimited undo history.
// Its assignment copies the character data only, so containers that shift elements by
// assignment (vector::erase, insert, sorting) would mix up histories: hold records by
// pointer where they can move.
class CGlyphEditState {
public:
    CGlyphEditState() = default;
    virtual ~CGlyphEditState() = default;
    CGlyphEditState(const CGlyphEditState &) = default;
    // Assignment copies the character data only; history, box and centre stay.
    CGlyphEditState &operator=(const CGlyphEditState &other)
    {
        if (this != &other)
            m_charData = other.m_charData;
        return *this;
    }

    // Records a snapshot of data after a change; later (redo) entries are dropped.
    void PushUndo(const CCharData &data);
    // Step one entry back or forward; false when not available.
    bool Undo();
    bool Redo();
    // Starts a new history from the current state, keeping its tool.
    void ResetUndo();
    bool CanUndo() const { return m_nUndoPos > 0; }
    bool CanRedo() const { return m_nUndoPos < static_cast<int32_t>(m_aUndo.size()) - 1; }

    struct Rect { int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0; };
    struct Point { int32_t x = 0, y = 0; };

    CCharData m_charData;
    std::vector<CCharData> m_aUndo;  // oldest first
    int32_t m_nUndoPos = -1;         // -1 while the history is empty
    bool m_bBoxShown = false;
    Rect m_rcSelBox;                 // font units
    Point m_ptXformCenter;           // font units
};
