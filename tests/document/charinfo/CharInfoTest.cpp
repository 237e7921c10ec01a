// The character information sheet's page rules and checks, and what the document does
// with the pages on OK and Apply.
#include "document/charinfo/CharInfo.h"

#include "document/PointCommands.h"
#include "platform/Settings.h"
#include "support/ActiveRecordSite.h"
#include "support/OneCharacterDoc.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The horizontal page of an outline 500 wide, 50 from either side of a 600 advance.
CCharInfoValues HorizontalPage()
{
    CCharInfoValues v;
    v.boxWidth = 500;
    // The two bearings start equal, which means no move of the outline is pending. Apply shifts
    // the points by the difference and then sets referenceLsb to the applied bearing.
    v.leftSideBearing = v.referenceLsb = 50;
    v.rightSideBearing = 50;
    v.advanceWidth = 600;
    return v;
}

// The vertical page of an outline from y -100 to 700 between the lines 880 and -144.
CCharInfoValues VerticalPage()
{
    CCharInfoValues v;
    v.boxTop = 700;
    v.boxBottom = -100;
    v.topLine = 880;
    v.bottomLine = -144;
    // Both lines and the box must be set before these calls, which derive the rest: a top side
    // bearing of 880 - 700 = 180, a bottom one of -100 + 144 = 44, and a height of 880 + 144 =
    // 1024.
    v.FollowTop();
    v.FollowBottom();
    return v;
}

} // namespace

TEST(CharInfoPages, EachEditsRuleKeepsThePageConsistent)
{
    // edit does what typing in a field does: it assigns the value and then calls the Follow method
    // that belongs to that field. Calling another one would recompute a different value and could
    // overwrite the typed one.
    struct Case {
        const char *what;
        CCharInfoValues start;
        std::function<void(CCharInfoValues &)> edit;
        std::function<void(const CCharInfoValues &)> expect;
    };
    // The box is fixed and the other values give way. A typed width leaves the left bearing and
    // changes the right: 700 - 50 - 500 = 150. A typed bearing changes the width: -20 + 500 + 50 =
    // 530. A typed line changes its bearing and the height: with the top at 900 these are 900 -
    // 700 = 200 and 900 + 144 = 1044. The huge width would give a right bearing beyond int, so the
    // result is held at 2147483647 instead of overflowing.
    const Case cases[] = {
        {"width typed 700", HorizontalPage(), [](CCharInfoValues &v) { v.advanceWidth = 700; v.FollowWidth(); },
         [](const CCharInfoValues &v) { EXPECT_EQ(v.rightSideBearing, 150); EXPECT_EQ(v.leftSideBearing, 50); }},
        {"left typed -20", HorizontalPage(),
         [](CCharInfoValues &v) { v.leftSideBearing = -20; v.FollowSideBearings(); },
         [](const CCharInfoValues &v) { EXPECT_EQ(v.advanceWidth, 530); }},
        {"horizontal preset", HorizontalPage(), [](CCharInfoValues &v) { v.TakeHorizontalPreset({10, 20}); },
         [](const CCharInfoValues &v) {
             EXPECT_EQ(v.leftSideBearing, 10);
             EXPECT_EQ(v.rightSideBearing, 20);
             // 10 + 500 + 20: a preset replaces both bearings, and the width follows from them.
             EXPECT_EQ(v.advanceWidth, 530);
         }},
        {"a huge width stays an int", HorizontalPage(),
         [](CCharInfoValues &v) { v.leftSideBearing = -2147483647; v.advanceWidth = 2147483647; v.FollowWidth(); },
         [](const CCharInfoValues &v) { EXPECT_EQ(v.rightSideBearing, 2147483647); }},
        {"top typed 900", VerticalPage(), [](CCharInfoValues &v) { v.topLine = 900; v.FollowTop(); },
         [](const CCharInfoValues &v) { EXPECT_EQ(v.topSideBearing, 200); EXPECT_EQ(v.height, 1044); }},
        {"bottom typed -200", VerticalPage(), [](CCharInfoValues &v) { v.bottomLine = -200; v.FollowBottom(); },
         [](const CCharInfoValues &v) { EXPECT_EQ(v.bottomSideBearing, 100); EXPECT_EQ(v.height, 1080); }},
        {"top side bearing 10", VerticalPage(),
         [](CCharInfoValues &v) { v.topSideBearing = 10; v.FollowTopSideBearing(); },
         [](const CCharInfoValues &v) { EXPECT_EQ(v.topLine, 710); EXPECT_EQ(v.height, 854); }},
        {"bottom side bearing 0", VerticalPage(),
         [](CCharInfoValues &v) { v.bottomSideBearing = 0; v.FollowBottomSideBearing(); },
         [](const CCharInfoValues &v) { EXPECT_EQ(v.bottomLine, -100); EXPECT_EQ(v.height, 980); }},
        {"vertical preset", VerticalPage(), [](CCharInfoValues &v) { v.TakeVerticalPreset({16, 32}); },
         [](const CCharInfoValues &v) {
             // A vertical preset places the lines around the box: 700 + 16 = 716 above and -100 -
             // 32 = -132 below, which makes the height 716 + 132 = 848.
             EXPECT_EQ(v.topLine, 716);
             EXPECT_EQ(v.bottomLine, -132);
             EXPECT_EQ(v.height, 848);
             EXPECT_EQ(v.topSideBearing, 16);
             EXPECT_EQ(v.bottomSideBearing, 32);
         }},
    };
    for (const Case &c : cases) {
        // The expectations sit in lambdas that do not know their row, so the trace is what names
        // the case in a failure.
        SCOPED_TRACE(c.what);
        CCharInfoValues v = c.start;
        c.edit(v);
        c.expect(v);
    }
}

TEST(CharInfoPages, LeavingAPageChecksItsValuesInOrder)
{
    // A null message means the page may be left.
    struct Case { std::function<void(CCharInfoValues &)> edit; const char *message; };
    // The edits assign without a Follow call, so a row spoils just the values it names. The first
    // failing check decides the message: with the width at -1 and the left bearing at 40000, the
    // width is reported. The limits are inclusive, since a width of 30000 passes and the bearing
    // of -30001 beside it is what gets reported.
    const Case horizontal[] = {
        {[](CCharInfoValues &) {}, nullptr},
        {[](CCharInfoValues &v) { v.advanceWidth = -1; v.leftSideBearing = 40000; }, "文字幅がマイナス値です。"},
        {[](CCharInfoValues &v) { v.advanceWidth = 30001; }, "文字幅は0～30,000の範囲で設定してください。"},
        {[](CCharInfoValues &v) { v.advanceWidth = 30000; v.leftSideBearing = -30001; },
         "レフトサイドベアリングは-30,000～30,000の範囲で設定してください。"},
        {[](CCharInfoValues &v) { v.rightSideBearing = 30001; },
         "ライトサイドベアリングは-30,000～30,000の範囲で設定してください。"},
    };
    for (const Case &c : horizontal) {
        CCharInfoValues v = HorizontalPage();
        c.edit(v);
        // EXPECT_STREQ takes two null pointers as equal and null against text as different, so the
        // accepted row needs no branch.
        EXPECT_STREQ(v.CheckHorizontalPage(), c.message);
    }
    // A negative height is reported ahead of a bad top line. The height is checked as it stands on
    // the page and not worked out from the lines: 30001 is refused although the lines still span
    // 1024.
    const Case vertical[] = {
        {[](CCharInfoValues &) {}, nullptr},
        {[](CCharInfoValues &v) { v.height = -1; v.topLine = 40000; }, "文字高さがマイナス値です。"},
        {[](CCharInfoValues &v) { v.topLine = 30001; }, "上端ラインは-30,000～30,000の範囲で設定してください。"},
        {[](CCharInfoValues &v) { v.bottomLine = -30001; }, "下端ラインは-30,000～30,000の範囲で設定してください。"},
        {[](CCharInfoValues &v) { v.topSideBearing = 30001; },
         "トップサイドベアリングは-30,000～30,000の範囲で設定してください。"},
        {[](CCharInfoValues &v) { v.bottomSideBearing = -30001; },
         "ボトムサイドベアリングは-30,000～30,000の範囲で設定してください。"},
        {[](CCharInfoValues &v) { v.height = 30001; }, "文字高さは0～30,000の範囲で設定してください。"},
        {[](CCharInfoValues &v) { v.vertCenter = 30001; },
         "横方向センターラインは-30,000～30,000の範囲で設定してください。"},
    };
    for (const Case &c : vertical) {
        CCharInfoValues v = VerticalPage();
        c.edit(v);
        EXPECT_STREQ(v.CheckVerticalPage(), c.message);
    }
}

TEST(CharInfoPages, TheCentreLineFollowsTheHalfWidthRuleOrTheLeftSideBearing)
{
    CCharInfoValues half = HorizontalPage();
    half.vertCenterIsHalfWidth = true;
    half.advanceWidth = 1001;
    half.LeaveHorizontalPage();
    // 1001 / 2 in whole units, rounded down.
    EXPECT_EQ(half.vertCenter, 500);

    CCharInfoValues follow = HorizontalPage();
    follow.moveVertCenterWithLsb = true;
    follow.vertCenter = 300;
    follow.leftSideBearing = 70;
    follow.LeaveHorizontalPage();
    // The bearing went from 50 to 70, so the centre line moves by the same 20, from 300 to 320.
    EXPECT_EQ(follow.vertCenter, 320);
    follow.LeaveHorizontalPage();
    EXPECT_EQ(follow.vertCenter, 320) << "leaving again moves nothing more";

    // With neither switch set, a changed bearing leaves the centre line alone.
    CCharInfoValues still = HorizontalPage();
    still.vertCenter = 300;
    still.leftSideBearing = 70;
    still.LeaveHorizontalPage();
    EXPECT_EQ(still.vertCenter, 300);
}

namespace {

struct CharInfoDoc : COneCharacterDoc {
    CTempFolder folder;
    // The settings file lies in folder, so folder is declared first: it exists before the store
    // opens and is removed after the store is gone.
    CSettingsStore store{folder.Path() / "settings.ini"};
    CharInfoDoc()
    {
        host.settingsStore = &store;
        SetOutline(SquareOutline(100, 600)); // box 500 wide, in an advance of 1000
        Record().m_charData.m_bLockWidth = false;
        Record().m_charData.m_nVertCenter = 500;
        Record().m_charData.m_nAdvanceWidth = 1000;
        // The history is reset last, so that undoing leads back to this finished setup and not to
        // a half-built one.
        Record().ResetUndo();
    }
    CCharInfoValues &Pages() { return doc.m_charInfo.m_pages; }
    bool Prepare() { return doc.PrepareCharInfo(); }
    // The list holds the starting state as well: its size is 1 before any change and one more
    // after each recorded step.
    int UndoSteps() const { return int(doc.m_aEditRecord[0].m_aUndo.size()); }
};

} // namespace

TEST(CharInfoApply, TheSheetStartsFromTheActiveCharacter)
{
    CharInfoDoc f;
    f.Record().m_charData.m_nTopLine = 880;
    // The record keeps the bottom line as a distance below the baseline, the page as a y
    // coordinate, so 144 here is -144 on the page.
    f.Record().m_charData.m_nBottomLine = 144;
    ASSERT_TRUE(f.Prepare());
    const CCharInfoValues &p = f.Pages();
    EXPECT_EQ(p.advanceWidth, 1000);
    EXPECT_EQ(p.leftSideBearing, 100);
    // 1000 - 100 - 500, the part of the advance to the right of the box.
    EXPECT_EQ(p.rightSideBearing, 400);
    EXPECT_EQ(p.boxWidth, 500);
    EXPECT_EQ(p.topLine, 880);
    EXPECT_EQ(p.bottomLine, -144);
    // The square reaches from y 100 to 600, so the bearings are 880 - 600 = 280 and 100 + 144 =
    // 244.
    EXPECT_EQ(p.topSideBearing, 280);
    EXPECT_EQ(p.bottomSideBearing, 244);
    EXPECT_EQ(p.height, 1024);
    EXPECT_TRUE(p.centreLocked) << "the half-width rule locks the centre line";

    // An empty outline has a box of all 0.
    f.SetOutline({});
    ASSERT_TRUE(f.Prepare());
    EXPECT_EQ(f.Pages().leftSideBearing, 0);
    EXPECT_EQ(f.Pages().rightSideBearing, 1000);
    EXPECT_EQ(f.Pages().boxWidth, 0);

    f.host.activeRecord.reset();
    EXPECT_FALSE(f.Prepare()) << "no character window";
}

TEST(CharInfoApply, ApplyThenOkAppliesOnlyTheDifferenceInOneUndoStepEach)
{
    CharInfoDoc f;
    // With the rule off the centre line can be edited on its own. Half of the coming width of 1020
    // is also 510, so with the rule on the value below could not be told from a derived one.
    f.doc.m_bVertCenterIsHalfWidth = false;
    ASSERT_TRUE(f.Prepare());
    // Apply: the left side bearing from 100 to 120 moves every point by 20.
    f.Pages().leftSideBearing = 120;
    // The width has to follow before Apply reads the page: 120 + 500 + 400 = 1020.
    f.Pages().FollowSideBearings();
    EXPECT_TRUE(f.doc.m_charInfo.Apply(f.doc, f.Record()));
    EXPECT_EQ(f.Points()[0].x, 120);
    EXPECT_EQ(f.Points()[2].x, 620);
    // The applied bearing becomes the new reference, so the next apply sees a difference of 0 and
    // does not shift the points a second time.
    EXPECT_EQ(f.Pages().referenceLsb, 120);
    // The width lives in two places, the font's metrics and the character's record, and both must
    // agree after an apply.
    EXPECT_EQ(f.doc.GetAdvanceWidth(0), 1020);
    EXPECT_EQ(f.Record().m_charData.m_nAdvanceWidth, 1020);
    f.ExpectChangeRecorded();
    EXPECT_EQ(f.UndoSteps(), 2);

    // OK with only the centre line changed since: the points stay where Apply put them.
    f.Pages().vertCenter = 510;
    f.doc.ApplyCharInfo();
    EXPECT_EQ(f.Points()[0].x, 120);
    EXPECT_EQ(f.doc.GetAdvanceWidth(0), 1020);
    EXPECT_EQ(f.Record().m_charData.m_nVertCenter, 510);
    EXPECT_EQ(f.UndoSteps(), 3);

    // Nothing changed: no step, no refresh.
    f.doc.ApplyCharInfo();
    EXPECT_EQ(f.UndoSteps(), 3);
    // One refresh for each of the two applies that changed something.
    EXPECT_EQ(f.host.outlineRefreshes, 2);

    // Each apply is one step of the character's history.
    ASSERT_TRUE(f.Record().Undo());
    ASSERT_TRUE(f.Record().Undo());
    EXPECT_EQ(f.Points()[0].x, 100);
    EXPECT_EQ(f.Record().m_charData.m_nAdvanceWidth, 1000);
}

TEST(CharInfoApply, AWidthUnderTheHalfWidthRuleCentresTheLine)
{
    CharInfoDoc f;
    ASSERT_TRUE(f.Prepare());
    f.Pages().advanceWidth = 1001;
    // Leaving the page is what carries the width over to the centre line, so it comes before the
    // apply, as it does in the sheet.
    f.Pages().LeaveHorizontalPage();
    f.doc.ApplyCharInfo();
    EXPECT_EQ(f.Record().m_charData.m_nAdvanceWidth, 1001);
    EXPECT_EQ(f.Record().m_charData.m_nVertCenter, 500);
}

TEST(CharInfoApply, PointsMovedBeyondTheUnitsSaturate)
{
    CharInfoDoc f;
    ASSERT_TRUE(f.Prepare());
    // The shift is 32700 - 100 = 32600. The left edge lands on 32700, while the right edge would
    // reach 600 + 32600 = 33200 and is held at 32767, the largest 16-bit coordinate, instead of
    // wrapping to a negative one.
    f.Pages().leftSideBearing = 32700;
    f.doc.ApplyCharInfo();
    EXPECT_EQ(f.Points()[0].x, 32700);
    EXPECT_EQ(f.Points()[2].x, 32767);
}

TEST(CharInfoApply, TheSwitchesAreStoredOnlyWhenTheyChange)
{
    CharInfoDoc f;
    ASSERT_TRUE(f.Prepare());
    f.Pages().setWidthBySideBearing = true;
    f.Pages().moveVertCenterWithLsb = true;
    f.doc.ApplyCharInfo();
    uint32_t value = 0;
    EXPECT_TRUE(f.store.GetRegDword(REG_SECTION_SETTINGS, "bSetWidthBySideBearing", value));
    EXPECT_EQ(value, 1u);
    // The height switch was not touched, so no value may exist for it in the store; a failed read
    // is the proof.
    EXPECT_FALSE(f.store.GetRegDword(REG_SECTION_SETTINGS, "bSetHeightBySideBearing", value));
    EXPECT_TRUE(f.doc.m_bSetWidthBySideBearing);
    EXPECT_TRUE(f.doc.m_bMoveVertCenterWithLsb);
    EXPECT_EQ(f.UndoSteps(), 1) << "a switch is no change of the character";
    EXPECT_FALSE(f.doc.IsModified());
}

TEST(CharInfoApply, NewTopAndBottomLinesGoIntoTheVerticalMetricsAndUndoRestoresThem)
{
    CRecordingHost host;
    CKalmioDoc doc(host);
    ASSERT_TRUE(doc.OnOpenDocument("/usr/share/fonts/truetype/konatu/Konatu.ttf"));
    doc.OpenChar(false, 0x3001, CODE_UNICODE, true); // the vertical form of 、
    // PrepareCharInfo asks the host which character is active and fails without one, so the test
    // names the opened record itself.
    host.activeRecord = doc.m_nCurRecord;
    CGlyphEditState &record = doc.m_aEditRecord[size_t(doc.m_nCurRecord)];
    ASSERT_TRUE(record.m_charData.m_bVertical);
    ASSERT_TRUE(doc.PrepareCharInfo());
    CCharInfoValues &p = doc.m_charInfo.m_pages;
    // The vertical form has a glyph of its own; its index is needed to look at the metrics that
    // the apply changes.
    const uint16_t glyph = doc.GetGlyphIndex(0x3001, CODE_UNICODE, true);
    const uint16_t oldHeight = doc.GetAdvanceHeight(glyph);
    const int16_t oldTsb = doc.GetTopSideBearing(glyph);
    const int top = p.topLine + 30;
    const int bottom = p.bottomLine - 10;
    // The lines are set without FollowTop or FollowBottom, so the page's height and bearings are
    // out of date. The expected metrics still come out right because the document derives them
    // from the lines and the box.
    p.topLine = top;
    p.bottomLine = bottom;
    doc.ApplyCharInfo();
    EXPECT_EQ(doc.GetTopSideBearing(glyph), top - p.boxTop);
    EXPECT_EQ(doc.GetAdvanceHeight(glyph), top - bottom);
    EXPECT_EQ(record.m_charData.m_nTopLine, top);
    // The sign turns back on the way into the record, which counts downward from the baseline.
    EXPECT_EQ(record.m_charData.m_nBottomLine, -bottom);
    EXPECT_TRUE(record.m_charData.m_bChanged);
    EXPECT_TRUE(doc.IsModified());

    // Undo and redo take the font's vertical metrics with the lines, and a step that
    // changed no line leaves them alone.
    CActiveRecordSite site;
    site.doc = &doc;
    CPointCommands commands(site);
    commands.UndoEdit();
    EXPECT_EQ(doc.GetAdvanceHeight(glyph), oldHeight);
    EXPECT_EQ(doc.GetTopSideBearing(glyph), oldTsb);
    commands.RedoEdit();
    EXPECT_EQ(doc.GetAdvanceHeight(glyph), top - bottom);
    EXPECT_EQ(doc.GetTopSideBearing(glyph), top - p.boxTop);
    // A step that changes the centre line alone. The height of 1 is then set directly in the font,
    // outside the history, so it survives the undo just when that undo leaves the vertical metrics
    // untouched.
    p.vertCenter += 10;
    doc.ApplyCharInfo();
    doc.SetAdvanceHeight(glyph, 1);
    commands.UndoEdit();
    EXPECT_EQ(doc.GetAdvanceHeight(glyph), 1);
}
