/*
 * Converts an installed face's outline to flagged 16-bit points and keeps the result for one face
 * and character. The returned pointer refers to the member vector, so a call for another face or
 * character changes what it shows.
 */
#include "views/TemplateGlyph.h"

#include "platform/GlyphOutline.h"

#include <algorithm>

const std::vector<COutlinePoint> *CTemplateGlyph::Outline(const std::string &face, char32_t code, int &unitsPerEm,
                                                          int &cellAscent)
{
    if (!m_bLoaded || code != m_nCode || face != m_strFace) {
        // The key is stored before the lookup, so a failure is remembered too and not tried again.
        m_bLoaded = true;
        m_nCode = code;
        m_strFace = face;
        m_aPoints.clear();
        m_nUnitsPerEm = 0;
        CNativeOutline outline;
        if (GetInstalledGlyphOutline(face, code, outline) == GlyphOutlineResult::Ok && outline.unitsPerEm > 0) {
            size_t contour = 0;
            bool starts = true;
            for (size_t i = 0; i < outline.points.size(); ++i) {
                const CNativeOutlinePoint &p = outline.points[i];
                COutlinePoint q{int16_t(std::clamp(p.x, -32768, 32767)), int16_t(std::clamp(p.y, -32768, 32767)),
                                uint16_t(p.onCurve ? PT_ONCURVE : 0)};
                if (starts)
                    q.flags |= PT_FIRST;
                // contourEnds holds the index of each contour's last point: with ends 3 and 7,
                // point 3 gets PT_LAST and point 4 PT_FIRST.
                starts = contour < outline.contourEnds.size() && i == outline.contourEnds[contour];
                if (starts) {
                    q.flags |= PT_LAST;
                    ++contour;
                }
                m_aPoints.push_back(q);
            }
            m_nUnitsPerEm = outline.unitsPerEm;
            m_nCellAscent = outline.cellAscent;
        }
    }
    unitsPerEm = m_nUnitsPerEm;
    cellAscent = m_nCellAscent;
    return m_nUnitsPerEm > 0 ? &m_aPoints : nullptr;
}
