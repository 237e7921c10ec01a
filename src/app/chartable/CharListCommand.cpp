/*
 * Registers the menu command that toggles the character list, with frame.m_pCharListWnd as its
 * only state: non-null means a list is open. Opening sets the pointer, and the destruction of the
 * window clears it again.
 */
#include "app/chartable/CharListCommand.h"

#include "app/CommandIds.h"
#include "app/KalmioApp.h"
#include "app/MainFrame.h"
#include "app/MessageBox.h"
#include "app/chartable/ChrTblWnd.h"
#include "document/KalmioDoc.h"
#include "views/ChildFrame.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// The active child only has to be a CChildFrame; which document it shows is not compared with
// m_pFontDoc.
bool ActiveChildShowsInstalledFont(CMainFrame &frame)
{
    QMdiSubWindow *child = frame.MdiArea()->activeSubWindow();
    return child && dynamic_cast<CChildFrame *>(child->widget()) && frame.m_pFontDoc &&
           frame.m_pFontDoc->m_bInstalledFont;
}

void OpenCharList(CMainFrame &frame)
{
    // The callbacks hold the frame by reference, so it must outlive the list. Without an app,
    // settings stays null and the list neither loads nor stores any.
    CChrTblWnd::Services services;
    CKalmioApp *app = CKalmioApp::Instance();
    services.settings = app ? &app->Settings() : nullptr;
    services.raiseMainWindow = [&frame] {
        frame.raise();
        frame.activateWindow();
    };
    services.askOkCancel = [&frame](const QString &question) {
        return KalmioMessageBox(question, MB_OKCANCEL | MB_ICONQUESTION, &frame) == IDOK;
    };
    CChrTblWnd *list = CChrTblWnd::Create(*frame.m_pFontDoc, std::move(services));
    if (!list)
        return;
    frame.m_pCharListWnd = list;
    // The list is already being destroyed here, so its address is only compared, never followed.
    QObject::connect(list, &QObject::destroyed, &frame, [&frame, list] {
        if (frame.m_pCharListWnd == list)
            frame.m_pCharListWnd = nullptr;
    });
    list->show();
}

} // namespace

void RegisterCharListCommand(CMainFrame &frame)
{
    frame.OnCommand(
        cmd::ID_CHARACTER_LIST,
        [&frame] {
            if (frame.m_pCharListWnd)
                frame.m_pCharListWnd->close();
            else if (ActiveChildShowsInstalledFont(frame))
                OpenCharList(frame);
        },
        [&frame](CCmdUI &ui) {
            ui.Enable(ActiveChildShowsInstalledFont(frame));
            ui.SetCheck(frame.m_pCharListWnd != nullptr);
        });
}
