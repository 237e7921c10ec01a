// The document members as a macro reaches them: the contour state machine of AddPoint,
// points read and moved, side bearings, 16-bit limits, saving, and a document used after
// it went away.
#include "document/automation/AutomationError.h"
#include "document/automation/DocumentDispatch.h"
#include "support/AutomationScript.h"
#include "support/OneCharacterDoc.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace kalmio::script;

namespace {

// A script engine whose global Doc is the automation object of a one-character document.
struct ScriptedDoc : COneCharacterDoc, CAutomationScript {
    // The document base is constructed before the script base and destroyed after it, so the
    // document exists when its handle is taken and outlives the engine that uses it. The order of
    // the two bases must stay.
    ScriptedDoc() { Add(u"Doc", std::make_shared<CDocumentDispatch>(CDocumentAutomation(doc.AutomationHandle()))); }
};

// In the flags a macro passes, 1 marks a point on the curve, 2 the start of a contour and 4 its
// end. The steps share one document and build on each other, so their order matters: each is
// accepted or refused according to the contour the accepted steps before it have left.
TEST(DocumentAutomation, AddPointFollowsTheContourStateMachine)
{
    ScriptedDoc d;
    d.SetOutline({});
    struct Step {
        int flags;
        int error;           // 0: accepted
        uint16_t stored;     // the document flags of the new point
        int tool;
    };
    const Step steps[] = {
        {0, 0, PT_ONCURVE | PT_FIRST, TOOL_ONCURVE_PEN},  // an empty outline always starts a contour
        {4, 2002, 0, 0},                                  // an end needs a point after the start
        {2, 2001, 0, 0},                                  // a start while the contour is open
        {0, 0, 0, TOOL_OFFCURVE_PEN},
        {5, 0, PT_ONCURVE | PT_LAST, TOOL_SELECT},
        {2, 0, PT_ONCURVE | PT_FIRST, TOOL_ONCURVE_PEN},
    };
    // Counts accepted points only. A refused step that still added a point would make the size
    // check of the next accepted step fail.
    size_t expectedCount = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.flags);
        EXPECT_EQ(d.Run("Doc.AddPoint 10, 20, " + std::to_string(step.flags)), step.error);
        if (step.error) {
            EXPECT_EQ(d.lastDescription, AutomationErrorText(step.error));
            continue;
        }
        ASSERT_EQ(d.Points().size(), ++expectedCount);
        EXPECT_EQ(d.Points().back().flags, step.stored);
        EXPECT_EQ(d.Record().m_charData.m_nTool, step.tool);
    }
    // The accepted points are a start, an off-curve point, an end and a second start, so the open
    // contour begins at index 3.
    EXPECT_EQ(d.Record().m_charData.m_nContourStart, 3);
    EXPECT_FALSE(d.Record().m_charData.m_bNewContour);
    EXPECT_TRUE(d.doc.IsModified());
    EXPECT_EQ(d.Eval("Doc.TotalPoint"), "4");
}

// The flags come back in the form AddPoint takes, not as the document stores them: the first
// corner reads 2 + 1 = 3 and the last 4 + 1 = 5. With four points the valid indexes are 0 to 3, so
// -1 and 4 lie just outside.
TEST(DocumentAutomation, GetPointGivesAutomationFlagsAndRefusesIndexesOutside)
{
    ScriptedDoc d;  // the square 100..700, four points
    EXPECT_EQ(d.Run("Dim x, y, f\nDoc.GetPoint 0, x, y, f\nMsgBox x & \",\" & y & \",\" & f & \",\" & TypeName(f)\n"
                    "Doc.GetPoint2 3, x, y, f\nMsgBox x & \",\" & y & \",\" & f"),
              0);
    EXPECT_EQ(d.scriptHost.shown, (std::vector<std::string>{"100,100,3,Integer", "700,100,5"}));
    for (const char *index : {"-1", "4"})
        EXPECT_EQ(d.Run(std::string("Dim a, b, c\nDoc.GetPoint ") + index + ", a, b, c"), 2008) << index;
}

TEST(DocumentAutomation, MovesStayInsideSixteenBits)
{
    ScriptedDoc d;
    for (COutlinePoint &p : d.Points())
        p.flags |= PT_SELECTED;
    // Point 0 stays unselected, so the later successful move can show that MovePoint reaches a
    // point by its index, selected or not.
    d.Points()[0].flags &= uint16_t(~PT_SELECTED);
    const std::vector<COutlinePoint> before = d.Points();
    EXPECT_EQ(d.Run("Doc.MoveSelectedPoint 32068, 0"), 2010);  // 700 + 32068 passes 32767
    // The move is all or nothing. Point 1 at x = 100 would have fitted, at 32168, but it stays put
    // because the points at x = 700 do not fit.
    EXPECT_EQ(d.Points(), before);
    EXPECT_FALSE(d.doc.IsModified());
    // A value that is no 16-bit integer is the engine's overflow, before the member runs.
    EXPECT_EQ(d.Run("Doc.MoveSelectedPoint 40000, 0"), error::Overflow);

    // MoveSelectedPoint adds an offset and keeps the selection, so (700,700) becomes (705,695).
    // MovePoint sets absolute coordinates.
    EXPECT_EQ(d.Run("Doc.MoveSelectedPoint 5, -5\nDoc.MovePoint 0, 1, 2"), 0);
    EXPECT_EQ(d.Points()[0], Pt(1, 2, PT_FIRST | PT_ONCURVE));
    EXPECT_EQ(d.Points()[2], Pt(705, 695, PT_ONCURVE | PT_SELECTED));
    EXPECT_EQ(d.Run("Doc.MovePoint 4, 0, 0"), 2008);
}

TEST(DocumentAutomation, SideBearingsSetTheWidthAndShiftTheOutline)
{
    ScriptedDoc d;
    d.SetOutline(SquareOutline(100, 300));
    d.Record().m_charData.m_bLockWidth = false;
    EXPECT_EQ(d.Run("Doc.SetLeftRightSideBearing -30001, 0, False"), 2010);
    // The outline is 200 wide, so the width becomes 10 + 200 + 20 = 230, and the points shift by
    // 10 - 100 = -90. The new width has to reach both the character and the font's table of
    // horizontal metrics.
    EXPECT_EQ(d.Run("Doc.SetLeftRightSideBearing 10, 20, False"), 0);
    EXPECT_EQ(d.Record().m_charData.m_nAdvanceWidth, 230);
    EXPECT_EQ(d.doc.m_aLongHorMetric[0].advance, 230);
    EXPECT_EQ(d.Points()[0].x, 10);
    EXPECT_EQ(d.Points()[2].x, 210);
    EXPECT_EQ(d.Eval("Doc.LeftSideBearing & \",\" & Doc.RightSideBearing & \",\" & Doc.Width"), "10,20,230");

    // A negative width has no 16-bit advance: refused before anything changes.
    EXPECT_EQ(d.Run("Doc.SetLeftRightSideBearing -30000, 0, False"), 2010);
    EXPECT_EQ(d.Record().m_charData.m_nAdvanceWidth, 230);

    // Here the outline is not empty, so 2005 can only come from the locked width. The lock is
    // opened again before the outline is emptied, which leaves the missing outline as the reason
    // for 2007.
    d.Record().m_charData.m_bLockWidth = true;
    EXPECT_EQ(d.Run("Doc.SetLeftRightSideBearing 0, 0, False"), 2005);
    d.Record().m_charData.m_bLockWidth = false;
    d.SetOutline({});
    EXPECT_EQ(d.Run("Doc.SetLeftRightSideBearing 0, 0, False"), 2007);
}

// Several cases break two rules at once, and the error that comes back shows which check runs
// first. For example, a width of 30001 gives 2010 by itself but 2005 in gaiji mode.
TEST(DocumentAutomation, MetricSettersCheckTheCharacterThenTheFontThenTheRange)
{
    struct Case {
        const char *code;
        std::function<void(ScriptedDoc &)> setup;
        int error;
    };
    auto gaiji = [](ScriptedDoc &d) { d.host.gaijiMode = true; };
    auto notSavable = [](ScriptedDoc &d) { d.doc.m_bSavable = false; };
    auto lockCentre = [](ScriptedDoc &d) { d.Record().m_charData.m_bLockCenter = true; };
    auto lockLines = [](ScriptedDoc &d) { d.Record().m_charData.m_bLockTopBottom = true; };
    auto empty = [](ScriptedDoc &d) { d.SetOutline({}); };
    const Case cases[] = {
        {"Doc.Width = 30001", {}, 2010},
        {"Doc.Width = -1", {}, 2010},
        {"Doc.Width = 30001", gaiji, 2005},     // the character's refusal comes first
        {"Doc.VerticalCenter = -30001", {}, 2010},
        {"Doc.VerticalCenter = -30001", lockCentre, 2005},
        {"Doc.VerticalCenter = 100", gaiji, 2005},
        {"Doc.Ascent = 511", {}, 2010},
        {"Doc.Ascent = 1025", {}, 2010},
        {"Doc.Ascent = 511", notSavable, 2013},  // the font's refusal comes before the range
        {"Doc.Descent = 513", {}, 2010},
        {"Doc.Descent = 513", notSavable, 2013},
        {"Doc.SetTopBottomSideBearing -30001, 0", {}, 2010},
        {"Doc.SetTopBottomSideBearing -30001, 0", empty, 2007},
        {"Doc.SetTopBottomSideBearing -30001, 0", lockLines, 2005},
        {"Doc.SetTopBottomSideBearing 0, 0", gaiji, 2005},
    };
    for (const Case &c : cases) {
        // A new document for each case keeps the locks and modes of one setup from reaching the
        // next.
        ScriptedDoc d;
        CCharData &data = d.Record().m_charData;
        // All three locks are opened before the setup runs, so a 2005 comes from what the case
        // itself has set. Clearing them after the setup would undo the lock cases.
        data.m_bLockWidth = data.m_bLockCenter = data.m_bLockTopBottom = false;
        if (c.setup)
            c.setup(d);
        // This has to be a copy: data refers to the live record, and comparing that with itself
        // would prove nothing. It is taken after the setup, so only changes made by the script
        // count.
        const CCharData before = data;
        EXPECT_EQ(d.Run(c.code), c.error) << c.code;
        EXPECT_EQ(d.lastDescription, AutomationErrorText(c.error)) << c.code;
        EXPECT_FALSE(d.doc.IsModified()) << c.code;
        EXPECT_EQ(data.m_nAdvanceWidth, before.m_nAdvanceWidth) << c.code;
        EXPECT_EQ(data.m_nVertCenter, before.m_nVertCenter) << c.code;
        EXPECT_EQ(data.m_nTopLine, before.m_nTopLine) << c.code;
        EXPECT_EQ(d.doc.m_nAscent, 880) << c.code;
    }
}

TEST(DocumentAutomation, MetricSettersChangeTheCharacterAndTheFont)
{
    ScriptedDoc d;
    CCharData &data = d.Record().m_charData;
    data.m_bLockWidth = data.m_bLockCenter = false;
    data.m_nTopLine = 880;
    // The bottom line is stored as a distance below the baseline, so 144 means y = -144. The
    // bearings follow as 880 - 700 = 180 and 100 + 144 = 244.
    data.m_nBottomLine = 144;
    // The square 100..700 under lines 880 and -144.
    EXPECT_EQ(d.Eval("Doc.TopSideBearing & \",\" & Doc.BottomSideBearing"), "180,244");

    // With the half-width rule the centre line follows the width, and the width the centre.
    EXPECT_EQ(d.Run("Doc.Width = 0"), 0);
    EXPECT_EQ(d.Run("Doc.Width = 601"), 0);
    EXPECT_EQ(d.doc.m_aLongHorMetric[0].advance, 601);
    // Half of 601 is cut to a whole number, 300.
    EXPECT_EQ(data.m_nVertCenter, 300);
    EXPECT_TRUE(d.doc.IsModified());
    EXPECT_EQ(d.Run("Doc.VerticalCenter = -5"), 0);     // ignored
    // The width still reads 601. Had the centre been applied again, it would have become 2 * 300 =
    // 600.
    EXPECT_EQ(d.Eval("Doc.VerticalCenter & \",\" & Doc.Width"), "300,601");
    EXPECT_EQ(d.Run("Doc.VerticalCenter = 400"), 0);
    EXPECT_EQ(d.Eval("Doc.VerticalCenter & \",\" & Doc.Width"), "400,800");
    // With the rule off, width and centre are set independently of each other, so 500 and 100 can
    // stand side by side.
    d.doc.m_bVertCenterIsHalfWidth = false;
    EXPECT_EQ(d.Run("Doc.Width = 500\nDoc.VerticalCenter = 100"), 0);
    EXPECT_EQ(d.Eval("Doc.VerticalCenter & \",\" & Doc.Width"), "100,500");

    EXPECT_EQ(d.Run("Doc.Ascent = 900\nDoc.Descent = 100"), 0);
    EXPECT_EQ(d.Eval("Doc.Ascent & \",\" & Doc.Descent"), "900,100");
    const CKalmioDoc &doc = d.doc;
    // One ascent goes to four fields in three font tables. The descent does too, but its sign
    // differs by field: the hhea and OS/2 typographic values are negative, the other two positive.
    EXPECT_EQ(std::vector<int>({doc.m_hhea_tbl.ascender, doc.m_vhea_tbl.vertTypoAscender, doc.m_OS2_tbl.sTypoAscender,
                                doc.m_OS2_tbl.usWinAscent}),
              std::vector<int>(4, 900));
    EXPECT_EQ(std::vector<int>({doc.m_hhea_tbl.descender, doc.m_vhea_tbl.vertTypoDescender,
                                doc.m_OS2_tbl.sTypoDescender, doc.m_OS2_tbl.usWinDescent}),
              std::vector<int>({-100, 100, -100, 100}));
    // Ascent and Descent each repaint every outline once. The width and centre changes above added
    // nothing to this count, as they concern one character.
    EXPECT_EQ(d.host.allOutlineRepaints, 2);

    // Without vertical metrics tables the lines are the font's ascent and descent.
    data.m_bLockTopBottom = false;
    EXPECT_EQ(d.Run("Doc.SetTopBottomSideBearing 10, 20"), 0);
    // The bearings passed in do not decide the lines here: 10 above the outline would have given
    // 710, not 900.
    EXPECT_EQ(data.m_nTopLine, 900);
    EXPECT_EQ(data.m_nBottomLine, 100);
}

TEST(DocumentAutomation, ReadOnlyPropertiesAndUnknownMembersAreRefused)
{
    ScriptedDoc d;
    // These three refusals carry the engine's own error numbers, not the document's 2000 range.
    EXPECT_EQ(d.Run("Doc.TotalPoint = 3"), error::IllegalAssignment);
    EXPECT_EQ(d.Run("Doc.NoSuchMember"), error::MemberNotSupported);
    EXPECT_EQ(d.Run("Doc.AddPoint 1, 2"), error::WrongArgumentCount);
    EXPECT_EQ(d.Eval("Doc.UnitsPerEm"), "1024");
}

TEST(DocumentAutomation, SavingReportsFailureAndRefusesRelativePaths)
{
    ScriptedDoc d;
    CTempFolder folder;
    d.doc.m_bSavable = false;
    EXPECT_EQ(d.Run("Doc.Save"), 2013);
    EXPECT_EQ(d.Run("Doc.SaveAs \"" + folder.File("x.ttf") + "\""), 2013);
    // The font is made savable again so that the relative path is the only reason left for a
    // refusal.
    d.doc.m_bSavable = true;
    EXPECT_EQ(d.Run("Doc.SaveAs \"relative.ttf\""), 1004);
    // The document holds no font file, so the save fails: an error, never silence.
    d.doc.SetModifiedFlag();
    EXPECT_EQ(d.Run("Doc.SaveAs \"" + folder.File("x.ttf") + "\""), 2015);
    EXPECT_EQ(d.lastDescription, "保存に失敗しました。");
    // A failed save must leave the document marked as changed and must not adopt the new path, or
    // the user's work would look saved.
    EXPECT_TRUE(d.doc.IsModified());
    EXPECT_TRUE(d.doc.GetPathName().empty());
}

TEST(DocumentAutomation, ADocumentThatWentAwayActsAsNone)
{
    // The host is declared before the engine, which refers to it, and both outlive the document in
    // the inner block.
    test::RecordingHost scriptHost;
    ScriptEngine engine{scriptHost};
    {
        COneCharacterDoc d;
        engine.addObject(u"Doc", std::make_shared<CDocumentDispatch>(CDocumentAutomation(d.doc.AutomationHandle())));
        ASSERT_FALSE(engine.addCode(u"Doc.AddPoint 1, 2, 3"));
    }
    // The engine still holds the automation object, but that has only a handle to the document.
    // Methods now do nothing and getters return 0 or empty text, without raising an error.
    const ScriptError error = engine.addCode(u"Doc.AddPoint 1, 2, 3\nDoc.Save\nMsgBox Doc.TotalPoint & \"|\" & Doc.Name & \"|\"");
    EXPECT_FALSE(error) << utf16ToUtf8(error.description);
    EXPECT_EQ(scriptHost.shown, (std::vector<std::string>{"0||"}));
}

}  // namespace
