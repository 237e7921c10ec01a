/*
 * Carries the edit options between the document and the options sheet in both directions.
 * CurrentEditOptions takes a snapshot, and ApplyEditOptions later compares the edited snapshot
 * with the live document field by field, storing a difference in the document before writing it to
 * the settings. Turning the half-width centre line on also edits the active character through
 * CentreActiveCharacter. The returned flags leave the repainting for grid and frame changes to the
 * caller.
 */
#include "document/options/EditOptions.h"

#include "document/DocumentHost.h"
#include "document/KalmioDoc.h"
#include "platform/Settings.h"

#include <algorithm>
#include <span>

CEditOptionValues CurrentEditOptions(const CKalmioDoc &doc)
{
    CEditOptionValues values;
    values.snapToGrid = doc.m_bSnapToGrid;
    // A negative size becomes 0 here; converted directly, -1 would turn into 4294967295.
    values.gridSize = unsigned(std::max(doc.m_nGridSize, 0));
    values.vertCenterIsHalfWidth = doc.m_bVertCenterIsHalfWidth;
    std::copy(std::begin(doc.m_nPointLimit), std::end(doc.m_nPointLimit), values.pointLimit.begin());
    values.saveRegBoundingBoxOffset = doc.m_bSaveRegBoundingBoxOffset;
    values.boundingBoxOffset = doc.m_nBoundingBoxOffset;
    values.enablePartSelect = doc.m_bEnablePartSelect;
    return values;
}

namespace {

// The active character's centre line at half its advance width, as one undoable step.
void CentreActiveCharacter(CKalmioDoc &doc)
{
    // With no active record, or an index outside m_aEditRecord, no character is changed; the
    // caller still stores the option.
    const std::optional<int> index = doc.Host().GetActiveRecordIndex();
    if (!index || *index < 0 || size_t(*index) >= doc.m_aEditRecord.size())
        return;
    CGlyphEditState &record = doc.m_aEditRecord[size_t(*index)];
    CCharData &data = record.m_charData;
    // The shift drops the odd unit: a width of 1001 gives a centre line at 500.
    data.m_nVertCenter = int16_t(data.m_nAdvanceWidth >> 1);
    data.m_bChanged = true;
    doc.SetModifiedFlag();
    // The push follows the edit, so PushUndo receives the data with the new centre line already in
    // it.
    record.PushUndo(data);
    doc.Host().RefreshActiveOutline();
}

} // namespace

CEditOptionsChange ApplyEditOptions(CKalmioDoc &doc, const CEditOptionValues &pages)
{
    // The store may be null; the two writers then do nothing and the options change in the
    // document alone.
    CSettingsStore *store = doc.Host().GetSettingsStore();
    auto writeDword = [store](const char *name, uint32_t value) {
        if (store)
            store->SetRegDword(REG_SECTION_SETTINGS, name, value);
    };
    auto writeNumbers = [store](const char *name, std::span<const int32_t> numbers) {
        if (store)
            store->SetRegNumbers(REG_SECTION_SETTINGS, name, numbers);
    };
    CEditOptionsChange change;

    if (pages.snapToGrid != doc.m_bSnapToGrid) {
        doc.m_bSnapToGrid = pages.snapToGrid;
        writeDword("bSnapToGrid", doc.m_bSnapToGrid);
    }
    if (int(pages.gridSize) != doc.m_nGridSize) {
        doc.m_nGridSize = int(pages.gridSize);
        writeDword("nGridSize", pages.gridSize);
        change.gridSize = true;
    }
    if (pages.vertCenterIsHalfWidth != doc.m_bVertCenterIsHalfWidth) {
        doc.m_bVertCenterIsHalfWidth = pages.vertCenterIsHalfWidth;
        if (doc.m_bVertCenterIsHalfWidth) {
            // Turning the mode on clears this switch, which is not written to the settings here.
            // Turning the mode off neither sets it again nor moves the centre line back.
            doc.m_bMoveVertCenterWithLsb = false;
            CentreActiveCharacter(doc);
        }
        writeDword("bVertCenterIsHalfWidth", doc.m_bVertCenterIsHalfWidth);
    }
    if (!std::equal(pages.pointLimit.begin(), pages.pointLimit.end(), std::begin(doc.m_nPointLimit))) {
        std::copy(pages.pointLimit.begin(), pages.pointLimit.end(), std::begin(doc.m_nPointLimit));
        writeNumbers("nPointLimit", pages.pointLimit);
    }
    // Must be worked out before the block below overwrites the member, after which the two values
    // would be equal and this always false.
    const bool savingTurnedOn = pages.saveRegBoundingBoxOffset && !doc.m_bSaveRegBoundingBoxOffset;
    if (pages.saveRegBoundingBoxOffset != doc.m_bSaveRegBoundingBoxOffset) {
        doc.m_bSaveRegBoundingBoxOffset = pages.saveRegBoundingBoxOffset;
        writeDword("bSaveRegBoundingBoxOffset", doc.m_bSaveRegBoundingBoxOffset);
    }
    const bool offsetsChanged = pages.boundingBoxOffset != doc.m_nBoundingBoxOffset;
    if (offsetsChanged) {
        doc.m_nBoundingBoxOffset = pages.boundingBoxOffset;
        change.boundingBoxOffset = true;
    }
    // Tests the switch as just stored, so offsets changed in the same apply that turns saving off
    // stay out of the settings.
    if ((offsetsChanged || savingTurnedOn) && doc.m_bSaveRegBoundingBoxOffset)
        writeNumbers("nBoundingBoxOffset", doc.m_nBoundingBoxOffset);
    if (pages.enablePartSelect != doc.m_bEnablePartSelect) {
        doc.m_bEnablePartSelect = pages.enablePartSelect;
        writeDword("bEnablePartSelect", doc.m_bEnablePartSelect);
    }
    return change;
}
