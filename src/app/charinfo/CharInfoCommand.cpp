/*
 * Opens the character information sheet on a menu command and, when its message arrives, applies
 * the result. The sheet is built on first use and kept by the handler's shared holder, so later
 * runs reuse it.
 */
#include "app/charinfo/CharInfoCommand.h"

#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/WindowHelpers.h"
#include "app/charinfo/CharInfoSheet.h"
#include "document/KalmioDoc.h"
#include "views/ChildFrame.h"

#include <memory>

void RegisterCharInfoCommand(CKalmioDoc &doc, CMainFrame &frame)
{
    auto holder = std::make_shared<CSheetHolder<CSetCharInfoSheet>>();
    doc.OnCommand(cmd::ID_CHAR_INFO, [holder, &doc, &frame] {
        CChildFrame *window = ActiveCharacterWindow(frame.MdiArea());
        if (!window || frame.m_bGaijiMode)
            return;
        // The pending edit must be committed before PrepareCharInfo, or the page fields would miss
        // it.
        window->EndPointTableEdit();
        if (!doc.PrepareCharInfo())
            return;
        if (!holder->sheet)
            holder->sheet = new CSetCharInfoSheet(doc.m_charInfo.m_pages,
                                                  [&frame] { frame.PostMessage(WM_CHARINFO_APPLY); }, &frame);
        CSetCharInfoSheet &sheet = *holder->sheet;
        if (doc.m_nFontKind != FONT_JAPANESE)
            sheet.RemoveVerticalPage();
        // Once the vertical page is removed only page 0 exists, so the page count is checked as
        // well as the wish.
        const bool vertical = doc.m_charInfo.m_pages.openOnVerticalPage && sheet.GetPageCount() > 1;
        sheet.SetStartPage(vertical ? CSetCharInfoSheet::kVerticalPage : 0);
        sheet.SetTitle(QString::fromUtf8("文字情報の設定"));
        sheet.DoModal();
    }, [&frame](CCmdUI &ui) { ui.Enable(!frame.m_bGaijiMode); });
}

void ApplyCharInfoToActiveCharacter(CKalmioDoc &doc, CMainFrame &frame)
{
    if (CChildFrame *window = ActiveCharacterWindow(frame.MdiArea()))
        window->EndPointTableEdit();
    doc.ApplyCharInfo();
}
