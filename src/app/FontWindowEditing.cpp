/*
 * Wires a character window for editing: it fills a set of callbacks through which the edit host
 * reaches the document, the dialogs, the clipboard and the status bar, creates the host, then
 * registers the command groups on the frame. A right-click comes back through the showMenu
 * callback, which builds a menu whose items run through the command router. Zoom and transform
 * commands first finish a pending nudge and then check that a record exists. Callbacks and
 * handlers hold references to the frame, document, router and host, so those must outlive them.
 */
#include "app/FontWindowEditing.h"

#include "app/AddPointDlg.h"
#include "app/CommandIds.h"
#include "app/CommandRouter.h"
#include "app/MessageBox.h"
#include "app/NumInputDlg.h"
#include "app/PointCommandTable.h"
#include "app/ToolCommandTable.h"

#include <algorithm>
#include "app/ProgressStatusBar.h"
#include "app/print/ViewPrinting.h"
#include "app/TransformDialogs.h"
#include "app/clipboard/ClipboardCommandTable.h"
#include "document/KalmioDoc.h"
#include "document/OverlapRemoval.h"
#include "document/TransformCommands.h"
#include "views/ChildFrame.h"
#include "views/KalmioView.h"
#include "views/OutlineEditHost.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMenu>

#include <memory>

namespace {

// The selection menu's commands.
constexpr int ID_ROTATE = 32913;
constexpr int ID_TRANSFORM_CENTER = 32914;
constexpr int ID_VERT_SLANT = 32915;
constexpr int ID_HORZ_SLANT = 32916;
constexpr int ID_SCALE = 32937;
constexpr int ID_MOVE = 32938;
// The guide menu's commands.
constexpr int ID_GUIDE_DELETE = 32911;
constexpr int ID_GUIDE_PROPERTIES = 32939;

struct MenuEntry {
    int id;             // 0: separator
    const char *text;
};

constexpr MenuEntry kEditEntries[] = {
    {57643, "元に戻す(&U)"}, {57644, "やり直し(&R)"}, {0, nullptr}, {57635, "切り取り(&T)"}, {57634, "ｺﾋﾟｰ(&C)"},
    {57637, "貼り付け(&P)"}, {32793, "削除(&D)"}, {57642, "すべて選択(&L)"}, {32834, "選択解除(&N)"}};
// The closing separator divides these rows from the edit rows that ShowViewMenu appends to the
// same menu.
constexpr MenuEntry kSelectionEntries[] = {
    {ID_TRANSFORM_CENTER, "変形中心..."}, {ID_SCALE, "拡大・縮小..."}, {ID_ROTATE, "回転..."},
    {ID_VERT_SLANT, "上下斜体変形..."}, {ID_HORZ_SLANT, "左右斜体変形..."}, {ID_MOVE, "移動..."}, {0, nullptr}};
constexpr MenuEntry kPointEntries[] = {
    {32808, "削除"}, {32851, "数値入力"}, {32809, "ｵﾝｶｰﾌﾞ点の追加"}, {32810, "ｵﾌｶｰﾌﾞ点の追加"},
    {32924, "ｵﾝｶｰﾌﾞ点に変換"}, {32925, "ｵﾌｶｰﾌﾞ点に変換"}};
constexpr MenuEntry kGuideEntries[] = {{ID_GUIDE_DELETE, "削除"}, {ID_GUIDE_PROPERTIES, "ﾌﾟﾛﾊﾟﾃｨ..."}};

// Enabled states are asked of the router once, while the menu is being built, so they hold for
// this one showing.
void AddEntries(QMenu &menu, CCommandRouter &router, std::span<const MenuEntry> entries)
{
    for (const MenuEntry &e : entries) {
        if (!e.id) {
            menu.addSeparator();
            continue;
        }
        QAction *action = menu.addAction(QString::fromUtf8(e.text));
        action->setEnabled(router.Update(e.id).m_bEnabled);
        // The id is copied because the lambda runs after e has gone out of scope; the menu as
        // context object drops the connection when it is destroyed.
        QObject::connect(action, &QAction::triggered, &menu, [&router, id = e.id] { router.Execute(id); });
    }
}

void ShowViewMenu(CCommandRouter &router, ViewMenu which, QPoint globalPos)
{
    QMenu menu;
    switch (which) {
    case MENU_SELECTION:
        AddEntries(menu, router, kSelectionEntries);
        AddEntries(menu, router, kEditEntries);
        break;
    case MENU_POINT: AddEntries(menu, router, kPointEntries); break;
    case MENU_GUIDE: AddEntries(menu, router, kGuideEntries); break;
    case MENU_EDIT: AddEntries(menu, router, kEditEntries); break;
    case MENU_NONE: return;
    }
    menu.exec(globalPos);
}

void RegisterGuideCommands(CChildFrame &frame, COutlineEditHost &host)
{
    auto remembered = [&host](CCmdUI &ui) { ui.Enable(host.HasRememberedGuide()); };
    frame.OnCommand(ID_GUIDE_DELETE, [&host] { host.DeleteRememberedGuides(); }, remembered);
    frame.OnCommand(ID_GUIDE_PROPERTIES, [&frame, &host] {
        bool vertical = false;
        const CGuideLine *guide = host.RememberedGuide(&vertical);
        if (!guide)
            return;
        CGuideLineDlg dlg(&frame);
        dlg.m_bVertical = vertical;
        dlg.m_nOffset = guide->m_nOffset;
        dlg.m_nAngle = int(guide->m_dAngle);
        if (dlg.exec() != QDialog::Accepted)
            return;
        // Asked for again after the modal dialog instead of reusing guide, since the dialog's
        // event loop ran in between; without a guide the input is dropped.
        if (CGuideLine *edited = host.RememberedGuide(&vertical)) {
            // The cast to 16 bits alone would turn 40000 into -25536; the clamp makes it 32767.
            edited->m_nOffset = int16_t(std::clamp(dlg.m_nOffset, -32768, 32767));
            edited->m_dAngle = dlg.m_nAngle;
            host.InvalidateView();
        }
    }, remembered);
}

// Zoom in chooses the zoom tool, which zooms on the next click or drag (Shift at the
// command doubles the zoom at once); zoom out steps the zoom down and leaves the zoom
// tool for the one it replaced. Both switch fit mode off.
void RegisterZoomCommands(CChildFrame &frame, COutlineEditHost &host)
{
    // The edit view must exist already: the pointer is dereferenced here and the handlers keep the
    // reference.
    CKalmioView &view = *frame.EditView();
    auto shift = [] { return bool(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier); };
    // Wraps a zoom step with the parts both commands share. The step gets the current zoom by
    // value and the record's character data by reference, so it can change the tool.
    auto zoomCommand = [&view, &host](auto apply) {
        return [&view, &host, apply] {
            host.Controller().FinishNudge();
            if (!host.HasRecord())
                return;
            // Cleared before the step runs, so fit mode goes off even when the step returns at a
            // zoom limit.
            view.State().m_bFitMode = false;
            apply(view.State().m_dZoom, host.Record().m_charData);
        };
    };
    frame.OnCommand(cmd::ID_VIEW_ZOOM_IN, zoomCommand([&view, shift](double zoom, CCharData &data) {
        // With the zoom tool active the command does nothing, Shift or not, which also keeps
        // m_nPrevTool from being overwritten with the zoom tool itself.
        if (zoom >= CKalmioViewState::kMaxZoom || data.m_nTool == TOOL_ZOOM)
            return;
        if (shift()) {
            view.SetZoom(2 * zoom);
            return;
        }
        data.m_nPrevTool = data.m_nTool;
        data.m_nTool = TOOL_ZOOM;
    }), [&view, &host](CCmdUI &ui) {
        ui.Enable(host.HasRecord() && view.State().m_dZoom < CKalmioViewState::kMaxZoom);
        ui.SetCheck(host.HasRecord() && host.Record().m_charData.m_nTool == TOOL_ZOOM);
    });
    frame.OnCommand(cmd::ID_VIEW_ZOOM_OUT, zoomCommand([&view, shift](double zoom, CCharData &data) {
        if (zoom <= CKalmioViewState::kMinZoom)
            return;
        // Without Shift the zoom drops to 1.0 first and to the minimum next; with Shift it halves.
        // From 4.0 that asks for 1.0 without Shift and 2.0 with it.
        view.SetZoom(shift() ? zoom / 2 : zoom > 1.0 ? 1.0 : CKalmioViewState::kMinZoom);
        // If the remembered tool is the zoom tool too, going back to it would not leave zooming,
        // so the select tool is taken instead.
        if (data.m_nTool == TOOL_ZOOM)
            data.m_nTool = data.m_nPrevTool == TOOL_ZOOM ? TOOL_SELECT : data.m_nPrevTool;
    }), [&view, &host](CCmdUI &ui) {
        ui.Enable(host.HasRecord() && view.State().m_dZoom > CKalmioViewState::kMinZoom);
    });
}

void RegisterTransformCommands(CChildFrame &frame, COutlineEditHost &host, CKalmioDoc &doc)
{
    auto boxShown = [&host](CCmdUI &ui) { ui.Enable(host.HasRecord() && host.Record().m_bBoxShown); };
    // Builds a handler that finishes the nudge first, so that the dialog and the transform see the
    // record after it. A new CTransformCommands is made on each run; the values that preload the
    // dialogs come from the document, not from this window.
    auto transform = [&frame, &host, &doc](auto apply) {
        return [&frame, &host, &doc, apply] {
            host.Controller().FinishNudge();
            if (!host.HasRecord())
                return;
            CTransformCommands commands(host, doc.m_transformValues);
            apply(commands, doc.m_transformValues, &frame);
        };
    };
    frame.OnCommand(ID_ROTATE, transform([](CTransformCommands &c, CTransformValues &v, QWidget *parent) {
        CRotateDlg dlg(parent);
        dlg.m_nAngle = v.rotateAngle;
        if (dlg.exec() == QDialog::Accepted)
            c.Rotate(dlg.m_nAngle);
    }), boxShown);
    frame.OnCommand(ID_VERT_SLANT, transform([](CTransformCommands &c, CTransformValues &v, QWidget *parent) {
        CVertSlantDlg dlg(parent);
        dlg.m_nAngle = v.vertSlantAngle;
        if (dlg.exec() == QDialog::Accepted)
            c.VertSlant(dlg.m_nAngle);
    }), boxShown);
    frame.OnCommand(ID_HORZ_SLANT, transform([](CTransformCommands &c, CTransformValues &v, QWidget *parent) {
        CHorzSlantDlg dlg(parent);
        dlg.m_nAngle = v.horzSlantAngle;
        if (dlg.exec() == QDialog::Accepted)
            c.HorzSlant(dlg.m_nAngle);
    }), boxShown);
    frame.OnCommand(ID_SCALE, transform([](CTransformCommands &c, CTransformValues &v, QWidget *parent) {
        CScaleDlg dlg(parent);
        dlg.m_nMode = v.scaleMode;
        dlg.m_nPercent = unsigned(v.scalePercent);
        dlg.m_nPercentX = unsigned(v.scaleX);
        dlg.m_nPercentY = unsigned(v.scaleY);
        if (dlg.exec() == QDialog::Accepted)
            c.Scale(dlg.m_nMode, int(dlg.m_nPercent), int(dlg.m_nPercentX), int(dlg.m_nPercentY));
    }), boxShown);
    frame.OnCommand(ID_MOVE, transform([](CTransformCommands &c, CTransformValues &v, QWidget *parent) {
        CMoveDlg dlg(parent);
        dlg.m_nMode = v.moveMode;
        dlg.m_nX = v.moveX;
        dlg.m_nY = v.moveY;
        if (dlg.exec() == QDialog::Accepted)
            c.Move(dlg.m_nMode, dlg.m_nX, dlg.m_nY);
    }), boxShown);
    // The point shown comes from the record's own centre, the anchor from the command object. The
    // record is read without a check because the transform wrapper has already returned when there
    // is none.
    frame.OnCommand(ID_TRANSFORM_CENTER, transform([&host](CTransformCommands &c, CTransformValues &, QWidget *parent) {
        CTransformCenterDlg dlg(parent);
        dlg.m_nX = host.Record().m_ptXformCenter.x;
        dlg.m_nY = host.Record().m_ptXformCenter.y;
        dlg.m_nAnchor = c.CenterChoice();
        if (dlg.exec() == QDialog::Accepted)
            c.SetCenter(dlg.m_nAnchor, dlg.m_nX, dlg.m_nY);
    }), boxShown);
}

} // namespace

// The services must be complete before the host is made, because they are moved into it; the host
// in turn must exist before the registrations that capture it.
COutlineEditHost *AttachPointEditing(CChildFrame &frame, IOutlineViewSource &source, CKalmioDoc &doc,
                                     CCommandRouter &router, CProgressStatusBar *statusBar)
{
    COutlineEditHost::Services services;
    services.setModified = [&doc] { doc.SetModifiedFlag(); };
    // The settings are read at each call, so a changed option takes effect without attaching
    // again.
    services.snapToGrid = [&doc] { return doc.m_bSnapToGrid; };
    services.gridSize = [&doc] { return doc.m_nGridSize; };
    services.partSelect = [&doc] { return doc.m_bEnablePartSelect; };
    services.setAdvanceWidth = [&doc](uint16_t glyph, uint16_t width) { doc.SetAdvanceWidth(glyph, width); };
    // The request carries the values both ways: it is written only after acceptance, so a
    // cancelled dialog returns false with the request as it came.
    services.addPointDialog = [&frame](CAddPointRequest &request) {
        CAddPointDlg dlg(&frame);
        dlg.m_bDisableContourEnd = request.disableContourEnd;
        dlg.m_bDisableOffCurve = request.disableOffCurve;
        dlg.m_nPointKind = request.pointKind;
        dlg.m_nX = request.x;
        dlg.m_nY = request.y;
        dlg.m_bContourEnd = request.contourEnd;
        if (dlg.exec() != QDialog::Accepted)
            return false;
        request.pointKind = dlg.m_nPointKind;
        request.x = dlg.m_nX;
        request.y = dlg.m_nY;
        request.contourEnd = dlg.m_bContourEnd;
        return true;
    };
    services.numInputDialog = [&frame](int &x, int &y) {
        CNumInputDlg dlg(&frame);
        dlg.m_nX = x;
        dlg.m_nY = y;
        if (dlg.exec() != QDialog::Accepted)
            return false;
        x = dlg.m_nX;
        y = dlg.m_nY;
        return true;
    };
    // Without a status bar this callback stays empty.
    if (statusBar)
        services.showCursorPos = [statusBar](int x, int y) {
            statusBar->PaneX()->setText(QStringLiteral("X=%1").arg(x));
            statusBar->PaneY()->setText(QStringLiteral("Y=%1").arg(y));
        };
    // A removal that could not keep every filled area changes nothing; the user is told.
    services.removeOverlap = [&frame](const std::vector<COutlinePoint> &points, std::vector<COutlinePoint> &result) {
        const OverlapStatus status = RemoveOverlap(points, result);
        if (status == OverlapStatus::Failed)
            KalmioMessageBox(QString::fromUtf8(OverlapFailureText()), MB_OK | MB_ICONEXCLAMATION, &frame);
        // True only when the outline changed; an unchanged outline and a failure both give false,
        // and only the failure shows a message.
        return status == OverlapStatus::Changed;
    };
    services.copySelection = [&doc](IPointEditSite &site) { return CopyOutlineToClipboard(doc, site); };
    services.dragBlock = [&doc](IPointEditSite &site) { return doc.Clipboard(site).BuildClipboardData(); };
    services.pasteBlock = [&doc](IPointEditSite &site, std::span<const uint8_t> block) {
        return doc.Clipboard(site).PastePointBlock(block);
    };
    services.showMenu = [&router](ViewMenu menu, QPoint globalPos) { ShowViewMenu(router, menu, globalPos); };
    services.centreIsHalfWidth = [&doc] { return doc.m_bVertCenterIsHalfWidth; };
    services.setVerticalMetrics = [&doc](const CCharData &data) { doc.SetVerticalMetricsFromLines(data); };

    auto *host = new COutlineEditHost(frame, source, std::move(services));
    RegisterGuideCommands(frame, *host);
    // The registrations take callbacks instead of a fixed site, so a command sees the record as it
    // is when it runs, or a null site when there is none.
    RegisterPointCommands(
        frame, [host]() -> IPointEditSite * { return host->HasRecord() ? host : nullptr; },
        [host] { return host->PopupPoint(); }, [host] { host->Controller().FinishNudge(); });
    RegisterClipboardCommands(
        frame, [host]() -> IPointEditSite * { return host->HasRecord() ? host : nullptr; }, doc, &frame,
        [&frame] { return frame.CodeBar()->m_pCharacter->text(); }, [host] { host->Controller().FinishNudge(); });
    RegisterTransformCommands(frame, *host, doc);
    RegisterZoomCommands(frame, *host);
    RegisterPrintCommands(frame);
    RegisterToolCommands(
        frame, [host]() -> IPointEditSite * { return host->HasRecord() ? host : nullptr; },
        [host, &doc] {
            return CCentringMetrics{doc.GetAdvanceWidth(host->Record().m_charData.m_wGlyphIndex), doc.m_nAscent,
                                    doc.m_nDescent};
        },
        [host] { host->Controller().FinishNudge(); });
    return host;
}
