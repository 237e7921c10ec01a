// The document members in the running program: the shell host hands them the active
// character window, the bitmap import's outline, the stop request and the close of the
// font document itself.
#include "app/bitmap/ChildFrameBmp.h"
#include "document/automation/DocumentDispatch.h"
#include "support/AutomationScript.h"
#include "support/BmpFile.h"
#include "support/TempFolder.h"

#include "../FontWindowTest.h"
#include "../ScriptedBoxes.h"

namespace {

class DocumentAutomationShell : public FontWindowTest {
protected:
    QString FontPath() const override { return QStringLiteral("/usr/share/fonts/truetype/konatu/Konatu.ttf"); }
    void SetUp() override
    {
        FontWindowTest::SetUp();
        script.Add(u"Doc", std::make_shared<CDocumentDispatch>(CDocumentAutomation(app.FontDocument()->AutomationHandle())));
    }
    // The record of the active character window.
    CGlyphEditState *Active()
    {
        QMdiSubWindow *child = app.MainFrame()->MdiArea()->activeSubWindow();
        auto *character = child ? dynamic_cast<CChildFrame *>(child->widget()) : nullptr;
        return character ? character->EditView()->Record() : nullptr;
    }
    CAutomationScript script;
};

TEST_F(DocumentAutomationShell, MembersReachTheWindowsOfTheFontTheyBelongTo)
{
    // The character is in the window when the member returns.
    ASSERT_EQ(script.Run("Doc.SetCode 2, &H3042, False"), 0) << script.lastDescription;
    ASSERT_NE(Active(), nullptr);
    EXPECT_EQ(Active()->m_charData.m_wCode, 0x3042);
    EXPECT_EQ(script.Eval("Hex(Doc.GetCode(0))"), "82A0");

    // The picture's outline has arrived when ImportBMPFile returns; the selection
    // members work in the active window.
    CTempFolder folder;
    const size_t before = Active()->m_charData.m_aPoints.size();
    const std::string picture = folder.File("picture.bmp");
    const std::vector<uint8_t> bytes = MonochromeBlock(64, 64, 20, 30);
    WriteBytes(picture, std::string(bytes.begin(), bytes.end()));
    ASSERT_EQ(script.Run("Doc.ImportBMPFile \"" + picture + "\""), 0) << script.lastDescription;
    EXPECT_EQ(Active()->m_charData.m_aPoints.size(), before + 4);
    {
        // A picture that cannot be read fails the call; no box waits for a click.
        ScriptedBoxes boxes;
        const std::string text = folder.File("text.bmp");
        WriteBytes(text, "not a picture");
        EXPECT_EQ(script.Run("Doc.ImportBMPFile \"" + text + "\""), 1001);
        EXPECT_TRUE(boxes.asked.empty());
        EXPECT_EQ(Active()->m_charData.m_aPoints.size(), before + 4);

        // A blank picture traces to nothing: an error, the character as it was (its
        // advance too, which the height fit would set), no picture window left open.
        const std::string blank = folder.File("blank.bmp");
        const std::vector<uint8_t> white = MonochromeBlock(64, 64, 0, 0);
        WriteBytes(blank, std::string(white.begin(), white.end()));
        const uint16_t advance = Active()->m_charData.m_nAdvanceWidth;
        const bool modified = app.FontDocument()->IsModified();
        EXPECT_EQ(script.Run("Doc.ImportBMPFile \"" + blank + "\""), 2007);
        EXPECT_TRUE(boxes.asked.empty());
        ASSERT_NE(Active(), nullptr);
        EXPECT_EQ(Active()->m_charData.m_aPoints.size(), before + 4);
        EXPECT_EQ(Active()->m_charData.m_nAdvanceWidth, advance);
        EXPECT_EQ(app.FontDocument()->IsModified(), modified);
        for (QMdiSubWindow *window : app.MainFrame()->MdiArea()->subWindowList())
            EXPECT_FALSE(window->isVisible() && dynamic_cast<CChildFrameBmp *>(window->widget()));
    }
    ASSERT_EQ(script.Run("Doc.UnSelectAll\nDoc.Select 0, 0"), 0);
    EXPECT_TRUE(Active()->m_charData.m_aPoints[0].IsSelected());
    EXPECT_FALSE(Active()->m_charData.m_aPoints[1].IsSelected());

    // The user's stop request ends the next navigation.
    app.MainFrame()->m_bMacroStop = true;
    EXPECT_EQ(script.Run("Doc.ViewNextCode"), 3000);
    app.MainFrame()->m_bMacroStop = false;

    // Close takes down the font and its windows.
    ASSERT_EQ(script.Run("Doc.Close False, \"\""), 0) << script.lastDescription;
    EXPECT_EQ(app.FontDocument(), nullptr);
    EXPECT_TRUE(app.MainFrame()->MdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(script.Eval("Doc.TotalPoint & Doc.Name"), "0");
}

}  // namespace
