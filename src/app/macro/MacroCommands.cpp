/*
 * Ties the frame's run and stop commands to a macro run. The run handler fills the macro dialog
 * from stored settings, passes its result to the runner and shows the error text that comes back.
 * Both commands share two frame flags that the runner holds by reference: the runner raises one
 * for the length of the run, and the stop handler sets the other.
 */
#include "app/macro/MacroCommands.h"

#include "app/CommandIds.h"
#include "app/KalmioApp.h"
#include "app/MainFrame.h"
#include "app/macro/MacroDlg.h"
#include "app/macro/MacroFolder.h"
#include "app/macro/MacroRunner.h"
#include "app/macro/ScriptErrorDlg.h"
#include "document/automation/AutomationDispatch.h"

namespace {

// The fallback applies when there is no application object or the lookup returns false.
QString SettingOr(const char *name, const QString &fallback)
{
    QString value;
    CKalmioApp *app = CKalmioApp::Instance();
    return app && app->GetRegString(QString::fromLatin1(REG_SECTION_SETTINGS), QString::fromLatin1(name), value)
               ? value
               : fallback;
}

void OnRunMacro(CMainFrame &frame)
{
    if (frame.m_bMacroRunning)
        return;
    CKalmioApp *app = CKalmioApp::Instance();
    CMacroDlg dlg(app ? &app->Settings() : nullptr, &frame);
    dlg.m_strMacroName = frame.m_strLastMacro;
    dlg.m_strFolder = SettingOr("strMacroFolder", DefaultMacroFolder());
    dlg.m_strStartup = SettingOr("strMacroStartup", QStringLiteral("Main"));
    dlg.m_strObjName = SettingOr("strMacroObjName", QStringLiteral("Application"));
    if (dlg.exec() != QDialog::Accepted)
        return;
    frame.m_strLastMacro = dlg.m_strMacroName;

    CMacroRunner runner({frame.m_bMacroRunning, frame.m_bMacroStop}, &frame, &CMainFrame::PumpWaitingMessages);
    const QString error =
        runner.Run({dlg.m_strMacroText, dlg.m_strStartup, dlg.m_strObjName}, CurrentApplicationObject());
    if (error.isEmpty())
        return;
    CScriptErrorDlg report(&frame);
    report.m_strText = error;
    report.exec();
}

} // namespace

void RegisterMacroCommands(CMainFrame &frame)
{
    frame.OnCommand(
        cmd::ID_RUN_MACRO, [&frame] { OnRunMacro(frame); },
        [&frame](CCmdUI &ui) { ui.Enable(!frame.m_bMacroRunning); });
    frame.OnCommand(
        cmd::ID_STOP_MACRO,
        [&frame] {
            // A stop set with no run active would stay set and end the next run early, because a
            // run clears the flag only at its end.
            if (frame.m_bMacroRunning)
                frame.m_bMacroStop = true;
        },
        [&frame](CCmdUI &ui) { ui.Enable(frame.m_bMacroRunning); });
}
