// The document members in the running program: the shell host hands them the active
// character window, the bitmap import's outline, the stop request and the close of the
// font document itself.
#include "app/KalmioApp.h"
#include "app/MainFrame.h"
#include "document/KalmioDoc.h"
#include "document/automation/DocumentDispatch.h"
#include "support/AutomationScript.h"
#include "views/ChildFrame.h"
#include "views/KalmioView.h"

#include "support/BmpFile.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

namespace {

TEST(DocumentAutomationShell, MembersReachTheWindowsOfTheFontTheyBelongTo)
{
    CTempFolder folder;
    CKalmioApp app;
    ASSERT_TRUE(app.InitInstance({}));
    CMainFrame *frame = app.MainFrame();
    frame->show();
    // A copy of its own: a font that another test's Kalmio has open would not open here.
    const std::string font = folder.File("Konatu.ttf");
    std::filesystem::copy_file("/usr/share/fonts/truetype/konatu/Konatu.ttf", font);
    app.OpenFontFile(QString::fromStdString(font));
    ASSERT_NE(app.FontDocument(), nullptr);
    QApplication::processEvents();
    CAutomationScript script;
    script.Add(u"Doc", std::make_shared<CDocumentDispatch>(CDocumentAutomation(app.FontDocument()->AutomationHandle())));
    auto activeRecord = [frame]() -> CGlyphEditState * {
        auto *character = dynamic_cast<CChildFrame *>(frame->MdiArea()->activeSubWindow()->widget());
        return character ? character->EditView()->Record() : nullptr;
    };

    // The character is in the window when the member returns.
    ASSERT_EQ(script.Run("Doc.SetCode 2, &H3042, False"), 0) << script.lastDescription;
    ASSERT_NE(activeRecord(), nullptr);
    EXPECT_EQ(activeRecord()->m_charData.m_wCode, 0x3042);
    EXPECT_EQ(script.Eval("Hex(Doc.GetCode(0))"), "82A0");

    // The editing commands run in the active window, the picture's outline arrives.
    const size_t before = activeRecord()->m_charData.m_aPoints.size();
    const std::string picture = folder.File("picture.bmp");
    const std::vector<uint8_t> bytes = MonochromeBlock(64, 64, 20, 30);
    WriteBytes(picture, std::string(bytes.begin(), bytes.end()));
    ASSERT_EQ(script.Run("Doc.ImportBMPFile \"" + picture + "\""), 0) << script.lastDescription;
    EXPECT_EQ(activeRecord()->m_charData.m_aPoints.size(), before + 4);
    ASSERT_EQ(script.Run("Doc.UnSelectAll\nDoc.Select 0, 0"), 0);
    EXPECT_TRUE(activeRecord()->m_charData.m_aPoints[0].IsSelected());
    EXPECT_FALSE(activeRecord()->m_charData.m_aPoints[1].IsSelected());

    // The user's stop request ends the next navigation.
    frame->m_bMacroStop = true;
    EXPECT_EQ(script.Run("Doc.ViewNextCode"), 3000);
    frame->m_bMacroStop = false;

    // Close takes down the font and its windows, whatever window is active.
    ASSERT_EQ(script.Run("Doc.Close False, \"\""), 0) << script.lastDescription;
    EXPECT_EQ(app.FontDocument(), nullptr);
    EXPECT_TRUE(frame->MdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(script.Eval("Doc.TotalPoint & Doc.Name"), "0");
    frame->hide();
    app.ExitInstance();
}

}  // namespace
