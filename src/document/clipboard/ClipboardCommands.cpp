/*
 * Appends contours to a character's point list, from an outline block or an installed font, and
 * builds the block for copying. An append first requires the last contour to be closed and ends by
 * selecting just the new points. Paste tries the block, then the character named by rich text,
 * which takes the same path as a direct import. PastePointBlock leaves the change epilogue to its
 * caller, while ImportGlyphFromFont runs it itself.
 */
#include "document/clipboard/ClipboardCommands.h"

#include "document/DocumentHost.h"
#include "document/KalmioDoc.h"
#include "document/OutlineSelection.h"
#include "document/PointCommands.h"
#include "document/clipboard/RtfCharacter.h"

bool CClipboardCommands::AcceptsNewContours() const
{
    const auto &points = m_site.Record().m_charData.m_aPoints;
    return points.empty() || points.back().IsLast();
}

bool CClipboardCommands::CanCopy() const
{
    return HasWholeSelectedContour(m_site.Record().m_charData.m_aPoints);
}

bool CClipboardCommands::CanPaste(bool offersBlock, bool offersRichText) const
{
    return (offersBlock || offersRichText) && AcceptsNewContours();
}

bool CClipboardCommands::CanImport() const { return AcceptsNewContours(); }

std::optional<std::vector<uint8_t>> CClipboardCommands::BuildClipboardData()
{
    const auto &points = m_site.Record().m_charData.m_aPoints;
    if (points.empty())
        return std::nullopt;
    CLIP_OUTLINE block;
    block.ascent = int16_t(m_metrics.ascent);
    block.descent = int16_t(m_metrics.descent);
    block.unitsPerEm = m_metrics.unitsPerEm;
    block.points = WholeSelectedContours(points);
    std::optional<std::vector<uint8_t>> bytes = EncodeOutlineBlock(block);
    // Encoding fails only when the point count exceeds 65,535, so this message fits each failure.
    if (!bytes)
        m_host.ShowMessage(kTooManyPointsMessage, MessageIcon::Exclamation);
    return bytes;
}

void CClipboardCommands::SelectAppended(size_t first)
{
    auto &points = m_site.Record().m_charData.m_aPoints;
    for (size_t i = 0; i < points.size(); ++i) {
        if (i < first)
            points[i].flags &= uint16_t(~PT_SELECTED);
        else
            points[i].flags |= PT_SELECTED;
    }
    COutlineSelection(m_site.Record()).RefreshSelectionBox(true, m_site.PartSelectEnabled());
}

bool CClipboardCommands::PastePointBlock(std::span<const uint8_t> bytes)
{
    if (!AcceptsNewContours())
        return false;
    const std::optional<CLIP_OUTLINE> block = DecodeOutlineBlock(bytes);
    if (!block)
        return false;
    auto &points = m_site.Record().m_charData.m_aPoints;
    // Taken before the append, this is the index of the first new point: with 10 points there and
    // 4 added, SelectAppended clears 0 to 9 and sets 10 to 13.
    const size_t first = points.size();
    if (!AppendOutlineBlock(points, *block, m_metrics.unitsPerEm))
        return false;
    SelectAppended(first);
    return true;
}

void CClipboardCommands::PasteFromClipboard(const CClipboardContents &contents)
{
    m_site.CommitPointTableEdit();
    if (!AcceptsNewContours())
        return;
    // A refused block leaves the points as they were, so the rich text can still be tried.
    if (contents.outlineBlock && PastePointBlock(*contents.outlineBlock)) {
        CPointCommands(m_site).ChangeEpilogue();
        m_site.FocusOutlineView();
        return;
    }
    if (!contents.richText)
        return;
    const std::optional<CRtfCharacter> character = ScanRtfCharacter(*contents.richText);
    const std::optional<std::string> face = character ? RtfCharacterFaceName(*character) : std::nullopt;
    const std::optional<char32_t> code = character ? RtfCharacterCodePoint(*character) : std::nullopt;
    // A failed scan leaves both face and code empty, so testing face first reports unreadable
    // data; a missing code alone gets the font message.
    if (!face) {
        m_host.ShowMessage(kUnreadableMessage, MessageIcon::Exclamation);
        return;
    }
    if (!code) {
        m_host.ShowMessage(kNoFontOutlineMessage, MessageIcon::Exclamation);
        return;
    }
    ImportGlyphFromFont({*face, {}, *code});
}

bool CClipboardCommands::ImportGlyphFromFont(const CImportRequest &request)
{
    std::vector<COutlinePoint> outline;
    // An open contour skips the font lookup and shares its message. The outline is loaded into a
    // local, so a failure leaves the record's points alone.
    if (!AcceptsNewContours() || !LoadImportOutline(request, m_metrics.unitsPerEm, outline)) {
        m_host.ShowMessage(kNoFontOutlineMessage, MessageIcon::Exclamation);
        return false;
    }
    auto &points = m_site.Record().m_charData.m_aPoints;
    const size_t first = points.size();
    points.insert(points.end(), outline.begin(), outline.end());
    SelectAppended(first);
    CPointCommands(m_site).ChangeEpilogue();
    return true;
}

CClipboardCommands CKalmioDoc::Clipboard(IPointEditSite &site)
{
    // The metrics are copied here, so an object kept across a change of them would go on using the
    // old ones.
    return CClipboardCommands(site, Host(), {m_nAscent, m_nDescent, m_head_tbl.unitsPerEm});
}
