/*
 * Keeps the linked fields of the character information pages consistent and carries them between
 * the pages and a glyph record. Prepare fills m_pages and remembers the editable values in
 * m_start. While the user types, the Follow and Take rules recompute the dependent fields; the
 * Check methods and LeaveHorizontalPage serve the moment a page is left. Apply then writes only
 * what differs from m_start and moves m_start along, so a second Apply without further edits
 * changes nothing in the character.
 */
#include "document/charinfo/CharInfo.h"

#include "document/DocumentHost.h"
#include "document/KalmioDoc.h"
#include "platform/Int16Range.h"
#include "platform/Settings.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int kLimit = 30000;

// What a rule computes, kept inside an int whatever was typed.
int Wide(int64_t value)
{
    // Callers widen to 64 bits before adding, so the sum itself cannot overflow and only the
    // result is clamped.
    return int(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool Outside(int value) { return value < -kLimit || value > kLimit; }

uint16_t SaturateToUint16(int64_t value) { return uint16_t(std::clamp<int64_t>(value, 0, 0xFFFF)); }

} // namespace

// ---- Page rules ----------------------------------------------------------------------

void CCharInfoValues::FollowWidth()
{
    // A width of 1000 with a box of 800 and a left bearing of 100 leaves 100 on the right.
    rightSideBearing = Wide(int64_t(advanceWidth) - boxWidth - leftSideBearing);
}

void CCharInfoValues::FollowSideBearings()
{
    advanceWidth = Wide(int64_t(boxWidth) + leftSideBearing + rightSideBearing);
}

void CCharInfoValues::FollowTop()
{
    // With the top line at 880, the bottom line at -120 and yMax at 700, the bearing is 180 and
    // the height 1000.
    topSideBearing = Wide(int64_t(topLine) - boxTop);
    height = Wide(int64_t(topLine) - bottomLine);
}

void CCharInfoValues::FollowBottom()
{
    bottomSideBearing = Wide(int64_t(boxBottom) - bottomLine);
    height = Wide(int64_t(topLine) - bottomLine);
}

void CCharInfoValues::FollowTopSideBearing()
{
    topLine = Wide(int64_t(boxTop) + topSideBearing);
    height = Wide(int64_t(topLine) - bottomLine);
}

void CCharInfoValues::FollowBottomSideBearing()
{
    bottomLine = Wide(int64_t(boxBottom) - bottomSideBearing);
    height = Wide(int64_t(topLine) - bottomLine);
}

void CCharInfoValues::TakeHorizontalPreset(const SideBearingPair &pair)
{
    leftSideBearing = pair.first;
    rightSideBearing = pair.second;
    FollowSideBearings();
}

void CCharInfoValues::TakeVerticalPreset(const SideBearingPair &pair)
{
    topSideBearing = pair.first;
    bottomSideBearing = pair.second;
    // Both lines are set before the height, which depends on the two of them.
    topLine = Wide(int64_t(boxTop) + pair.first);
    bottomLine = Wide(int64_t(boxBottom) - pair.second);
    height = Wide(int64_t(topLine) - bottomLine);
}

const char *CCharInfoValues::CheckHorizontalPage() const
{
    // The first failing test decides the message. A negative width has its own, so it is tested
    // ahead of the range.
    if (advanceWidth < 0)
        return "文字幅がマイナス値です。";
    if (advanceWidth > kLimit)
        return "文字幅は0～30,000の範囲で設定してください。";
    if (Outside(leftSideBearing))
        return "レフトサイドベアリングは-30,000～30,000の範囲で設定してください。";
    if (Outside(rightSideBearing))
        return "ライトサイドベアリングは-30,000～30,000の範囲で設定してください。";
    return nullptr;
}

const char *CCharInfoValues::CheckVerticalPage() const
{
    if (height < 0)
        return "文字高さがマイナス値です。";
    if (Outside(topLine))
        return "上端ラインは-30,000～30,000の範囲で設定してください。";
    if (Outside(bottomLine))
        return "下端ラインは-30,000～30,000の範囲で設定してください。";
    if (Outside(topSideBearing))
        return "トップサイドベアリングは-30,000～30,000の範囲で設定してください。";
    if (Outside(bottomSideBearing))
        return "ボトムサイドベアリングは-30,000～30,000の範囲で設定してください。";
    // Lines that are each in range can still be too far apart: 20000 and -20000 pass the tests
    // above but give a height of 40000.
    if (height > kLimit)
        return "文字高さは0～30,000の範囲で設定してください。";
    if (Outside(vertCenter))
        return "横方向センターラインは-30,000～30,000の範囲で設定してください。";
    return nullptr;
}

void CCharInfoValues::LeaveHorizontalPage()
{
    // The half-width rule wins over following the bearing; a width of 1001 gives 500.
    if (vertCenterIsHalfWidth) {
        vertCenter = advanceWidth / 2;
    } else if (moveVertCenterWithLsb && leftSideBearing != referenceLsb) {
        // Moves the centre by what the bearing changed since it was last followed, then takes the
        // new bearing as reference so that leaving the page again adds nothing. With a reference
        // of 50, a bearing of 80 moves a centre of 500 to 530.
        vertCenter = Wide(int64_t(vertCenter) + leftSideBearing - referenceLsb);
        referenceLsb = leftSideBearing;
    }
}

// ---- Document side -------------------------------------------------------------------

void CCharInfo::Prepare(const CKalmioDoc &doc, const CGlyphEditState &record)
{
    const CCharData &data = record.m_charData;
    const CKalmioDoc::GlyphBox box = CKalmioDoc::GetOutlineBox(data.m_aPoints);
    CCharInfoValues &p = m_pages;
    p.advanceWidth = doc.GetAdvanceWidth(data.m_wGlyphIndex);
    p.rightSideBearing = p.advanceWidth - box.xMax;
    p.leftSideBearing = box.xMin;
    p.referenceLsb = box.xMin;
    p.boxWidth = box.xMax - box.xMin;
    p.boxTop = box.yMax;
    p.boxBottom = box.yMin;
    p.topLine = data.m_nTopLine;
    // The record keeps the bottom line as a distance below the base line, the page as a y, hence
    // the sign change here.
    p.bottomLine = -data.m_nBottomLine;
    p.vertCenter = data.m_nVertCenter;
    // Both lines must already be set, as each of these calls also computes the height.
    p.FollowTop();
    p.FollowBottom();
    p.openOnVerticalPage = data.m_bVertical;
    p.vertCenterIsHalfWidth = doc.m_bVertCenterIsHalfWidth;
    p.setWidthBySideBearing = doc.m_bSetWidthBySideBearing;
    p.setHeightBySideBearing = doc.m_bSetHeightBySideBearing;
    p.moveVertCenterWithLsb = doc.m_bMoveVertCenterWithLsb;
    p.widthLocked = data.m_bLockWidth;
    p.topBottomLocked = data.m_bLockTopBottom;
    p.centreLocked = data.m_bLockCenter || doc.m_bVertCenterIsHalfWidth;
    // The values follow the member order of StartValues.
    m_start = {p.advanceWidth, p.leftSideBearing, p.topLine, p.bottomLine, p.vertCenter};
}

bool CCharInfo::Apply(CKalmioDoc &doc, CGlyphEditState &record)
{
    CCharData &data = record.m_charData;
    const CCharInfoValues &p = m_pages;
    bool changed = false;
    if (p.advanceWidth != m_start.width) {
        // The page value may lie outside 16 bits, so it is saturated: -5 is stored as 0.
        data.m_nAdvanceWidth = SaturateToUint16(p.advanceWidth);
        doc.SetAdvanceWidth(data.m_wGlyphIndex, data.m_nAdvanceWidth);
        m_start.width = p.advanceWidth;
        if (doc.m_bVertCenterIsHalfWidth)
            data.m_nVertCenter = int16_t(data.m_nAdvanceWidth / 2);
        changed = true;
    }
    if (p.leftSideBearing != m_start.leftSideBearing) {
        // Every point moves by the same difference, so going from 50 to 80 adds 30 to each x and
        // keeps the shape, unless a coordinate saturates.
        const int64_t shift = int64_t(p.leftSideBearing) - m_start.leftSideBearing;
        for (COutlinePoint &point : data.m_aPoints)
            point.x = SaturateToInt16(point.x + shift);
        m_start.leftSideBearing = p.leftSideBearing;
        // The next LeaveHorizontalPage measures from the bearing just applied.
        m_pages.referenceLsb = p.leftSideBearing;
        changed = true;
    }
    if (p.topLine != m_start.top || p.bottomLine != m_start.bottom) {
        // Glyph 0 is no character's: a character without a vertical glyph keeps the
        // font's metrics as they are.
        if (const uint16_t vertical = doc.GetGlyphIndex(data.m_wCode, data.m_nCodeKind, true)) {
            doc.SetTopSideBearing(vertical, SaturateToInt16(int64_t(p.topLine) - p.boxTop));
            doc.SetAdvanceHeight(vertical, SaturateToUint16(int64_t(p.topLine) - p.bottomLine));
        }
        // Comes after the metric writes, so the record's lines are set up with the new metrics
        // already in the font.
        doc.SetupMetricLines(record, data.m_wCode, data.m_nCodeKind, data.m_bVertical, p.boxTop);
        m_start.top = p.topLine;
        m_start.bottom = p.bottomLine;
        changed = true;
    }
    if (p.vertCenter != m_start.centre) {
        data.m_nVertCenter = SaturateToInt16(p.vertCenter);
        m_start.centre = p.vertCenter;
        changed = true;
    }

    CSettingsStore *store = doc.Host().GetSettingsStore();
    // Updates the document's switch and writes the setting only when the page differs; without a
    // store the switch still changes for this document.
    auto storeSwitch = [store](bool &value, bool page, const char *name) {
        if (value == page)
            return;
        value = page;
        if (store)
            store->SetRegDword(REG_SECTION_SETTINGS, name, value);
    };
    storeSwitch(doc.m_bSetWidthBySideBearing, p.setWidthBySideBearing, "bSetWidthBySideBearing");
    storeSwitch(doc.m_bSetHeightBySideBearing, p.setHeightBySideBearing, "bSetHeightBySideBearing");
    // This switch is kept in the document only and not written to the settings.
    doc.m_bMoveVertCenterWithLsb = p.moveVertCenterWithLsb;

    // Changed switches alone do not mark the document modified. The undo step is pushed after all
    // the edits, so it holds the finished state and covers them together.
    if (changed) {
        data.m_bChanged = true;
        doc.SetModifiedFlag();
        record.PushUndo(data);
        doc.Host().RefreshActiveOutline();
    }
    return changed;
}
