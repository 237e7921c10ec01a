#pragma once

#include "bitmap/ContourTracer.h"
#include "bitmap/Dib1.h"
#include "bitmap/TracePoint.h"
#include "document/Document.h"
#include "document/DocumentHost.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CSettingsStore;

// The four trace settings, kept in "Settings" as nBSplineNumPoint, nBSplineLineLimit,
// nBmpOptionFitKind and bBmpOptionSetBackPaper.
struct CTraceOptions {
    enum FitKind { FIT_HEIGHT = 0, FIT_WIDTH = 1, FIT_PIXEL = 2 };

    int pointsPerCurve = 2;   // 1..4
    int lineLimit = 40;       // 10..100
    int fitKind = FIT_HEIGHT;
    bool backPaper = false;   // the picture becomes the outline view's wallpaper

    // A value missing or out of its range keeps the default.
    void Read(const CSettingsStore *store);
    void Write(CSettingsStore *store) const;
};

// The font document's side of a hand-off.
struct CImportTarget {
    unsigned ascent = 0;
    unsigned descent = 0;
    // The advance width of the character in the font document's window; none without one.
    std::optional<int> advance;
};

// What the bitmap import asks of its window and of the main window.
class IBitmapImportSite : public ITraceObserver {
public:
    // Tracing begins or ends: the main window's m_bTracing, the close items and the
    // trace and options buttons follow.
    virtual void SetTracing(bool tracing) = 0;
    virtual void RepaintView() = 0;
    // Shift, Ctrl and Alt are all held: the fit keeps the pixel outline.
    virtual bool BypassKeysHeld() const = 0;
    // The options dialog, filled with options; true (options changed) on OK.
    virtual bool RunTraceOptionDialog(CTraceOptions &options) = 0;
    // The file dialog of another picture; nullopt when cancelled.
    virtual std::optional<std::string> AskBitmapPath() = 0;
    // The font document, finding (and activating) its window; nullopt without a document.
    virtual std::optional<CImportTarget> FindImportTarget() = 0;
    // Hands the outline (font units) and the advance (-1 keeps it) to the main window,
    // with the picture's file to show as wallpaper when backPaperPath is not empty, then
    // closes this window and tells the main window.
    virtual void HandOff(std::vector<COutlinePoint> points, int width, const std::string &backPaperPath,
                         int fitKind) = 0;
    // Closes this window (the import is given up).
    virtual void CloseWindow() = 0;
};

// The document of the bitmap import: one two-colour picture, traced into pixel contours,
// fitted into outline contours, and on OK scaled into font units and handed to the font
// document's current character. States: loaded, tracing, traced. It is never modified
// and never saved; it opens only with a picture that was read. It owns its site; when it
// is held by a shared_ptr, a running trace keeps it alive even if its window goes.
class CFontBitmapDoc : public CDocument, public std::enable_shared_from_this<CFontBitmapDoc> {
public:
    // Command ids of the window's bar and menu.
    enum Command { ID_END_IMPORT = 1019, ID_CANCEL_IMPORT = 1020, ID_TRACE_OUTLINE = 1021,
                   ID_TRACE_OPTIONS = 1022, ID_OPEN_BITMAP = 32826 };

    CFontBitmapDoc(IDocumentHost &host, std::shared_ptr<IBitmapImportSite> site, CSettingsStore *settings);

    bool OnOpenDocument(const std::string &path) override;

    void OnTraceOutline();
    void OnCancelImport();
    void OnTraceOptions();
    void OnOpenBitmap();
    void OnEndImport();
    // Traces and, when the trace gave an outline, accepts at once (the automation's
    // import); otherwise closes the window without handing anything over.
    BitmapImportEnd TraceAndEndImport();
    // Fits every traced contour with the current options into the fitted outline.
    void FitContours();
    // The fitted points scaled by scale, less the descent, as 16-bit font units.
    static void MakeImportOutline(const std::vector<CTracePoint> &fitted, std::vector<COutlinePoint> &out,
                                  double scale, int descent);

    bool IsTraced() const { return m_bTraced; }
    bool IsTracing() const { return m_bTracing; }
    const CDIB1 &Picture() const { return m_dib; }
    CContourTracer &Tracer() { return m_tracer; }
    const CContourTracer &Tracer() const { return m_tracer; }
    const std::vector<CTracePoint> &FittedOutline() const { return m_aFitted; }
    const CTraceOptions &Options() const { return m_options; }

protected:
    void Serialize(CArchive &archive) override;

private:
    void RegisterCommands();
    // Shows the message of a failed read (result 1 or 2).
    void ReportReadFailure(int result);
    // The trace behind the trace command; Imported when it finished.
    BitmapImportEnd Trace();

    CDIB1 m_dib;
    CContourTracer m_tracer;
    std::vector<CTracePoint> m_aFitted;
    bool m_bTraced = false;
    bool m_bTracing = false;
    bool m_bCancel = false;
    CTraceOptions m_options;
    std::shared_ptr<IBitmapImportSite> m_pSite;
    IBitmapImportSite &m_site;
    CSettingsStore *m_pSettings;
};
