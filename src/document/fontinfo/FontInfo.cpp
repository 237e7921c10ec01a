/*
 * Hands out a font document's names and vertical metrics as one value and stores an edited copy
 * back. Apply compares the edited values with Current, writes the strings, passes the metrics to
 * SetMetrics for the font tables, and then marks the document modified and refreshes its views.
 */
#include "document/fontinfo/FontInfo.h"

#include "document/DocumentHost.h"
#include "document/KalmioDoc.h"

#include <algorithm>

CFontInfoValues CFontInfo::Current() const
{
    CFontInfoValues values;
    values.ascent = m_doc.m_nAscent;
    values.descent = m_doc.m_nDescent;
    values.familyJ = m_doc.m_strFamilyJ;
    values.familyE = m_doc.m_strFamilyE;
    values.copyrightJ = m_doc.m_strCopyrightJ;
    values.copyrightE = m_doc.m_strCopyrightE;
    values.version = m_doc.m_strVersion;
    return values;
}

bool CFontInfo::Apply(const CFontInfoValues &values)
{
    // An unchanged set of values must stop here, or it would mark the document modified.
    if (values == Current())
        return false;
    m_doc.m_strFamilyE = values.familyE;
    m_doc.m_strCopyrightE = values.copyrightE;
    m_doc.m_strVersion = values.version;
    // Only a Japanese font edits its Japanese names; the others carry the English ones.
    const bool japanese = m_doc.m_nFontKind == FONT_JAPANESE;
    m_doc.m_strFamilyJ = japanese ? values.familyJ : values.familyE;
    m_doc.m_strCopyrightJ = japanese ? values.copyrightJ : values.copyrightE;
    SetMetrics(values.ascent, values.descent);
    m_doc.SetModifiedFlag();
    m_doc.UpdateAllViews(nullptr);
    if (!m_doc.Host().IsGaijiMode())
        m_doc.UpdateTitle();
    return true;
}

void CFontInfo::SetMetrics(unsigned ascent, unsigned descent)
{
    // Without the cap a value such as 40000 would turn into -25536 in int16_t. Capped at 32767, it
    // can also be negated without overflow.
    const auto a = int16_t(std::min(ascent, 0x7FFFu));
    const auto d = int16_t(std::min(descent, 0x7FFFu));
    m_doc.m_hhea_tbl.ascender = a;
    // hhea and the OS/2 typographic field hold the descent as a negative number, the usWin field
    // as a positive one: 120 is stored as -120, -120 and 120.
    m_doc.m_hhea_tbl.descender = int16_t(-d);
    m_doc.m_OS2_tbl.sTypoAscender = a;
    m_doc.m_OS2_tbl.sTypoDescender = int16_t(-d);
    m_doc.m_OS2_tbl.usWinAscent = uint16_t(a);
    m_doc.m_OS2_tbl.usWinDescent = uint16_t(d);
    m_doc.m_vhea_tbl.vertTypoAscender = a;
    m_doc.m_vhea_tbl.vertTypoDescender = d;
    m_doc.m_nAscent = uint16_t(a);
    m_doc.m_nDescent = uint16_t(d);
}
