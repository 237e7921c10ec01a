#include "document/KalmioDoc.h"

#include "document/DocumentHost.h"
#include "document/ErrorBoxes.h"
#include "document/OutlineSelection.h"
#include "document/PointCommands.h"

#include <algorithm>

// ---- Opening a character into an edit record --------------------------------------------

void CKalmioDoc::OpenChar(bool newWindow, uint16_t code, int codeKind, bool vertical)
{
    uint16_t glyph = GetGlyphIndex(code, codeKind, false);
    if (vertical)
        glyph = GetVerticalGlyph(glyph);

    // Records are found by the character in the font's display code, so a Shift-JIS and a
    // Unicode request for one character share a record.
    auto displayCode = [this](uint16_t c, int kind) {
        return m_nDispCodeKind == CODE_UNICODE ? CodeToUnicode(c, kind, m_nFontKind)
                                               : CodeToSjis(c, kind, m_nFontKind);
    };
    uint16_t key = displayCode(code, codeKind);
    auto sameCharacter = [&](const CCharData &data) {
        if (data.m_bVertical != vertical)
            return false;
        // A code without a display form matches only itself, not every other such code.
        if (key == 0)
            return data.m_wCode == code && data.m_nCodeKind == codeKind;
        return displayCode(data.m_wCode, data.m_nCodeKind) == key;
    };
    auto found = std::find_if(m_aEditRecord.begin(), m_aEditRecord.end(),
                              [&](const CGlyphEditState &record) { return sameCharacter(record.m_charData); });
    if (found != m_aEditRecord.end()) {
        m_nCurRecord = int(found - m_aEditRecord.begin());
        found->m_charData.m_wCode = code;
        found->m_charData.m_nCodeKind = codeKind;
    } else {
        m_aEditRecord.emplace_back();
        m_nCurRecord = int(m_aEditRecord.size() - 1);
        CGlyphEditState &record = m_aEditRecord.back();
        record.m_charData = CCharData(code, codeKind, vertical, glyph, int16_t(m_nAscent),
                                      int16_t(m_nDescent), 0);
        int16_t topBase = int16_t(m_nAscent);
        if (HasGlyphOutline(code, codeKind, vertical)) {
            // The glyphs come from the file the tables were read from; a new font that was
            // never saved reads them from its template.
            std::unique_ptr<CByteFile> opened;
            CByteFile *file = m_strFontPath.empty() ? nullptr : m_pFontFile.get();
            if (!file) {
                std::string source = m_strFontPath.empty()
                                         ? GetTemplateFilePath(m_nFontKind, m_bFixedPitch, false)
                                         : m_strFontPath;
                try {
                    opened = FileLayer().OpenForReading(source);
                } catch (const CFileException &e) {
                    ReportFileOpenError(m_host, e);
                    return;
                }
                file = opened.get();
            }
            m_bGlyphHasInstructions = false;
            bool wellFormed = false;
            try {
                wellFormed = ReadGlyph(record, code, codeKind, vertical, *file, 0);
            } catch (const CFileException &e) {
                ReportFileReadError(m_host, e);
                return;
            }
            if (m_bGlyphHasInstructions && !m_bInstructionNoticeOff && !m_bQuiet)
                m_bInstructionNoticeOff = m_host.ShowNotice(NoticeKind::UnsupportedGlyph);
            // A malformed glyph reads as an empty outline and keeps the ascent as its base,
            // not the damaged header's yMax.
            if (wellFormed)
                topBase = m_glyph_header.yMax;
        }
        SetupCharMetrics(record, code, codeKind, vertical, topBase, GetAdvanceWidth(glyph));
        record.ResetUndo();
    }

    if (newWindow)
        m_host.OpenNewWindow();
    m_host.PostGlyphOpened(!newWindow);
}

// ---- The traced outline of the bitmap import --------------------------------------------

void CKalmioDoc::AddTracedOutline()
{
    CGlyphEditState *record = GetActiveRecord();
    if (!record)
        return;
    CCharData &data = record->m_charData;
    const std::vector<COutlinePoint> imported = m_host.GetImportPoints();
    const int width = m_host.GetImportWidth();
    const bool newWidth = !data.m_bLockWidth && width >= 0;
    // An empty picture changes nothing and leaves no history entry.
    if (imported.empty() && !newWidth)
        return;
    std::vector<COutlinePoint> &points = data.m_aPoints;
    for (COutlinePoint &point : points)
        point.flags &= uint16_t(~PT_SELECTED);
    // The traced contours go in before a contour still being drawn: it stays the outline's
    // last, where the pens go on with it and close it.
    size_t at = points.size();
    if (!::IsOutlineClosed(points) && !points.empty()) {
        at = size_t(ContourFirstPoint(points, int(points.size()) - 1));
        data.m_nContourStart += int32_t(imported.size());
    }
    auto inserted = points.insert(points.begin() + std::ptrdiff_t(at), imported.begin(), imported.end());
    for (auto end = inserted + std::ptrdiff_t(imported.size()); inserted != end; ++inserted)
        inserted->flags |= PT_SELECTED;
    if (newWidth) {
        data.m_nAdvanceWidth = uint16_t(std::min(width, 0xFFFF));
        SetAdvanceWidth(data.m_wGlyphIndex, data.m_nAdvanceWidth);
        if (m_bVertCenterIsHalfWidth)
            data.m_nVertCenter = int16_t(data.m_nAdvanceWidth / 2);
    }
    COutlineSelection(*record).RefreshSelectionBox(true, m_bEnablePartSelect);
    data.m_bChanged = true;
    SetModifiedFlag();
    record->PushUndo(data);
    m_host.RefreshActiveOutline();
}
