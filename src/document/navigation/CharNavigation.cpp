/*
 * Moves from the current character to the previous or next one that the font holds, and opens it
 * or brings forward a view that already shows it. Step converts the active record's code to the
 * input code kind, FindStep searches from there, and ActivateOrOpenChar shows the result. Codes
 * are stored with their own kind in each record, so they are converted to a common kind before
 * they are compared. The CKalmioDoc methods at the end pass their calls to a short-lived
 * CCharNavigation or choose the face for previewing gaiji.
 */
#include "document/navigation/CharNavigation.h"

#include "document/DocumentHost.h"
#include "document/KalmioDoc.h"
#include "document/navigation/GaijiPreviewFace.h"
#include "platform/EudcLinks.h"

namespace {

constexpr uint32_t kLastCode = 0xFFFF;
// Gaiji fonts of fewer glyphs than this have the 1880 codes up to U+E757; larger ones
// reach U+F8FF.
constexpr uint16_t kLargeGaijiGlyphs = 6400;

} // namespace

// Any toKind other than JIS or Unicode, including an unknown one, is treated as Shift JIS.
uint16_t CCharNavigation::ConvertCode(uint16_t code, int fromKind, int toKind) const
{
    switch (toKind) {
    case CODE_JIS: return m_doc.CodeToJis(code, fromKind, m_doc.m_nFontKind);
    case CODE_UNICODE: return m_doc.CodeToUnicode(code, fromKind, m_doc.m_nFontKind);
    default: return m_doc.CodeToSjis(code, fromKind, m_doc.m_nFontKind);
    }
}

void CCharNavigation::ActivateOrOpenChar(bool newWindow, uint16_t code, int codeKind, bool vertical)
{
    // Codes are compared as Unicode or Shift JIS only; a JIS display falls back to Shift JIS.
    const int display = m_doc.m_nDispCodeKind == CODE_UNICODE ? CODE_UNICODE : CODE_SJIS;
    const uint16_t target = ConvertCode(code, codeKind, display);
    IDocumentHost &host = m_doc.Host();
    const std::vector<int> views = host.GetOutlineViewRecords();
    // A target of 0 counts as no usable code: the views are not searched and OpenChar gets the
    // request as it came.
    for (size_t view = 0; target != 0 && view < views.size(); ++view) {
        // view is the position among the host's views, index the record that view shows. The two
        // are not interchangeable, and an index outside m_aEditRecord is passed over.
        const int index = views[view];
        if (index < 0 || size_t(index) >= m_doc.m_aEditRecord.size())
            continue;
        CCharData &data = m_doc.m_aEditRecord[size_t(index)].m_charData;
        if (data.m_bVertical != vertical || ConvertCode(data.m_wCode, data.m_nCodeKind, display) != target)
            continue;
        // The record takes over the code in the form the caller used, which may be another kind
        // than it had, so a later Step converts from this one.
        data.m_wCode = code;
        data.m_nCodeKind = codeKind;
        m_doc.m_nCurRecord = index;
        host.ActivateOutlineView(view);
        return;
    }
    m_doc.OpenChar(newWindow, code, codeKind, vertical);
}

bool CCharNavigation::HasVerticalForm(uint16_t code, int codeKind) const
{
    // The glyph index is looked up only for a code that has a glyph.
    return m_doc.HasGlyph(code, codeKind) && m_doc.HasVerticalGlyph(m_doc.GetGlyphIndex(code, codeKind, false));
}

uint16_t CCharNavigation::GaijiFirst(int codeKind) const
{
    switch (codeKind) {
    case CODE_JIS: return 0;
    case CODE_UNICODE: return 0xE000;
    default: return 0xF040;
    }
}

uint16_t CCharNavigation::GaijiLast(int codeKind) const
{
    switch (codeKind) {
    case CODE_JIS: return 0xFFFF;
    // The range follows the glyph count: 6399 glyphs end at U+E757, 6400 at U+F8FF.
    case CODE_UNICODE: return m_doc.m_maxp_tbl.numGlyphs < kLargeGaijiGlyphs ? 0xE757 : 0xF8FF;
    default: return 0xF9FC;
    }
}

// Finds the nearest matching code strictly before or after the given one, or nothing. A vertical
// character normally steps through the table of vertical forms; with anyVertical set, every code
// is tried and tested for a vertical glyph. For a character that is not vertical, anyVertical
// makes no difference.
std::optional<uint16_t> CCharNavigation::FindStep(uint16_t code, int codeKind, bool vertical, bool anyVertical,
                                                  bool forward) const
{
    std::optional<uint16_t> found;
    if (vertical && !anyVertical) {
        // The vertical-form table is walked one entry at a time; a step that does not
        // move on ends the walk, as the end of the table does.
        uint32_t at = code;
        for (;;) {
            const uint16_t next = forward ? m_doc.NextVerticalFormChar(uint16_t(at), codeKind, m_doc.m_nFontKind)
                                          : m_doc.PrevVerticalFormChar(uint16_t(at), codeKind, m_doc.m_nFontKind);
            if (next == 0 || (forward ? next <= at : next >= at))
                break;
            at = next;
            // A table entry for which this font has no vertical glyph is skipped and the walk goes
            // on from it.
            if (HasVerticalForm(next, codeKind)) {
                found = next;
                break;
            }
        }
    } else {
        auto matches = [&](uint16_t c) { return vertical ? HasVerticalForm(c, codeKind) : m_doc.HasGlyph(c, codeKind); };
        if (forward) {
            // The counter is wider than a code so that the loop can end: after 0xFFFF it becomes
            // 0x10000, where a uint16_t would wrap to 0 and start over.
            for (uint32_t c = uint32_t(code) + 1; c <= kLastCode && !found; ++c)
                if (matches(uint16_t(c)))
                    found = uint16_t(c);
        } else {
            // Signed for the same reason, as the scan ends when c reaches -1.
            for (int32_t c = int32_t(code) - 1; c >= 0 && !found; --c)
                if (matches(uint16_t(c)))
                    found = uint16_t(c);
        }
    }
    // In gaiji mode a hit past the range's end in the direction of travel means there is no
    // further character. In a font of 1000 glyphs, a forward step that finds U+E800 returns
    // nothing, because the range ends at U+E757. JIS codes are not limited here.
    if (found && m_doc.Host().IsGaijiMode() && codeKind != CODE_JIS &&
        (forward ? *found > GaijiLast(codeKind) : *found < GaijiFirst(codeKind)))
        return std::nullopt;
    return found;
}

bool CCharNavigation::Step(bool newWindow, bool forward)
{
    const CGlyphEditState *record = m_doc.GetActiveRecord();
    if (!record)
        return false;
    const int kind = m_doc.m_nInputCodeKind;
    const CCharData &data = record->m_charData;
    const bool vertical = data.m_bVertical;
    const uint16_t code = ConvertCode(data.m_wCode, data.m_nCodeKind, kind);
    // Read at the moment of the step, so keys held down or a nonzero m_nVert widen the search for
    // this call.
    const bool anyVertical = m_doc.Host().IsShiftCtrlAltDown() || m_doc.m_nVert != 0;
    const std::optional<uint16_t> found = FindStep(code, kind, vertical, anyVertical, forward);
    if (!found) {
        if (!m_doc.m_bQuiet)
            m_doc.Host().ShowMessage(vertical ? "縦書き専用文字は存在しません。" : "文字は存在しません。");
        return false;
    }
    ActivateOrOpenChar(newWindow, *found, kind, vertical);
    return true;
}

// Compares only with the ends of the gaiji range and does not search, so true does not promise
// that Step will find a character. Outside gaiji mode it is true even without an active record, a
// case Step handles itself.
bool CCharNavigation::CanStep(bool forward) const
{
    if (!m_doc.Host().IsGaijiMode())
        return true;
    const int kind = m_doc.m_nInputCodeKind;
    const CGlyphEditState *record = m_doc.GetActiveRecord();
    if (kind == CODE_JIS || !record)
        return false;
    const uint16_t code = ConvertCode(record->m_charData.m_wCode, record->m_charData.m_nCodeKind, kind);
    return forward ? code < GaijiLast(kind) : code > GaijiFirst(kind);
}

// One code per view with a valid record, in the host's order; two views on the same character give
// the code twice.
std::vector<uint16_t> CCharNavigation::GetOpenCodes(int codeKind) const
{
    std::vector<uint16_t> codes;
    for (int index : m_doc.Host().GetOutlineViewRecords())
        if (index >= 0 && size_t(index) < m_doc.m_aEditRecord.size()) {
            const CCharData &data = m_doc.m_aEditRecord[size_t(index)].m_charData;
            codes.push_back(ConvertCode(data.m_wCode, data.m_nCodeKind, codeKind));
        }
    return codes;
}

// ---- The document's entry points --------------------------------------------------------

void CKalmioDoc::ActivateOrOpenChar(bool newWindow, uint16_t code, int codeKind, bool vertical)
{
    CCharNavigation(*this).ActivateOrOpenChar(newWindow, code, codeKind, vertical);
}

bool CKalmioDoc::FindPrevChar(bool newWindow) { return CCharNavigation(*this).FindPrevChar(newWindow); }
bool CKalmioDoc::FindNextChar(bool newWindow) { return CCharNavigation(*this).FindNextChar(newWindow); }

namespace {

// The queries of a navigation change nothing.
CCharNavigation Query(const CKalmioDoc &doc)
{
    return CCharNavigation(const_cast<CKalmioDoc &>(doc));
}

} // namespace

bool CKalmioDoc::CanFindPrevChar() const { return Query(*this).CanStepPrev(); }
bool CKalmioDoc::CanFindNextChar() const { return Query(*this).CanStepNext(); }

void CKalmioDoc::GetOpenCodes(std::vector<uint16_t> &codes, int codeKind) const
{
    codes = Query(*this).GetOpenCodes(codeKind);
}

bool CKalmioDoc::FindFaceWithoutOwnEudc(std::string &face) const
{
    return ::FindFaceWithoutOwnEudc(face, m_host.ReadEudcLinks());
}

// The host's face comes first and the document's m_strLinkedFace second. The result can be empty
// when neither names a face.
std::string CKalmioDoc::GaijiLinkLabel() const
{
    std::string label = m_host.GetEudcLinkFace();
    if (label.empty())
        label = m_strLinkedFace == EUDC_ALL_FACES ? kAllFacesLinkLabel : m_strLinkedFace;
    return label;
}

// Tries a single linked face, then a face without its own EUDC font, and last a fixed face. The
// label for all faces is no face name, so it cannot be used for drawing.
std::string CKalmioDoc::ChooseGaijiPreviewFace()
{
    const std::string linked = GaijiLinkLabel();
    if (!linked.empty() && linked != kAllFacesLinkLabel)
        return linked;
    std::string face;
    if (FindFaceWithoutOwnEudc(face))
        return face;
    if (!m_bNoFaceNotice)
        m_bNoFaceNotice = m_host.ShowNotice(NoticeKind::CharListFace);
    return "ＭＳ Ｐゴシック";
}
