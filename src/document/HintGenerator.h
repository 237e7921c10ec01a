#pragma once

#include "document/OutlinePoint.h"
#include "document/StemFontProgram.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Makes the glyph program of one outline: straight vertical and horizontal edges that face
// each other within 127 units become stem groups, and each group becomes a CALL of one of
// the stem functions of the font program (StemFontProgram.h) with its point numbers and
// width. Points with PT_SKIP are not written to the file, so they are ignored here and the
// other points are numbered as they are written.
class CHintGenerator {
public:
    // Largest distance between the two sides of a stem, in font units.
    static constexpr int32_t kMaxStemWidth = 127;
    // A direction with more values than this pushes nothing and calls nothing.
    static constexpr size_t kMaxPendingValues = kStemMaxPushedValues;

    // Fills program with the glyph program of points; returns its length, or 0 (and an
    // empty program) when it would be 65536 bytes or more.
    size_t MakeGlyphInstruction(const std::vector<COutlinePoint> &points,
                                std::vector<uint8_t> &program);

    // One straight segment of the outline, from its first to its second point.
    struct HintEdge {
        uint32_t firstPoint;   // number among the written points
        int32_t position;      // the common x (vertical edge) or y (horizontal edge)
        int32_t start, end;    // extent along the edge, from first to second point
        bool used;
    };

private:
    void CollectStemEdges(const std::vector<COutlinePoint> &points, bool horizontal);
    void CollectStemEdgesX(const std::vector<COutlinePoint> &points) { CollectStemEdges(points, false); }
    void CollectStemEdgesY(const std::vector<COutlinePoint> &points) { CollectStemEdges(points, true); }
    void EmitStemHints(bool horizontal);
    void EmitStemHintsX() { EmitStemHints(false); }
    void EmitStemHintsY() { EmitStemHints(true); }
    void MakeGlyphInstruction_Instruction(std::vector<uint8_t> &program);

    std::vector<HintEdge> m_listA;  // left sides (x) or upper sides (y) of stems
    std::vector<HintEdge> m_listB;  // right sides or lower sides
    std::vector<uint16_t> m_aPendingValues;
    std::vector<uint8_t> m_aPendingOpcodes;
};
