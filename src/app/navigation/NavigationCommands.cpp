/*
 * Registers the View menu handlers that take a character window to another character. Each command
 * exists in a new-window and a same-window form, and the same-window forms first commit the active
 * window's point table edit. The pick by code goes through one of two dialogs, chosen by the
 * frame's gaiji mode when the command runs, and the document then shows the chosen character.
 * Dialog choices are kept on the document, so the next dialog starts from them.
 */
#include "app/navigation/NavigationCommands.h"

#include "app/CharSpecifyDlg.h"
#include "app/CommandIds.h"
#include "app/KalmioApp.h"
#include "app/MainFrame.h"
#include "app/codeselect/CodeSelectDlg.h"
#include "document/KalmioDoc.h"
#include "views/ChildFrame.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace cmd;

namespace {

// Gives null both when no MDI child is active and when the active one holds some other kind of
// widget, so callers need only one test.
CChildFrame *ActiveCharacterFrame(CMainFrame &frame)
{
    QMdiSubWindow *child = frame.MdiArea()->activeSubWindow();
    return child ? dynamic_cast<CChildFrame *>(child->widget()) : nullptr;
}

// A table edit in progress belongs to the character shown now: it is committed before the
// window shows another one.
void CommitTableEdit(CMainFrame &frame)
{
    if (CChildFrame *child = ActiveCharacterFrame(frame))
        child->EndPointTableEdit();
}

void AskCodeAndShow(CKalmioDoc &doc, CMainFrame &frame, bool newWindow)
{
    CCharSpecifyDlg dlg(&doc, &frame);
    dlg.m_nInputMethod = doc.m_nInputCodeKind;
    dlg.m_bVertical = doc.m_bInputVertical;
    if (dlg.exec() != QDialog::Accepted)
        return;
    // Stored only after OK; Cancel leaves the document's last input method and direction as they
    // were.
    doc.m_nInputCodeKind = dlg.m_nInputMethod;
    doc.m_bInputVertical = dlg.m_bVertical;
    doc.ActivateOrOpenChar(newWindow, uint16_t(dlg.m_nCode), dlg.m_nInputMethod, dlg.m_bVertical);
}

void PickGaijiAndShow(CKalmioDoc &doc, CKalmioApp &app, bool newWindow)
{
    CMainFrame &frame = *app.MainFrame();
    const CGlyphEditState *record = doc.GetActiveRecord();
    // The picker starts from the active record's character, so without a character window and a
    // record there is nothing to start from and the command does nothing.
    if (!ActiveCharacterFrame(frame) || !record)
        return;
    const QString face = QString::fromStdString(doc.ChooseGaijiPreviewFace());
    frame.m_strEudcViewFace = face;

    CCodeSelectDlg dlg(&doc, &frame);
    dlg.m_strDrawFace = face;
    dlg.m_strLinkFace = QString::fromStdString(doc.GaijiLinkLabel());
    dlg.m_strFileName = QFileInfo(QString::fromStdString(doc.m_strFontPath)).fileName();
    // The setting is reduced to 0 or 1, any nonzero value counting as 1, since the kind is later
    // compared and stored as that number.
    dlg.m_nCodeKind = doc.m_nSelectGaijiCodeDlgCodeKind ? 1 : 0;
    dlg.m_nGlyphCount = doc.m_maxp_tbl.numGlyphs;
    const CCharData &data = record->m_charData;
    // The record's code is converted to the kind the dialog shows: Unicode for 1, Shift JIS for 0.
    // It is kept to tell afterwards whether the user picked something else.
    const uint16_t initial = dlg.m_nCodeKind ? doc.CodeToUnicode(data.m_wCode, data.m_nCodeKind, doc.m_nFontKind)
                                             : doc.CodeToSjis(data.m_wCode, data.m_nCodeKind, doc.m_nFontKind);
    dlg.m_nCode = initial;
    const int initialKind = dlg.m_nCodeKind;
    if (dlg.exec() != QDialog::Accepted)
        return;
    // OK on the unchanged code opens nothing, in the new-window form too.
    if (dlg.m_nCode != initial)
        doc.ActivateOrOpenChar(newWindow, dlg.m_nCode, dlg.m_nCodeKind ? CODE_UNICODE : CODE_SJIS, false);
    // A changed kind is saved even when the code stayed the same, both on the document for the
    // next run and in the settings.
    if (dlg.m_nCodeKind != initialKind) {
        doc.m_nSelectGaijiCodeDlgCodeKind = dlg.m_nCodeKind;
        app.SetRegDword(QStringLiteral("Settings"), QStringLiteral("nSelectGaijiCodeDlgCodeKind"),
                        uint32_t(dlg.m_nCodeKind));
    }
}

} // namespace

void RegisterNavigationCommands(CKalmioDoc &doc, CKalmioApp &app)
{
    // The frame is looked up once and captured by the handlers, so it must exist before
    // registration and outlive them, as must the document and the application.
    CMainFrame &frame = *app.MainFrame();
    auto otherChar = [&doc, &app, &frame](bool newWindow) {
        return [&doc, &app, &frame, newWindow] {
            if (!newWindow)
                CommitTableEdit(frame);
            if (frame.m_bGaijiMode)
                PickGaijiAndShow(doc, app, newWindow);
            else
                AskCodeAndShow(doc, frame, newWindow);
        };
    };
    doc.OnCommand(ID_VIEW_OTHER_CHAR_NEW, otherChar(true));
    doc.OnCommand(ID_VIEW_OTHER_CHAR_SAME, otherChar(false));

    auto step = [&doc, &frame](bool newWindow, bool forward) {
        return [&doc, &frame, newWindow, forward] {
            if (!newWindow)
                CommitTableEdit(frame);
            // The search is tested again here, so the handler does nothing at the first or last
            // character even if it is called without the menu state being refreshed.
            if (forward ? doc.CanFindNextChar() : doc.CanFindPrevChar())
                forward ? doc.FindNextChar(newWindow) : doc.FindPrevChar(newWindow);
        };
    };
    auto canPrev = [&doc](CCmdUI &ui) { ui.Enable(doc.CanFindPrevChar()); };
    auto canNext = [&doc](CCmdUI &ui) { ui.Enable(doc.CanFindNextChar()); };
    doc.OnCommand(ID_VIEW_PREV_CHAR_NEW, step(true, false), canPrev);
    doc.OnCommand(ID_VIEW_PREV_CHAR_SAME, step(false, false), canPrev);
    doc.OnCommand(ID_VIEW_NEXT_CHAR_NEW, step(true, true), canNext);
    doc.OnCommand(ID_VIEW_NEXT_CHAR_SAME, step(false, true), canNext);
}
