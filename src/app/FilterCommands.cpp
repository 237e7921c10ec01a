/*
 * Binds menu commands to glyph filter plug-ins and runs them by library path. A filter's command
 * commits the point table's pending edit, then hands the path to the document. The settings
 * command lets the user pick among the filters with a settings dialog and calls the function the
 * library exports for it. It holds the filter list by reference, so the list has to outlive the
 * registered commands.
 */
#include "app/FilterCommands.h"

#include "app/CommandIds.h"
#include "app/FilterSelectDlg.h"
#include "app/WindowHelpers.h"
#include "document/KalmioDoc.h"
#include "filters/FilterApi.h"
#include "platform/DynamicLibrary.h"
#include "views/ChildFrame.h"

#include <type_traits>

void RegisterFilterCommands(CKalmioDoc &document, const std::vector<CFilterInfo> &filters, QMdiArea &mdi,
                            QWidget &window)
{
    for (const CFilterInfo &filter : filters) {
        const std::filesystem::path library = filter.m_strPath.toStdString();
        document.OnCommand(filter.m_nCommandId, [&document, &mdi, library] {
            if (CChildFrame *frame = ActiveCharacterWindow(&mdi))
                frame->EndPointTableEdit();
            document.ApplyFilter(library);
        }, [](CCmdUI &ui) { ui.Enable(); });
    }
    document.OnCommand(cmd::ID_FILTER_SETTINGS, [&document, &filters, &window] {
        OnFilterSettings(document, filters, window);
    });
}

void OnFilterSettings(CKalmioDoc &document, const std::vector<CFilterInfo> &filters, QWidget &window)
{
    std::vector<const CFilterInfo *> withSettings;
    CFilterSelectDlg dlg(&window);
    for (const CFilterInfo &filter : filters)
        if (filter.m_bHasSetEnvironment) {
            // Filled in step with the dialog's names, so a row of the dialog is also an index into
            // this vector.
            withSettings.push_back(&filter);
            dlg.m_aNames.append(filter.m_strName);
        }
    dlg.m_nSelectedIndex = document.m_nFilterSettingsChoice;
    if (dlg.exec() != QDialog::Accepted)
        return;
    document.m_nFilterSettingsChoice = dlg.m_nSelectedIndex;
    if (filters.empty())
        return;
    const int choice = dlg.m_nSelectedIndex;
    // An index of -1, from an empty selection, takes the first filter of the full list, whether or
    // not it has settings.
    const CFilterInfo &chosen = choice >= 0 && size_t(choice) < withSettings.size() ? *withSettings[size_t(choice)]
                                                                                     : filters.front();
    ShowFilterSettingsDialog(chosen.m_strPath, window);
}

void ShowFilterSettingsDialog(const QString &libraryPath, QWidget &window)
{
    CDynamicLibrary plugin(libraryPath.toStdString());
    if (auto setEnvironment = plugin.GetFunction<std::remove_pointer_t<FLT_SetEnvironmentProc>>("FLT_SetEnvironment"))
        setEnvironment(&window);
}
