/*
 * Registers the font information command, which runs a modal sheet on a copy of the document's
 * values and hands that copy back through a callback. The document changes only in that callback,
 * and the windows are redrawn only when Apply returns true.
 */
#include "app/fontinfo/FontInfoCommand.h"

#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/fontinfo/FontInfoSheet.h"
#include "document/KalmioDoc.h"
#include "views/ChildFrame.h"
#include "views/KalmioView.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

void RunFontInfoSheet(CKalmioDoc &doc, CMainFrame &frame)
{
    // Declared before the sheet so that it outlives it: the sheet's callback holds a reference to
    // this copy.
    CFontInfoValues fields = doc.FontInfo().Current();
    CFontInfoSheet sheet(QString::fromUtf8("フォント情報"), fields, [&doc, &frame, &fields] {
        if (!doc.FontInfo().Apply(fields))
            return;
        // The metric lines of every window follow the new ascent and descent.
        for (QMdiSubWindow *window : frame.MdiArea()->subWindowList())
            if (auto *child = dynamic_cast<CChildFrame *>(window->widget()))
                child->EditView()->InvalidateAll();
    }, &frame);
    sheet.m_nFontKind = doc.m_nFontKind;
    sheet.m_bSavable = doc.m_bSavable;
    sheet.m_bInstalledFont = doc.m_bInstalledFont;
    // The page count check keeps at least one page in the sheet.
    if (frame.m_bGaijiMode && sheet.GetPageCount() > 1)
        sheet.RemovePage(0);
    sheet.DoModal();
}

} // namespace

void RegisterFontInfoCommand(CKalmioDoc &doc, CMainFrame &frame)
{
    doc.OnCommand(cmd::ID_FONT_INFO, [&doc, &frame] { RunFontInfoSheet(doc, frame); },
                  [](CCmdUI &ui) { ui.Enable(); });
}
