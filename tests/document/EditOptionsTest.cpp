/*
 * Checks how edited option values reach the document and the settings file. PrepareEditOptions
 * fills m_optionPages from the document, a test changes the pages, and ApplyEditOptions stores the
 * differences, updates the document and returns flags for the grid size and the box offsets. The
 * pages must be prepared before they are edited, and again when the document's own fields change.
 * Each OptionsFixture has its own settings file, so cases do not share stored values.
 */
#include "document/KalmioDoc.h"
#include "platform/Settings.h"
#include "support/RecordingHost.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// Written looks up just these names, so a value stored under another name would go unnoticed; a
// new option has to be added here.
const char *const kNames[] = {"bSnapToGrid", "nGridSize", "bVertCenterIsHalfWidth", "nPointLimit",
                              "bSaveRegBoundingBoxOffset", "nBoundingBoxOffset", "bEnablePartSelect"};

// What the settings file holds, by value name, as text.
std::map<std::string, std::string> Written(const CSettingsStore &store)
{
    std::map<std::string, std::string> values;
    for (const char *name : kNames) {
        std::string text;
        // An absent value stays out of the map, which keeps "not written" apart from "written".
        if (store.GetRegString(REG_SECTION_SETTINGS, name, text))
            values[name] = text;
    }
    return values;
}

// The member order matters: store needs folder's path, and destruction in reverse ends the
// document before the host, the store and the folder.
struct OptionsFixture {
    CTempFolder folder;
    CSettingsStore store{folder.Path() / "settings.ini"};
    CRecordingHost host;
    std::unique_ptr<CKalmioDoc> doc;
    OptionsFixture()
    {
        // The document reads its saved options while it is being built, so the store must be
        // attached first.
        host.settingsStore = &store;
        doc = std::make_unique<CKalmioDoc>(host);
        doc->PrepareEditOptions();
    }
};

} // namespace

TEST(EditOptions, ExactlyTheChangedValuesAreWritten)
{
    struct Case {
        const char *what;
        std::function<void(CEditOptionValues &)> edit;
        std::map<std::string, std::string> written;
        CEditOptionsChange change;
    };
    // A list value is stored whole: changing one limit to 3000 writes all four.
    const Case cases[] = {
        {"nothing", [](CEditOptionValues &) {}, {}, {}},
        {"grid size", [](CEditOptionValues &v) { v.gridSize = 10; }, {{"nGridSize", "10"}}, {true, false}},
        {"snap", [](CEditOptionValues &v) { v.snapToGrid = false; }, {{"bSnapToGrid", "0"}}, {}},
        {"part select", [](CEditOptionValues &v) { v.enablePartSelect = true; }, {{"bEnablePartSelect", "1"}}, {}},
        {"one limit", [](CEditOptionValues &v) { v.pointLimit[3] = 3000; },
         {{"nPointLimit", "-1024,4096,-1024,3000"}}, {}},
        // Offsets are the document's only while saving them is off.
        {"offsets, not saved", [](CEditOptionValues &v) { v.boundingBoxOffset = {1, 2, 3, 4}; }, {}, {false, true}},
        {"offsets, saved", [](CEditOptionValues &v) {
             v.boundingBoxOffset = {1, 2, 3, 4};
             v.saveRegBoundingBoxOffset = true;
         }, {{"bSaveRegBoundingBoxOffset", "1"}, {"nBoundingBoxOffset", "1,2,3,4"}}, {false, true}},
        // Turning saving on keeps the offsets in force for the next start.
        {"saving on alone", [](CEditOptionValues &v) { v.saveRegBoundingBoxOffset = true; },
         {{"bSaveRegBoundingBoxOffset", "1"}, {"nBoundingBoxOffset", "0,0,0,0"}}, {}},
        {"centre rule off", [](CEditOptionValues &v) { v.vertCenterIsHalfWidth = false; },
         {{"bVertCenterIsHalfWidth", "0"}}, {}},
    };
    for (const Case &c : cases) {
        OptionsFixture f;
        c.edit(f.doc->m_optionPages);
        const CEditOptionValues applied = f.doc->m_optionPages;
        const CEditOptionsChange change = f.doc->ApplyEditOptions();
        EXPECT_EQ(Written(f.store), c.written) << c.what;
        EXPECT_EQ(change.gridSize, c.change.gridSize) << c.what;
        EXPECT_EQ(change.boundingBoxOffset, c.change.boundingBoxOffset) << c.what;
        EXPECT_EQ(CurrentEditOptions(*f.doc), applied) << c.what << ": the document holds what was applied";

        // The same values again change and write nothing more.
        std::filesystem::remove(f.store.GetFile());
        // With the file deleted, anything found now was written by this second call.
        const CEditOptionsChange again = f.doc->ApplyEditOptions();
        EXPECT_TRUE(Written(f.store).empty()) << c.what;
        EXPECT_FALSE(again.gridSize || again.boundingBoxOffset) << c.what;
    }
}

TEST(EditOptions, SavedOffsetsAreReadByTheNextDocument)
{
    OptionsFixture f;
    f.doc->m_optionPages.saveRegBoundingBoxOffset = true;
    f.doc->m_optionPages.boundingBoxOffset = {-5, 6, 7, -8};
    f.doc->m_optionPages.pointLimit = {-10, 20, -30, 40};
    f.doc->ApplyEditOptions();
    f.doc.reset();
    // Built from the same host, so the same store supplies the offsets and limits.
    CKalmioDoc next(f.host);
    EXPECT_EQ(next.m_nBoundingBoxOffset, (std::array<int32_t, 4>{-5, 6, 7, -8}));
    EXPECT_EQ(next.m_nPointLimit[0], -10);
    EXPECT_EQ(next.m_nPointLimit[3], 40);
}

TEST(EditOptions, TheHalfWidthCentreLineIsOneUndoableStep)
{
    OptionsFixture f;
    CKalmioDoc &doc = *f.doc;
    doc.m_bVertCenterIsHalfWidth = false;
    doc.m_bMoveVertCenterWithLsb = true;
    CGlyphEditState &record = doc.m_aEditRecord[0];
    // Half of 1001 is 500 in whole numbers, the centre expected below.
    record.m_charData.m_nAdvanceWidth = 1001;
    record.m_charData.m_nVertCenter = 100;
    // Records centre 100 as the first entry, the state the later undo returns to.
    record.PushUndo(record.m_charData);
    f.host.activeRecord = 0;

    // The fixture filled the pages before the fields above were set, so they are filled again to
    // match the document.
    doc.PrepareEditOptions();
    doc.m_optionPages.vertCenterIsHalfWidth = true;
    doc.ApplyEditOptions();
    EXPECT_EQ(record.m_charData.m_nVertCenter, 500);
    EXPECT_TRUE(record.m_charData.m_bChanged);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(doc.m_bMoveVertCenterWithLsb);
    EXPECT_EQ(f.host.outlineRefreshes, 1);
    ASSERT_TRUE(record.Undo());
    EXPECT_EQ(record.m_charData.m_nVertCenter, 100);
    EXPECT_FALSE(record.CanUndo());

    // Turning the rule off moves nothing; without an active window nothing moves either.
    doc.m_optionPages.vertCenterIsHalfWidth = false;
    doc.ApplyEditOptions();
    EXPECT_EQ(record.m_charData.m_nVertCenter, 100);
    // With no active record the rule is still stored in the document, but the centre stays at 100.
    f.host.activeRecord.reset();
    doc.m_optionPages.vertCenterIsHalfWidth = true;
    doc.ApplyEditOptions();
    EXPECT_EQ(record.m_charData.m_nVertCenter, 100);
    EXPECT_TRUE(doc.m_bVertCenterIsHalfWidth);
}
