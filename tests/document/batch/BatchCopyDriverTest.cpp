// Batch copies between real fonts run headless: the destination written once, atomically,
// checked by fontTools and the validators; refusals before anything is written; a stopped
// run that leaves every file as it was.
#include "document/FontFiles.h"
#include "document/FontValidators.h"

#include "document/KalmioDoc.h"
#include "document/batch/BatchCopyDriver.h"
#include "support/RecordingBatchCopySite.h"
#include "support/ScriptedPlugin.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/xattr.h>

namespace {

const char kKonatu[] = "/usr/share/fonts/truetype/konatu/Konatu.ttf";          // 1024 units, vhea, 'mort'
const char kIpaGothic[] = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";  // 2048 units, (3, 10)
const char kMisaki[] = "/usr/share/fonts/truetype/misaki/misaki_gothic.ttf";    // 2048 units, no vhea
const char kNotoCjk[] = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";  // CFF members
const char kZenHei[] = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";

using CRecordingSite = CRecordingBatchCopySite;

// Sets up a copy of an inclusive code range onto itself: destinationFirst starts equal to first,
// so a case that packs must set both sameCode and destinationFirst. The code arguments are read in
// the given codeKind. List runs pass 0, 0 and then set useList and listPath.
CBatchCopySettings Range(const std::string &source, const std::string &destination, int codeKind,
                         uint16_t first, uint16_t last)
{
    CBatchCopySettings s;
    s.sourcePath = source;
    s.destinationPath = destination;
    s.codeKind = codeKind;
    s.sourceFirst = first;
    s.sourceLast = last;
    s.destinationFirst = first;
    s.widthMode = 0;
    return s;
}

// Runs one driver to its end and checks what must hold for every outcome, refused and stopped runs
// included: a report reached the site, the wait cursor calls balance, and the last progress value
// is a percentage. Callers check only what is particular to their case. The site keeps the run's
// messages and events, so a second run needs a site of its own.
CBatchCopyReport Copy(const CBatchCopySettings &settings, CRecordingSite &site)
{
    CBatchCopyDriver driver(site, settings);
    CBatchCopyReport report = driver.Run();
    EXPECT_TRUE(site.report) << "the run ends with its report";
    EXPECT_EQ(site.host.waitCursorDepth, 0);
    EXPECT_GE(site.lastPercent, 0);
    EXPECT_LE(site.lastPercent, 100);
    return report;
}

// A font read the way a batch copy reads its source.
struct Font {
    // Members are initialised in the order of their declaration, so host exists before doc takes
    // it, and file is loaded before the tables are read from it. A failed read shows only in ok,
    // which callers should assert before they use Get.
    explicit Font(const std::string &path) : file(LoadFile(path), path), doc(host)
    {
        ok = doc.ReadFontTables(file, 0);
    }

    struct Glyph {
        std::vector<COutlinePoint> points;
        uint16_t glyph = 0;
        uint16_t advance = 0;
        uint16_t advanceHeight = 0;
        int16_t lsb = 0;
        int16_t tsb = 0;
    };
    // Looks the glyph index up first, since the four metrics are asked for by glyph and not by
    // code. The outline goes through a fresh edit record, so nothing of an earlier call can show
    // up in the points. With vertical set, both the lookup and the outline read ask for the
    // vertical form.
    Glyph Get(uint16_t code, int codeKind, bool vertical)
    {
        Glyph g;
        CGlyphEditState record;
        g.glyph = doc.GetGlyphIndex(code, codeKind, vertical);
        doc.ReadGlyph(record, code, codeKind, vertical, file, 0);
        g.points = record.m_charData.m_aPoints;
        g.advance = doc.GetAdvanceWidth(g.glyph);
        g.advanceHeight = doc.GetAdvanceHeight(g.glyph);
        g.lsb = doc.GetLeftSideBearing(g.glyph);
        g.tsb = doc.GetTopSideBearing(g.glyph);
        return g;
    }

    CRecordingHost host;
    // Stays open as long as the document, because each Get passes it to ReadGlyph again.
    CMemFile file;
    CKalmioDoc doc;
    bool ok = false;
};

// The points as a multiset, so that contours that start elsewhere still compare equal.
std::vector<std::tuple<int, int, bool>> PointSet(const std::vector<COutlinePoint> &points, int dx = 0)
{
    // The on-curve flag is part of each entry, so a point that keeps its place but changes kind
    // still makes a difference. Duplicates are kept and contour boundaries are lost. dx moves x
    // only, for outlines that a copy shifts sideways.
    std::vector<std::tuple<int, int, bool>> set;
    for (const COutlinePoint &p : points)
        set.emplace_back(p.x + dx, p.y, p.IsOnCurve());
    std::sort(set.begin(), set.end());
    return set;
}

void ExpectValid(const std::string &path)
{
    // The validators answer with text, and an empty answer means no complaint; comparing with ""
    // makes a failure print what they said.
    EXPECT_EQ(fontcheck::AllValidators(path), "") << path;
}

TEST(BatchCopyDriver, TwoThousandEmSourceIntoTheJapaneseTemplateHalvesEveryCoordinate)
{
    CTempFolder folder;
    CRecordingSite site;
    const std::string out = folder.File("half.ttf");
    // ipag.ttf has a (3, 10) map beside its (3, 1) one: it cannot be edited, but copied from.
    const CBatchCopyReport report = Copy(Range(kIpaGothic, out, CODE_UNICODE, 0x3041, 0x3093), site);
    ASSERT_EQ(report.outcome, CBatchCopyReport::Written) << site.Messages();
    // Both ends count: 0x3093 - 0x3041 is 82, and one more makes 83 characters, so none of the
    // range may be skipped.
    EXPECT_EQ(report.copied, 0x3093 - 0x3041 + 1);   // ぁ to ん
    EXPECT_EQ(site.events, (std::vector<std::string>{"begin", "end"}));
    ExpectValid(out);

    // fontTools, not our reader, says what the file holds: あ as ipag's, every coordinate
    // halved toward zero, and the ascent and descent scaled from the source's.
    static const char *script = R"PY(
import sys
from fontTools.ttLib import TTFont
src, dst = TTFont(sys.argv[1]), TTFont(sys.argv[2])
def points(font, ch):
    name = font.getBestCmap()[ch]
    coords, ends, flags = font['glyf'][name].getCoordinates(font['glyf'])
    return sorted((int(x), int(y), f & 1) for (x, y), f in zip(coords, flags)), font['hmtx'][name]
s, (saw, slsb) = points(src, 0x3042)
d, (daw, dlsb) = points(dst, 0x3042)
half = sorted((int(x / 2), int(y / 2), on) for x, y, on in s)
print('same' if half == d else 'differ', daw == int(saw / 2), dst['OS/2'].usWinAscent, dst['OS/2'].usWinDescent,
      dst['hhea'].ascent, dst['head'].unitsPerEm)
)PY";
    std::string output;
    // The quoted EOF keeps the shell from expanding anything in the script, and the command
    // substitution passes it to python3 as one argument. The two font paths follow it as argv[1]
    // and argv[2].
    fontcheck::Run("/usr/bin/python3 -c \"$(cat <<'EOF'\n" + std::string(script) + "\nEOF\n)\" " + kIpaGothic
                       + " " + out,
                   output);
    // In the order of the print call: equal outlines, halved advance, Windows ascent and descent,
    // hhea ascent, units per em. The source's 1802 and 401 halve to 901 and 200, the half unit
    // being dropped. Python's int() cuts toward zero as well, so a coordinate of -3 has to become
    // -1, not -2.
    EXPECT_EQ(output, "same True 901 200 901 1024\n");
}

// With widthMode 1 the outline comes from the source while the advance stays that of the template.
// The points are compared without a shift or a scale, so the outline must arrive exactly as it
// stands in the source.
TEST(BatchCopyDriver, FixedPitchDestinationKeepsItsWidths)
{
    CTempFolder folder;
    CRecordingSite site;
    const std::string out = folder.File("fixed.ttf");
    CBatchCopySettings settings = Range(kKonatu, out, CODE_UNICODE, 0x41, 0x5A);
    settings.widthMode = 1;
    ASSERT_EQ(Copy(settings, site).outcome, CBatchCopyReport::Written) << site.Messages();
    ExpectValid(out);
    // The template is read directly to learn the widths that the new file should still have after
    // the copy.
    Font before(TemplatePath("Kalmio2F.bin")), after(out), source(kKonatu);
    ASSERT_TRUE(before.ok && after.ok && source.ok);
    for (uint16_t code : {uint16_t('A'), uint16_t('W')}) {
        const Font::Glyph copied = after.Get(code, CODE_UNICODE, false);
        EXPECT_EQ(PointSet(copied.points), PointSet(source.Get(code, CODE_UNICODE, false).points));
        EXPECT_EQ(copied.advance, before.Get(code, CODE_UNICODE, false).advance);
        // Without this the line before could pass by chance: if source and template had the same
        // advance, a copied width would look like a kept one.
        EXPECT_NE(copied.advance, source.Get(code, CODE_UNICODE, false).advance);
    }
}

TEST(BatchCopyDriver, ConsecutiveModePacksDrawnCharactersOntoTheDestination)
{
    // Shift-JIS 8140 is the ideographic space, which has no outline: 8141 goes to F040.
    CTempFolder folder;
    CRecordingSite site;
    const std::string out = folder.File("packed.ttf");
    CBatchCopySettings settings = Range(kKonatu, out, CODE_SJIS, 0x8140, 0x8142);
    // With sameCode off, the destination code moves on only when a character is really copied.
    // Three source codes therefore fill two places: 8140 takes none, 8141 goes to F040 and 8142 to
    // F041.
    settings.sameCode = false;
    settings.destinationFirst = 0xF040;
    const CBatchCopyReport report = Copy(settings, site);
    ASSERT_EQ(report.outcome, CBatchCopyReport::Written) << site.Messages();
    EXPECT_EQ(report.copied, 2);
    ExpectValid(out);
    Font after(out), source(kKonatu);
    for (auto [from, to] : {std::pair<uint16_t, uint16_t>{0x8141, 0xF040}, {0x8142, 0xF041}}) {
        const Font::Glyph copied = after.Get(to, CODE_SJIS, false);
        // Two empty outlines would compare equal below, so the copy must first be shown to have
        // points.
        ASSERT_FALSE(copied.points.empty()) << std::hex << to;
        EXPECT_EQ(PointSet(copied.points), PointSet(source.Get(from, CODE_SJIS, false).points));
        EXPECT_EQ(copied.advance, 1024) << "a private-use character is one em wide";
    }
    // Had the space used up a place, 8141 would sit at F041 and 8142 here at F042.
    EXPECT_TRUE(after.Get(0xF042, CODE_SJIS, false).points.empty());
}

TEST(BatchCopyDriver, ListRowsChooseTheWritingForms)
{
    CTempFolder folder;
    CRecordingSite site;
    const std::string out = folder.File("forms.ttf");
    const std::string list = folder.File("codes.csv");
    // The header's code kind wins over the run's. 3001 and 3002 have two forms; 4E00 has
    // one, so its V row still copies it.
    WriteBytes(list, "文字コード = Unicode\r\n3001,0,H\r\n3002,0,V\n4E00,0,V\r\n");
    // The run asks for Shift-JIS on purpose, so that the copy succeeds as expected only if the
    // list's header overrides it. The range of 0 to 0 plays no part once useList is set.
    CBatchCopySettings settings = Range(kKonatu, out, CODE_SJIS, 0, 0);
    settings.useList = true;
    settings.listPath = list;
    const CBatchCopyReport report = Copy(settings, site);
    ASSERT_EQ(report.outcome, CBatchCopyReport::Written) << site.Messages();
    EXPECT_EQ(report.copied, 3);
    ExpectValid(out);
    Font after(out), source(kKonatu);
    // Compares one writing form of a code in both fonts. No scaling is needed, as Konatu has 1024
    // units like the new font.
    auto same = [&](uint16_t code, bool vertical) {
        return PointSet(after.Get(code, CODE_UNICODE, vertical).points)
               == PointSet(source.Get(code, CODE_UNICODE, vertical).points);
    };
    EXPECT_TRUE(same(0x3001, false));
    // An H row must leave the vertical form alone, and the V row for 3002 must leave the
    // horizontal one alone. Checking the untouched form matters as much as checking the copied
    // one, since a copy into both would satisfy the two same() checks.
    EXPECT_TRUE(after.Get(0x3001, CODE_UNICODE, true).points.empty());
    EXPECT_TRUE(after.Get(0x3002, CODE_UNICODE, false).points.empty());
    EXPECT_TRUE(same(0x3002, true));
    EXPECT_TRUE(same(0x4E00, false));
}

TEST(BatchCopyDriver, VerticalFormsFromTheSourcesOwnOrFromItsHorizontalOutline)
{
    CTempFolder folder;
    const std::string list = folder.File("codes.csv");
    // (a) Konatu's own vertical 、; (b) ± has a vertical substitute in Konatu but is not a
    // two-form character: its horizontal outline goes to the vertical 、, placed as
    // Konatu places the substitute; (c) misaki has no vertical forms: its horizontal 、
    // becomes the vertical one, with metrics of one em.
    WriteBytes(list, "文字コード=Unicode\n3001,0,V\nB1,3002,V\n");
    CRecordingSite konatuSite;
    const std::string fromKonatu = folder.File("konatu.ttf");
    CBatchCopySettings settings = Range(kKonatu, fromKonatu, CODE_UNICODE, 0, 0);
    settings.useList = true;
    settings.listPath = list;
    ASSERT_EQ(Copy(settings, konatuSite).outcome, CBatchCopyReport::Written) << konatuSite.Messages();
    ExpectValid(fromKonatu);

    CRecordingSite misakiSite;
    const std::string fromMisaki = folder.File("misaki.ttf");
    // The same settings serve the second run, with only the paths changed. The list is rewritten
    // under its old name, so the second driver has to read it again and finds one row instead of
    // two.
    settings.sourcePath = kMisaki;
    settings.destinationPath = fromMisaki;
    WriteBytes(list, "文字コード=Unicode\n3001,0,V\n");
    ASSERT_EQ(Copy(settings, misakiSite).outcome, CBatchCopyReport::Written) << misakiSite.Messages();
    ExpectValid(fromMisaki);

    Font konatu(kKonatu), misaki(kMisaki), a(fromKonatu), c(fromMisaki);
    const Font::Glyph ownVertical = konatu.Get(0x3001, CODE_UNICODE, true);
    const Font::Glyph caseA = a.Get(0x3001, CODE_UNICODE, true);
    EXPECT_EQ(PointSet(caseA.points), PointSet(ownVertical.points));
    EXPECT_EQ(caseA.advanceHeight, ownVertical.advanceHeight);

    const Font::Glyph plusMinus = konatu.Get(0xB1, CODE_UNICODE, false);
    const Font::Glyph plusMinusVertical = konatu.Get(0xB1, CODE_UNICODE, true);
    // If the vertical lookup fell back to the horizontal glyph, the shift expected below would be
    // 0 and the placement would go unchecked.
    ASSERT_NE(plusMinusVertical.glyph, plusMinus.glyph);
    const Font::Glyph caseB = a.Get(0x3002, CODE_UNICODE, true);
    // The horizontal outline is moved by the difference between the two left side bearings. With
    // bearings of 60 and 100, for example, every x would grow by 40, while y stays as it is.
    EXPECT_EQ(PointSet(caseB.points), PointSet(plusMinus.points, plusMinusVertical.lsb - plusMinus.lsb));
    EXPECT_EQ(caseB.advanceHeight, plusMinusVertical.advanceHeight);

    const Font::Glyph horizontal = misaki.Get(0x3001, CODE_UNICODE, false);
    const Font::Glyph caseC = c.Get(0x3001, CODE_UNICODE, true);
    ASSERT_FALSE(caseC.points.empty());
    // Misaki's 2048 units go into 1024, so the expected points are halved here. Integer division
    // cuts toward zero, the same rounding that the fontTools check demands.
    std::vector<COutlinePoint> halved = horizontal.points;
    for (COutlinePoint &p : halved)
        p = {int16_t(p.x / 2), int16_t(p.y / 2), p.flags};
    // The destination's horizontal advance decides the sideways placement. A full width of 1024
    // needs no shift; a width of 512 would give (1024 - 512) / 2 = 256, which centres the outline
    // in the em.
    const int width = c.doc.GetAdvanceWidth(c.doc.GetGlyphIndex(0x3001, CODE_UNICODE, false));
    EXPECT_EQ(PointSet(caseC.points), PointSet(halved, width == 1024 ? 0 : (1024 - width) / 2));
    EXPECT_EQ(caseC.advanceHeight, 1024);
    // Starts at the lowest 16-bit value, so that the first point always replaces it, even if the
    // whole outline lies below the baseline. The assertion above ensures that there is a first
    // point.
    int yMax = INT16_MIN;
    for (const COutlinePoint &p : caseC.points)
        yMax = std::max<int>(yMax, p.y);
    // The top side bearing is the gap between the ascent and the highest point: an ascent of 901
    // and a top at 100 would give 801.
    EXPECT_EQ(caseC.tsb, c.doc.m_nAscent - yMax);
}

// FFFF is the last 16-bit code, and a 16-bit counter stepped past it wraps to 0 and never exceeds
// the end of the range. Reaching the report at all is thus part of the check, both for equal codes
// and for packed ones.
TEST(BatchCopyDriver, RangesEndingAtFFFFEnd)
{
    CTempFolder folder;
    for (bool sameCode : {true, false}) {
        CRecordingSite site;
        const std::string out = folder.File(sameCode ? "same.ttf" : "packed.ttf");
        CBatchCopySettings settings = Range(kKonatu, out, CODE_UNICODE, 0xFF00, 0xFFFF);
        settings.sameCode = sameCode;
        settings.destinationFirst = sameCode ? 0xFF00 : 0xFF01;
        const CBatchCopyReport report = Copy(settings, site);
        ASSERT_EQ(report.outcome, CBatchCopyReport::Written) << site.Messages();
        EXPECT_GT(report.copied, 150) << sameCode;
        ExpectValid(out);
    }
}

// Two runs in a chain: the first makes a font from Konatu, the second takes that font as its
// source. Names may pass on only in the second, where the source is one of the program's own
// fonts.
TEST(BatchCopyDriver, OwnFontSourceGivesItsNamesToANewFont)
{
    CTempFolder folder;
    CRecordingSite first, second;
    const std::string own = folder.File("own.ttf"), copy = folder.File("copy.ttf");
    ASSERT_EQ(Copy(Range(kKonatu, own, CODE_UNICODE, 0x3041, 0x3043), first).outcome, CBatchCopyReport::Written);
    EXPECT_FALSE(first.report->namesCopied) << "another maker's names stay in its font";
    const CBatchCopyReport report = Copy(Range(own, copy, CODE_UNICODE, 0x3041, 0x3043), second);
    ASSERT_EQ(report.outcome, CBatchCopyReport::Written) << second.Messages();
    EXPECT_TRUE(report.namesCopied);
    EXPECT_EQ(report.copied, 3);
    ExpectValid(copy);
}

// Stops a run in the middle, once for each stop request and for both an existing and a new
// destination. The request number must come back unchanged in the report.
TEST(BatchCopyDriver, StoppedRunLeavesEveryFileAsItWas)
{
    CTempFolder folder;
    const std::string existing = folder.File("existing.ttf");
    CRecordingSite maker;
    ASSERT_EQ(Copy(Range(kKonatu, existing, CODE_UNICODE, 0x3041, 0x3043), maker).outcome,
              CBatchCopyReport::Written);
    const std::string before = ReadBytes(existing);

    for (const std::string &target : {existing, folder.File("new.ttf")}) {
        for (int request : {1, 2, 3}) {
            CRecordingSite site;
            // The range holds 512 codes, so a stop after 20 falls well inside it. 20 is 0x14,
            // hence 4E14 as the code the report names.
            site.stopAfterProgress = 20;
            site.stopRequest = request;
            const CBatchCopyReport report = Copy(Range(kKonatu, target, CODE_UNICODE, 0x4E00, 0x4FFF), site);
            EXPECT_EQ(report.outcome, CBatchCopyReport::Stopped);
            EXPECT_EQ(report.stopRequest, request);
            EXPECT_EQ(report.stoppedAt, 0x4E00 + 20);
            EXPECT_NE(report.Text().find("4E14"), std::string::npos) << report.Text();
            // A stopped run still closes what it began, so "end" has to follow "begin" here as
            // after a full run.
            EXPECT_EQ(site.events, (std::vector<std::string>{"begin", "end"}));
        }
    }
    EXPECT_EQ(ReadBytes(existing), before);
    // Neither the new file nor a scratch file beside it is left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

// Each case breaks one condition and expects three things: the refused outcome, a message that
// names the reason, and no begin event. The files that served as destinations are compared byte
// for byte after all the cases.
TEST(BatchCopyDriver, RefusalsComeBeforeAnythingIsWritten)
{
    CTempFolder folder;
    const std::string emptyList = folder.File("empty.csv"), headerOnly = folder.File("header.csv");
    WriteBytes(emptyList, "");
    WriteBytes(headerOnly, "文字ｺｰﾄﾞ=SJIS\r\n");
    const std::string collection = folder.File("zenhei.ttc"), foreign = folder.File("konatu.ttf");
    std::filesystem::copy_file(kZenHei, collection);
    std::filesystem::copy_file(kKonatu, foreign);
    // An OpenType font with CFF outlines, as its first bytes say.
    const std::string otf = folder.File("cff.otf");
    // Only the four-byte tag at the start changes and the rest stays Konatu's, so the tag alone
    // has to bring about the refusal.
    WriteBytes(otf, "OTTO" + ReadBytes(kKonatu).substr(4));
    const std::string fresh = folder.File("fresh.ttf");

    struct Case {
        const char *name;
        // Changes settings that would otherwise succeed, and the site where the condition lies
        // outside them, as with a font open elsewhere.
        std::function<void(CBatchCopySettings &, CRecordingSite &)> set;
        std::string message;
    };
    // "open elsewhere" names the same foreign font as "foreign destination" but expects the other
    // message, so the check for an open file must speak even where the font would be refused
    // anyway. The messages are searched for as parts of the text, which lets a case give just a
    // file name.
    const Case cases[] = {
        {"missing list", [&](auto &s, auto &) { s.useList = true, s.listPath = folder.File("none.csv"); },
         "none.csv"},
        {"empty list", [&](auto &s, auto &) { s.useList = true, s.listPath = emptyList; },
         CBatchCopyDriver::kEmptyListMessage},
        {"header only", [&](auto &s, auto &) { s.useList = true, s.listPath = headerOnly; },
         CBatchCopyDriver::kEmptyListMessage},
        {"same file", [&](auto &s, auto &) { s.destinationPath = s.sourcePath = foreign; },
         CBatchCopyDriver::kSamePathMessage},
        {"collection destination", [&](auto &s, auto &) { s.destinationPath = collection; },
         CBatchCopyDriver::kForeignDestinationMessage},
        {"foreign destination", [&](auto &s, auto &) { s.destinationPath = foreign, s.sourcePath = kMisaki; },
         CBatchCopyDriver::kForeignDestinationMessage},
        {"CFF member", [&](auto &s, auto &) { s.sourcePath = kNotoCjk, s.sourceMember = 0; }, "が不適当です"},
        {"otf source", [&](auto &s, auto &) { s.sourcePath = otf; }, "cff.otf"},
        {"open elsewhere", [&](auto &s, auto &site) { s.destinationPath = foreign, site.openElsewhere = true; },
         "他のKalmioで開かれている"},
        {"missing filter", [&](auto &s, auto &) { s.filterLibrary = folder.File("none.so"); }, "none.so"},
    };
    const std::string collectionBytes = ReadBytes(collection), foreignBytes = ReadBytes(foreign);
    for (const Case &c : cases) {
        CRecordingSite site;
        CBatchCopySettings settings = Range(kKonatu, fresh, CODE_UNICODE, 0x3041, 0x3043);
        c.set(settings, site);
        const CBatchCopyReport report = Copy(settings, site);
        EXPECT_EQ(report.outcome, CBatchCopyReport::Refused) << c.name;
        EXPECT_TRUE(site.events.empty()) << c.name;
        EXPECT_NE(site.Messages().find(c.message), std::string::npos) << c.name << ": " << site.Messages();
        // Copy has already checked that a report was delivered; for a refusal its text is empty,
        // and the reason is found in the site's messages.
        EXPECT_TRUE(report.Text().empty()) << c.name;
    }
    EXPECT_FALSE(std::filesystem::exists(fresh));
    EXPECT_EQ(ReadBytes(collection), collectionBytes);
    EXPECT_EQ(ReadBytes(foreign), foreignBytes);
}

// The font file with its head fontRevision replaced (checksums left as they were).
std::string WithRevision(std::string font, uint32_t revision)
{
    // Reads a big-endian 16-bit number. The casts to uint8_t matter because char may be signed,
    // and a byte such as 0xF0 would otherwise spoil the sum with its sign bits.
    const auto u16 = [&](size_t at) { return uint8_t(font[at]) << 8 | uint8_t(font[at + 1]); };
    // The table records start after the 12-byte header and take 16 bytes each, with their number
    // at offset 4. With 10 tables the walk ends at 172. A font without a head table comes back
    // unchanged.
    for (size_t record = 12; record < 12 + 16 * size_t(u16(4)); record += 16) {
        if (font.compare(record, 4, "head") != 0)
            continue;
        const size_t head = size_t(u16(record + 8)) << 16 | u16(record + 10);
        // Writes the revision at offset 4 of head with the highest byte first: 0x00030000 becomes
        // 00 03 00 00. The size of the file stays the same, so no other table moves.
        for (int i = 0; i < 4; ++i)
            font[head + 4 + size_t(i)] = char(revision >> (24 - 8 * i));
    }
    return font;
}

TEST(BatchCopyDriver, DestinationOfAnotherVersionIsRefused)
{
    CTempFolder folder;
    const std::string made = folder.File("made"), target = folder.File("target.ttf");
    CRecordingSite maker;
    // A path without a '.' gets ".ttf".
    ASSERT_EQ(Copy(Range(kKonatu, made, CODE_UNICODE, 0x3041, 0x3043), maker).outcome, CBatchCopyReport::Written);
    const std::string own = ReadBytes(made + ".ttf");
    // The two revisions read as 1.0 and 3.0 in 16.16 fixed point, one on either side of what the
    // program writes itself. Comparing the whole message text proves that the version alone was
    // complained of.
    for (auto [revision, message] : {std::pair{0x00010000u, CBatchCopyDriver::kOlderDestinationMessage},
                                     {0x00030000u, CBatchCopyDriver::kNewerDestinationMessage}}) {
        const std::string bytes = WithRevision(own, revision);
        WriteBytes(target, bytes);
        CRecordingSite site;
        EXPECT_EQ(Copy(Range(kKonatu, target, CODE_UNICODE, 0x30A1, 0x30A3), site).outcome, CBatchCopyReport::Refused);
        EXPECT_EQ(site.Messages(), std::string(message) + "\n");
        EXPECT_EQ(ReadBytes(target), bytes);
    }
}

TEST(BatchCopyDriver, ExistingDestinationIsCopiedIntoAndReplacedWhole)
{
    CTempFolder folder;
    const std::string target = folder.File("target.ttf");
    CRecordingSite first, second;
    ASSERT_EQ(Copy(Range(kKonatu, target, CODE_UNICODE, 0x3041, 0x3043), first).outcome, CBatchCopyReport::Written);
    // Narrow permissions are set before the second run, so that a replacement made with the
    // default mode would show up below.
    std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // A user attribute stays with the file, where the file system keeps one.
    const bool attributes = ::setxattr(target.c_str(), "user.kalmio.note", "kept", 4, 0) == 0;
    const CBatchCopyReport report = Copy(Range(kMisaki, target, CODE_UNICODE, 0x30A1, 0x30A3), second);
    ASSERT_EQ(report.outcome, CBatchCopyReport::Written) << second.Messages();
    ExpectValid(target);
    Font after(target);
    EXPECT_FALSE(after.Get(0x3041, CODE_UNICODE, false).points.empty()) << "what the first run copied stays";
    EXPECT_FALSE(after.Get(0x30A1, CODE_UNICODE, false).points.empty());
    EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    if (attributes) {
        // Zero-filled and longer than the value, so the four bytes read back end in a zero and can
        // be compared as a string.
        char value[8] = {};
        EXPECT_EQ(::getxattr(target.c_str(), "user.kalmio.note", value, sizeof value), 4);
        EXPECT_STREQ(value, "kept");
    }
}

TEST(BatchCopyDriver, SpaceCarriesItsWidthScaledByTheLineHeights)
{
    // ipag's ideographic space has no outline: its 2048 units scale by (901 + 200) /
    // (1802 + 401), not by the ems.
    CTempFolder folder;
    CRecordingSite site;
    const std::string out = folder.File("space.ttf");
    const CBatchCopyReport report = Copy(Range(kIpaGothic, out, CODE_UNICODE, 0x3000, 0x3000), site);
    ASSERT_EQ(report.outcome, CBatchCopyReport::Written) << site.Messages();
    // A character without an outline counts as skipped although its width is still carried over.
    EXPECT_EQ(report.copied, 0);
    EXPECT_EQ(report.skipped, 1);
    Font after(out);
    const Font::Glyph space = after.Get(0x3000, CODE_UNICODE, false);
    // 2048 * 1101 / 2203 is about 1023.5 and is cut to 1023. Scaling by the ems would give 1024,
    // so the two rules can be told apart by this one unit.
    EXPECT_EQ(space.advance, int(2048 * (1101.0 / 2203)));
    EXPECT_EQ(space.lsb, 0);
}

TEST(BatchCopyDriver, FilterOnEveryCopiedGlyph)
{
    CTempFolder folder;
    struct Case {
        const char *script;
        CBatchCopyReport::Outcome outcome;
        int copied;
        int refused;
        // An empty message is found in any text, so those cases make no demand on the messages.
        const char *message;
    };
    const Case cases[] = {
        {"output 0,0,3 0,500,1 500,500,1 500,0,1\n", CBatchCopyReport::Written, 3, 0, ""},
        // Two points: the glyphs go unfiltered, and the report says how many.
        {"output 0,0,3 0,500,1\n", CBatchCopyReport::Written, 3, 3, ""},
        // A failing conversion stops the batch; the glyphs before it are still written.
        {"convert fail refused-by-plugin\n", CBatchCopyReport::Written, 0, 0, "refused-by-plugin"},
        {"init fail not-ready\n", CBatchCopyReport::Refused, 0, 0, "not-ready"},
    };
    int n = 0;
    for (const Case &c : cases) {
        CRecordingSite site;
        const std::string out = folder.File("f" + std::to_string(n) + ".ttf");
        CBatchCopySettings settings = Range(kKonatu, out, CODE_UNICODE, 'A', 'C');
        // The font and the plugin of a case share a number, and n moves on only here, after the
        // font's name has been built. Each case thus loads a library file of its own.
        settings.filterLibrary = InstallPlugin(folder.Path(), "f" + std::to_string(n++) + ".so", c.script);
        const CBatchCopyReport report = Copy(settings, site);
        EXPECT_EQ(report.outcome, c.outcome) << c.script << site.Messages();
        EXPECT_EQ(report.copied, c.copied) << c.script;
        // A glyph whose filter output is turned down is still copied, so it counts in both
        // numbers: three copied and three refused.
        EXPECT_EQ(report.filterRefused, c.refused) << c.script;
        EXPECT_NE(site.Messages().find(c.message), std::string::npos) << c.script << site.Messages();
        if (c.outcome != CBatchCopyReport::Written) {
            EXPECT_FALSE(std::filesystem::exists(out));
            continue;
        }
        ExpectValid(out);
        Font after(out), source(kKonatu);
        // B lies in the middle of the range and tells the three written cases apart: no points
        // when the filter failed at the first glyph, four when its square was taken, and the
        // source's own outline when its output was turned down.
        const auto points = after.Get('B', CODE_UNICODE, false).points;
        if (c.copied == 0)
            EXPECT_TRUE(points.empty());
        else if (c.refused == 0)
            EXPECT_EQ(points.size(), 4u) << "the filter's square";
        else
            EXPECT_EQ(PointSet(points), PointSet(source.Get('B', CODE_UNICODE, false).points));
    }
}

}  // namespace
