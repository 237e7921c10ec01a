/*
 * Drives the real main frame window and checks what a user would see: which commands are open,
 * where they go, and what the toolbars, status panes and saved settings hold afterwards. The
 * fixture gives each of its tests its own application object and shown frame. Tests may add a fake
 * document window, whose view is the first stop for a command, and then ask the frame's router for
 * states or send commands through it. Helpers flatten the static menu tables into ids and the live
 * menu bar into actions, so that the two can be compared. The placement and icon tests at file
 * level need no frame.
 */
#include "app/CommandIcons.h"
#include "app/CommandIds.h"
#include "app/CommandRouter.h"
#include "app/CommandTable.h"
#include "app/KalmioApp.h"
#include "app/MainFrame.h"
#include "app/MessageBox.h"
#include "app/ProgressStatusBar.h"
#include "app/ToolbarCustomizeDlg.h"
#include "views/RoutedChildFrame.h"

#include "ScriptedBoxes.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QThread>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace cmd;

namespace {

// A document window whose view answers for every command it is given.
class FakeChild : public QWidget, public CRoutedChildFrame
{
public:
    // Has no handlers until a test registers some with OnCommand, so a fresh child enables nothing
    // by itself.
    CCommandTarget view;
    // The view comes first and the other two slots are null, so whoever walks this list has to
    // skip null entries. The pointer is to a member and dies with the window.
    std::vector<CCommandTarget *> RoutingTargets() override { return {&view, nullptr, nullptr}; }
};

// Merges three tables into one set, so a command that stands in several menus is tested once, and
// the ids come out in ascending order.
std::set<int> MenuCommandIds()
{
    std::set<int> ids;
    auto collect = [&ids](std::span<const MenuDef> menus) {
        // Only ids above zero count as commands here; items with zero or a negative id are passed
        // over.
        for (const MenuDef &menu : menus)
            for (const MenuItemDef &item : menu.items)
                if (item.id > 0)
                    ids.insert(item.id);
    };
    collect(MainMenuBar());
    collect(FontDocumentMenuBar());
    collect(SubMenus());
    return ids;
}

// Walks the menu depth first. An action that opens a submenu is replaced by that submenu's own
// items, and separators are dropped, so what remains are the items a user can trigger.
QList<QAction *> MenuActions(QMenu *menu)
{
    QList<QAction *> actions;
    for (QAction *action : menu->actions())
    {
        if (action->menu())
            actions += MenuActions(action->menu());
        else if (!action->isSeparator())
            actions.append(action);
    }
    return actions;
}

// Reads the menu bar as it is at the moment of the call. The frame changes its menus, for instance
// when a batch copy starts, so take a new list after such a change rather than keeping an old one.
QList<QAction *> MenuBarActions(QMenuBar *bar)
{
    QList<QAction *> actions;
    for (QAction *action : bar->actions())
        if (action->menu())
            actions += MenuActions(action->menu());
    // A top-level entry without a menu adds nothing to the result.
    return actions;
}

class MainFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = std::make_unique<CMainFrame>(&app);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a frame that
        // was not created.
        ASSERT_TRUE(frame->Create());
        frame->show(); // children become active only in a shown window
    }

    // Each call leaves the newest child active, which is what routes commands to its view. The MDI
    // area owns the child through its subwindow, so callers must not delete the pointer.
    FakeChild *AddChild()
    {
        auto *child = new FakeChild;
        QMdiSubWindow *sub = frame->MdiArea()->addSubWindow(child);
        sub->show();
        QApplication::setActiveWindow(frame.get());
        frame->MdiArea()->setActiveSubWindow(sub);
        // Tests that route commands depend on this activation; checking it here reports the cause
        // instead of a later routing failure.
        EXPECT_EQ(frame->MdiArea()->activeSubWindow(), sub);
        return child;
    }

    // Declared before frame because members are destroyed in reverse order: the frame, which was
    // given a pointer to app, goes first.
    CKalmioApp app;
    std::unique_ptr<CMainFrame> frame;
};

} // namespace

TEST_F(MainFrameTest, EveryMenuCommandHasItsTextsAndIsRoutedToTheActiveView)
{
    for (int id : MenuCommandIds())
    {
        // Checked fatally, since an id without an entry makes the text checks below pointless.
        const CommandInfo *info = FindCommandInfo(id);
        ASSERT_NE(info, nullptr) << id;
        EXPECT_FALSE(CommandPrompt(id).isEmpty()) << id;
        EXPECT_FALSE(CommandTooltip(id).isEmpty()) << id;
    }

    FakeChild *child = AddChild();
    // Every handler appends its own id. The id is captured by value, because the loop variable
    // changes, while ran is shared by reference.
    std::vector<int> ran;
    for (int id : MenuCommandIds())
        child->view.OnCommand(id, [&ran, id] { ran.push_back(id); }, [](CCmdUI &ui) { ui.Enable(); });

    std::set<int> triggered;
    for (QAction *action : MenuBarActions(frame->menuBar()))
    {
        const int id = CCommandRouter::CommandId(action);
        // CommandId gives 0 for an action that carries no command, so this catches a menu item
        // that was never tied to one.
        ASSERT_NE(id, 0) << action->text().toStdString();
        ran.clear();
        frame->Router()->UpdateActions({action}); // as before the menu shows
        action->trigger();
        // Comparing the whole list catches a command that ran twice as well as one that reached
        // the wrong handler.
        EXPECT_EQ(ran, std::vector<int>{id}) << id;
        triggered.insert(id);
    }
    // The document's menus show every command of the resources' document menus.
    for (const MenuDef &menu : FontDocumentMenuBar())
        for (const MenuItemDef &item : menu.items)
        {
            if (item.id > 0)
            {
                EXPECT_TRUE(triggered.count(item.id)) << item.id;
            }
        }
}

// Works in one direction only: no handler means disabled. A command that has a handler may still
// be disabled by its update function, so that case is not asserted.
TEST_F(MainFrameTest, CommandsWithoutAHandlerAreDisabled)
{
    FakeChild *child = AddChild(); // the document menus, with a view that handles nothing
    (void)child;
    for (QAction *action : MenuBarActions(frame->menuBar()))
    {
        const int id = CCommandRouter::CommandId(action);
        frame->Router()->UpdateActions({action});
        // The child's view is empty, so the frame and the application are the only places left
        // where a handler can be.
        const bool handled = frame->HasCommandHandler(id) || app.HasCommandHandler(id);
        if (!handled)
        {
            EXPECT_FALSE(action->isEnabled()) << id;
        }
    }
    EXPECT_FALSE(frame->Router()->Update(ID_EDIT_UNDO).m_bEnabled);
    EXPECT_TRUE(frame->Router()->Update(ID_APP_ABOUT).m_bEnabled);
    EXPECT_TRUE(frame->Router()->Update(ID_WINDOW_CASCADE).m_bEnabled);
    // File New waits for the font document to install its opener.
    EXPECT_FALSE(frame->Router()->Update(ID_FILE_NEW).m_bEnabled);
}

TEST_F(MainFrameTest, TheIdleUpdateFollowsTheHandlersAndChecksVisibleBars)
{
    FakeChild *child = AddChild();
    bool undoable = false;
    // The update function reads undoable by reference, so the test changes the answer later
    // without registering again.
    child->view.OnCommand(ID_EDIT_UNDO, [] {}, [&](CCmdUI &ui) { ui.Enable(undoable); });
    frame->show();
    QAction *undo = frame->Router()->Action(ID_EDIT_UNDO);
    frame->Router()->UpdateToolBars();
    EXPECT_FALSE(undo->isEnabled());
    undoable = true;
    // Nothing announces the change of undoable; the action follows only when the router asks
    // again, which is what the idle update does.
    frame->Router()->UpdateToolBars();
    EXPECT_TRUE(undo->isEnabled());

    EXPECT_TRUE(frame->Router()->Update(ID_TOGGLE_DRAW_BAR).m_bChecked);
    // The check mark has to follow the bar itself: after the command hides the bar, a new Update
    // must report it unchecked.
    frame->SendCommand(ID_TOGGLE_DRAW_BAR);
    EXPECT_FALSE(frame->m_wndDrawBar->isVisible());
    EXPECT_FALSE(frame->Router()->Update(ID_TOGGLE_DRAW_BAR).m_bChecked);
}

TEST_F(MainFrameTest, StatusProgressShowsOverThePanesAndCapsAt100)
{
    CProgressStatusBar *bar = frame->m_wndStatusBar;
    frame->show();
    // Set before the progress starts, to show at the end that the pane was hidden and not cleared.
    bar->PaneX()->setText(QStringLiteral("12"));
    const QString reading = QString::fromUtf8("読み込み中...");
    // The first argument picks the step: 0 starts the progress with its caption, 1 sets the
    // percentage and -1 ends it and brings the panes back.
    frame->ShowStatusProgress(0, 0, &reading);
    EXPECT_TRUE(bar->Progress()->isVisible());
    EXPECT_FALSE(bar->PaneX()->isVisible());
    EXPECT_EQ(bar->FirstPaneText(), reading);
    // 250 is cut to 100, and the 40 that follows shows that the cap does not stick and the bar may
    // move back.
    frame->ShowStatusProgress(1, 250);
    EXPECT_EQ(bar->Progress()->value(), 100);
    frame->ShowStatusProgress(1, 40);
    EXPECT_EQ(bar->Progress()->value(), 40);
    frame->ShowStatusProgress(-1);
    EXPECT_FALSE(bar->Progress()->isVisible());
    EXPECT_TRUE(bar->PaneX()->isVisible());
    EXPECT_EQ(bar->PaneX()->text(), QStringLiteral("12"));
}

TEST_F(MainFrameTest, TheCursorPanesShowTheWidestCoordinateWhole)
{
    CProgressStatusBar *bar = frame->m_wndStatusBar;
    frame->show();
    for (QLabel *pane : {bar->PaneX(), bar->PaneY()})
        for (const QString &text : {QStringLiteral("X=-32768"), QStringLiteral("Y=-32768"), QStringLiteral("X=1000")})
        {
            pane->setText(text);
            // A label loses its margin on both sides, so the text must fit the contents width less
            // twice the margin. With a margin of 2, a contents width of 60 leaves 56 for the text.
            EXPECT_LE(pane->fontMetrics().horizontalAdvance(text), pane->contentsRect().width() - 2 * pane->margin())
                << text.toStdString();
        }
}

TEST_F(MainFrameTest, ClosingIsRefusedWhileAMacroOrABatchCopyRuns)
{
    ScriptedBoxes answers;
    frame->show();
    // The flags are set directly; no macro or copy really runs, so only the frame's refusal is
    // tested.
    frame->m_bMacroRunning = true;
    EXPECT_FALSE(frame->close());
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0].first, QString::fromUtf8("マクロを実行中です。終了するまでお待ちください。"));
    // Cleared so that the next close is refused because of the batch copy and not because of the
    // macro.
    frame->m_bMacroRunning = false;

    // Both answers refuse the close. No leaves the stop request at 0, Yes sets it to 2; the window
    // stays open even after Yes.
    struct Case { int answer; int stopRequest; };
    for (const Case c : {Case{IDNO, 0}, Case{IDYES, 2}})
    {
        frame->m_bBatchCopying = true;
        frame->m_nCopyStopRequest = 0;
        answers.answer = c.answer;
        EXPECT_FALSE(frame->close());
        EXPECT_EQ(answers.asked.back().first, QString::fromUtf8("一括コピーを中止しますか？"));
        EXPECT_EQ(frame->m_nCopyStopRequest, c.stopRequest);
    }

    // Ending the session: a batch copy turns Yes into "stop and log off"; tracing refuses.
    answers.answer = IDYES;
    // The batch flag is still set from the loop and the request stands at 2, so this also shows
    // that ending the session raises it to 3.
    EXPECT_FALSE(frame->OnQueryEndSession());
    EXPECT_EQ(frame->m_nCopyStopRequest, 3);
    frame->m_bBatchCopying = false;
    frame->m_bTracing = true;
    EXPECT_FALSE(frame->OnQueryEndSession());
    frame->m_bTracing = false;
    // With every flag down nothing holds the session back, which proves that the refusals above
    // came from the flags.
    EXPECT_TRUE(frame->OnQueryEndSession());
}

TEST_F(MainFrameTest, WhileABatchCopyRunsOnlyExitIsOpen)
{
    int ran = 0;
    // Counts the runs, so the test can tell a command that was swallowed from one that was carried
    // out.
    app.OnCommand(ID_APP_ABOUT, [&] { ++ran; });
    frame->SetBatchCopying(true);
    ASSERT_EQ(MenuBarActions(frame->menuBar()).size(), 1);
    EXPECT_EQ(CCommandRouter::CommandId(MenuBarActions(frame->menuBar()).front()), ID_APP_EXIT);
    EXPECT_FALSE(frame->m_wndToolBar->isVisible());
    // Asks for every id of the tables, not just for the one item left in the menu, since commands
    // can also come from elsewhere.
    for (int id : MenuCommandIds())
    {
        EXPECT_EQ(frame->Router()->Update(id).m_bEnabled, id == ID_APP_EXIT) << id;
    }
    // A command that reaches the frame some other way (a posted one) does nothing.
    EXPECT_TRUE(frame->SendCommand(ID_APP_ABOUT));
    EXPECT_EQ(ran, 0);

    frame->SetBatchCopying(false);
    EXPECT_TRUE(frame->m_wndToolBar->isVisible());
    EXPECT_GT(MenuBarActions(frame->menuBar()).size(), 5);
    EXPECT_TRUE(frame->Router()->Update(ID_APP_ABOUT).m_bEnabled);
    frame->SendCommand(ID_APP_ABOUT);
    EXPECT_EQ(ran, 1);

    // A toolbar the user had hidden stays hidden.
    frame->m_wndToolBar->hide();
    // The frame has to remember whether the bar was visible before it hides it. Showing it
    // unconditionally at the end would undo the user's choice.
    frame->SetBatchCopying(true);
    frame->SetBatchCopying(false);
    EXPECT_FALSE(frame->m_wndToolBar->isVisible());
}

TEST_F(MainFrameTest, ClosingSavesThePlacementThatTheNextStartRestores)
{
    frame->setGeometry(40, 50, 700, 500);
    frame->show();
    // Closing is what writes the placement that LoadWindowPos reads next.
    ASSERT_TRUE(frame->close());
    WindowPlacement saved;
    ASSERT_TRUE(frame->LoadWindowPos(saved));
    EXPECT_EQ(saved.showCmd, WindowPlacement::SW_SHOWNORMAL);
    // The right edge is exclusive here, unlike QRect::right(): left 40 and width 700 give right
    // 740. The comparison uses the window's actual width, so a size the platform has adjusted
    // still matches.
    EXPECT_EQ(saved.right - saved.left, frame->geometry().width());

    // A maximised placement opens maximised.
    saved.showCmd = WindowPlacement::SW_SHOWMAXIMIZED;
    frame->SaveWindowPos(saved);
    CMainFrame next(&app);
    ASSERT_TRUE(next.Create());
    // The saved maximised state wins over the normal state passed in.
    next.RestoreWindowPlacement(WindowPlacement::SW_SHOWNORMAL);
    EXPECT_TRUE(next.isMaximized());
    // Hidden rather than closed, because close() would save a placement again.
    next.hide();
}

TEST(WindowPlacement, OnlyTenNumbersArePlacements)
{
    struct Case { const char *text; bool valid; };
    const Case cases[] = {
        {"0,1,-1,-1,-1,-1,10,20,810,620", true},
        {"2,3,-1,-1,-1,-1,10,20,810,620", true},
        {"0,1,-1,-1,-1,-1,10,20,810", false},       // nine
        {"0,1,-1,-1,-1,-1,10,20,810,620,5", false}, // eleven
        {"0,1,-1,-1,-1,-1,10,20,810,x", false},
        {"-1,1,-1,-1,-1,-1,10,20,810,620", false},  // flags are unsigned
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WindowPlacement::Parse(QString::fromLatin1(c.text)).has_value(), c.valid) << c.text;
    // The four middle numbers differ, so two fields swapped by Parse or Format would show in the
    // round trip.
    const auto p = WindowPlacement::Parse(QStringLiteral("2,3,-1,-2,-3,-4,10,20,810,620"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Format(), QStringLiteral("2,3,-1,-2,-3,-4,10,20,810,620"));
    // The last four numbers are edges, not a size: 810 - 10 gives the width 800 and 620 - 20 the
    // height 600.
    EXPECT_EQ(p->NormalRect(), QRect(10, 20, 800, 600));
}

TEST_F(MainFrameTest, PrivateMessagesArriveQueued)
{
    frame->PostMessage(WM_CANCEL_BATCH_COPY);
    // Still 0 because the message only waits in the queue; processEvents delivers it. This message
    // asks with 1, where closing asks with 2 and ending the session with 3.
    EXPECT_EQ(frame->m_nCopyStopRequest, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->m_nCopyStopRequest, 1);

    // A posted command runs when the event loop comes back.
    int ran = 0;
    frame->OnCommand(ID_BATCH_COPY, [&] { ++ran; });
    frame->PostCommand(ID_BATCH_COPY);
    EXPECT_EQ(ran, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 1);
}

TEST_F(MainFrameTest, CustomiseTableAndSavedButtons)
{
    // Index 53 is the last entry, so 54 gives nothing.
    EXPECT_FALSE(CToolbarCustomizeDlg::GetButtonInfo(54));
    const auto last = CToolbarCustomizeDlg::GetButtonInfo(53);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->commandId, ID_HELP_FINDER);
    EXPECT_EQ(last->imageIndex, 53);
    // The second argument is a capacity that includes the place for a terminator: 4 leaves three
    // characters of text.
    const auto first = CToolbarCustomizeDlg::GetButtonInfo(0, 4);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->commandId, ID_CREATE_GAIJI);
    EXPECT_EQ(first->text, CommandTooltip(ID_CREATE_GAIJI).left(3)) << "cut to the capacity";
    // An empty answer does not mean the end of the table: 34 gives none although 53 is valid.
    EXPECT_FALSE(CToolbarCustomizeDlg::GetButtonInfo(34)) << "no filter was found";

    const QList<int> standard = frame->ToolbarButtons();
    frame->SetToolbarButtons({ID_FILE_OPEN, 0, ID_HELP_FINDER});
    frame->SaveToolbarButtons();
    // Puts other buttons in place before restoring; otherwise the check below would pass even if
    // nothing had been read back.
    frame->SetToolbarButtons(standard);
    ASSERT_TRUE(frame->RestoreToolbarButtons());
    EXPECT_EQ(frame->ToolbarButtons(), (QList<int>{ID_FILE_OPEN, 0, ID_HELP_FINDER}));
    // The buttons are stored as decimal ids with blanks between them. One unknown id, here 99999,
    // refuses the whole list.
    app.SetRegBinary(QStringLiteral("Settings"), QStringLiteral("Tool Bar"), "57601 99999");
    EXPECT_FALSE(frame->RestoreToolbarButtons()) << "an unknown button keeps the toolbar";
    // Emptied again so that the unknown id does not stay in the settings.
    app.SetRegBinary(QStringLiteral("Settings"), QStringLiteral("Tool Bar"), QByteArray());
}

TEST_F(MainFrameTest, UserToolsGetTheWindowHandleAsArguments)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("args.txt"));
    const QString script = dir.filePath(QStringLiteral("tool one.sh"));
    {
        // The inner block closes the file before the tool starts; Linux refuses to execute a file
        // that is still open for writing.
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("#!/bin/sh\nprintf '%s|' \"$@\" > \"%1\"\n").arg(out).toUtf8());
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    CToolInfo tool;
    tool.m_strName = QStringLiteral("echo");
    tool.m_nCommandId = ID_USER_TOOL_FIRST;
    // The script's name has a blank in it, so the quotes are needed to keep it one word.
    tool.m_strCommandLine = QStringLiteral("\"%1\" first").arg(script);
    tool.m_strFlags = QStringLiteral("hH");
    app.m_aTools.push_back(tool);
    frame->RunUserTool(0);
    // The tool runs as a process of its own, so the test polls for its output, for about two
    // seconds at most.
    for (int i = 0; i < 100 && !QFile::exists(out); ++i)
        QThread::msleep(20);
    // The shell creates the file before printf writes to it, so the file's existence alone does
    // not mean that its text is there.
    QThread::msleep(50);
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString handle = QString::number(static_cast<long long>(frame->winId()));
    // The command line's own argument comes first, then one handle in decimal for each of the two
    // flag letters.
    EXPECT_EQ(QString::fromUtf8(file.readAll()), QStringLiteral("first|%1|%1|").arg(handle));
}

TEST(CommandIcons, MenuItemsShowTheImageOfTheirToolbarButton)
{
    std::set<int> onToolbars;
    // The lists also hold 0 for entries without a command, which is why the last loop lets 0 pass.
    for (auto buttons : {StandardToolbarButtons(), ViewToolbarButtons(), DrawToolbarButtons(), RetouchToolbarButtons()})
        onToolbars.insert(buttons.begin(), buttons.end());
    // Tested both ways: a toolbar command must have an icon, and a command on no toolbar must have
    // none.
    for (int id : MenuCommandIds())
        EXPECT_EQ(!CommandIcon(id).isNull(), onToolbars.count(id) == 1) << id;
    for (int id : onToolbars)
        EXPECT_TRUE(id == 0 || !CommandIcon(id).isNull()) << id;
}

// A disabled button must still be readable: some of its ink stays dark against the
// light button face (the generated images of Qt lighten it to near white).
TEST(CommandIcons, DisabledImagesKeepDarkInk)
{
    for (auto buttons : {StandardToolbarButtons(), ViewToolbarButtons(), DrawToolbarButtons(), RetouchToolbarButtons()})
        for (int id : buttons)
        {
            if (id == 0)
                continue;
            const QImage image = CommandIcon(id).pixmap(QSize(32, 32), QIcon::Disabled).toImage();
            // Starts at white, so an image without a single solid pixel fails too. Pixels with an
            // alpha of 160 or less are ignored, because faint edges do not make a button readable.
            int darkest = 255;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (const QRgb pixel = image.pixel(x, y); qAlpha(pixel) > 160)
                        darkest = std::min(darkest, qGray(pixel));
            EXPECT_LE(darkest, 140) << id;
        }
}

TEST_F(MainFrameTest, TheWindowMenuListsTheOpenWindows)
{
    AddChild()->setWindowTitle(QStringLiteral("one"));
    AddChild()->setWindowTitle(QStringLiteral("two"));
    QMenu *window = nullptr;
    // The menu is found by its first command, not by its title. For an empty menu value(0) gives a
    // null action instead of reading past the end.
    for (QAction *item : frame->menuBar()->actions())
        if (item->menu() && CCommandRouter::CommandId(item->menu()->actions().value(0)) == ID_WINDOW_NEW)
            window = item->menu();
    ASSERT_NE(window, nullptr);
    // The signal is sent by hand, as no menu really opens. A list that was appended to would show
    // four entries after two rounds.
    for (int shown = 0; shown < 2; ++shown) // the list is rebuilt, not appended to
        Q_EMIT window->aboutToShow();
    QStringList entries;
    // The window entries are the items that carry no command id. The star marks the checked one,
    // which must be the child added last.
    for (QAction *action : window->actions())
        if (!action->isSeparator() && CCommandRouter::CommandId(action) == 0)
            entries.append(action->text() + (action->isChecked() ? QStringLiteral("*") : QString()));
    EXPECT_EQ(entries, (QStringList{"&1 one", "&2 two*"}));
}
