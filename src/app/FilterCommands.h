#pragma once

#include "app/FilterInfo.h"

#include <QString>

#include <vector>

class CKalmioDoc;
class QMdiArea;
class QWidget;

// The Filter menu on the font document's link of the command chain: the command of each
// filter of the list runs its plug-in over the active character (a pending cell edit of
// the point table committed first), and the settings command opens the dialog of the
// filter the user picks. window parents the plug-ins' dialogs and messages; mdi gives
// the active character window.
void RegisterFilterCommands(CKalmioDoc &document, const std::vector<CFilterInfo> &filters, QMdiArea &mdi,
                            QWidget &window);

// The settings command: the choice among the filters that have a settings dialog
// (preselecting the document's last choice), then the plug-in's own dialog.
void OnFilterSettings(CKalmioDoc &document, const std::vector<CFilterInfo> &filters, QWidget &window);

// The plug-in's own settings dialog over window; nothing when the library does not load
// or has no settings.
void ShowFilterSettingsDialog(const QString &libraryPath, QWidget &window);
