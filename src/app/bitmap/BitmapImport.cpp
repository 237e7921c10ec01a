/*
 * Connects the bitmap import windows to the main frame. The opener given to the template creates a
 * window for each picture, puts it into the MDI area and records its document in the frame.
 * MakeServices supplies the callbacks through which that window reaches the frame: they find the
 * font document's metrics, then store the traced outline and post a message that it is ready. The
 * frame and the host are captured by reference and must outlive the template's opener and the
 * windows it makes.
 */
#include "app/bitmap/BitmapImport.h"

#include "app/DocTemplate.h"
#include "app/MainFrame.h"
#include "app/bitmap/ChildFrameBmp.h"
#include "document/ByteFile.h"
#include "document/KalmioDoc.h"
#include "views/KalmioView.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

constexpr uint32_t kGreyedInk = 0xC0C0C0;

// The picture under the character as its wallpaper, fitted as the outline was, its ink
// greyed. A picture that cannot be read again leaves the wallpaper as it was.
void ShowAsWallpaper(CKalmioView &view, IDocumentHost &host, const std::string &path, int fitKind)
{
    // Read into a local first, so the early returns below leave the view untouched.
    CDib picture;
    try {
        CDiskFile file(path, CDiskFile::modeRead);
        if (!picture.ReadBmp(file, host))
            return;
    } catch (const CFileException &) {
        return;
    }
    std::vector<uint32_t> &colors = picture.ColorTable();
    // The darker of the first two colours counts as the ink: with black at 0 and white at 1, entry
    // 0 turns grey. Equal brightness picks entry 1, and a picture with fewer than two colours
    // keeps its table.
    if (colors.size() >= 2)
        colors[ColorBrightness(colors[0]) < ColorBrightness(colors[1]) ? 0 : 1] = kGreyedInk;
    view.Wallpaper() = std::move(picture);
    view.WallpaperChanged();
    view.State().m_bShowWallpaper = true;
    view.State().m_nWallpaperFitMode = fitKind;
    view.InvalidateAll();
}

CChildFrameBmp::Services MakeServices(CMainFrame &frame, IDocumentHost &host)
{
    CChildFrameBmp::Services services;
    services.setTracing = [&frame](bool tracing) { frame.m_bTracing = tracing; };
    services.pump = [] { return CMainFrame::PumpWaitingMessages(); };
    services.findImportTarget = [&frame]() -> std::optional<CImportTarget> {
        CKalmioDoc *doc = frame.m_pFontDoc;
        if (!doc)
            return std::nullopt;
        CImportTarget target{doc->m_nAscent, doc->m_nDescent, std::nullopt};
        // The advance stays empty when there is no character view or it holds no record; the
        // ascent and descent are still returned.
        if (auto *view = dynamic_cast<CKalmioView *>(frame.FindFontEditView()))
            if (const CGlyphEditState *record = view->Record())
                target.advance = doc->GetAdvanceWidth(record->m_charData.m_wGlyphIndex);
        return target;
    };
    services.handOff = [&frame, &host](std::vector<COutlinePoint> points, int width, const std::string &backPaper,
                                       int fitKind) {
        frame.m_aImportPoints = std::move(points);
        frame.m_nImportWidth = width;
        if (!backPaper.empty() && frame.m_pFontDoc)
            if (auto *view = dynamic_cast<CKalmioView *>(frame.FindFontEditView()))
                ShowAsWallpaper(*view, host, backPaper, fitKind);
        // Posted last, so the points, the width and any wallpaper are in place before the message
        // is handled.
        frame.PostMessage(WM_BITMAP_IMPORT_DONE);
    };
    services.clientSize = [&frame] { return frame.MdiArea()->size(); };
    return services;
}

} // namespace

void InstallBitmapImport(CDocTemplate &bitmapTemplate, CMainFrame &frame, IDocumentHost &host,
                         CSettingsStore *settings)
{
    bitmapTemplate.SetOpener([&frame, &host, settings](const QString &path) {
        // Has no parent yet, so a failed Open must delete it here; after addSubWindow it belongs
        // to the MDI window.
        auto *child = new CChildFrameBmp(host, settings, MakeServices(frame, host));
        if (!child->Open(path)) {
            delete child;
            return false;
        }
        QMdiSubWindow *window = frame.MdiArea()->addSubWindow(child);
        // Closing the MDI window deletes it together with the child, which fires the destroyed
        // handler below.
        window->setAttribute(Qt::WA_DeleteOnClose);
        CFontBitmapDoc *doc = &child->Document();
        frame.m_pBitmapDoc = doc;
        // A picture opened later may have replaced m_pBitmapDoc, so it is cleared only if it still
        // points to this document. The captured pointer is compared and not dereferenced, as the
        // document may be gone by then.
        QObject::connect(child, &QObject::destroyed, &frame, [&frame, doc] {
            if (frame.m_pBitmapDoc == doc)
                frame.m_pBitmapDoc = nullptr;
        });
        window->show();
        child->OnInitialUpdate(window);
        return true;
    });
}
