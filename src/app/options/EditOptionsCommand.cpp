/*
 * Runs the edit options sheet for its menu command and repaints character windows once new options
 * are in force. The sheet is created at the first use and reused, its fields refilled from the
 * document before each run.
 */
#include "app/options/EditOptionsCommand.h"

#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/options/OptionSheet.h"
#include "document/KalmioDoc.h"
#include "views/ChildFrame.h"
#include "views/KalmioView.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <memory>

void RegisterEditOptionsCommand(CKalmioDoc &doc, CMainFrame &frame)
{
    auto holder = std::make_shared<CSheetHolder<COptionSheet>>();
    doc.OnCommand(cmd::ID_EDIT_OPTIONS, [holder, &doc, &frame] {
        if (!holder->sheet)
            holder->sheet = new COptionSheet(doc.m_optionPages, [&frame] { frame.PostMessage(WM_OPTIONS_APPLY); },
                                             &frame);
        COptionSheet &sheet = *holder->sheet;
        doc.PrepareEditOptions();
        // Tested at each run, since gaiji mode may have changed since the last one; asking again
        // after the page is gone does nothing.
        if (doc.m_nFontKind != FONT_JAPANESE || frame.m_bGaijiMode)
            sheet.RemoveVerticalPage();
        sheet.SetTitle(QString::fromUtf8("編集ｵﾌﾟｼｮﾝ"));
        sheet.DoModal();
    }, [](CCmdUI &ui) { ui.Enable(); });
}

void RepaintAfterEditOptions(QMdiArea &area, const CEditOptionsChange &change)
{
    for (QMdiSubWindow *window : area.subWindowList())
        if (auto *frame = dynamic_cast<CChildFrame *>(window->widget()))
            if (change.boundingBoxOffset || (change.gridSize && frame->EditView()->State().m_bShowGrid))
                frame->EditView()->InvalidateAll();
}
