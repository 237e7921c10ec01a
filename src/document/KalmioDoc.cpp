/*
 * Sets up a font document and works out the metric lines, centre and edit locks of one character.
 * Construction loads the settings and adds the document to the host's count; destruction takes it
 * off again. SetupCharMetrics calls SetupMetricLines, and each decides for itself whether a
 * horizontal character borrows its vertical substitute, so the two conditions have to stay alike.
 */
#include "document/KalmioDoc.h"

#include "document/DocumentHost.h"
#include "platform/DebugLog.h"
#include "platform/PrivateProfile.h"
#include "platform/Settings.h"

#include <algorithm>
#include <cstdint>

CKalmioDoc::CKalmioDoc(IDocumentHost &host)
    : CDocument(host), m_aEditRecord(1), m_pSaveBuffer(std::make_unique<CMemFile>()), m_host(host)
{
    m_bQuiet = host.IsAutomationCall();
    ReadSettings();
    host.ChangeFontDocCount(+1);
    WriteLogAt(__FILE__, __LINE__, "コンストラクタ実行", "CKalmioDoc");
}

CKalmioDoc::~CKalmioDoc()
{
    // Balances the +1 of the constructor. The state reset here belongs to the host and is shared
    // by its documents, so it is kept until the last one closes.
    if (m_host.ChangeFontDocCount(-1) <= 0) {
        m_host.SetFontDoc(nullptr);
        m_host.CloseCharList();
        m_host.SetGaijiMode(false);
        m_host.SetEudcFileCreated(false);
    }
    WriteLogAt(__FILE__, __LINE__, "デストラクタ実行", "~CKalmioDoc");
}

// Without a settings store the members keep their earlier values, but the Vert entry is still
// read, with 0 as its default.
void CKalmioDoc::ReadSettings()
{
    if (const CSettingsStore *store = m_host.GetSettingsStore()) {
        // A failed read leaves the member unchanged. The cast through int32_t restores negative
        // numbers: 0xFFFFFFFF becomes -1 in an int.
        auto readInt = [&](const char *name, auto &member) {
            uint32_t value = 0;
            if (store->GetRegDword(REG_SECTION_SETTINGS, name, value))
                member = static_cast<std::remove_reference_t<decltype(member)>>(int32_t(value));
        };
        readInt("nGridSize", m_nGridSize);
        readInt("bSnapToGrid", m_bSnapToGrid);
        readInt("bEnablePartSelect", m_bEnablePartSelect);
        store->GetRegNumbers(REG_SECTION_SETTINGS, "nPointLimit", m_nPointLimit);
        readInt("bSetWidthBySideBearing", m_bSetWidthBySideBearing);
        readInt("bSetHeightBySideBearing", m_bSetHeightBySideBearing);
        readInt("bVertCenterIsHalfWidth", m_bVertCenterIsHalfWidth);
        readInt("nSelectGaijiCodeDlgCodeKind", m_nSelectGaijiCodeDlgCodeKind);
        readInt("bSaveRegBoundingBoxOffset", m_bSaveRegBoundingBoxOffset);
        if (m_bSaveRegBoundingBoxOffset)
            store->GetRegNumbers(REG_SECTION_SETTINGS, "nBoundingBoxOffset", m_nBoundingBoxOffset);
    }
    m_nVert = CPrivateProfile(m_host.GetProgramFolder() / "Kalmio.ini").GetInt("Edit", "Vert", 0);
}

// When vertical is set, the record must already hold its glyph index, as it is taken from there
// and not looked up.
void CKalmioDoc::SetupMetricLines(CGlyphEditState &record, uint16_t code, int codeKind, bool vertical,
                                  int16_t topBase)
{
    CCharData &data = record.m_charData;
    if (!HasTable(TBL_VHEA) || !HasTable(TBL_VMTX)) {
        data.m_nTopLine = int16_t(m_nAscent);
        data.m_nBottomLine = int16_t(m_nDescent);
        return;
    }
    const uint16_t horizontal = GetGlyphIndex(code, codeKind, false);
    const bool useSubstitute = !vertical && HasVerticalGlyph(horizontal) &&
                               !IsVerticalFormChar(code, codeKind, m_nFontKind) && m_nVert == 0;
    const uint16_t g = vertical ? data.m_wGlyphIndex : useSubstitute ? GetVerticalGlyph(horizontal) : horizontal;
    // Added in 32 bits and clamped when stored, so that large values do not wrap. With topBase
    // 800, a bearing of 60 and an advance height of 1000, the lines are 860 and 140.
    const int32_t top = int32_t(topBase) + GetTopSideBearing(g);
    data.m_nTopLine = int16_t(std::clamp<int32_t>(top, INT16_MIN, INT16_MAX));
    data.m_nBottomLine = int16_t(std::clamp<int32_t>(int32_t(GetAdvanceHeight(g)) - top, INT16_MIN, INT16_MAX));
}

void CKalmioDoc::SetupCharMetrics(CGlyphEditState &record, uint16_t code, int codeKind, bool vertical,
                                  int16_t topBase, uint16_t advance)
{
    CCharData &data = record.m_charData;
    uint16_t horizontal = GetGlyphIndex(code, codeKind, false);
    bool hasSubstitute = HasVerticalGlyph(horizontal);
    uint16_t substitute = GetVerticalGlyph(horizontal);
    bool verticalForm = IsVerticalFormChar(code, codeKind, m_nFontKind);
    // A horizontal character shows the metrics of its vertical substitute.
    bool useSubstitute = !vertical && hasSubstitute && !verticalForm && m_nVert == 0;
    bool verticalMetrics = HasTable(TBL_VHEA) && HasTable(TBL_VMTX);

    SetupMetricLines(record, code, codeKind, vertical, topBase);
    int32_t centre;
    // Half the substitute's advance, moved by the difference of the left side bearings: advance
    // 1000 with bearings 80 and 50 gives 500 + 80 - 50 = 530.
    if (useSubstitute)
        centre = GetAdvanceWidth(substitute) / 2 + GetLeftSideBearing(horizontal) - GetLeftSideBearing(substitute);
    else
        centre = GetAdvanceWidth(vertical ? GetGlyphIndex(code, codeKind, true) : horizontal) / 2;
    data.m_nVertCenter = int16_t(std::clamp<int32_t>(centre, INT16_MIN, INT16_MAX));
    // Only ever cleared here; a Japanese font keeps the value already in the record.
    if (m_nFontKind != FONT_JAPANESE)
        data.m_bVertMetrics = false;
    data.m_nAdvanceWidth = advance;

    bool fixedLines = m_nFontKind != FONT_JAPANESE || m_bFixedPitch || !verticalMetrics;
    data.m_bLockWidth = m_bFixedPitch || vertical ||
                        (!m_bBinarySearchVertPairs && IsCjkIdeograph(code, codeKind, m_nFontKind));
    // Unless fixedLines applies, a vertical character is free and a horizontal one is free only
    // when useSubstitute holds.
    data.m_bLockTopBottom = fixedLines || (!vertical && (!hasSubstitute || m_nVert != 0 || verticalForm));
    // Stricter than the lock above for vertical characters: a nonzero m_nVert or a vertical form
    // locks their centre too.
    data.m_bLockCenter = fixedLines || (!vertical && !hasSubstitute) || m_nVert != 0 || verticalForm;
}
