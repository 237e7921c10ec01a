/*
 * Runs the import of a bitmap as a glyph outline: load a picture, trace its contours, fit curves
 * to them, then scale the result and hand it to the site. The two flags m_bTraced and m_bTracing
 * decide which step is allowed, and each command checks them again itself where it matters,
 * because the trace pumps messages and commands can arrive in the middle of it. The fitted points
 * are kept unscaled, so changed options only need a new fit and not a new trace. Scaling waits
 * until the end, when the target's measures are asked for.
 */
#include "bitmap/FontBitmapDoc.h"

#include "bitmap/ContourFitting.h"
#include "document/DocumentHost.h"
#include "document/ErrorBoxes.h"
#include "platform/Settings.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

const char *const kNotMonochrome =
    "白黒2色(1Bit)のﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙでありません。\n「ペイント」等のﾌﾟﾛｸﾞﾗﾑで白黒ﾋﾞｯﾄﾏｯﾌﾟに変換してから再実行してください";
const char *const kReadFailed = "ﾌｧｲﾙの読み込みに失敗しました。";
constexpr uint32_t kGreyedInk = 0xC0C0C0;

int16_t Saturate16(double v)
{
    return int16_t(std::clamp(std::trunc(v), -32768.0, 32767.0));
}

} // namespace

// ---- Settings ---------------------------------------------------------------------------

void CTraceOptions::Read(const CSettingsStore *store)
{
    if (!store)
        return;
    // A missing or out-of-range value leaves the field as it was instead of being clamped: a
    // stored line limit of 200 is ignored.
    auto read = [store](const char *name, int low, int high, int &field) {
        uint32_t value = 0;
        if (store->GetRegDword(REG_SECTION_SETTINGS, name, value) && value >= uint32_t(low) && value <= uint32_t(high))
            field = int(value);
    };
    read("nBSplineNumPoint", 1, 4, pointsPerCurve);
    read("nBSplineLineLimit", 10, 100, lineLimit);
    read("nBmpOptionFitKind", 0, 2, fitKind);
    int back = backPaper;
    read("bBmpOptionSetBackPaper", 0, 1, back);
    backPaper = back != 0;
}

void CTraceOptions::Write(CSettingsStore *store) const
{
    if (!store)
        return;
    store->SetRegDword(REG_SECTION_SETTINGS, "nBSplineNumPoint", uint32_t(pointsPerCurve));
    store->SetRegDword(REG_SECTION_SETTINGS, "nBSplineLineLimit", uint32_t(lineLimit));
    store->SetRegDword(REG_SECTION_SETTINGS, "nBmpOptionFitKind", uint32_t(fitKind));
    store->SetRegDword(REG_SECTION_SETTINGS, "bBmpOptionSetBackPaper", backPaper ? 1 : 0);
}

// ---- The document -----------------------------------------------------------------------

CFontBitmapDoc::CFontBitmapDoc(IDocumentHost &host, std::shared_ptr<IBitmapImportSite> site, CSettingsStore *settings)
    : CDocument(host), m_pSite(std::move(site)), m_site(*m_pSite), m_pSettings(settings)
{
    // The settings pointer may be null: reading then keeps the defaults, and writing later does
    // nothing.
    m_options.Read(settings);
    // The tracer keeps a bare pointer to the site; m_pSite shares ownership and keeps the site
    // alive behind it.
    m_tracer.SetObserver(&m_site);
    RegisterCommands();
}

void CFontBitmapDoc::RegisterCommands()
{
    OnCommand(ID_END_IMPORT, [this] { OnEndImport(); }, [this](CCmdUI &ui) { ui.Enable(m_bTraced && !m_bTracing); });
    // Enabled at all times, since it stops a running trace and otherwise closes the window.
    OnCommand(ID_CANCEL_IMPORT, [this] { OnCancelImport(); }, [](CCmdUI &ui) { ui.Enable(); });
    OnCommand(ID_TRACE_OUTLINE, [this] { OnTraceOutline(); },
              [this](CCmdUI &ui) { ui.Enable(!m_bTraced && !m_bTracing); });
    OnCommand(ID_TRACE_OPTIONS, [this] { OnTraceOptions(); }, [this](CCmdUI &ui) { ui.Enable(!m_bTracing); });
    OnCommand(ID_OPEN_BITMAP, [this] { OnOpenBitmap(); }, [this](CCmdUI &ui) { ui.Enable(!m_bTracing); });
}

void CFontBitmapDoc::ReportReadFailure(int result)
{
    DocumentHost().ShowMessage(result == CDIB1::READ_NOT_MONOCHROME ? kNotMonochrome : kReadFailed,
                               MessageIcon::Exclamation);
}

bool CFontBitmapDoc::OnOpenDocument(const std::string &path)
{
    // Only a regular file is read: a pipe or a device would never end.
    std::error_code error;
    // With the error_code argument a missing or unreachable path gives false instead of an
    // exception.
    if (!std::filesystem::is_regular_file(path, error)) {
        ReportReadFailure(CDIB1::READ_ERROR);
        return false;
    }
    if (!CDocument::OnOpenDocument(path))
        return false;
    // Set only after a successful load, as OnEndImport may pass this path on as the back paper.
    SetPathName(path);
    return true;
}

void CFontBitmapDoc::Serialize(CArchive &archive)
{
    if (archive.IsStoring())
        return;
    if (int result = m_dib.ReadMonochromeBmp(archive.GetFile()); result != CDIB1::READ_OK) {
        ReportReadFailure(result);
        // The message has been shown already; the exception is how this void function tells its
        // caller that the load failed.
        throw CUserAbort();
    }
}

void CFontBitmapDoc::OnTraceOutline()
{
    Trace();
}

BitmapImportEnd CFontBitmapDoc::Trace()
{
    // A finished trace counts as Imported and is not repeated, so TraceAndEndImport can go
    // straight on to hand it over. A call from within a running trace gives Stopped and leaves
    // that trace alone.
    if (m_bTraced || m_bTracing)
        return m_bTraced ? BitmapImportEnd::Imported : BitmapImportEnd::Stopped;
    // The messages pumped during the trace may close the window that owns this document.
    const std::shared_ptr<CFontBitmapDoc> keepAlive = weak_from_this().lock();
    // Must be set before the tracer starts, because commands pumped during the trace look at it.
    m_bTracing = true;
    m_site.SetTracing(true);
    const bool finished = m_tracer.Trace(m_dib);
    m_bTracing = false;
    m_site.SetTracing(false);

    BitmapImportEnd end = BitmapImportEnd::Imported;
    // Asked before the return value, since the tracer returns false for a cancel as well;
    // otherwise a cancel would be reported as lack of memory.
    if (m_bCancel || m_tracer.IsCancelled()) {
        m_bCancel = false;
        m_bTraced = false;
        m_tracer.ClearRawContours();
        end = BitmapImportEnd::Stopped;
    } else if (!finished) {
        // The map did not fit in memory: the picture stays loaded, untraced.
        m_bTraced = false;
        m_tracer.ClearRawContours();
        ShowErrorBox(DocumentHost(), IDS_OUT_OF_MEMORY);
        end = BitmapImportEnd::NoMemory;
    } else {
        FitContours();
        m_bTraced = true;
        // The ink goes grey, so that the outline stands out over it.
        m_dib.SetColor(m_dib.DarkerEntry(), kGreyedInk);
    }
    m_site.RepaintView();
    return end;
}

// Rebuilds m_aFitted from the tracer's result contours with the current options, so it can run
// again after each change of options.
void CFontBitmapDoc::FitContours()
{
    // Asked once, so that all contours of one fit are treated alike even if the keys change
    // meanwhile.
    const bool bypass = m_site.BypassKeysHeld();
    m_aFitted.clear();
    const std::vector<COutlinePoint> &contours = m_tracer.ResultContours();
    std::vector<CTracePoint> path, fitted;
    for (size_t i = 0; i < contours.size(); ++i) {
        path.clear();
        // Shares i with the outer loop and stops on the contour's last point, from which the outer
        // increment steps to the next contour. With contours of 4 and 3 points it stops at 3, goes
        // on at 4 and stops at 6.
        for (; i < contours.size(); ++i) {
            path.emplace_back().AssignPoint(contours[i]);
            if (contours[i].IsLast())
                break;
        }
        fitted.clear();
        FitTracedContour(path, fitted, m_options.lineLimit, m_options.pointsPerCurve, bypass);
        // Fewer than 3 points enclose no area, so such a contour is left out.
        if (fitted.size() > 2)
            m_aFitted.insert(m_aFitted.end(), fitted.begin(), fitted.end());
    }
}

void CFontBitmapDoc::OnCancelImport()
{
    // While tracing, this only raises the flags; the trace ends before its next step, and Trace
    // then clears up with the window still open.
    if (m_bTracing) {
        m_bCancel = true;
        m_tracer.Cancel();
        return;
    }
    m_site.CloseWindow();
}

void CFontBitmapDoc::OnTraceOptions()
{
    if (m_bTracing)
        return;
    // The dialog works on a copy, so leaving it without accepting changes nothing.
    CTraceOptions options = m_options;
    if (!m_site.RunTraceOptionDialog(options))
        return;
    m_options = options;
    if (m_bTraced) {
        FitContours();
        m_site.RepaintView();
    }
    m_options.Write(m_pSettings);
}

void CFontBitmapDoc::OnOpenBitmap()
{
    if (m_bTracing)
        return;
    const std::optional<std::string> path = m_site.AskBitmapPath();
    if (!path)
        return;
    std::error_code error;
    if (!std::filesystem::is_regular_file(*path, error)) {
        ReportReadFailure(CDIB1::READ_ERROR);
    } else {
        try {
            std::unique_ptr<CByteFile> file = FileLayer().OpenForReading(*path);
            // A read failure comes back as a result, because ReadMonochromeBmp catches it; the
            // exception handler below is for the opening. The path changes only together with the
            // picture.
            if (int result = m_dib.ReadMonochromeBmp(*file); result != CDIB1::READ_OK)
                ReportReadFailure(result);
            else
                SetPathName(*path);
        } catch (const CFileException &e) {
            ReportFileOpenError(DocumentHost(), e);
        }
    }
    // Also reached when the file could not be read: the previous picture is then still loaded but
    // counts as untraced. The old m_aFitted may stay, since it is not used until a new trace has
    // refitted it.
    m_bTracing = false;
    m_bTraced = false;
    m_tracer.ClearRawContours();
    m_site.RepaintView();
}

// Appends to out. Heights are truncated before the descent is taken off, which matters below the
// baseline: a scaled 15.7 with descent 200 gives 15 - 200 = -185, where truncating last would give
// -184.
void CFontBitmapDoc::MakeImportOutline(const std::vector<CTracePoint> &fitted, std::vector<COutlinePoint> &out,
                                       double scale, int descent)
{
    for (const CTracePoint &p : fitted)
        out.push_back({Saturate16(p.x * scale), Saturate16(std::trunc(p.y * scale) - descent), p.flags});
}

void CFontBitmapDoc::OnEndImport()
{
    // Only an outline of a finished trace is handed over.
    if (!m_bTraced || m_bTracing)
        return;
    std::vector<COutlinePoint> points;
    // Stays -1 unless the height fit computes a new advance.
    int width = -1;
    std::string backPaper;
    if (const std::optional<CImportTarget> target = m_site.FindImportTarget()) {
        double scale = 1.0;
        // Ascent 880 and descent 120 over a picture 64 high give 1000 / 64 = 15.625, and a picture
        // 40 wide then gets the advance 625. A width fit without a known advance keeps the scale
        // 1.
        if (m_options.fitKind == CTraceOptions::FIT_HEIGHT)
            scale = double(target->ascent + target->descent) / m_dib.Height();
        else if (m_options.fitKind == CTraceOptions::FIT_WIDTH && target->advance)
            scale = double(*target->advance) / m_dib.Width();
        MakeImportOutline(m_aFitted, points, scale, int(target->descent));
        if (m_options.fitKind == CTraceOptions::FIT_HEIGHT)
            width = int(std::clamp(std::trunc(m_dib.Width() * scale), 0.0, 65535.0));
        if (m_options.backPaper)
            backPaper = GetPathName();
    }
    // Called even when there is no target; the outline and the back paper are then empty.
    m_site.HandOff(std::move(points), width, backPaper, m_options.fitKind);
}

BitmapImportEnd CFontBitmapDoc::TraceAndEndImport()
{
    // Trace's own hold on the document ends when it returns, but m_aFitted and m_site are still
    // needed here.
    const std::shared_ptr<CFontBitmapDoc> keepAlive = weak_from_this().lock();
    BitmapImportEnd end = Trace();
    // A blank picture would still hand over a new advance under the height fit.
    if (end == BitmapImportEnd::Imported && m_aFitted.empty())
        end = BitmapImportEnd::NothingTraced;
    // Without an outline to hand over, the window is closed here and the reason goes back to the
    // caller.
    if (end != BitmapImportEnd::Imported) {
        m_site.CloseWindow();
        return end;
    }
    OnEndImport();
    return end;
}
