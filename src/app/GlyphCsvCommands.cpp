/*
 * Imports and exports glyph contours as CSV through the document. Both commands start by finding
 * the active character window and committing its pending cell edit, and stop without a dialog when
 * there is no such window; then a file dialog supplies the path that the document reads or writes.
 */
#include "app/GlyphCsvCommands.h"

#include "app/CSVFileDialog.h"
#include "app/CommandIds.h"
#include "app/MessageBox.h"
#include "app/WindowHelpers.h"
#include "document/KalmioDoc.h"
#include "views/ChildFrame.h"

#include <QFileInfo>

namespace {

// The active character window, its pending cell edit committed; null without one.
CChildFrame *CommittedCharacterWindow(QMdiArea &mdi)
{
    CChildFrame *frame = ActiveCharacterWindow(&mdi);
    // The edit is committed before the caller's dialog opens, so an export includes the value
    // still being typed; cancelling the dialog does not undo the commit.
    if (frame)
        frame->EndPointTableEdit();
    return frame;
}

void OnFileImportCsv(CKalmioDoc &document, QMdiArea &mdi, QWidget &window)
{
    if (!CommittedCharacterWindow(mdi))
        return;
    QFileDialog dialog(&window, QString(), DialogFolder());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.setNameFilters(GlyphCsvNameFilters());
    // The second test keeps front() off an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    document.ReadGlyphCsv(dialog.selectedFiles().front().toStdString(), true);
}

void OnFileExportCsv(CKalmioDoc &document, QMdiArea &mdi, QWidget &window)
{
    if (!CommittedCharacterWindow(mdi))
        return;
    CCSVFileDialog dialog(&window);
    dialog.setDirectory(DialogFolder());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().front();
    // The question comes only for an existing file, and an answer other than yes ends the export
    // before anything is written.
    if (QFileInfo::exists(path) &&
        KalmioMessageBox(path + QString::fromUtf8("\nこのﾌｧｲﾙはすでに存在します。\n上書きしますか?"),
                         MB_YESNO, &window) != IDYES)
        return;
    document.WriteGlyphCsv(path.toStdString(), dialog.m_bSaveWidths);
}

} // namespace

void RegisterGlyphCsvCommands(CKalmioDoc &document, QMdiArea &mdi, QWidget &window)
{
    document.OnCommand(cmd::ID_FILE_IMPORT_CSV, [&document, &mdi, &window] { OnFileImportCsv(document, mdi, window); });
    document.OnCommand(cmd::ID_FILE_EXPORT_CSV, [&document, &mdi, &window] { OnFileExportCsv(document, mdi, window); });
}
