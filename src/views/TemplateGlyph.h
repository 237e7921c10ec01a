#pragma once

#include "document/OutlinePoint.h"

#include <string>
#include <vector>

// The outline of a character in an installed face, drawn under the edited outline. The
// last one asked for is kept, so that repainting does not read the face again.
class CTemplateGlyph {
public:
    // The points (contours flagged as in an edit record) of code in face; null when the
    // face or the character is not there. unitsPerEm receives the face's em, cellAscent
    // the top of its text cell.
    const std::vector<COutlinePoint> *Outline(const std::string &face, char32_t code, int &unitsPerEm,
                                              int &cellAscent);

private:
    std::string m_strFace;
    char32_t m_nCode = 0;
    bool m_bLoaded = false;
    std::vector<COutlinePoint> m_aPoints;
    int m_nUnitsPerEm = 0;
    int m_nCellAscent = 0;
};
