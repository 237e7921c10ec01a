/*
 * Copies glyphs from a source font into an in-memory image of a destination font and writes that
 * image out at the end. Run drives one State: the Prepare steps open list, source, destination and
 * filter, SetDestinationMetrics fixes the line metrics, one of three loops hands characters to
 * CopyGlyph, then FinishImage and WriteDestination produce the file. Both documents work in their
 * edit record 0, so a glyph goes through reading, transfer, filter and encoding before the next
 * one starts. A stop request in the shared report keeps the file from being written, while an
 * abort only ends the loop.
 */
#include "document/batch/BatchCopyDriver.h"

#include "document/DocumentHost.h"
#include "document/ErrorBoxes.h"
#include "document/FileItems.h"
#include "document/KalmioDoc.h"
#include "document/OwnFont.h"
#include "document/SaveFile.h"
#include "document/batch/CopyListFile.h"
#include "document/filter/GlyphFilter.h"
#include "platform/DebugLog.h"
#include "platform/ProgramFiles.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <new>

namespace {

constexpr unsigned kPumpInterval = 50;     // codes (or list entries) between two pumps
constexpr unsigned kMinAscent = 512, kMaxAscent = 1024, kMaxDescent = 512;

std::string WithDefaultExtension(std::string path)
{
    // A dot anywhere in the path counts as an extension: "fonts/A" becomes "fonts/A.ttf", while
    // "fonts/A.ttc" is kept.
    if (path.find('.') == std::string::npos)
        path += ".ttf";
    return path;
}

// Paths name the same file when they do after symbolic links and dots are resolved.
bool SameFile(const std::string &a, const std::string &b)
{
    // weakly_canonical also accepts a path whose last parts do not exist yet, which a new
    // destination needs. When either path cannot be resolved, the plain strings are compared
    // instead.
    std::error_code error;
    const auto canonicalA = std::filesystem::weakly_canonical(a, error);
    if (error)
        return a == b;
    const auto canonicalB = std::filesystem::weakly_canonical(b, error);
    return error ? a == b : canonicalA == canonicalB;
}

// The distance from the ascent line down to the top of the outline: ascent 880 and yMax 700 give
// 180, and an outline rising above the ascent gives a negative value. A default box gets 0. The
// clamp comes before the cast so that the narrowing cannot wrap.
int16_t TopSideBearingOf(const CKalmioDoc::GlyphBox &box, int ascent)
{
    if (box == CKalmioDoc::GlyphBox{})
        return 0;
    return int16_t(std::clamp<int32_t>(ascent - box.yMax, INT16_MIN, INT16_MAX));
}

std::string Hex4(uint16_t code)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04X", code);
    return text;
}

}  // namespace

std::string CBatchCopyReport::Text() const
{
    switch (outcome) {
    case Refused:
    case Failed:
        return {};
    // The code is missing when the request was noticed by Pump or by the last check in Run, since
    // only MayContinue records one for a stop.
    case Stopped:
        return "一括コピーを中止しました。" + (stoppedAt ? "コード: " + Hex4(*stoppedAt) : std::string())
               + "\nコピー先ファイルには何も書き込まれていません。";
    case Written:
        break;
    }
    std::string text = "一括コピーが終わりました。\nコピーした文字: " + std::to_string(copied)
                       + "\nコピーできなかった文字: " + std::to_string(skipped);
    if (malformed > 0)
        text += "\n壊れていたためコピーしなかった文字: " + std::to_string(malformed);
    if (filterRefused > 0)
        text += "\nフィルタの出力が正しくなかったためフィルタをかけなかった文字: " + std::to_string(filterRefused);
    // An aborted run still has the outcome Written, so this line is added to the normal counts.
    if (aborted)
        text += "\nコード" + (stoppedAt ? Hex4(*stoppedAt) : std::string()) + "で中断し、それまでの文字を書き込みました。";
    return text;
}

// ---- One run ------------------------------------------------------------------------------

struct CBatchCopyDriver::State {
    // codeKind is initialised from the member settings, not from the moved-from parameter, so
    // settings must stay declared before codeKind.
    State(IBatchCopySite &s, CBatchCopySettings values)
        : site(s), host(s.DocumentHost()), settings(std::move(values)), codeKind(settings.codeKind)
    {
    }

    IBatchCopySite &site;
    IDocumentHost &host;
    CBatchCopySettings settings;
    // Starts as the dialog's choice and is replaced by a list's header. The copying code must use
    // this one and not settings.codeKind.
    int codeKind;

    std::unique_ptr<CKalmioDoc> source;
    std::unique_ptr<CKalmioDoc> destination;
    // Stays open for the whole run, because ReadSourceGlyph reads each outline from it on demand.
    std::unique_ptr<CByteFile> sourceFile;
    CMemFile image;                             // the destination, rebuilt in memory
    std::unique_ptr<CSaveFile> output;          // where the image goes: complete, or not at all
    bool newDestination = false;
    std::optional<FileStamp> destinationStamp;  // an existing destination as it was read
    CCopyList list;
    CGlyphFilter filter;
    bool filtering = false;
    CBatchCopyReport report;

    bool Prepare();
    bool PrepareList();
    bool PrepareSource();
    bool PrepareDestination();
    bool PrepareFilter();
    void SetDestinationMetrics();

    // The three ways through the characters; each ends early on a stop or an abort.
    void CopyList();
    void CopySameCodes();
    void CopyConsecutive();
    // False when the loop must end before the next character: a stop request, or the
    // program quitting (which counts as a request to quit after the copy).
    bool MayContinue(uint16_t code);
    void Pump();
    // Counts the result; false for an abort.
    bool Count(GlyphCopyResult result, uint16_t code);
    void CarrySpaceWidth(uint16_t code);

    GlyphCopyResult CopyGlyph(uint16_t sourceCode, uint16_t destinationCode, bool horizontal, bool vertical);
    // The source's glyph of code into its record 0; false when it has no points.
    bool ReadSourceGlyph(uint16_t code, bool vertical);
    // Puts the transfer into the destination's record 0 and encodes it as its glyph
    // (its left side bearing from what was written); false aborts the batch.
    bool PutGlyph(const std::optional<CGlyphTransfer> &transfer, bool vertical, int xShift, bool warnBounds,
                  CKalmioDoc::GlyphBox &box);

    bool FinishImage();
    bool WriteDestination();
};

// The order matters: the extensions are added before SameFile compares the paths, and the source
// is read before the destination because a new destination picks its template from the source's
// font kind and pitch.
bool CBatchCopyDriver::State::Prepare()
{
    settings.sourcePath = WithDefaultExtension(settings.sourcePath);
    settings.destinationPath = WithDefaultExtension(settings.destinationPath);
    source = std::make_unique<CKalmioDoc>(host);
    destination = std::make_unique<CKalmioDoc>(host);
    source->m_bQuietGlyphDamage = true;
    if (settings.useList && !PrepareList())
        return false;
    if (SameFile(settings.sourcePath, settings.destinationPath)) {
        host.ShowMessage(kSamePathMessage);
        return false;
    }
    return PrepareSource() && PrepareDestination() && PrepareFilter();
}

bool CBatchCopyDriver::State::PrepareList()
{
    std::unique_ptr<CDiskFile> file;
    try {
        file = std::make_unique<CDiskFile>(settings.listPath, CDiskFile::modeRead);
    } catch (const CFileException &e) {
        ReportFileOpenError(host, e);
        return false;
    }
    CCopyListFile reader(*file);
    if (!reader.ReadCodeList(host, list)) {
        // A read error has shown its box; an empty file says nothing by itself.
        if (file->GetLength() == 0)
            host.ShowMessage(kEmptyListMessage);
        return false;
    }
    // The file had lines, but none gave a usable row, for instance a header alone.
    if (list.sourceCodes.empty()) {
        host.ShowMessage(kEmptyListMessage);
        return false;
    }
    // A list without a header has the kind -1 and leaves the user's choice in force.
    if (list.codeKind > 0)
        codeKind = list.codeKind;
    return true;
}

bool CBatchCopyDriver::State::PrepareSource()
{
    try {
        sourceFile = std::make_unique<CDiskFile>(settings.sourcePath, CDiskFile::modeRead);
    } catch (const CFileException &e) {
        ReportFileOpenError(host, e);
        return false;
    }
    if (!source->ReadFontTables(*sourceFile, settings.sourceMember))
        return false;
    if (source->m_cmap_tbl.format4.encodingRecord < 0 && source->m_cmap_tbl.format2.encodingRecord < 0) {
        host.ShowMessage(FormatString(kNoCharacterMapMessage, {settings.sourcePath}));
        return false;
    }
    return true;
}

// Loads the destination into image, from the file itself when it exists and from a template
// otherwise. Both go through the same checks afterwards, so a template must also be savable and
// have a revision within the accepted range.
bool CBatchCopyDriver::State::PrepareDestination()
{
    const std::string &path = settings.destinationPath;
    newDestination = !FileExists(path);
    try {
        std::string readFrom = path;
        if (newDestination) {
            const bool fixed = settings.widthMode == 0   ? false
                               : settings.widthMode == 1 ? true
                                                         : source->m_bFixedPitch;
            readFrom = destination->GetTemplateFilePath(source->m_nFontKind, fixed, settings.gaiji);
        } else if (site.IsOpenInAnotherInstance(path)) {
            host.ShowMessage(FormatString(kDestinationOpenMessage, {path}));
            return false;
        }
        CDiskFile file(readFrom, CDiskFile::modeRead);
        // The stamp is taken from the open file whose bytes are read, and WriteDestination
        // compares it with the file on disk before replacing it. A new destination has none and is
        // checked for absence instead.
        if (!newDestination)
            destinationStamp = file.GetStamp();
        image = CMemFile(ReadFileContents(file), path);
    } catch (const CFileException &e) {
        ReportFileOpenError(host, e);
        return false;
    }
    // Member 0 without asking: a collection is refused below whichever member it is.
    if (!destination->ReadFontTables(image, 0))
        return false;
    if (!destination->m_bSavable) {
        host.ShowMessage(kForeignDestinationMessage);
        return false;
    }
    const uint32_t revision = destination->m_head_tbl.fontRevision;
    if (revision < kOwnRevisionMin || revision > kOwnRevisionMax) {
        host.ShowMessage(revision < kOwnRevisionMin ? kOlderDestinationMessage : kNewerDestinationMessage);
        return false;
    }
    if (!destination->BeginGlyphRewrites(image))
        return false;
    // The file that takes the result, made now so that a folder or a file that cannot be
    // written refuses the run before anything is copied.
    try {
        output = destination->FileLayer().CreateSaveFile(path);
    } catch (const CFileException &e) {
        ReportFileWriteError(host, e);
        return false;
    }
    return true;
}

bool CBatchCopyDriver::State::PrepareFilter()
{
    // Without a library, filtering stays false and PutGlyph encodes the outlines as they are.
    if (settings.filterLibrary.empty())
        return true;
    if (!filter.Load(settings.filterLibrary)) {
        host.ShowMessage(FormatString(kFilterLoadMessage, {settings.filterLibrary.string()}));
        return false;
    }
    if (!filter.Begin()) {
        host.ShowMessage(filter.ErrorText().empty() ? kFilterInitMessage : filter.ErrorText());
        return false;
    }
    filtering = true;
    return true;
}

// Must run before the loops: top side bearings, carried space widths and scaled vertical shifts
// are all computed from the destination's m_nAscent and m_nDescent set here.
void CBatchCopyDriver::State::SetDestinationMetrics()
{
    CKalmioDoc &d = *destination;
    unsigned ascent = settings.ascent, descent = settings.descent;
    if (settings.sameMetrics) {
        // Scales by the ratio of the two ems and drops the fraction. With a source em of 2048 and
        // a destination em of 1024, ascent 1802 becomes 901 and descent 246 becomes 123. A source
        // em of 0 would divide by zero, so it counts as the ratio 1.
        const uint16_t sourceEm = source->m_head_tbl.unitsPerEm;
        const double ratio = sourceEm != 0 ? double(d.m_head_tbl.unitsPerEm) / sourceEm : 1.0;
        ascent = unsigned(ratio * source->m_nAscent);
        descent = unsigned(ratio * source->m_nDescent);
    }
    // The limits apply to scaled and to entered values alike: an ascent of 300 becomes 512 and one
    // of 1100 becomes 1024.
    ascent = std::clamp(ascent, kMinAscent, kMaxAscent);
    descent = std::min(descent, kMaxDescent);
    d.m_nAscent = uint16_t(ascent);
    d.m_nDescent = uint16_t(descent);
    d.m_hhea_tbl.ascender = int16_t(ascent);
    // The hhea and OS/2 typographic descenders are negative below the baseline, while usWinDescent
    // is a positive distance: a descent of 144 is stored as -144 and as 144.
    d.m_hhea_tbl.descender = int16_t(-int(descent));
    d.m_vhea_tbl.vertTypoAscender = int16_t(ascent);
    d.m_vhea_tbl.vertTypoDescender = int16_t(descent);
    d.m_OS2_tbl.sTypoAscender = int16_t(ascent);
    d.m_OS2_tbl.sTypoDescender = int16_t(-int(descent));
    d.m_OS2_tbl.usWinAscent = uint16_t(ascent);
    d.m_OS2_tbl.usWinDescent = uint16_t(descent);
}

// ---- The loops ----------------------------------------------------------------------------

bool CBatchCopyDriver::State::MayContinue(uint16_t code)
{
    int request = site.StopRequest();
    if (request == 0)
        return true;
    report.stopRequest = request;
    // This character has not been copied; the loops ask before they touch it.
    report.stoppedAt = code;
    return false;
}

// A quitting program is recorded as request 2 unless another request is already noted. The loops
// test report.stopRequest in their conditions, so they end without setting stoppedAt.
void CBatchCopyDriver::State::Pump()
{
    if (!site.PumpWaitingMessages() && report.stopRequest == 0)
        report.stopRequest = 2;
}

bool CBatchCopyDriver::State::Count(GlyphCopyResult result, uint16_t code)
{
    switch (result) {
    case GLYPH_COPY_DONE: ++report.copied; return true;
    case GLYPH_COPY_NONE: ++report.skipped; return true;
    case GLYPH_COPY_ABORT: break;
    }
    // stopRequest stays 0 here, and that is what lets Run go on to write the characters copied
    // before this one.
    report.aborted = true;
    report.stoppedAt = code;
    return false;
}

void CBatchCopyDriver::State::CopyList()
{
    // The four vectors of the list run in parallel, one entry per row, so one index serves them
    // all.
    const size_t n = list.sourceCodes.size();
    for (size_t i = 0; i < n && report.stopRequest == 0; ++i) {
        const uint16_t from = list.sourceCodes[i], to = list.destinationCodes[i];
        if (!MayContinue(from))
            return;
        // Counting the current entry makes the last one report 100: with 8 entries, the second
        // gives 2 * 100 / 8 = 25.
        site.ShowProgress(from, int((i + 1) * 100 / n));
        // A code the destination has no glyph for is passed over and counted neither as copied nor
        // as skipped.
        if (!destination->HasGlyph(to, codeKind, -1))
            continue;
        if (!Count(CopyGlyph(from, to, list.horizontalFlags[i] != 0, list.verticalFlags[i] != 0), from))
            return;
        if (i % kPumpInterval == 0)
            Pump();
    }
}

void CBatchCopyDriver::State::CopySameCodes()
{
    const unsigned first = settings.sourceFirst, last = settings.sourceLast;
    // The counter is wider than 16 bits so that a range ending at 0xFFFF can pass its end; a
    // uint16_t would wrap to 0 and loop forever. A first code above the last copies nothing.
    for (unsigned c = first; c <= last && report.stopRequest == 0; ++c) {
        const uint16_t code = uint16_t(c);
        if (!MayContinue(code))
            return;
        site.ShowProgress(code, int((c - first + 1) * 100 / (last - first + 1)));
        if (destination->HasGlyph(code, codeKind, -1)) {
            const GlyphCopyResult result = CopyGlyph(code, code, true, true);
            if (!Count(result, code))
                return;
            // A space has no points, so CopyGlyph reports nothing copied although its width
            // matters in a proportional font. U+0020 and U+3000 therefore get their width carried
            // separately, but they still count as skipped.
            const uint16_t unicode = source->CodeToUnicode(code, codeKind, source->m_nFontKind);
            if (result == GLYPH_COPY_NONE && !destination->m_bFixedPitch && (unicode == 0x20 || unicode == 0x3000)
                && source->HasGlyph(code, codeKind, -1))
                CarrySpaceWidth(code);
        }
        if (c % kPumpInterval == 0)
            Pump();
    }
}

// Scales the source's advance width by the ratio of the ascent and descent sums, not of the ems:
// with sums of 2048 and 1024, a width of 1000 becomes 500. If the source's sum is 0, the
// destination keeps its width.
void CBatchCopyDriver::State::CarrySpaceWidth(uint16_t code)
{
    const unsigned sourceSum = unsigned(source->m_nAscent) + source->m_nDescent;
    if (sourceSum == 0)
        return;
    // SetWorkGlyph comes first because the glyph indexes below are taken from record 0 of each
    // document.
    source->SetWorkGlyph(code, codeKind, false);
    destination->SetWorkGlyph(code, codeKind, false);
    const double ratio = double(unsigned(destination->m_nAscent) + destination->m_nDescent) / sourceSum;
    const uint16_t from = source->m_aEditRecord[0].m_charData.m_wGlyphIndex;
    const uint16_t to = destination->m_aEditRecord[0].m_charData.m_wGlyphIndex;
    // Capped before the cast, since converting a double beyond the range of uint16_t is undefined.
    const auto width = uint16_t(std::min(source->GetAdvanceWidth(from) * ratio, 65535.0));
    destination->m_aEditRecord[0].m_charData.m_nAdvanceWidth = width;
    destination->SetAdvanceWidth(to, width);
    destination->SetLeftSideBearing(to, 0);
}

// Runs two cursors, s over the source codes and d over the destination codes, each passing over
// codes it cannot use. If 0x41 and 0x43 are drawn but 0x42 is not, and the destination has glyphs
// at 0x61 and 0x62, then 0x41 goes to 0x61 and 0x43 to 0x62. Both advance after each copy, even
// one that wrote nothing.
void CBatchCopyDriver::State::CopyConsecutive()
{
    const unsigned first = settings.sourceFirst, last = settings.sourceLast;
    unsigned s = first, d = settings.destinationFirst;
    while (s <= last && report.stopRequest == 0) {
        if (!MayContinue(uint16_t(s)))
            return;
        site.ShowProgress(uint16_t(s), int((s - first + 1) * 100 / (last - first + 1)));
        // Characters the source does not draw take no place in the destination.
        while (!source->HasGlyphOutline(uint16_t(s), codeKind, false)) {
            // The test against 0xFFFF comes before the increment, so s never reaches 0x10000,
            // which the cast to uint16_t would turn into code 0.
            if (s >= 0xFFFF || ++s > last)
                return;
        }
        if (s >= 0xFFFF)
            return;
        while (!destination->HasGlyph(uint16_t(d), codeKind, -1)) {
            // The copy ends quietly when the destination runs out of places; the source characters
            // left over are not counted.
            if (++d >= 0xFFFF)
                return;
        }
        if (d >= 0xFFFF)
            return;
        if (!Count(CopyGlyph(uint16_t(s), uint16_t(d), true, true), uint16_t(s)))
            return;
        if (s % kPumpInterval == 0)
            Pump();
        ++s;
        ++d;
    }
}

// ---- One character --------------------------------------------------------------------

bool CBatchCopyDriver::State::ReadSourceGlyph(uint16_t code, bool vertical)
{
    source->SetWorkGlyph(code, codeKind, vertical);
    CGlyphEditState &record = source->m_aEditRecord[0];
    // A failed read is only counted. Whether the character is copied depends on the points in the
    // record, so a glyph left without points ends as nothing copied.
    if (!source->ReadGlyph(record, code, codeKind, vertical, *sourceFile, 0))
        ++report.malformed;
    return !record.m_charData.m_aPoints.empty();
}

bool CBatchCopyDriver::State::PutGlyph(const std::optional<CGlyphTransfer> &transfer, bool vertical, int xShift,
                                       bool warnBounds, CKalmioDoc::GlyphBox &box)
{
    CKalmioDoc &d = *destination;
    // The steps depend on each other: the filter works on the transferred outline, RewriteGlyph
    // encodes the result and fills box, and the bounds check and the left side bearing need that
    // box.
    d.ApplyGlyphTransfer(transfer, vertical);
    if (filtering) {
        switch (d.ApplyFilterToWorkGlyph(filter)) {
        case FilterStatus::Failed: return false;
        // A refused filter output is counted and the copy goes on; only Failed ends the batch.
        case FilterStatus::Refused: ++report.filterRefused; break;
        case FilterStatus::Converted:
        case FilterStatus::NothingToDo: break;
        }
    }
    const CGlyphEditState &record = d.m_aEditRecord[0];
    if (!d.RewriteGlyph(record, vertical, xShift, box))
        return false;
    if (warnBounds)
        d.CheckGlyphBounds(record, vertical, box);
    d.SetLeftSideBearing(record.m_charData.m_wGlyphIndex, box.xMin);
    return true;
}

// Works in two passes, first the horizontal glyph, then the separate vertical glyph if the
// destination has one. A pass that finds nothing to copy leaves the result of the earlier one
// standing, so a character counts as done once either form was written.
GlyphCopyResult CBatchCopyDriver::State::CopyGlyph(uint16_t from, uint16_t to, bool horizontal, bool vertical)
{
    CKalmioDoc &s = *source, &d = *destination;
    const uint16_t em = d.m_head_tbl.unitsPerEm;
    const bool sourceVertical = GlyphTransfer::HasVerticalMetrics(s);
    const bool destinationVertical = GlyphTransfer::HasVerticalMetrics(d);
    // Decides whether the horizontal and vertical flags can select one form. For a character
    // without two forms they are ignored: a list row marked V still gets its horizontal glyph
    // copied.
    const bool twoForm = d.IsVerticalFormChar(to, codeKind, d.m_nFontKind) || d.m_nVert != 0;
    GlyphCopyResult result = GLYPH_COPY_NONE;
    CKalmioDoc::GlyphBox box;

    if ((horizontal || !twoForm) && s.HasGlyphOutline(from, codeKind, false)) {
        d.SetWorkGlyph(to, codeKind, false);
        if (ReadSourceGlyph(from, false)) {
            const uint16_t glyph = s.m_aEditRecord[0].m_charData.m_wGlyphIndex;
            if (!PutGlyph(s.MakeGlyphTransfer(s.GetAdvanceWidth(glyph), 0, 0), false, 0, true, box))
                return GLYPH_COPY_ABORT;
            const uint16_t written = d.m_aEditRecord[0].m_charData.m_wGlyphIndex;
            // The horizontal glyph gets one em as its advance height whatever the source has, and
            // its top side bearing is measured from the box just written.
            if (destinationVertical) {
                d.SetAdvanceHeight(written, em);
                d.SetTopSideBearing(written, TopSideBearingOf(box, d.m_nAscent));
            }
            result = GLYPH_COPY_DONE;
        }
    }

    if (!vertical && twoForm)
        return result;
    // Without a vertical glyph of its own in the destination, the character is finished after the
    // first pass.
    if (!d.HasVerticalGlyph(d.GetGlyphIndex(to, codeKind, false)))
        return result;
    // Points record 0 at the vertical glyph. Until here it described the horizontal one, which
    // PutGlyph would otherwise write over.
    d.SetWorkGlyph(to, codeKind, true);
    const uint16_t sourceHorizontal = s.GetGlyphIndex(from, codeKind, false);
    const uint16_t sourceSubstitute = s.GetGlyphIndex(from, codeKind, true);
    std::optional<CGlyphTransfer> transfer;
    int xShift = 0;
    bool warnBounds = false;
    if (s.HasGlyphOutline(from, codeKind, true)
        && (s.IsVerticalFormChar(from, codeKind, s.m_nFontKind) || s.m_nVert != 0)) {
        // (a) The source's own vertical form.
        if (!ReadSourceGlyph(from, true))
            return result;
        transfer = s.MakeGlyphTransfer(s.GetAdvanceWidth(sourceSubstitute), s.GetAdvanceHeight(sourceSubstitute),
                                       s.GetTopSideBearing(sourceSubstitute));
        warnBounds = true;
    } else if (s.HasGlyphOutline(from, codeKind, true)) {
        // (b) The horizontal outline, placed as the source places its vertical substitute.
        if (!s.HasGlyphOutline(from, codeKind, false) || !ReadSourceGlyph(from, false))
            return result;
        transfer = s.MakeGlyphTransfer(s.GetAdvanceWidth(sourceSubstitute), s.GetAdvanceHeight(sourceSubstitute),
                                       s.GetTopSideBearing(sourceSubstitute));
        // The shift is the difference between the two left side bearings: 300 for the substitute
        // and 100 for the horizontal glyph give 200. It is in source units, so it is scaled below;
        // with sums of 2048 and 1024 it becomes 100.
        xShift = s.GetLeftSideBearing(sourceSubstitute) - s.GetLeftSideBearing(sourceHorizontal);
        const unsigned sourceSum = unsigned(s.m_nAscent) + s.m_nDescent;
        const unsigned destinationSum = unsigned(d.m_nAscent) + d.m_nDescent;
        if (sourceSum != destinationSum && sourceSum != 0)
            xShift = int(xShift * (double(destinationSum) / sourceSum));
    } else {
        // (c) No vertical form: the horizontal outline, centred on one em.
        if (!s.HasGlyphOutline(from, codeKind, false) || !ReadSourceGlyph(from, false))
            return result;
        transfer = s.MakeGlyphTransfer(s.GetAdvanceWidth(sourceHorizontal), s.GetAdvanceHeight(sourceHorizontal),
                                       s.GetTopSideBearing(sourceHorizontal));
        // The width is the destination's own horizontal advance, so the first pass has to come
        // before this. With an em of 1024, a width of 512 shifts the outline by 256, and a width
        // above the em shifts it to the left. Fixed pitch fonts get no shift.
        const int width = d.GetAdvanceWidth(d.GetGlyphIndex(to, codeKind, false));
        xShift = d.m_bFixedPitch || width == em ? 0 : (em - width) / 2;
    }
    if (!PutGlyph(transfer, true, xShift, warnBounds, box))
        return GLYPH_COPY_ABORT;
    // A source without vertical metrics has none to hand over, so the vertical glyph gets the same
    // one-em height and measured bearing as the horizontal pass sets.
    if (!sourceVertical && destinationVertical) {
        const uint16_t written = d.m_aEditRecord[0].m_charData.m_wGlyphIndex;
        d.SetAdvanceHeight(written, em);
        d.SetTopSideBearing(written, TopSideBearingOf(box, d.m_nAscent));
    }
    return GLYPH_COPY_DONE;
}

// ---- Writing -----------------------------------------------------------------------------

bool CBatchCopyDriver::State::FinishImage()
{
    // The source's names go only into a new font, and only when the source is savable itself; an
    // existing destination never takes them.
    bool names = false;
    if (newDestination && source->m_bSavable)
        names = report.namesCopied = destination->CopyNameTable(*source);
    return destination->WriteFontTables(image, names);
}

bool CBatchCopyDriver::State::WriteDestination()
{
    const std::string &path = settings.destinationPath;
    // The file must still be the one that was read (or still be absent): another
    // program's work is never written over.
    const std::optional<FileStamp> now = GetFileStamp(path);
    // A new destination is refused as soon as something exists at its path; an existing one must
    // still have the stamp noted in PrepareDestination.
    if (newDestination ? FileExists(path) : now != destinationStamp) {
        host.ShowMessage(FormatString(CKalmioDoc::kChangedOnDiskMessage, {path}), MessageIcon::Stop);
        return false;
    }
    try {
        const std::vector<uint8_t> &bytes = image.GetBytes();
        output->Write(bytes.data(), bytes.size());
        // The written bytes take the destination's place only with this call; a failure before it
        // leaves the path as it was.
        output->Commit();
    } catch (const CFileException &e) {
        ReportFileWriteError(host, e);
        return false;
    }
    return true;
}

// ---- The driver ----------------------------------------------------------------------------

CBatchCopyDriver::CBatchCopyDriver(IBatchCopySite &site, CBatchCopySettings settings)
    : m_state(std::make_unique<State>(site, std::move(settings)))
{
}

// Defined here because unique_ptr can destroy State only where the type is complete.
CBatchCopyDriver::~CBatchCopyDriver() = default;

// The counters and documents live in m_state and are not reset, so one driver serves one run.
CBatchCopyReport CBatchCopyDriver::Run()
{
    State &run = *m_state;
    CBatchCopyReport &report = run.report;
    KALMIO_LOG_HERE("一括コピー開始");
    {
        CWaitCursor wait(run.host);
        bool prepared = false;
        // An exception here shows its box and leaves prepared false, so it ends as a refusal
        // before BeginCopying, and EndCopying is then not due.
        try {
            prepared = run.Prepare();
        } catch (const CFileException &e) {
            ReportFileAccessError(run.host, e);
        } catch (const std::bad_alloc &) {
            ShowErrorBox(run.host, IDS_OUT_OF_MEMORY);
        }
        if (!prepared) {
            report.outcome = CBatchCopyReport::Refused;
            run.site.ShowReport(report);
            return report;
        }
        run.SetDestinationMetrics();
        run.site.BeginCopying();
        // Stays true when an exception skips the assignment below. A stopped run sets it to false
        // without calling FinishImage, which keeps Stopped apart from Failed.
        bool failed = true;
        try {
            // Equal first codes select the same-code loop even without sameCode. The packing loop
            // would give other results, because it closes the gaps left by characters the source
            // does not draw.
            if (run.settings.useList)
                run.CopyList();
            else if (run.settings.sameCode || run.settings.sourceFirst == run.settings.destinationFirst)
                run.CopySameCodes();
            else
                run.CopyConsecutive();
            // A request that came in the last pump still keeps the file from being written.
            if (report.stopRequest == 0)
                report.stopRequest = run.site.StopRequest();
            failed = report.stopRequest == 0 && !run.FinishImage();
        } catch (const CFileException &e) {
            ReportFileAccessError(run.host, e);
        } catch (const std::bad_alloc &) {
            ShowErrorBox(run.host, IDS_OUT_OF_MEMORY);
        }
        // Reached after an exception too, so the BeginCopying above is always matched.
        run.site.EndCopying();
        run.filter.End();
        if (failed)
            report.outcome = CBatchCopyReport::Failed;
        else if (report.stopRequest != 0)
            report.outcome = CBatchCopyReport::Stopped;
        else
            report.outcome = run.WriteDestination() ? CBatchCopyReport::Written : CBatchCopyReport::Failed;
        // The scratch file of a run that wrote nothing goes now, not when the driver does.
        run.output.reset();
    }
    KALMIO_LOG_HERE("一括コピー終了");
    run.site.ShowReport(report);
    return report;
}
