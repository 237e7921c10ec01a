// The edit options sheet: its pages' checks, the page it reopens on, and the command that
// runs it over the open font and applies what it changed.
#include "app/CommandIds.h"
#include "app/CommandRouter.h"
#include "app/KalmioApp.h"
#include "app/MainFrame.h"
#include "app/NumEdit.h"
#include "app/options/OptionSheet.h"
#include "document/KalmioDoc.h"
#include "views/ChildFrame.h"
#include "views/KalmioView.h"

#include "FontWindowTest.h"
#include "ScriptedBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

// Ties a sheet to the values it edits and counts how often it applies them. The members must keep
// this order, since the sheet is built on the two before it. The callback holds this, so a Sheet
// has to stay where it was made.
struct Sheet {
    CEditOptionValues fields;
    int applies = 0;
    COptionSheet sheet{fields, [this] { ++applies; }};
    Sheet()
    {
        fields.gridSize = 4;
        fields.pointLimit = {-1024, 4096, -1024, 2048};
    }
};

} // namespace

TEST(OptionSheet, TheGridSizeIsOneToAHundred)
{
    struct Case { const char *text; const char *message; };
    // Zero and 101 lie just outside the range, 1 and 100 are its ends. A negative number is
    // refused earlier, as not being a positive integer, and so has a message of its own.
    const Case cases[] = {{"0", "1 から 100 までの整数を入力してください。"},
                          {"101", "1 から 100 までの整数を入力してください。"},
                          {"-1", "正の整数を入力してください。"},
                          {"1", nullptr},
                          {"100", nullptr}};
    for (const Case &c : cases) {
        ScriptedBoxes boxes;
        Sheet s;
        s.sheet.show();
        s.sheet.m_pGridPage->m_pSize->setText(QString::fromUtf8(c.text));
        // Switching tabs makes the page being left check itself; a refusal keeps that tab active.
        s.sheet.Tabs()->setCurrentIndex(2);
        if (c.message) {
            EXPECT_EQ(s.sheet.GetActiveIndex(), 0) << c.text << ": the page is kept";
            s.sheet.accept();
            EXPECT_TRUE(s.sheet.isVisible()) << c.text;
            EXPECT_EQ(s.applies, 0) << c.text;
            // One message came from the tab change and one from OK, because OK checks the page
            // again.
            ASSERT_EQ(boxes.Texts().size(), 2u) << c.text;
            EXPECT_EQ(boxes.Texts()[0], QString::fromUtf8(c.message));
        } else {
            EXPECT_EQ(s.sheet.GetActiveIndex(), 2) << c.text;
            s.sheet.accept();
            EXPECT_FALSE(s.sheet.isVisible()) << c.text;
            EXPECT_EQ(s.fields.gridSize, unsigned(std::atoi(c.text)));
            // The page was checked twice, on leaving it and on OK, but the values must be applied
            // only once.
            EXPECT_EQ(s.applies, 1) << c.text << ": once per press";
            EXPECT_TRUE(boxes.Texts().empty()) << c.text;
        }
    }
}

TEST(OptionSheet, AMinimumAboveItsMaximumIsRefused)
{
    struct Case { int xMin, xMax, yMin, yMax; bool refused; };
    // Equal numbers are allowed: 10 to 10 passes, 10 to 9 does not. The third row has a valid X
    // pair, so it shows that Y is tested separately.
    const Case cases[] = {{10, 9, 0, 0, true}, {10, 10, 0, 0, false}, {0, 0, 5, -5, true}, {-30000, 30000, 7, 7, false}};
    for (const Case &c : cases) {
        ScriptedBoxes boxes;
        Sheet s;
        // Chosen before show, so the sheet opens on the limits page and its fields are ready to be
        // filled.
        s.sheet.SetStartPage(2);
        s.sheet.show();
        COptionLimtDataPage &page = *s.sheet.m_pLimitPage;
        page.m_pXMin->setText(QString::number(c.xMin));
        page.m_pXMax->setText(QString::number(c.xMax));
        page.m_pYMin->setText(QString::number(c.yMin));
        page.m_pYMax->setText(QString::number(c.yMax));
        s.sheet.accept();
        EXPECT_EQ(s.sheet.isVisible(), c.refused) << c.xMin << " " << c.xMax << " " << c.yMin << " " << c.yMax;
        if (c.refused) {
            EXPECT_EQ(boxes.Texts(), std::vector<QString>{QString::fromUtf8("最小値が最大値より大きいです。")});
            EXPECT_EQ(boxes.asked[0].second, unsigned(MB_OK));
        } else {
            // The order of the array is X minimum, X maximum, Y minimum, Y maximum.
            EXPECT_EQ(s.fields.pointLimit, (std::array<int32_t, 4>{c.xMin, c.xMax, c.yMin, c.yMax}));
        }
    }
    // Each number is -30000..30000.
    ScriptedBoxes boxes;
    Sheet s;
    s.sheet.SetStartPage(3);
    s.sheet.show();
    s.sheet.m_pBoundingBoxPage->m_pLeft->setText(QStringLiteral("30001"));
    s.sheet.accept();
    EXPECT_TRUE(s.sheet.isVisible());
    EXPECT_EQ(boxes.Texts(), std::vector<QString>{QString::fromUtf8("-30000 から 30000 までの整数を入力してください。")});
}

TEST(OptionSheet, OkAppliesWithoutTheGridPageAndTheSheetReopensOnTheAppliedPage)
{
    ScriptedBoxes boxes;
    Sheet s;
    s.sheet.SetStartPage(4);
    s.sheet.show();
    // Pages are set up when first shown. Since the sheet opened on page 4, the grid page has no
    // contents yet, and applying must not take values from it.
    EXPECT_FALSE(s.sheet.m_pGridPage->IsInitialised());
    s.sheet.m_pSelectPage->m_pPartSelect->click();
    EXPECT_TRUE(s.sheet.ApplyButton()->isEnabled());
    s.sheet.Tabs()->setCurrentIndex(3);
    QTest::mouseClick(s.sheet.ApplyButton(), Qt::LeftButton);
    EXPECT_EQ(s.applies, 1);
    EXPECT_TRUE(s.fields.enablePartSelect);
    // The sheet is left on page 1 after applying on page 3, so reopening on 3 shows that the page
    // of the last apply counts, not the page last seen or the start page 4.
    s.sheet.Tabs()->setCurrentIndex(1);
    s.sheet.reject();
    s.sheet.show();
    EXPECT_EQ(s.sheet.GetActiveIndex(), 3) << "the page active when options were last applied";
    // The real-body page's switch is no change of its own.
    s.sheet.m_pBoundingBoxPage->m_pSaveToSettings->click();
    EXPECT_FALSE(s.sheet.ApplyButton()->isEnabled());
    // Typing, unlike the switch above, counts as a change and opens the Apply button.
    QTest::keyClicks(s.sheet.m_pBoundingBoxPage->m_pTop, QStringLiteral("5"));
    EXPECT_TRUE(s.sheet.ApplyButton()->isEnabled());
    s.sheet.reject();
    // Still 1 from the first press: cancelling drops the typed digit.
    EXPECT_EQ(s.applies, 1);

    s.sheet.RemoveVerticalPage();
    // The second call must do nothing; otherwise the count below would be 3 and the limits page
    // might be gone.
    s.sheet.RemoveVerticalPage();
    EXPECT_EQ(s.sheet.GetPageCount(), 4);
    // The limits page moves up from index 2 to 1, so indexes held from before the removal no
    // longer fit.
    EXPECT_EQ(s.sheet.GetPage(1), s.sheet.m_pLimitPage);
}

namespace {

// Runs the sheet through the real command over an open font, which must be installed at the path
// below.
class OptionsCommand : public FontWindowTest {
protected:
    QString FontPath() const override { return QStringLiteral("/usr/share/fonts/truetype/konatu/Konatu.ttf"); }
    void TearDown() override
    {
        FontWindowTest::TearDown();
        // The options applied here are not the next test's.
        std::filesystem::remove(app.Settings().GetFile());
    }
    // Runs the options command; act works on the sheet while it runs, then it closes.
    void RunSheet(const std::function<void(COptionSheet &)> &act)
    {
        QTimer::singleShot(0, [act] {
            auto *sheet = qobject_cast<COptionSheet *>(QApplication::activeModalWidget());
            ASSERT_NE(sheet, nullptr);
            act(*sheet);
            // Closes the sheet if act left it open; without this Execute would never return and
            // the test would hang.
            if (sheet->isVisible())
                sheet->reject();
        });
        app.MainFrame()->Router()->Execute(cmd::ID_EDIT_OPTIONS);
    }

    // Lives as long as the test, so a message box that comes up is answered by the script instead
    // of waiting for a user.
    ScriptedBoxes unexpected;
};

} // namespace

TEST_F(OptionsCommand, TheSheetStartsFromTheDocumentAndApplyRepaintsTheGrid)
{
    CKalmioDoc &doc = *app.FontDocument();
    // Set before the command runs, because the sheet reads the document when it opens.
    doc.m_nGridSize = 8;
    frame->EditView()->State().m_bShowGrid = true;
    RunSheet([&](COptionSheet &sheet) {
        sheet.SetActivePage(0);
        EXPECT_EQ(sheet.m_pGridPage->m_pSize->text(), QStringLiteral("8"));
        sheet.m_pGridPage->m_pSize->setText(QStringLiteral("16"));
        // Created after the page change and the typing, so it counts only the repaints caused by
        // Apply.
        QSignalSpy repainted(frame->EditView(), &CKalmioView::invalidated);
        sheet.PressApply();
        QApplication::processEvents(); // the posted options-applied call
        EXPECT_EQ(doc.m_nGridSize, 16);
        // At least one, as other causes may add repaints; for the hidden grid below the count must
        // be exactly zero.
        EXPECT_GE(repainted.count(), 1) << "the grid shown is painted again";
        EXPECT_EQ(frame->EditView()->PaintState().gridSize, 16);

        // A window whose grid is hidden is left as it is.
        frame->EditView()->State().m_bShowGrid = false;
        sheet.m_pGridPage->m_pSize->setText(QStringLiteral("20"));
        QSignalSpy quiet(frame->EditView(), &CKalmioView::invalidated);
        sheet.PressApply();
        QApplication::processEvents();
        // The document takes the new size even while the grid is hidden; only the repaint is left
        // out.
        EXPECT_EQ(doc.m_nGridSize, 20);
        EXPECT_EQ(quiet.count(), 0);
    });
}

TEST_F(OptionsCommand, GaijiModeTakesTheVerticalPageOffForGood)
{
    std::vector<int> pages;
    for (bool gaiji : {false, true, false}) {
        app.MainFrame()->m_bGaijiMode = gaiji;
        RunSheet([&](COptionSheet &sheet) { pages.push_back(sheet.GetPageCount()); });
    }
    // The third run is out of gaiji mode again but still has four pages, so the removal outlives a
    // single run of the command.
    EXPECT_EQ(pages, (std::vector<int>{5, 4, 4}));
}

TEST_F(OptionsCommand, AOneByteFontHasNoVerticalPage)
{
    // The font kind is changed on the open document, so the command has to look at it on each run
    // and not just when the font is loaded.
    app.FontDocument()->m_nFontKind = FONT_ONEBYTE;
    int pages = 0;
    RunSheet([&](COptionSheet &sheet) { pages = sheet.GetPageCount(); });
    EXPECT_EQ(pages, 4);
}
