// The document members that need a real font, driven through the macro engine on the
// program's own templates: characters shown by code and stepped through, a stop request,
// the gaiji queries, closing, the editing commands, CSV files, filters and the bitmap
// import.
#include "document/automation/AutomationError.h"
#include "document/KalmioDoc.h"
#include "document/automation/DocumentDispatch.h"
#include "platform/Cp932.h"
#include "support/AutomationScript.h"
#include "support/TemplateDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace kalmio::script;

namespace {

// A template font driven by a script.
struct TemplateDoc : CTemplateDocument {
    CAutomationScript script;

    explicit TemplateDoc(bool gaiji = false) : CTemplateDocument(gaiji)
    {
        // The script object keeps a handle, not the document pointer, so it stays usable after a
        // macro has closed the document.
        script.Add(u"Doc", std::make_shared<CDocumentDispatch>(CDocumentAutomation(doc->AutomationHandle())));
    }
    int Run(const std::string &code) { return script.Run(code); }
    std::string Eval(const std::string &expression) { return script.Eval(expression); }
    // Needs an open document and an active record. Once a test has closed the document or reset
    // activeRecord, neither this nor Points() may be called.
    CCharData &Active() { return doc->GetActiveRecord()->m_charData; }
    std::vector<COutlinePoint> &Points() { return Active().m_aPoints; }
    // Draws the square 100..700 with AddPoint, closed unless open.
    void DrawSquare(bool open = false)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so the test would
        // go on with an incomplete outline.
        ASSERT_EQ(Run(std::string("Doc.AddPoint 100, 100, 3\nDoc.AddPoint 100, 700, 1\nDoc.AddPoint 700, 700, 1\n") +
                      (open ? "" : "Doc.AddPoint 700, 100, 5")),
                  0)
            << script.lastDescription;
    }
};

// Adds the quotes and escapes nothing: the text must not contain a quote, which would end the
// script's string early.
std::string Quoted(const std::string &text) { return "\"" + text + "\""; }

TEST(TemplateDocumentScript, SetCodeShowsTheCharacterAndGetCodeReadsItInEachKind)
{
    TemplateDoc t;
    ASSERT_TRUE(t.opened);
    EXPECT_EQ(t.Run("Doc.SetCode 2, &H3042, False"), 0) << t.script.lastDescription;
    EXPECT_EQ(t.Active().m_wCode, 0x3042);
    // Kind 0 is Shift_JIS, 1 is JIS and 2 is Unicode, so one hiragana letter reads as 82A0, 2422
    // and 3042.
    EXPECT_EQ(t.Eval("Hex(Doc.GetCode(0)) & \",\" & Hex(Doc.GetCode(1)) & \",\" & Hex(Doc.GetCode(2))"), "82A0,2422,3042");
    // The second argument is an output: GetCode stores in v whether the vertical form is shown.
    // The expression relies on evaluation from left to right, so that v is filled before it is
    // read. 12354 is &H3042 in decimal.
    EXPECT_EQ(t.Eval("Doc.GetCode(2, v) & TypeName(v) & v"), "12354BooleanFalse");

    // A vertical form of a character that has one, and a window of its own for it.
    EXPECT_EQ(t.Run("Doc.SetCode2 2, &H3001, True, True"), 0) << t.script.lastDescription;
    // The last argument of SetCode2 asked for a new window, so there are now two.
    EXPECT_EQ(t.host.viewRecords.size(), 2u);
    EXPECT_EQ(t.Eval("Doc.GetCode(2, v) & v"), "12289True");

    // Taken after the new window has opened, so the refusals below are compared with the record
    // that is really active by then.
    const int shown = *t.host.activeRecord;
    struct Refusal {
        const char *code;
        int error;
    };
    const Refusal refusals[] = {
        {"Doc.SetCode 3, &H3042, False", automation_error::BadCodeKind},
        {"Doc.SetCode 2, 1, False", automation_error::InvalidChar},            // no glyph
        {"Doc.SetCode 2, 65536, False", automation_error::InvalidChar},        // no 16-bit code
        {"Doc.SetCode 2, &H3042, True", automation_error::InvalidChar},        // no vertical form
        {"Doc.SetCode2 2, &H41, True, False", automation_error::InvalidChar},
        {"x = Doc.GetCode(3)", automation_error::BadCodeKind},
    };
    for (const Refusal &r : refusals) {
        // The count is read anew for each case because every SetCode call raises it by one,
        // refused or not. GetCode shows nothing and is left out of that check.
        const int pumps = t.host.pumpCount;
        EXPECT_EQ(t.Run(r.code), r.error) << r.code;
        EXPECT_EQ(t.script.lastDescription, AutomationErrorText(r.error)) << r.code;
        EXPECT_EQ(*t.host.activeRecord, shown) << r.code;
        if (std::string(r.code).starts_with("Doc.SetCode")) {
            EXPECT_EQ(t.host.pumpCount, pumps + 1) << r.code;  // the windows stay painted
        }
    }
}

TEST(TemplateDocumentScript, NavigationStepsThroughTheFontAndStopsAtItsEnd)
{
    TemplateDoc t;
    ASSERT_TRUE(t.opened);
    ASSERT_EQ(t.Run("Doc.SetCode 2, &H3042, False\nDoc.ViewNextCode"), 0);
    EXPECT_EQ(t.Eval("Hex(Doc.GetCode(2))"), "3043");
    ASSERT_EQ(t.Run("Doc.ViewPreviousCode"), 0);
    EXPECT_EQ(t.Eval("Hex(Doc.GetCode(2))"), "3042");

    // A gaiji file steps inside its area only.
    TemplateDoc gaiji(true);
    ASSERT_TRUE(gaiji.opened);
    // F9FC is the last code of the Shift_JIS user-defined area. Both statements run in one script,
    // so the error could come from either; the next check reads F9FC back and so pins it on the
    // step forward.
    EXPECT_EQ(gaiji.Run("Doc.SetCode 0, &HF9FC, False\nDoc.ViewNextCode"), automation_error::NoSuchChar);
    EXPECT_EQ(gaiji.Eval("Hex(Doc.GetCode(0))"), "F9FC");
    EXPECT_TRUE(gaiji.host.messages.empty());   // quiet: the error says it
}

TEST(TemplateDocumentScript, AStopRequestEndsTheNextNavigationEvenForAValidCharacter)
{
    TemplateDoc t;
    ASSERT_TRUE(t.opened);
    // Set once for the whole loop: reporting the stop does not clear the request, so each of the
    // four calls must fail in turn.
    t.host.macroStop = true;
    const int shown = *t.host.activeRecord;
    for (const char *code : {"Doc.SetCode 2, &H3042, False", "Doc.SetCode2 2, &H3042, False, True",
                             "Doc.ViewNextCode", "Doc.ViewPreviousCode"}) {
        const int pumps = t.host.pumpCount;
        EXPECT_EQ(t.Run(code), automation_error::UserStopped) << code;
        EXPECT_EQ(t.script.lastDescription, "ユーザにより中止されました。");
        // A stopped call still pumps messages once, yet the character shown does not change.
        EXPECT_EQ(t.host.pumpCount, pumps + 1) << code;
        EXPECT_EQ(*t.host.activeRecord, shown) << code;
    }
    // The SetCode2 call asked for a window of its own, but the stop came before one was opened.
    EXPECT_EQ(t.host.viewRecords.size(), 1u);
}

TEST(TemplateDocumentScript, GaijiCodesAreFoundInOrderAsTheyAreSaved)
{
    TemplateDoc t(true);
    ASSERT_TRUE(t.opened);
    // F040 is the first code of the user-defined area, and nothing is registered in the new file.
    EXPECT_EQ(t.Eval("Hex(Doc.GetNoRegisteredEUDCCode)"), "F040");
    EXPECT_EQ(t.Eval("Doc.IsRegisteredCode(0, &HF040, False)"), "False");
    ASSERT_EQ(t.Run("Doc.SetCode 0, &HF040, False"), 0);
    t.DrawSquare();
    // An outline counts once it is in the file.
    EXPECT_EQ(t.Eval("Hex(Doc.GetNoRegisteredEUDCCode)"), "F040");
    ASSERT_EQ(t.Run("Doc.Save"), 0) << t.script.lastDescription;
    EXPECT_EQ(t.Eval("Hex(Doc.GetNoRegisteredEUDCCode)"), "F041");
    // F040 in Shift_JIS and E000 in Unicode name the same character, so both lookups must find it.
    // In Basic the trailing & makes a hex literal a 32-bit Long: &HF040& is 61504, while &HF040
    // alone is the 16-bit value -4032. SetCode above was given the short form and reached the same
    // character.
    EXPECT_EQ(t.Eval("Doc.IsRegisteredCode(0, &HF040&, False) & Doc.IsRegisteredCode(2, &HE000&, False)"), "TrueTrue");
    // A code outside the gaiji area is simply not registered, so the answer is False. Only an
    // unknown code kind is an error.
    EXPECT_EQ(t.Eval("Doc.IsRegisteredCode(0, &HF041, False) & Doc.IsRegisteredCode(0, 1, False)"), "FalseFalse");
    EXPECT_EQ(t.Run("x = Doc.IsRegisteredCode(3, &HF040, False)"), automation_error::BadCodeKind);

    TemplateDoc font;
    ASSERT_TRUE(font.opened);
    EXPECT_EQ(font.Run("x = Doc.GetNoRegisteredEUDCCode"), automation_error::OpenFileNotGaiji);
    // Takes away the active character while the document stays open, which makes GetCode fail for
    // lack of an edit window.
    font.host.activeRecord.reset();
    EXPECT_EQ(font.Run("x = Doc.GetCode(2)"), automation_error::NotEditWindow);
}

TEST(TemplateDocumentScript, CloseSavesOrDropsAndTheClosedDocumentActsAsNone)
{
    struct Case {
        const char *what;
        std::string code;   // %s: a path in the test's folder
        int error;
        bool closed;
        bool savedThere;
    };
    const Case cases[] = {
        {"drop the changes", "Doc.Close False, \"\"", 0, true, false},
        {"save under a path", "Doc.Close True, %s", 0, true, true},
        {"a relative path", "Doc.Close True, \"new.ttf\"", automation_error::RelativePath, false, false},
        // The new font has no file yet and the Save As dialog is cancelled.
        {"a save that did not happen", "Doc.Close True, \"\"", automation_error::SaveFailed, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TemplateDoc t;
        ASSERT_TRUE(t.opened);
        // The outline makes the document modified, so each case really has something to save or to
        // lose.
        t.DrawSquare();
        const std::string path = t.folder.File("closed.ttf");
        std::string code = c.code;
        // The path lies in the temporary folder of this case's own document, so it can only be put
        // into the script once that document exists.
        if (const size_t at = code.find("%s"); at != std::string::npos)
            code.replace(at, 2, Quoted(path));
        EXPECT_EQ(t.Run(code), c.error);
        // A successful Close destroys the document during the script call, so t.doc has to be read
        // again here, and nothing obtained from it earlier may be used.
        EXPECT_EQ(t.doc == nullptr, c.closed);
        EXPECT_EQ(std::filesystem::exists(path), c.savedThere);
        if (!c.closed) {
            // A refused or failed Close leaves everything as it was: the document open, its
            // changes still pending and the four points in place.
            EXPECT_TRUE(t.doc->IsModified());
            EXPECT_EQ(t.Points().size(), 4u);
            continue;
        }
        EXPECT_TRUE(t.host.messages.empty());
        // Every getter gives nothing and every other member does nothing.
        EXPECT_EQ(t.Run("Doc.AddPoint 1, 2, 3\nDoc.SetCode 2, &H3042, False\nDoc.Save\nDoc.Close True, \"\"\n"
                        "MsgBox Doc.TotalPoint & \"|\" & Doc.Name & \"|\" & Doc.Saved & \"|\" & Doc.Width"),
                  0);
        // The values are TotalPoint, Name, Saved and Width in that order, each empty, zero or
        // False in its own type. The second Close does not fail either.
        EXPECT_EQ(t.script.scriptHost.shown.back(), "0||False|0");
    }
}

// The result tells a macro what became of the document: 0 closed without changes, 1 saved, 2
// discarded, 3 still open. Cancelling the question and cancelling the Save As dialog both give 3,
// since in both cases nothing was saved and nothing may be lost.
TEST(TemplateDocumentScript, CloseAskSaveAsksOnlyAboutChangesAndKeepsWhatCouldNotBeSaved)
{
    struct Case {
        const char *what;
        bool changed;
        std::optional<MessageAnswer> answer;   // nothing: not asked
        bool saveAsChosen;                     // the Save As dialog gives a path
        int result;
        bool closed;
    };
    const Case cases[] = {
        {"unchanged", false, std::nullopt, false, 0, true},
        {"saved", true, MessageAnswer::Yes, true, 1, true},
        {"discarded", true, MessageAnswer::No, false, 2, true},
        {"cancelled", true, MessageAnswer::Cancel, false, 3, false},
        {"the save was cancelled", true, MessageAnswer::Yes, false, 3, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TemplateDoc t;
        ASSERT_TRUE(t.opened);
        if (c.changed)
            t.DrawSquare();
        // The answer and the path are queued before the script runs, because the question is asked
        // and answered inside the call. With no path queued, the Save As dialog counts as
        // cancelled.
        if (c.answer)
            t.host.messageAnswers.push_back(*c.answer);
        const std::string path = t.folder.File("asked.ttf");
        if (c.saveAsChosen)
            t.host.saveAsPaths.push_back(path);
        EXPECT_EQ(t.Eval("Doc.CloseAskSave"), std::to_string(c.result));
        // One question at most: an unchanged document closes without asking.
        ASSERT_EQ(t.host.messages.size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(t.host.messages[0].text, CDocumentAutomation::kCloseQuestion);
            EXPECT_EQ(t.host.messages[0].buttons, MessageButtons::YesNoCancel);
        }
        EXPECT_EQ(t.doc == nullptr, c.closed);
        // The table gives a path only in the row that saves, so the same field also tells whether
        // the file must exist.
        EXPECT_EQ(std::filesystem::exists(path), c.saveAsChosen);
        if (!c.closed) {
            EXPECT_TRUE(t.doc->IsModified());
        }
    }
}

TEST(TemplateDocumentScript, EditingCommandsRefuseAnOpenContour)
{
    TemplateDoc t;
    ASSERT_TRUE(t.opened);
    t.DrawSquare(true);
    const std::vector<COutlinePoint> before = t.Points();
    // This file is never written. ImportCSVFile must notice the open contour before it looks for
    // the file, or the error would be CsvFailed.
    const std::string csv = Quoted(t.folder.File("in.csv"));
    // The filter is registered under the name the script uses, so an unknown name cannot be the
    // reason for the refusal.
    t.host.filters = {{"Scripted", KALMIO_SCRIPTED_FILTER, false}};
    for (const std::string &code : std::vector<std::string>{"Doc.SelectAll", "Doc.UnSelectAll", "Doc.Select 0, 1", "Doc.Cut", "Doc.Copy", "Doc.Paste", "Doc.Delete",
          "Doc.Reverse", "Doc.DeleteOverlapOutline", "Doc.ImportCSVFile " + csv, "Doc.DoFilter \"Scripted\""}) {
        EXPECT_EQ(t.Run(code), automation_error::ContourOpen) << code;
        EXPECT_EQ(t.Points(), before) << code;
    }
    // The site records each copy, so a count of zero shows that the refused commands did not get
    // as far as the clipboard.
    EXPECT_EQ(std::ranges::count(t.site.calls, "copy"), 0);
    EXPECT_TRUE(t.host.messages.empty());
}

TEST(TemplateDocumentScript, EditingCommandsRunOnTheActiveCharacter)
{
    TemplateDoc t;
    ASSERT_TRUE(t.opened);
    // Paste on an empty outline pastes.
    t.DrawSquare();
    for (COutlinePoint &p : t.Points())
        p.flags |= PT_SELECTED;
    // The block goes straight into the host's clipboard, because Doc.Copy in this set-up shows up
    // only as a recorded call. It is built while the points are still selected and before they are
    // cleared.
    t.host.clipboard.outlineBlock = t.doc->Clipboard(t.site).BuildClipboardData();
    ASSERT_TRUE(t.host.clipboard.outlineBlock);
    t.Points().clear();
    ASSERT_EQ(t.Run("Doc.Paste"), 0);
    EXPECT_EQ(t.Points().size(), 4u);

    auto selected = [&t] {
        return std::ranges::count_if(t.Points(), [](const COutlinePoint &p) { return p.IsSelected(); });
    };
    ASSERT_EQ(t.Run("Doc.UnSelectAll"), 0);
    EXPECT_EQ(selected(), 0);
    // Select keeps earlier selections and stops at the last point; a negative start selects nothing.
    ASSERT_EQ(t.Run("Doc.Select 3, 99\nDoc.Select 0, 0\nDoc.Select -1, 2"), 0);
    // Select 3, 99 takes point 3 alone, Select 0, 0 adds point 0, and the negative start adds
    // nothing: two in all.
    EXPECT_EQ(selected(), 2);
    EXPECT_TRUE(t.Points()[0].IsSelected() && t.Points()[3].IsSelected());
    EXPECT_EQ(t.site.calls.back(), "focus");

    ASSERT_EQ(t.Run("Doc.SelectAll\nDoc.Copy\nDoc.Reverse"), 0);
    EXPECT_EQ(selected(), 4);
    EXPECT_EQ(std::ranges::count(t.site.calls, "copy"), 1);
    // Reversing keeps the start at (100,100), so the former last corner comes second. It has lost
    // its end flag, which belongs to whichever point now closes the contour.
    EXPECT_EQ(t.Points()[1], Pt(700, 100, PT_ONCURVE | PT_SELECTED));   // the other way round
    ASSERT_EQ(t.Run("Doc.Delete"), 0);
    EXPECT_TRUE(t.Points().empty());
    EXPECT_TRUE(t.doc->GetActiveRecord()->CanUndo());
}

TEST(TemplateDocumentScript, CsvFilesFiltersAndPicturesTakeAbsolutePathsAndReportFailure)
{
    TemplateDoc t;
    ASSERT_TRUE(t.opened);
    t.DrawSquare();
    const std::string csv = t.folder.File("square.csv");
    ASSERT_EQ(t.Run("Doc.ExportCSVFile " + Quoted(csv) + ", True"), 0) << t.script.lastDescription;
    ASSERT_EQ(t.Run("Doc.ImportCSVFile " + Quoted(csv)), 0) << t.script.lastDescription;
    // The import adds to the outline instead of replacing it: the 4 points drawn plus the same 4
    // from the file.
    EXPECT_EQ(t.Points().size(), 8u);

    // Failures are errors, never silence; the import shows no message box.
    EXPECT_EQ(t.Run("Doc.ImportCSVFile " + Quoted(t.folder.File("missing.csv"))), automation_error::CsvFailed);
    EXPECT_EQ(t.script.lastDescription, "CSVファイルの読み書きに失敗しました。");
    EXPECT_TRUE(t.host.messages.empty());
    EXPECT_EQ(t.Run("Doc.ExportCSVFile " + Quoted(t.folder.File("no/such/folder.csv")) + ", False"),
              automation_error::CsvFailed);
    for (const char *code : {"Doc.ImportCSVFile \"square.csv\"", "Doc.ExportCSVFile \"out.csv\", True",
                             "Doc.ImportBMPFile \"picture.bmp\""})
        EXPECT_EQ(t.Run(code), automation_error::RelativePath) << code;
    // The relative path was refused before the host was asked to import anything.
    EXPECT_TRUE(t.host.bitmapImports.empty());
    ASSERT_EQ(t.Run("Doc.ImportBMPFile " + Quoted(t.folder.File("picture.bmp"))), 0);
    EXPECT_EQ(t.host.bitmapImports, std::vector<std::string>{t.folder.File("picture.bmp")});
    // An import that did not bring an outline is an error, whatever stopped it.
    const struct {
        BitmapImportEnd end;
        int code;
        const char *description;
    } failures[] = {
        {BitmapImportEnd::NotOpened, automation_error::OpenFailed, "ファイルのオープンに失敗しました。"},
        {BitmapImportEnd::Stopped, automation_error::UserStopped, "ユーザにより中止されました。"},
        {BitmapImportEnd::NoMemory, automation_error::EmptyOutline, "メモリが足りません。"},
        {BitmapImportEnd::NothingTraced, automation_error::EmptyOutline, "輪郭点がなにもないため設定できません。"},
    };
    for (const auto &failure : failures) {
        // The host ends the next import in this way. Two of the endings share one error number, so
        // only the description tells a macro whether memory ran out or nothing was traced.
        t.host.bitmapImport = failure.end;
        EXPECT_EQ(t.Run("Doc.ImportBMPFile " + Quoted(t.folder.File("picture.bmp"))), failure.code);
        EXPECT_EQ(t.script.lastDescription, failure.description);
    }

    // A filter is found by its menu name exactly, Japanese names included.
    const std::filesystem::path plugin = t.folder.Path() / "frame.so";
    // The plug-in takes its instructions from a file named after it in the same folder. Working on
    // a copy lets the test rewrite those instructions without touching the shared library.
    std::filesystem::copy_file(KALMIO_SCRIPTED_FILTER, plugin);
    WriteBytes(plugin.string() + ".script", "output 0,0,3 0,500,1 500,500,0 500,0,1\n");
    // The host lists menu names in code page 932, while the script passes Unicode, so the lookup
    // has to convert between them before it compares.
    t.host.filters = {{*cp932::FromUtf8("縁取り"), plugin, false}};
    // The first character of the name is not enough to match, and the 8 points stay.
    EXPECT_EQ(t.Run("Doc.DoFilter \"縁\""), automation_error::BadFilterName);
    EXPECT_EQ(t.Points().size(), 8u);
    ASSERT_EQ(t.Run("Doc.DoFilter \"縁取り\""), 0);
    // A filter's output replaces the outline, so 8 points become the 4 it wrote.
    EXPECT_EQ(t.Points().size(), 4u);
    EXPECT_EQ(t.Points()[1], Pt(0, 500, PT_ONCURVE));

    // What the filter host would tell in a box comes back as the call's error.
    const size_t messages = t.host.messages.size();
    struct Refusal { const char *script, *description; };
    for (const Refusal &r : {Refusal{"output 0,0,3 0,500,1\n", "フィルタの出力が正しくないため、文字を変更できませんでした。"},
                             Refusal{"convert fail 角が足りません\n", "角が足りません"},
                             Refusal{"convert fail\n", "フィルタの処理に失敗しました。"}}) {
        // Rewriting the instructions is enough to change the result of the next call. If the
        // filter gives a reason, its own words become the description; if it gives none, a general
        // text stands in.
        WriteBytes(plugin.string() + ".script", *cp932::FromUtf8(r.script));
        EXPECT_EQ(t.Run("Doc.DoFilter \"縁取り\""), automation_error::FilterFailed) << r.script;
        EXPECT_EQ(t.script.lastDescription, r.description);
        EXPECT_EQ(t.Points().size(), 4u) << "the character stays as it was";
    }
    EXPECT_EQ(t.host.messages.size(), messages);

    // A plug-in that cannot be loaded changed nothing: an error for the call, where the
    // menu stays silent.
    const std::filesystem::path broken = t.folder.Path() / "broken.so";
    // Plain text under a library's name makes loading fail before any filter code can run.
    WriteBytes(broken.string(), "not a library");
    t.host.filters = {{*cp932::FromUtf8("壊れ"), broken, false}};
    EXPECT_EQ(t.Run("Doc.DoFilter \"壊れ\""), automation_error::FilterFailed);
    EXPECT_EQ(t.script.lastDescription, "フィルタの処理に失敗しました。");
    EXPECT_FALSE(t.doc->ApplyFilter(broken));
    EXPECT_EQ(t.host.messages.size(), messages);
    EXPECT_EQ(t.Points().size(), 4u);
}

TEST(TemplateDocumentScript, TopAndBottomSideBearingsSetTheVerticalMetrics)
{
    TemplateDoc t;
    ASSERT_TRUE(t.opened);
    ASSERT_EQ(t.Run("Doc.SetCode 2, &H3001, True"), 0);   // a vertical form: its lines may move
    t.DrawSquare();
    const uint16_t glyph = t.doc->GetGlyphIndex(0x3001, CODE_UNICODE, true);
    // With the lock known to be open, the refusal on the next line can only come from the range.
    ASSERT_FALSE(t.Active().m_bLockTopBottom);
    EXPECT_EQ(t.Run("Doc.SetTopBottomSideBearing -30001, 0"), automation_error::OutOfRange);
    ASSERT_EQ(t.Run("Doc.SetTopBottomSideBearing 10, 20"), 0);
    EXPECT_EQ(t.doc->GetTopSideBearing(glyph), 10);
    // The outline is 700 - 100 = 600 high, so the advance height is 10 + 600 + 20 = 630.
    EXPECT_EQ(t.doc->GetAdvanceHeight(glyph), 630);
    EXPECT_EQ(t.Eval("Doc.TopSideBearing & \",\" & Doc.BottomSideBearing"), "10,20");
    // The lines move and the outline stays: the top line is 700 + 10 = 710 and the bottom line
    // lies at y = 100 - 20 = 80. The bottom line is stored as a distance below the baseline, so 80
    // above it reads as -80.
    EXPECT_EQ(t.Active().m_nTopLine, 710);
    EXPECT_EQ(t.Active().m_nBottomLine, -80);
}

}  // namespace
