#pragma once

#include "filters/FilterRun.h"
#include "platform/PrivateProfile.h"

#include <QApplication>
#include <QDialog>

namespace filter_run {

// FLT_SetEnvironment's protocol around a settings dialog. Without a QApplication of the
// host's there is nothing to show the dialog on. Otherwise the settings are read again
// from the file, shown in the dialog that makeDialog builds from them, and on OK kept and
// stored with write. 1 only when the user confirmed and the file was written; a throw
// fails the call as out of memory.
template <class Settings, class Load, class MakeDialog, class Write>
int EditSettings(Settings &settings, Load &&load, MakeDialog &&makeDialog, Write &&write) noexcept {
    return Guarded(0, [&] {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return 0;
        settings = load();
        auto dialog = makeDialog(settings);
        if (dialog.exec() != QDialog::Accepted)
            return 0;
        settings = dialog.GetSettings();
        const bool stored = WriteSettings([&](CPrivateProfile &ini) { return write(ini, settings); });
        return stored ? 1 : 0;
    });
}

}  // namespace filter_run
