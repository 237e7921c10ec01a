/*
 * Runs the character window's frame and its outline view as real Qt widgets over a fake source
 * holding one square glyph. Commands are sent by number, as a menu would, and the results are read
 * back from the view state, splitter sizes, menu contents or painted pixels. What the frame needs
 * from the rest of the program comes in as callbacks and a menu interface, which the tests replace
 * with lambdas and fakes. Sources and fakes are declared before the widgets that use them, so they
 * outlive them.
 */
#include "views/ChildFrame.h"
#include "views/GridView.h"
#include "views/KalmioView.h"
#include "views/OutlineViewSource.h"

#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// One closed square from 100 to 600 in both directions. Only index 0 has a record, and the pointer
// leads to the public member, so a test can change the glyph while a window shows it.
struct FakeSource : IOutlineViewSource {
    CGlyphEditState record;
    FakeSource()
    {
        record.m_charData.m_wGlyphIndex = 3;
        record.m_charData.m_aPoints = {{100, 100, PT_ONCURVE | PT_FIRST}, {100, 600, PT_ONCURVE},
                                       {600, 600, PT_ONCURVE}, {600, 100, PT_ONCURVE | PT_LAST}};
    }
    CGlyphEditState *EditRecord(int index) override { return index == 0 ? &record : nullptr; }
    CViewMetrics Metrics(const CGlyphEditState &) const override { return CViewMetrics(); }
    void FillPaintState(COutlinePaintState &) const override {}
};

TEST(ChildFrameTest, OpensWithTheOutlineAloneAndTogglesThePointTable)
{
    FakeSource source;
    CChildFrame frame(source, {});
    frame.show();
    EXPECT_FALSE(frame.m_bPointTableShown);
    QSplitter *splitter = frame.findChild<QSplitter *>();
    ASSERT_NE(splitter, nullptr);
    // A first pane of width 0 is how the hidden point table shows in the splitter.
    EXPECT_EQ(splitter->sizes().value(0), 0);
    EXPECT_EQ(frame.GetEditView(), frame.EditView());

    ASSERT_TRUE(frame.ExecuteCommand(32850));
    EXPECT_TRUE(frame.m_bPointTableShown);
    // The pane opens to the table's own width, and the table is filled from the record's four
    // points.
    EXPECT_EQ(splitter->sizes().value(0), frame.PointTable()->GetTableWidth());
    EXPECT_EQ(frame.PointTable()->Table().PointCount(), 4);
    CCmdUI ui;
    ui.m_nID = 32850;
    // The return value says that the command is known; its check mark comes back in ui.
    ASSERT_TRUE(frame.UpdateCommand(ui));
    EXPECT_TRUE(ui.m_bChecked);
    // Hiding goes through the handler directly, where showing went through the command number.
    frame.OnViewPointTable();
    EXPECT_EQ(splitter->sizes().value(0), 0);
}

TEST(ChildFrameTest, ViewTogglesFlipTheOutlineViewsFlags)
{
    FakeSource source;
    CChildFrame frame(source, {});
    CKalmioViewState &s = frame.EditView()->State();
    // The ruler state is read first, so this check holds whichever way the window opens.
    const bool rulers = s.m_bShowRulers;
    EXPECT_TRUE(frame.ExecuteCommand(32862));
    EXPECT_NE(s.m_bShowRulers, rulers);
    EXPECT_TRUE(frame.ExecuteCommand(32894));
    // From here on one toggle is checked against a fixed value, which also pins the opening state:
    // grid, filling and point numbers off, guides and points on.
    EXPECT_TRUE(s.m_bShowGrid);
    EXPECT_TRUE(frame.ExecuteCommand(32905));
    EXPECT_FALSE(s.m_bShowGuides);
    EXPECT_TRUE(frame.ExecuteCommand(32931));
    EXPECT_TRUE(s.m_bFilled);
    EXPECT_TRUE(frame.ExecuteCommand(32817));
    EXPECT_TRUE(s.m_bShowPointNumbers);
    EXPECT_TRUE(frame.ExecuteCommand(32813));
    EXPECT_FALSE(s.m_bShowPoints);
    // No wallpaper loaded: the toggle is disabled, unchecked, and does nothing.
    CCmdUI ui;
    ui.m_nID = 32929;
    // A disabled command still counts as handled; only the enabled flag reports that it cannot
    // run.
    ASSERT_TRUE(frame.UpdateCommand(ui));
    EXPECT_FALSE(ui.m_bEnabled);
    EXPECT_FALSE(ui.m_bChecked);
    frame.ExecuteCommand(32929);
    EXPECT_FALSE(s.m_bShowWallpaper);
}

TEST(ChildFrameTest, CloseIsRefusedWhileAMacroRuns)
{
    FakeSource source;
    bool running = true;
    std::vector<QString> messages;
    CChildFrame::Services services;
    // Captured by reference, so changing the variable later changes the answer without rebuilding
    // the frame.
    services.isMacroRunning = [&] { return running; };
    services.showMessage = [&](const QString &m) { messages.push_back(m); };
    CChildFrame frame(source, services);
    frame.show();
    // QWidget::close returns false when the close event is ignored, so the window is still there
    // for the second try.
    EXPECT_FALSE(frame.close());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], QString::fromUtf8("マクロを実行中です。終了するまでお待ちください。"));
    running = false;
    EXPECT_TRUE(frame.close());
}

// A menu bar with a Filter menu (settings, separator) and a Tools menu (five fixed items),
// each holding an item left from an earlier window; command ids in the action's data.
struct FakeMenus : IFrameMenus {
    // Must stay the first member, because the initialisers of the two menus call it.
    QMenuBar bar;
    QMenu *filter = bar.addMenu(QStringLiteral("Filter"));
    QMenu *tools = bar.addMenu(QStringLiteral("Tools"));
    std::vector<CMenuCommand> filterList, toolList;
    // Owns the actions, as QWidget::addAction does not take ownership of an action passed to it.
    // The map is destroyed before the menus, and a destroyed action leaves them by itself.
    std::map<int, std::unique_ptr<QAction>> actions;
    FakeMenus()
    {
        filter->addAction(Action({QStringLiteral("settings"), 33006}));
        filter->addSeparator();
        filter->addAction(Action({QStringLiteral("stale"), 32960}));
        for (int id : {32847, 32867, 33020, 33040, 33041})
            tools->addAction(Action({QString::number(id), id}));
        tools->addSeparator();
        tools->addAction(Action({QStringLiteral("old tool"), 33031}));
    }
    QAction *Action(const CMenuCommand &c)
    {
        // An unknown id creates an empty slot that is filled below. A known id returns the same
        // action with new text, so a rebuilt menu reuses its entries.
        auto &a = actions[c.id];
        if (!a) {
            a = std::make_unique<QAction>();
            a->setData(c.id);
        }
        a->setText(c.name);
        return a.get();
    }
    QMenuBar *FrameMenuBar() override { return &bar; }
    // A separator has no data, so its id reads as 0.
    int MenuCommandId(const QAction *item) const override { return item->data().toInt(); }
    QAction *MenuCommandAction(const CMenuCommand &c) override { return Action(c); }
    std::vector<CMenuCommand> FilterCommands() const override { return filterList; }
    std::vector<CMenuCommand> ToolCommands() const override { return toolList; }
    // Flattens a menu to its texts with "-" for a separator, so order and grouping are compared in
    // one go.
    static std::vector<QString> Texts(const QMenu *menu)
    {
        std::vector<QString> texts;
        for (const QAction *a : menu->actions())
            texts.push_back(a->isSeparator() ? QStringLiteral("-") : a->text());
        return texts;
    }
};

TEST(ChildFrameTest, ActivationRebuildsTheFilterAndToolsMenus)
{
    FakeSource source;
    FakeMenus menus;
    CChildFrame::Services services;
    services.menus = &menus;
    CChildFrame frame(source, services);
    using Texts = std::vector<QString>;
    // Seven entries: the five fixed items, a separator and the old tool.
    const Texts toolsBefore = FakeMenus::Texts(menus.tools);

    // No filters: the Filter menu keeps its first two items; no tools: Tools keeps all.
    frame.OnMDIActivate();
    // The stale filter goes even though nothing replaces it, whereas an empty tool list leaves the
    // old tool in place.
    EXPECT_EQ(FakeMenus::Texts(menus.filter), (Texts{QStringLiteral("settings"), QStringLiteral("-")}));
    EXPECT_EQ(FakeMenus::Texts(menus.tools), toolsBefore);

    menus.filterList = {{QStringLiteral("Alpha"), 32951}, {QStringLiteral("Beta"), 32952}};
    menus.toolList = {{QStringLiteral("Editor"), 33030}};
    // The second pass shows that activating again replaces the entries rather than piling them up.
    for (int twice = 0; twice < 2; ++twice) {
        frame.OnMDIActivate();
        EXPECT_EQ(FakeMenus::Texts(menus.filter), (Texts{QStringLiteral("settings"), QStringLiteral("-"),
                                                        QStringLiteral("Alpha"), QStringLiteral("Beta")}));
        // Only the five fixed items survive; the separator and the tool after them are built anew.
        Texts tools(toolsBefore.begin(), toolsBefore.begin() + 5);
        tools.insert(tools.end(), {QStringLiteral("-"), QStringLiteral("Editor")});
        EXPECT_EQ(FakeMenus::Texts(menus.tools), tools);
    }
    EXPECT_EQ(menus.filter->actions()[2]->data().toInt(), 32951);
}

TEST(ChildFrameTest, InGaijiModeTheCodeBarDrawsTheDocumentsOwnCharacter)
{
    FakeSource source;
    CChildFrame plain(source, {});
    // Outside gaiji mode the extra field is not created at all, and the ordinary character label
    // stays visible.
    EXPECT_EQ(plain.CodeBar()->m_pOwnCharacter, nullptr);
    EXPECT_FALSE(plain.CodeBar()->m_pCharacter->isHidden());

    CChildFrame::Services services;
    services.isGaijiMode = [] { return true; };
    CChildFrame frame(source, services);
    frame.show();
    CCharCodeBar &bar = *frame.CodeBar();
    ASSERT_NE(bar.m_pOwnCharacter, nullptr);
    EXPECT_TRUE(bar.m_pCharacter->isHidden());
    // Counts dark pixels in a fresh rendering of the field. Only the contents rectangle is
    // scanned, so the frame's own border is not taken for ink; each comparison adds 0 or 1.
    auto inkInside = [&] {
        auto *field = static_cast<QFrame *>(bar.m_pOwnCharacter);
        const QImage image = field->grab().toImage();
        int ink = 0;
        const QRect inside = field->contentsRect();
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                ink += qGray(image.pixel(x, y)) < 64;
        return ink;
    };
    // The square of the record, filled; without points the field stays empty.
    EXPECT_GT(inkInside(), 20);
    // Nothing tells the frame about this change; the next grab paints from the record as it now
    // is.
    source.record.m_charData.m_aPoints.clear();
    EXPECT_EQ(inkInside(), 0);
}

TEST(ChildFrameTest, TheCodeBarsCaptionsStayWholeAtTheWindowsOpeningSize)
{
    FakeSource source;
    // In the main window's area at the window's own size, as a character window opens.
    QMdiArea area;
    area.resize(800, 600);
    // Made with new because the sub-window takes ownership. The area is declared after the source
    // and so is destroyed first, frame included.
    auto *frame = new CChildFrame(source, {});
    QMdiSubWindow *window = area.addSubWindow(frame);
    window->resize(CChildFrame::kInitialSize);
    area.show();
    window->show();
    int captions = 0;
    for (QLabel *label : frame->CodeBar()->findChildren<QLabel *>()) {
        // Captions are told from fields by having no frame.
        if (label->frameShape() != QFrame::NoFrame || label->text().isEmpty())
            continue;   // a field, whose text has room to spare
        ++captions;
        EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(label->text()))
            << label->text().toStdString();
    }
    // Guards against the loop passing because it found no caption to measure.
    EXPECT_EQ(captions, 3);
}

TEST(ChildFrameTest, FitModeTurnedOnFitsAtOnce)
{
    FakeSource source;
    CChildFrame frame(source, {});
    frame.resize(500, 500);
    frame.show();
    CKalmioViewState &s = frame.EditView()->State();
    // The zoom chosen by fit mode at this window size, kept for comparison after the detour
    // through 4.0.
    const double fitted = s.m_dZoom;
    ASSERT_TRUE(s.m_bFitMode);
    ASSERT_TRUE(frame.ExecuteCommand(33027));
    EXPECT_FALSE(s.m_bFitMode);
    frame.EditView()->SetZoom(4.0);
    // No resize happens between this command and the check, so the refit must come from the
    // command itself.
    ASSERT_TRUE(frame.ExecuteCommand(33027));
    EXPECT_TRUE(s.m_bFitMode);
    EXPECT_NEAR(s.m_dZoom, fitted, 0.1) << "the em box fills the window again";
    CCmdUI ui;
    ui.m_nID = 33027;
    ASSERT_TRUE(frame.UpdateCommand(ui));
    EXPECT_TRUE(ui.m_bChecked);
}

TEST(KalmioViewTest, ShowsTheRecordFittedAndZooms)
{
    FakeSource source;
    CKalmioView view(source);
    view.resize(600, 600);
    view.show();
    // Fit mode: the em box fills the drawing area.
    EXPECT_GT(view.State().m_dZoom, 1.0);
    // Zoom is kept in hundredths, so the third decimal is dropped.
    view.SetZoom(1.234);
    EXPECT_DOUBLE_EQ(view.State().m_dZoom, 1.23);
    // Painting into an image of the viewport's size allows single pixels to be checked.
    QImage image(view.viewport()->size(), QImage::Format_RGB32);
    view.PaintFrame(image, image.rect());
    // Read after the zoom change, so that it matches the frame just painted.
    const CViewMapping m = view.Mapping();
    const QPoint corner = m.FontToDevice(100, 100);
    // The sample lies three pixels up and left of the point at (100, 100). An RGB32 image reads
    // back with full alpha, hence the leading FF in the value for red.
    EXPECT_EQ(image.pixel(corner - QPoint(3, 3)), 0xFFFF0000u);    // the point mark
}

} // namespace
