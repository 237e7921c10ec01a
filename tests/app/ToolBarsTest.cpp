// The drawing toolbar's corner presses, the zoom box of the display toolbar, and
// printing a character window.
#include "app/CommandIds.h"
#include "app/CommandRouter.h"
#include "app/KalmioApp.h"
#include "app/MainFrame.h"
#include "app/PaletteToolBar.h"
#include "app/print/ViewPrinting.h"
#include "app/toolbars/DrawToolBar.h"
#include "app/toolbars/ZoomToolBar.h"
#include "document/KalmioDoc.h"
#include "views/ChildFrame.h"
#include "views/KalmioView.h"

#include "FontWindowTest.h"
#include "ScriptedBoxes.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrintPreviewWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Brings up the main window with a character window active and both toolbars refreshed, so a test
// can type, click and read button states at once.
class ToolBars : public FontWindowTest {
protected:
    QString FontPath() const override { return QStringLiteral("/usr/share/fonts/truetype/konatu/Konatu.ttf"); }
    void SetUp() override
    {
        // A fatal failure in the base set-up returns only from that function. This wrapper stops
        // here too, before the lines below use what it should have made.
        ASSERT_NO_FATAL_FAILURE(FontWindowTest::SetUp());
        // The frame's bars are reached through other pointer types; a failed cast gives null,
        // which the assertion below catches.
        zoomBar = dynamic_cast<CZoomToolBar *>(app.MainFrame()->m_wndViewBar);
        drawBar = dynamic_cast<CDrawToolBar *>(app.MainFrame()->m_wndDrawBar);
        ASSERT_TRUE(zoomBar && drawBar);
        app.MainFrame()->Router()->UpdateToolBars();
        app.MainFrame()->activateWindow();
        QApplication::setActiveWindow(app.MainFrame());
        // Keyboard focus follows the active window, so the focus checks need the window to be
        // really active first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(app.MainFrame()));
        app.MainFrame()->MdiArea()->setActiveSubWindow(app.MainFrame()->MdiArea()->subWindowList().value(0));
        // Updated again because the states of the commands depend on the active character window,
        // which was only just set.
        app.MainFrame()->Router()->UpdateToolBars();
        zoomBar->OnUpdateCmdUI();
    }
    // Looks the view up on each call and dereferences it, so it must not be used once the
    // character window has been closed.
    CKalmioView &View() { return *frame->EditView(); }
    // Gives null when the command has no button on this bar.
    QToolButton *Button(QToolBar *bar, int id)
    {
        return qobject_cast<QToolButton *>(bar->widgetForAction(app.MainFrame()->Router()->Action(id)));
    }
    // Types text into the zoom box and ends it with key.
    // Puts the window's focus into the zoom box's text, as a click would.
    QLineEdit *FocusZoomText()
    {
        QLineEdit *edit = zoomBar->ZoomCombo()->lineEdit();
        edit->setFocus();
        // An editable combo box is the focus proxy of its line edit, so focus given to the edit
        // may be reported on the combo box. Either one is accepted.
        const QWidget *focus = app.MainFrame()->focusWidget();
        EXPECT_TRUE(focus == zoomBar->ZoomCombo() || focus == edit);
        return edit;
    }
    void TypeZoom(const QString &text, Qt::Key key = Qt::Key_Return)
    {
        QLineEdit *edit = FocusZoomText();
        // The typed keys then replace the old text instead of being added to it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, key);
    }

    ScriptedBoxes unexpected;
    CZoomToolBar *zoomBar = nullptr;
    CDrawToolBar *drawBar = nullptr;
};

} // namespace

// The text is read up to the first character that is not part of a number, then held between 50%
// and 1600%. So "250%" gives 2.5, "5" would be 0.05 and is raised to 0.5, "abc" counts as too
// small and also gives 0.5, and "99999999999" stops at 16.
TEST_F(ToolBars, ATypedZoomIsTheLeadingNumberInPerCent)
{
    struct Case { const char *text; double zoom; };
    const Case cases[] = {{"250", 2.5}, {"250%", 2.5}, {"5", 0.5}, {"abc", 0.5}, {"99999999999", 16}, {"-20", 0.5},
                          {" 123", 1.23}, {"1", 0.5}};
    for (const Case &c : cases) {
        // No row expects 1.0, so a key press that committed nothing would be noticed.
        View().State().m_dZoom = 1.0;
        View().State().m_bFitMode = true;
        TypeZoom(QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(View().State().m_dZoom, c.zoom) << c.text;
        // The flag stays set here: a typed zoom does not clear it, while choosing a preset does.
        EXPECT_TRUE(View().State().m_bFitMode) << c.text << ": typing leaves fit mode";
        // Committing hands the focus back to the character view, so the next key goes to the
        // drawing.
        EXPECT_EQ(app.MainFrame()->focusWidget(), &View()) << c.text;
    }
    // Tab commits too; Esc gives the focus back and changes nothing.
    TypeZoom(QStringLiteral("300"), Qt::Key_Tab);
    EXPECT_DOUBLE_EQ(View().State().m_dZoom, 3.0);
    TypeZoom(QStringLiteral("700"), Qt::Key_Escape);
    EXPECT_DOUBLE_EQ(View().State().m_dZoom, 3.0);
    EXPECT_EQ(app.MainFrame()->focusWidget(), &View());
    // The refresh puts the view's zoom back into the box, replacing the abandoned 700.
    zoomBar->OnUpdateCmdUI();
    EXPECT_EQ(zoomBar->ZoomCombo()->currentText(), QStringLiteral("300%"));
}

TEST_F(ToolBars, APresetClearsFitModeAndTheBoxShowsTheZoom)
{
    View().State().m_bFitMode = true;
    CZoomComboBox *combo = zoomBar->ZoomCombo();
    ASSERT_EQ(combo->count(), 7);
    EXPECT_EQ(combo->itemText(6), QStringLiteral("1600%"));
    QTest::keyClick(FocusZoomText(), Qt::Key_Down);
    EXPECT_TRUE(combo->view()->isVisible()) << "Down opens the list";
    combo->hidePopup();
    // The signal is sent by hand because the list was closed without a choice. Index 2 is the 200%
    // preset.
    Q_EMIT combo->activated(2);
    EXPECT_DOUBLE_EQ(View().State().m_dZoom, 2.0);
    EXPECT_FALSE(View().State().m_bFitMode);

    View().setFocus();
    // In floating point 0.29 times 100 comes out just under 29, so the text has to be rounded;
    // cutting it off would show 28%. It also shows that a zoom below the 50% typing limit is
    // displayed as it is.
    for (auto [zoom, text] : {std::pair{0.29, "29%"}, std::pair{2.0, "200%"}, std::pair{16.0, "1600%"}}) {
        View().State().m_dZoom = zoom;
        zoomBar->OnUpdateCmdUI();
        EXPECT_EQ(combo->currentText(), QString::fromUtf8(text));
    }
    EXPECT_TRUE(combo->isEnabled());
    EXPECT_EQ(combo->toolTip(), QString::fromUtf8("拡大率の指定"));
    EXPECT_EQ(Button(zoomBar, cmd::ID_VIEW_FILLED)->toolTip(), QString::fromUtf8("塗りつぶしで表示/非表示"));

    // Without an outline window the box is disabled, as the drawing tools are.
    app.MainFrame()->Router()->Execute(cmd::ID_FILE_CLOSE);
    // Lets queued events of the close run before the button states are computed again.
    QApplication::processEvents();
    app.MainFrame()->Router()->UpdateToolBars();
    zoomBar->OnUpdateCmdUI();
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_FALSE(Button(drawBar, cmd::ID_TOOL_RECTANGLE)->isEnabled());
}

TEST_F(ToolBars, CopyInsideTheZoomBoxCopiesItsText)
{
    // All three points are selected, so the window's own copy command would have an outline to put
    // on the clipboard if it got the key.
    CCharData &data = View().Record()->m_charData;
    data.m_aPoints = {{0, 0, PT_ONCURVE | PT_FIRST | PT_SELECTED}, {100, 0, PT_ONCURVE | PT_SELECTED},
                      {100, 100, PT_ONCURVE | PT_LAST | PT_SELECTED}};
    QApplication::clipboard()->clear();
    QLineEdit *edit = FocusZoomText();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("345%"));
    // Typing removed the selection, and a line edit copies only selected text.
    edit->selectAll();
    // The box claims Ctrl+C before the window's copy command can take it, then copies.
    QKeyEvent claim(QEvent::ShortcutOverride, Qt::Key_C, Qt::ControlModifier);
    // An accepted ShortcutOverride tells Qt to deliver the key as an ordinary key press instead of
    // running a matching shortcut. Both events are sent directly, so the test plays Qt's part in
    // that order.
    QApplication::sendEvent(edit, &claim);
    EXPECT_TRUE(claim.isAccepted());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(edit, &press);
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_EQ(mime->text(), QStringLiteral("345%"));
    EXPECT_EQ(mime->formats(), QStringList{QStringLiteral("text/plain")}) << "no outline was copied";
}

TEST_F(ToolBars, ACornerPressOpensTheShapePalette)
{
    QToolButton *rectangle = Button(drawBar, cmd::ID_TOOL_RECTANGLE);
    ASSERT_TRUE(rectangle && rectangle->isEnabled());
    // Two pixels in from the lower right edge, inside the part of the button that opens a palette.
    const QPoint corner(rectangle->width() - 2, rectangle->height() - 2);
    // The hit test works in toolbar coordinates, hence the mapping. It returns the command of the
    // button whose corner was hit, or 0 for any other spot.
    EXPECT_EQ(drawBar->HitButtonCorner(rectangle->mapTo(drawBar, corner)), cmd::ID_TOOL_RECTANGLE);
    EXPECT_EQ(drawBar->HitButtonCorner(rectangle->mapTo(drawBar, QPoint(2, 2))), 0);

    // The upper-left part is a plain click: the tool, no palette.
    QTest::mouseClick(rectangle, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(View().Record()->m_charData.m_nTool, TOOL_RECTANGLE);
    EXPECT_FALSE(app.MainFrame()->m_wndRectPalette->isVisible());

    // Goes back to the selection tool, so that the rectangle tool found below must have been
    // chosen by the corner press itself.
    app.MainFrame()->Router()->Execute(cmd::ID_TOOL_SELECT);
    // Only a press, with no release: the palette opens as the button goes down, and the tool is
    // chosen at the same time.
    QTest::mousePress(rectangle, Qt::LeftButton, {}, corner);
    EXPECT_TRUE(app.MainFrame()->m_wndRectPalette->isVisible());
    EXPECT_FALSE(app.MainFrame()->m_wndEllipsePalette->isVisible());
    EXPECT_EQ(View().Record()->m_charData.m_nTool, TOOL_RECTANGLE);
    app.MainFrame()->m_wndRectPalette->hide();

    QToolButton *ellipse = Button(drawBar, cmd::ID_TOOL_ELLIPSE);
    QTest::mousePress(ellipse, Qt::LeftButton, {}, QPoint(ellipse->width() - 2, ellipse->height() - 2));
    EXPECT_TRUE(app.MainFrame()->m_wndEllipsePalette->isVisible());
    EXPECT_EQ(View().Record()->m_charData.m_nTool, TOOL_ELLIPSE);
    app.MainFrame()->m_wndEllipsePalette->hide();

    // A disabled button opens nothing.
    app.MainFrame()->Router()->Action(cmd::ID_TOOL_RECTANGLE)->setEnabled(false);
    // The action is disabled rather than the button, which follows it. The palette was hidden
    // above, so a visible one could only come from this press.
    QTest::mousePress(rectangle, Qt::LeftButton, {}, corner);
    EXPECT_FALSE(app.MainFrame()->m_wndRectPalette->isVisible());
}

TEST_F(ToolBars, APrintedPageHasTheOutlineWhereTheMappingPutsIt)
{
    CCharData &data = View().Record()->m_charData;
    data.m_aPoints = {{100, 100, PT_ONCURVE | PT_FIRST}, {600, 100, PT_ONCURVE}, {600, 600, PT_ONCURVE},
                      {100, 600, PT_ONCURVE | PT_LAST}};
    View().State().m_bFilled = true;
    View().State().m_bShowPoints = false;
    // This format has no transparency and pixel() reports full alpha, so black reads as 0xFF000000
    // and white as 0xFFFFFFFF.
    QImage page(800, 1100, QImage::Format_RGB32);
    ASSERT_TRUE(PrintOutlineView(View(), page));
    // The page is checked at the positions of the view's own mapping. Font y grows upwards, so y
    // 50 lies below the square, whose lower edge is at 100.
    const CViewMapping map = View().Mapping();
    EXPECT_EQ(page.pixel(map.FontToDevice(350, 350)), 0xFF000000u) << "inside the filled square";
    EXPECT_EQ(page.pixel(map.FontToDevice(350, 50)), 0xFFFFFFFFu) << "below it";

    // The preview renders one page through the same painting.
    int pages = -1;
    // The preview is modal and Execute does not return until it closes, so the check must be
    // queued beforehand and run in the dialog's event loop. Rejecting the dialog lets Execute
    // return; pages stays -1 if the dialog was never reached.
    QTimer::singleShot(0, [&pages] {
        auto *preview = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(preview, nullptr);
        if (auto *widget = preview->findChild<QPrintPreviewWidget *>())
            pages = widget->pageCount();
        preview->reject();
    });
    ASSERT_TRUE(app.MainFrame()->Router()->Update(cmd::ID_FILE_PRINT_PREVIEW).m_bEnabled);
    app.MainFrame()->Router()->Execute(cmd::ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(pages, 1);
}

TEST_F(ToolBars, PrinterSetupEditsTheProgramsPrinterOrSaysThereIsNone)
{
    ASSERT_TRUE(app.MainFrame()->Router()->Update(cmd::ID_FILE_PRINT_SETUP).m_bEnabled);
    // Without a printer Qt falls back to PDF output, so a format other than the native one means
    // there is none to set up. The command then shows a message, and the dialog part below is
    // skipped.
    if (ProgramPrinter().outputFormat() != QPrinter::NativeFormat)
    {
        ScriptedBoxes boxes;
        app.MainFrame()->Router()->Execute(cmd::ID_FILE_PRINT_SETUP);
        EXPECT_EQ(boxes.Texts(), std::vector<QString>{QString::fromUtf8("ﾌﾟﾘﾝﾀがｲﾝｽﾄｰﾙされていません。")});
        return;
    }
    QPageSetupDialog *setup = nullptr;
    QTimer::singleShot(0, [&setup] {
        setup = qobject_cast<QPageSetupDialog *>(QApplication::activeModalWidget());
        if (setup)
            setup->reject();
    });
    app.MainFrame()->Router()->Execute(cmd::ID_FILE_PRINT_SETUP);
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->printer(), &ProgramPrinter());
}
