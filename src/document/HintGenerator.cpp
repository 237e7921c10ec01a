/*
 * Turns an outline into TrueType bytecode in two passes, first x and then y, that share the same
 * four member buffers. In each pass the collector refills the two edge lists, the emitter pairs
 * their edges into groups and queues stack values and CALL opcodes, and the writer appends both
 * queues to the program. Collecting clears the lists and emitting clears the queues, so one pass
 * has to be written out before the next begins.
 */
#include "document/HintGenerator.h"

#include "document/StemFontProgram.h"

#include <algorithm>
#include <optional>

namespace {

bool Skipped(const COutlinePoint &p) { return p.flags & PT_SKIP; }

// Sorts the ends of both edges first, since list B edges run from high to low. Extents that only
// touch count as overlapping: 0..100 and 200..100 give 100 <= 100.
bool ExtentsOverlap(const CHintGenerator::HintEdge &a, const CHintGenerator::HintEdge &b)
{
    return std::max(std::min(a.start, a.end), std::min(b.start, b.end))
        <= std::min(std::max(a.start, a.end), std::max(b.start, b.end));
}

}  // namespace

size_t CHintGenerator::MakeGlyphInstruction(const std::vector<COutlinePoint> &points,
                                            std::vector<uint8_t> &program)
{
    program.clear();
    CollectStemEdgesX(points);
    EmitStemHintsX();
    MakeGlyphInstruction_Instruction(program);
    // The x pass needs no such opcode, because a glyph program starts with its vectors on the x
    // axis.
    program.push_back(tt::SVTCA_Y);
    CollectStemEdgesY(points);
    EmitStemHintsY();
    MakeGlyphInstruction_Instruction(program);
    program.push_back(tt::IUP_Y);
    program.push_back(tt::IUP_X);
    // The glyf table stores the instruction length in 16 bits, so 65535 bytes is the most that
    // fits.
    if (program.size() >= 0x10000) {
        program.clear();
        return 0;
    }
    return program.size();
}

// Every segment whose two ends share x (vertical edges) or y (horizontal edges), closing
// segments included. Rising vertical and rightward horizontal edges go to list A.
void CHintGenerator::CollectStemEdges(const std::vector<COutlinePoint> &points, bool horizontal)
{
    m_listA.clear();
    m_listB.clear();
    uint32_t written = 0;
    std::optional<size_t> contourStart;
    for (size_t i = 0; i < points.size(); ++i) {
        const COutlinePoint &p = points[i];
        // Noted before the skip test, so that a contour with a skipped first point gets no closing
        // edge, rather than one that leads back to an earlier contour.
        if (p.IsFirst())
            contourStart = i;
        if (Skipped(p))
            continue;
        // Counted before the tests below, because a point that starts no edge still takes a
        // number.
        const uint32_t number = written++;
        size_t next;
        if (!p.IsLast()) {
            next = i + 1;
            if (next >= points.size())
                continue;
        } else {
            if (!contourStart)
                continue;
            next = *contourStart;
        }
        const COutlinePoint &q = points[next];
        // A skipped neighbour drops the segment; no edge is bridged across it to the point after.
        if (Skipped(q))
            continue;
        const int32_t along0 = horizontal ? p.x : p.y, along1 = horizontal ? q.x : q.y;
        const int32_t across0 = horizontal ? p.y : p.x, across1 = horizontal ? q.y : q.x;
        if (across0 != across1 || along0 == along1)
            continue;
        HintEdge edge{number, across0, along0, along1, false};
        (along0 < along1 ? m_listA : m_listB).push_back(edge);
    }
}

// Groups each unused list A edge with the nearest facing list B edges (to the right for
// vertical stems, below for horizontal ones) and queues the CALL of the matching function.
void CHintGenerator::EmitStemHints(bool horizontal)
{
    m_aPendingValues.clear();
    m_aPendingOpcodes.clear();
    for (size_t ai = 0; ai < m_listA.size(); ++ai) {
        HintEdge &a = m_listA[ai];
        if (a.used)
            continue;
        // The partner is a position, not an edge: every B edge there joins the group, even one
        // that does not overlap this A edge. B edges are not marked as used, so they can serve
        // several groups.
        std::optional<int32_t> partner;
        for (const HintEdge &b : m_listB) {
            const int32_t distance = horizontal ? a.position - b.position : b.position - a.position;
            if (distance < 1 || distance > kMaxStemWidth || !ExtentsOverlap(a, b))
                continue;
            if (!partner || (horizontal ? b.position > *partner : b.position < *partner))
                partner = b.position;
        }
        // An edge without a partner stays unused, so a later A edge at the same position can still
        // take it into its group.
        if (!partner)
            continue;

        std::vector<uint16_t> groupA, groupB;
        for (size_t oi = 0; oi < m_listA.size(); ++oi) {
            if (oi != ai && m_listA[oi].position == a.position) {
                m_listA[oi].used = true;
                groupA.push_back(uint16_t(m_listA[oi].firstPoint));
            }
        }
        a.used = true;
        for (const HintEdge &b : m_listB)
            if (b.position == *partner)
                groupB.push_back(uint16_t(b.firstPoint));

        const size_t c = groupA.size(), m = groupB.size();
        const auto width = uint16_t(horizontal ? a.position - *partner : *partner - a.position);
        std::vector<uint16_t> &v = m_aPendingValues;
        // Up to three further A edges and four B edges select functions 0 to 15, whose number
        // fixes both counts: c = 1 and m = 2 give 4 + 2 - 1 = 5. Larger groups carry counts among
        // their values; c = 2 with m = 5 takes the AB form, so c is queued there too.
        const bool countedA = c >= 4, countedB = m >= 5 || (c >= 4 && m >= 2);
        uint16_t function;
        if (!countedA && !countedB)
            function = uint16_t(4 * c + m - 1);
        else if (countedA && !countedB)
            function = kStemFunctionCountedA;
        else if (!countedA && c == 0)
            function = kStemFunctionCountedB;
        else
            function = kStemFunctionCountedAB;
        // Queued first so that it ends on top of the stack, where CALL pops it.
        v.push_back(function);
        v.push_back(uint16_t(a.firstPoint));
        if (function == kStemFunctionCountedA || function == kStemFunctionCountedAB)
            v.push_back(uint16_t(c));
        v.insert(v.end(), groupA.begin(), groupA.end());
        v.push_back(width);
        v.push_back(groupB[0]);
        if (countedB)
            v.push_back(uint16_t(m - 1));
        v.insert(v.end(), groupB.begin() + 1, groupB.end());
        m_aPendingOpcodes.push_back(tt::CALL);
    }
}

// Pushes the pending values last first, so that the first ends on top, in runs of bytes or
// words of at most 255 values; then the pending opcodes.
void CHintGenerator::MakeGlyphInstruction_Instruction(std::vector<uint8_t> &program)
{
    const std::vector<uint16_t> &values = m_aPendingValues;
    // Leaves before the opcodes as well, since a CALL without its values would find nothing to
    // pop.
    if (values.size() > kMaxPendingValues)
        return;
    size_t remaining = values.size();
    while (remaining > 0) {
        // One push opcode has one operand size, so {5, 300, 40} becomes three runs: byte 40, word
        // 300, byte 5.
        const bool words = values[remaining - 1] > 255;
        size_t run = 0;
        while (run < remaining && run < 255 && (values[remaining - 1 - run] > 255) == words)
            ++run;
        // The short forms hold the count, 1 to 8, in the opcode itself; longer runs spend one byte
        // on it.
        if (run <= 8) {
            program.push_back(uint8_t((words ? tt::PUSHW_1 : tt::PUSHB_1) + run - 1));
        } else {
            program.push_back(words ? tt::NPUSHW : tt::NPUSHB);
            program.push_back(uint8_t(run));
        }
        for (size_t k = 0; k < run; ++k) {
            const uint16_t value = values[remaining - 1 - k];
            if (words)
                program.push_back(uint8_t(value >> 8));
            program.push_back(uint8_t(value));
        }
        remaining -= run;
    }
    program.insert(program.end(), m_aPendingOpcodes.begin(), m_aPendingOpcodes.end());
}
