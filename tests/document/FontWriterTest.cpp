// The font writer: fonts made from every template with many outlines pass the independent
// validators and read back as written; the encoding's details; the refusals, which leave
// image and document as they were; the vertical substitutes; the summaries.
#include "FontFiles.h"
#include "FontValidators.h"

#include "document/ByteFile.h"
#include "document/KalmioDoc.h"
#include "support/RecordingHost.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <memory>
#include <sstream>

namespace {

using Bytes = std::vector<uint8_t>;
using Points = std::vector<COutlinePoint>;

// ---- Outlines ----------------------------------------------------------------------------

void AddContour(Points &pts, std::initializer_list<std::tuple<int, int, bool>> xyOn)
{
    // The list may already hold other contours, so the start of the new one is remembered by its
    // index. At least one point must be given; with exactly one, that point carries both the first
    // and the last flag.
    size_t first = pts.size();
    for (auto [x, y, on] : xyOn)
        pts.push_back({int16_t(x), int16_t(y), uint16_t(on ? PT_ONCURVE : 0)});
    pts[first].flags |= PT_FIRST;
    pts.back().flags |= PT_LAST;
}

// With y pointing up, the default order goes up the left side and then to the right, which is
// clockwise and filled in TrueType. The other order, drawn inside a filled contour, cuts a hole.
void AddRect(Points &pts, int x0, int y0, int x1, int y1, bool clockwise = true)
{
    if (clockwise)
        AddContour(pts, {{x0, y0, true}, {x0, y1, true}, {x1, y1, true}, {x1, y0, true}});
    else
        AddContour(pts, {{x0, y0, true}, {x1, y0, true}, {x1, y1, true}, {x0, y1, true}});
}

// An "O": quadratic curves through four on-curve points, with a hole.
void AddRing(Points &pts, int cx, int cy, int r)
{
    // Each off-curve point sits on a corner of the square around the circle. The outer contour
    // runs clockwise and the inner one the other way, so the inner one is a hole. With r = 150 the
    // hole reaches 75 units from the centre.
    AddContour(pts, {{cx, cy - r, true}, {cx - r, cy - r, false}, {cx - r, cy, true}, {cx - r, cy + r, false},
                     {cx, cy + r, true}, {cx + r, cy + r, false}, {cx + r, cy, true}, {cx + r, cy - r, false}});
    int h = r / 2;
    AddContour(pts, {{cx, cy - h, true}, {cx + h, cy - h, false}, {cx + h, cy, true}, {cx + h, cy + h, false},
                     {cx, cy + h, true}, {cx - h, cy + h, false}, {cx - h, cy, true}, {cx - h, cy - h, false}});
}

// A comb of `teeth` stems: many straight edges, groups of stems and long flag runs.
void AddComb(Points &pts, int teeth, int x0, int y0)
{
    // All stems belong to one closed contour with a common base 100 units high. Each tooth adds
    // four points, and the two lower corners make it 4 * teeth + 2: seven teeth give 30 points.
    std::vector<std::tuple<int, int, bool>> xy;
    xy.push_back({x0, y0, true});
    for (int t = 0; t < teeth; ++t) {
        int x = x0 + 40 * t;
        xy.push_back({x, y0 + 600, true});
        xy.push_back({x + 20, y0 + 600, true});
        xy.push_back({x + 20, y0 + 100, true});
        xy.push_back({x + 40, y0 + 100, true});
    }
    xy.push_back({x0 + 40 * teeth, y0, true});
    size_t first = pts.size();
    for (auto [x, y, on] : xy)
        pts.push_back({int16_t(x), int16_t(y), uint16_t(on ? PT_ONCURVE : 0)});
    pts[first].flags |= PT_FIRST;
    pts.back().flags |= PT_LAST;
}

// Shape k of a set that covers curves, holes, stems, negative and far coordinates.
Points Shape(int k, int scale = 1)
{
    Points pts;
    // The scale widens shapes 0, 2 and 3 and leaves 1 and 4 as they are. Other tests rely on the
    // numbers of shape 1: its smallest x is 50 and its largest y is 800.
    switch (k % 5) {
    case 0: AddRect(pts, 100, 0, 100 + 60 * scale, 700); break;
    case 1: AddRect(pts, 50, -100, 900, 800); AddRect(pts, 200, 100, 700, 600, false); break;
    case 2: AddRing(pts, 500, 400, 100 + 50 * scale); break;
    case 3: AddComb(pts, 3 + 4 * scale, 20, -50); break;
    case 4: AddRect(pts, -300, -400, 1000, 1100); AddRing(pts, 350, 350, 120); break;
    }
    return pts;
}

// The outline as it reads back: the flags that the file carries.
Points Normalised(Points pts)
{
    // Working marks such as PT_SKIP are not stored in a font, so they are dropped from the
    // expected points before a comparison.
    for (auto &p : pts)
        p.flags &= PT_ONCURVE | PT_FIRST | PT_LAST;
    return pts;
}

// ---- A document on an image --------------------------------------------------------------

struct Doc {
    explicit Doc(const Bytes &bytes, bool gaijiMode = false)
    {
        // The mode is set before the document is created and reads the font, so that both steps
        // already see it.
        host.gaijiMode = gaijiMode;
        doc = std::make_unique<CKalmioDoc>(host);
        image = std::make_unique<CMemFile>(bytes);
        ok = doc->ReadFont(*image);
    }

    // Adds a changed record for the character, as an edit would, without looking for an earlier
    // record of the same one. The returned reference is meant to be used at once, since the next
    // call adds to the same container.
    CGlyphEditState &Change(uint16_t code, const Points &pts, bool vertical = false)
    {
        uint16_t glyph = doc->GetGlyphIndex(code, CODE_UNICODE, vertical);
        CGlyphEditState record;
        record.m_charData = CCharData(code, CODE_UNICODE, vertical, glyph, 900, 124,
                                      doc->GetAdvanceWidth(glyph));
        // Half of an advance of 1024. A vertical substitute that is derived from this outline is
        // then not shifted, as 1024 / 2 - 512 is 0.
        record.m_charData.m_nVertCenter = 512;
        record.m_charData.m_aPoints = pts;
        record.m_charData.m_bChanged = true;
        doc->m_aEditRecord.push_back(record);
        return doc->m_aEditRecord.back();
    }

    // Saves into a fresh copy of the image, as the document's save does.
    bool Save(Bytes &saved)
    {
        // The writer works on a copy, so image keeps the bytes that were opened. The copy is
        // handed back even when the save is refused, and the result tells the two cases apart.
        CMemFile buffer(image->GetBytes());
        bool written = doc->WriteFont(buffer);
        saved = buffer.GetBytes();
        return written;
    }

    // Reads from the image that was opened and not from the result of Save. To look at saved
    // outlines, a second Doc has to be made from the saved bytes.
    Points Read(uint16_t code, bool vertical = false)
    {
        CGlyphEditState record;
        EXPECT_TRUE(doc->ReadGlyph(record, code, CODE_UNICODE, vertical, *image, 0));
        return record.m_charData.m_aPoints;
    }

    CRecordingHost host;
    std::unique_ptr<CKalmioDoc> doc;
    std::unique_ptr<CMemFile> image;
    bool ok = false;
};

// Characters of a template's kind that have glyphs.
std::vector<uint16_t> CharactersOf(const CKalmioDoc &doc, int count)
{
    std::vector<uint16_t> codes;
    // The ranges are tried in turn until enough codes are found: Latin, hiragana, kanji and then
    // private-use codes. A template that lacks one range thus still yields characters from
    // another. Glyph index 0 means that the character has no glyph.
    for (uint32_t start : {0x41u, 0x3041u, 0x4E00u, 0xF041u, 0xE000u, 0xE100u})
        for (uint32_t c = start; c < start + 0x40 && int(codes.size()) < count; ++c)
            if (doc.GetGlyphIndex(uint16_t(c), CODE_UNICODE, false))
                codes.push_back(uint16_t(c));
    return codes;
}

std::string DumpLine(int glyph, int lsb, const Points &pts)
{
    // Builds the line that FontToolsDump prints for the same glyph. Shape 0 as glyph 5 gives "5
    // 100 100,0,1 100,700,1 160,700,1 160,0,1 |3". An empty glyph has just the two numbers,
    // without the bar.
    std::ostringstream s;
    s << glyph << ' ' << lsb;
    std::vector<int> ends;
    for (size_t i = 0; i < pts.size(); ++i) {
        s << ' ' << pts[i].x << ',' << pts[i].y << ',' << (pts[i].IsOnCurve() ? 1 : 0);
        if (pts[i].IsLast())
            ends.push_back(int(i));
    }
    if (!pts.empty()) {
        s << " |";
        for (size_t i = 0; i < ends.size(); ++i)
            s << (i ? " " : "") << ends[i];
    }
    return s.str();
}

int16_t MinX(const Points &pts)
{
    // An empty outline counts as 0, which is also the side bearing expected for an empty glyph.
    int16_t x = pts.empty() ? 0 : pts[0].x;
    for (auto &p : pts)
        x = std::min(x, p.x);
    return x;
}

int16_t MaxY(const Points &pts)
{
    int16_t y = pts.empty() ? 0 : pts[0].y;
    for (auto &p : pts)
        y = std::max(y, p.y);
    return y;
}

// Saves, validates, and checks every outline written so far against the reader and
// fontTools; returns the saved image.
Bytes SaveAndCheck(Doc &d, const std::map<std::pair<uint16_t, bool>, Points> &expected,
                   const std::vector<std::string> &expectedMessages = {})
{
    Bytes saved;
    EXPECT_TRUE(d.Save(saved));
    std::vector<std::string> messages;
    for (const auto &m : d.host.messages)
        messages.push_back(m.text);
    // The whole list is compared, so a notice that was not expected fails the test just as a
    // missing one does.
    EXPECT_EQ(messages, expectedMessages);
    fontcheck::TempFont file(saved);
    EXPECT_EQ(fontcheck::AllValidators(file.Path()), "");

    // The saved bytes are opened as a new document in the same mode. What is compared below comes
    // from the file and not from the state of the document that wrote it.
    Doc back(saved, d.host.gaijiMode);
    EXPECT_TRUE(back.ok);
    // A font written by the program must be recognised as its own and stay savable.
    EXPECT_TRUE(back.doc->m_bSavable);
    std::vector<int> glyphs;
    std::string expectedDump;
    for (const auto &[key, pts] : expected) {
        auto [code, vertical] = key;
        SCOPED_TRACE(testing::Message() << std::hex << code << (vertical ? " vertical" : ""));
        EXPECT_EQ(back.Read(code, vertical), Normalised(pts));
        uint16_t g = back.doc->GetGlyphIndex(code, CODE_UNICODE, vertical);
        EXPECT_EQ(back.doc->GetLeftSideBearing(g), MinX(pts));
        // The advance is compared with the document that was saved, so a width set there by a test
        // is checked as well.
        EXPECT_EQ(back.doc->GetAdvanceWidth(g), d.doc->GetAdvanceWidth(g));
        if (back.doc->HasTable(TBL_VMTX)) {
            EXPECT_EQ(back.doc->GetAdvanceHeight(g), d.doc->GetAdvanceHeight(g));
            // The top side bearing is the distance from the top line down to the highest point.
            // For a vertical form the line is at 900, so an outline that reaches 800 has a bearing
            // of 100; other glyphs are measured from the font's ascent. An empty outline has 0.
            int top = vertical ? 900 : back.doc->m_nAscent;
            EXPECT_EQ(back.doc->GetTopSideBearing(g), pts.empty() ? 0 : top - MaxY(pts));
        }
        // The glyph numbers and the expected lines are collected in one pass, because the dump
        // follows the order of the numbers.
        glyphs.push_back(g);
        expectedDump += DumpLine(g, MinX(pts), Normalised(pts)) + "\n";
    }
    std::string dump = fontcheck::FontToolsDump(file.Path(), glyphs);
    // The summary is the last line of the dump. Without it the dump failed, and its text is
    // reported here, since cutting a string at npos would throw.
    const size_t summaryAt = dump.rfind("maxp");
    if (summaryAt == std::string::npos) {
        ADD_FAILURE() << dump;
        return saved;
    }
    EXPECT_EQ(dump.substr(0, summaryAt), expectedDump);

    // The summaries agree with what fontTools computes from the glyphs.
    const CKalmioDoc &r = *back.doc;
    std::ostringstream summary;
    summary << "maxp " << r.m_maxp_tbl.maxPoints << ' ' << r.m_maxp_tbl.maxContours << ' '
            << r.m_maxp_tbl.maxSizeOfInstructions << " hhea " << r.m_hhea_tbl.advanceWidthMax << ' '
            << r.m_hhea_tbl.minLeftSideBearing << ' ' << r.m_hhea_tbl.minRightSideBearing << ' '
            << r.m_hhea_tbl.xMaxExtent << "\n";
    EXPECT_EQ(dump.substr(summaryAt), summary.str());
    // The left edge of the font's box does not move right of 0, even if all outlines lie to the
    // right of it.
    EXPECT_LE(r.m_head_tbl.xMin, 0);
    return saved;
}

class WriterOnTemplate : public testing::TestWithParam<TemplateFont> {};

TEST_P(WriterOnTemplate, ManyOutlinesRoundTripAndPassTheValidators)
{
    const bool gaiji = GetParam().kind == TemplateKind::Gaiji;
    Doc d(LoadFile(TemplatePath(GetParam().file)), gaiji);
    ASSERT_TRUE(d.ok);
    // The test below uses fixed positions in this list and a shape for each of them, so it needs
    // the full 24.
    const std::vector<uint16_t> codes = CharactersOf(*d.doc, 24);
    ASSERT_EQ(codes.size(), 24u);
    std::map<std::pair<uint16_t, bool>, Points> expected;
    // Applies a change and notes it as expected in the same step. The points are taken by value so
    // that the clamped outline, and not the one passed in, is both stored and compared.
    auto change = [&](Doc &doc, uint16_t code, Points pts, bool vertical = false) {
        if (gaiji)   // gaiji outlines stay inside their range
            for (auto &p : pts)
                p.x = int16_t(std::clamp<int>(p.x, -100, 1124)), p.y = int16_t(std::clamp<int>(p.y, -512, 1124));
        doc.Change(code, pts, vertical);
        expected[{code, vertical}] = pts;
    };
    for (size_t i = 0; i < codes.size(); ++i)
        change(d, codes[i], Shape(int(i)));
    // An open contour is left out of the file, after a notice that names its character;
    // the record keeps it.
    const size_t openRecord = d.doc->m_aEditRecord.size() - 1;
    char named[64];
    std::snprintf(named, sizeof named, "SJIS=%4X, Unicode=%4X\n",
                  d.doc->CodeToSjis(codes.back(), CODE_UNICODE, d.doc->m_nFontKind), unsigned(codes.back()));
    Points &last = d.doc->m_aEditRecord[openRecord].m_charData.m_aPoints;
    // These two points start a contour that has no last point. The map of expected outlines is
    // deliberately not touched, because the file must come out without them.
    last.push_back({500, 500, PT_ONCURVE | PT_FIRST});
    last.push_back({600, 500, PT_ONCURVE});
    // A copy, as the reference may not survive the next change and the points are compared again
    // after the save.
    const Points withOpen = last;
    if (d.doc->HasTable(TBL_MORT)) {   // a vertical form of its own
        change(d, 0x3001, Shape(2), true);
        d.doc->SetAdvanceHeight(d.doc->GetGlyphIndex(0x3001, CODE_UNICODE, true), 999);
    }
    // The width is set in the metrics after the record was made, and SaveAndCheck has to find it
    // in the file.
    d.doc->SetAdvanceWidth(d.doc->GetGlyphIndex(codes[2], CODE_UNICODE, false), 777);

    Bytes first = SaveAndCheck(d, expected, {named + std::string("閉じていない輪郭は保存されません。")});
    EXPECT_EQ(d.doc->m_aEditRecord[openRecord].m_charData.m_aPoints, withOpen);
    // A successful save clears the change flags, so a further save would not encode these records
    // again.
    for (const auto &record : d.doc->m_aEditRecord)
        EXPECT_FALSE(record.m_charData.m_bChanged);

    // A second save of the saved font: one glyph grows, one shrinks, one empties.
    Doc again(first, gaiji);
    ASSERT_TRUE(again.ok);
    Points shrunk;
    AddRect(shrunk, 10, 10, 60, 60);
    // At this scale the comb has 3 + 4 * 12 = 51 teeth, against 7 in the first save, so the glyph
    // data behind it must move back.
    change(again, codes[3], Shape(3, 12));
    change(again, codes[1], shrunk);
    change(again, codes[5], {});
    SaveAndCheck(again, expected);
}

INSTANTIATE_TEST_SUITE_P(All, WriterOnTemplate, testing::ValuesIn(kTemplateFonts),
                         [](const auto &info) { return TemplateTestName(info.param); });

TEST(FontWriter, ThousandsOfGlyphsInOneSave)
{
    Doc d(LoadFile(TemplatePath("Kalmio2F.bin")));
    std::map<std::pair<uint16_t, bool>, Points> sample;
    int changed = 0;
    // The loop counts changed glyphs and not codes, so characters without a glyph are skipped. The
    // template must have at least 3000 glyphs from U+4E00 on.
    for (uint32_t c = 0x4E00; changed < 3000; ++c) {
        if (!d.doc->GetGlyphIndex(uint16_t(c), CODE_UNICODE, false))
            continue;
        const Points pts = Shape(changed, 1 + changed % 3);
        d.Change(uint16_t(c), pts);
        // Every 150th glyph is kept for the comparison, from number 0 to 2850, which makes 20 of
        // them.
        if (changed++ % 150 == 0)
            sample[{uint16_t(c), false}] = pts;
    }
    // SaveAndCheck reads back the sample; the validators see every glyph.
    SaveAndCheck(d, sample);
}

// ---- Encoding ----------------------------------------------------------------------------

// The flag bytes of an encoded simple glyph.
Bytes FlagsOf(const Bytes &glyph, size_t flagBytes)
{
    // A simple glyph starts with 10 bytes for the contour count and the box, then two bytes for
    // each contour's end point, the instruction length and the instructions. With one contour and
    // no instructions the flags begin at 10 + 2 + 2 = 14. The count passed in is in bytes, so
    // repeat counts are included.
    const size_t contours = size_t(glyph[0] << 8 | glyph[1]);
    const size_t at = 10 + 2 * contours;
    const size_t instructions = size_t(glyph[at] << 8 | glyph[at + 1]);
    return Bytes(glyph.begin() + int64_t(at + 2 + instructions), glyph.begin() + int64_t(at + 2 + instructions + flagBytes));
}

TEST(FontWriter, FlagRunsAndCoordinateSizes)
{
    Doc d(LoadFile(TemplatePath("Kalmio1F.bin")));
    CKalmioDoc::GlyphBox box;
    // 300 points one unit apart: a run of 256 flags and one of 44.
    CGlyphEditState line;
    for (int i = 0; i < 300; ++i)
        line.m_charData.m_aPoints.push_back({int16_t(1 + i), 0, PT_ONCURVE});
    line.m_charData.m_aPoints.front().flags |= PT_FIRST;
    line.m_charData.m_aPoints.back().flags |= PT_LAST;
    Bytes glyph = d.doc->EncodeSimpleGlyph(line, 0, box);
    // Flag 0x3B says on-curve, x in one byte and positive, y unchanged, and a repeat count
    // follows. The count gives the additional points: 255 stands for 256 points and 43 for 44,
    // together 300.
    EXPECT_EQ(FlagsOf(glyph, 4), (Bytes{0x3B, 255, 0x3B, 43}));
    EXPECT_EQ(glyph.size() % 4, 0u);

    // 255 units: one byte with the positive bit; 256: two bytes.
    CGlyphEditState steps;
    AddContour(steps.m_charData.m_aPoints, {{0, 0, true}, {255, 0, true}, {511, -10, true}});
    glyph = d.doc->EncodeSimpleGlyph(steps, 0, box);
    // The first point has no movement and needs no coordinate bytes, hence 0x31. The step of 255
    // fits one byte and gives 0x33 and FF. The step of 256 needs two bytes, 01 00, while its y of
    // -10 is one byte with the positive bit left out, hence 0x05.
    EXPECT_EQ(FlagsOf(glyph, 6), (Bytes{0x31, 0x33, 0x05, 0xFF, 0x01, 0x00}));
    EXPECT_EQ(box, (CKalmioDoc::GlyphBox{0, -10, 511, 0}));

    // A shift moves the glyph and its box, not the record.
    Bytes shifted = d.doc->EncodeSimpleGlyph(steps, 100, box);
    EXPECT_EQ(box, (CKalmioDoc::GlyphBox{100, -10, 611, 0}));
    EXPECT_EQ(steps.m_charData.m_aPoints[0].x, 0);

    // Nothing closed: an empty glyph.
    CGlyphEditState open;
    // The first two points start a contour without an end, and the third is a contour of a single
    // point. Neither can be written, so the result has no bytes and the box is reset to zeros
    // instead of keeping the one from the previous call.
    open.m_charData.m_aPoints = {{0, 0, PT_ONCURVE | PT_FIRST}, {10, 10, PT_ONCURVE}, {20, 0, PT_ONCURVE | PT_FIRST | PT_LAST}};
    EXPECT_TRUE(d.doc->EncodeSimpleGlyph(open, 0, box).empty());
    EXPECT_EQ(box, CKalmioDoc::GlyphBox{});
}

TEST(FontWriter, OpenAndStrayPointsAreMarked)
{
    Points pts = {{0, 0, PT_ONCURVE}};                        // outside any contour
    AddRect(pts, 0, 0, 10, 10);
    pts.push_back({5, 5, PT_ONCURVE | PT_FIRST | PT_LAST});   // one point: open
    pts.push_back({1, 1, PT_ONCURVE | PT_FIRST});             // no end: open
    pts.push_back({2, 2, PT_ONCURVE});
    AddRect(pts, 20, 20, 30, 30);
    // Twelve points go in and four are marked, which leaves the eight of the two rectangles. They
    // stay in the list, so the indexes below still refer to the original order.
    EXPECT_EQ(CKalmioDoc::MarkOpenContours(pts), 8);
    EXPECT_EQ(CKalmioDoc::CountContours(pts), 2);
    const int skipped[] = {0, 5, 6, 7};
    for (int i : skipped)
        EXPECT_TRUE(pts[size_t(i)].flags & PT_SKIP) << i;
    // The box has to be taken while the marks are set; after ClearSkipMarks the points left out
    // before would count again.
    EXPECT_EQ(CKalmioDoc::GetOutlineBox(pts), (CKalmioDoc::GlyphBox{0, 0, 30, 30}));
    CKalmioDoc::ClearSkipMarks(pts);
    for (auto &p : pts)
        EXPECT_FALSE(p.flags & PT_SKIP);
}

TEST(FontWriter, GlyphThatGrowsMovesTheLaterGlyphsByItsPaddedLength)
{
    Doc d(LoadFile(TemplatePath("Kalmio1F.bin")));
    Points a, b;
    AddRect(a, 0, 0, 100, 100);
    AddRect(b, 0, 0, 300, 300);
    d.Change('A', a);
    d.Change('C', b);
    Bytes first;
    ASSERT_TRUE(d.Save(first));
    Doc again(first);
    const uint16_t gA = again.doc->GetGlyphIndex('A', CODE_UNICODE, false);
    // Copied before the change, since the save replaces the offsets in the document itself.
    const std::vector<uint32_t> before = again.doc->m_aLoca;
    // A second contour in glyph A.
    Points grown = a;
    AddRect(grown, 20, 20, 80, 80, false);
    again.Change('A', grown);
    CKalmioDoc::GlyphBox box;
    // The glyph is encoded once beforehand to learn its padded length, without saving anything.
    // The save must then arrive at the same length.
    const size_t newLength = again.doc->EncodeSimpleGlyph(again.doc->m_aEditRecord.back(), 0, box).size();
    Bytes second;
    ASSERT_TRUE(again.Save(second));
    // The old length is the difference between two neighbouring offsets. Padding keeps both
    // lengths at multiples of four, so their difference is one too.
    const int64_t delta = int64_t(newLength) - int64_t(before[gA + 1] - before[gA]);
    EXPECT_GT(delta, 0);
    EXPECT_EQ(delta % 4, 0);
    for (size_t g = 0; g < before.size(); ++g)
        EXPECT_EQ(int64_t(again.doc->m_aLoca[g]), int64_t(before[g]) + (g > gA ? delta : 0)) << g;
    EXPECT_EQ(again.doc->m_head_tbl.xMin, 0);   // every glyph lies right of x = 0
    Doc back(second);
    EXPECT_EQ(back.Read('A'), Normalised(grown));
    EXPECT_EQ(back.Read('C'), Normalised(b));
}

// ---- Refusals ------------------------------------------------------------------------------

// Everything a refused save must leave as it was.
struct Snapshot {
    // The bearings are sized in the initialiser list and filled in the body, because only one
    // field of each metric is copied.
    explicit Snapshot(const Doc &d)
        : loca(d.doc->m_aLoca), hmtx(d.doc->m_aLongHorMetric.size()), names(), head(d.doc->m_head_tbl.checkSumAdjustment)
    {
        for (size_t i = 0; i < hmtx.size(); ++i)
            hmtx[i] = d.doc->m_aLongHorMetric[i].sideBearing;
        for (auto &r : d.doc->m_name_tbl.records)
            names.push_back(r.string);
        for (auto &r : d.doc->m_aEditRecord)
            changed.push_back(r.m_charData.m_bChanged);
    }
    // The generated comparison covers all the fields below, so a field added later is compared
    // without further code, provided the constructor fills it.
    bool operator==(const Snapshot &) const = default;

    std::vector<uint32_t> loca;
    std::vector<int16_t> hmtx;
    std::vector<Bytes> names;
    uint32_t head;
    std::vector<bool> changed;
};

// Make the changes before calling this, so that the snapshot includes their change flags. Old
// messages are cleared first because exactly one is expected from the refused save.
void ExpectRefused(Doc &d, const std::string &message)
{
    d.host.messages.clear();
    const Snapshot before(d);
    CMemFile buffer(d.image->GetBytes());
    EXPECT_FALSE(d.doc->WriteFont(buffer));
    // The writer may not leave a partly written image: the buffer must be byte for byte what went
    // in.
    EXPECT_EQ(buffer.GetBytes(), d.image->GetBytes());
    EXPECT_TRUE(Snapshot(d) == before);
    ASSERT_EQ(d.host.messages.size(), 1u);
    EXPECT_EQ(d.host.messages[0].text, message);
}

// Rewrites 32-bit words of the image at offset.
void Poke32(Bytes &bytes, size_t at, uint32_t v)
{
    // Font files are big-endian, so the highest byte goes first: 0x00010203 is stored as 00 01 02
    // 03.
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}

// The directory record of a tag in a font image.
size_t RecordOf(const Bytes &bytes, const char *tag)
{
    // The number of tables is at bytes 4 and 5, and the records of 16 bytes start at 12. Within a
    // record the tag comes first, the table's offset is at 8 and its length at 12. The result 0
    // means not found and cannot be mistaken for a record.
    const size_t n = size_t(bytes[4] << 8 | bytes[5]);
    for (size_t i = 0; i < n; ++i)
        if (std::equal(tag, tag + 4, bytes.begin() + int64_t(12 + 16 * i)))
            return 12 + 16 * i;
    return 0;
}

uint32_t Peek32(const Bytes &bytes, size_t at)
{
    return uint32_t(bytes[at] << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3]);
}

TEST(FontWriter, FontNotMadeByTheProgramIsRefused)
{
    Doc d(LoadFile("/usr/share/fonts/truetype/konatu/Konatu.ttf"));
    ASSERT_TRUE(d.ok);
    EXPECT_FALSE(d.doc->m_bSavable);
    d.Change('A', Shape(0));
    ExpectRefused(d, CKalmioDoc::kNotSavableMessage);
}

TEST(FontWriter, GaijiOutlineBeyondItsRangeStopsTheSave)
{
    Doc d(LoadFile(TemplatePath("GAIJI1.bin")), true);
    ASSERT_TRUE(d.ok);
    Points inside;
    // This outline lies exactly on the four limits and must be accepted. The next one passes the
    // right limit by a single unit.
    AddRect(inside, -100, -512, 1124, 1124);
    d.Change(0xE000, inside);
    Points beyond;
    AddRect(beyond, 0, 0, 1125, 100);
    d.Change(0xE001, beyond);
    // The code in the message is that of U+E001, which shows that the outline on the limits,
    // stored as U+E000, did not stop the save.
    ExpectRefused(d, "シフトJIS F041\n輪郭点が有効範囲をはみ出しています。\n"
                     "外字ファイルの輪郭点は、X=-100～1124、Y=-512～1124の範囲になければなりません。");
    EXPECT_EQ(d.host.messages[0].icon, MessageIcon::Stop);
    EXPECT_TRUE(d.doc->m_bSaveAborted);

    // Without the offending record the same document can be saved, and the mark of the aborted
    // save has to be cleared again.
    d.doc->m_aEditRecord.pop_back();
    d.host.messages.clear();
    Bytes saved;
    EXPECT_TRUE(d.Save(saved));
    EXPECT_FALSE(d.doc->m_bSaveAborted);
}

TEST(FontWriter, GlyfThatIsNotTheLastTableIsRefused)
{
    Bytes bytes = LoadFile(TemplatePath("Kalmio1F.bin"));
    // post moves behind glyf.
    const size_t post = RecordOf(bytes, "post");
    const uint32_t offset = Peek32(bytes, post + 8), length = Peek32(bytes, post + 12);
    // The table is copied out first, since appending to a vector from a range inside itself is not
    // allowed.
    Bytes table(bytes.begin() + offset, bytes.begin() + offset + length);
    // The new offset is the present end of the image, so it must be stored before the bytes are
    // appended.
    Poke32(bytes, post + 8, uint32_t(bytes.size()));
    bytes.insert(bytes.end(), table.begin(), table.end());
    Doc d(bytes);
    // The order of the tables does not hinder opening; it is the save that refuses the font.
    ASSERT_TRUE(d.ok);
    d.Change('A', Shape(0));
    ExpectRefused(d, CKalmioDoc::kNotSavableMessage);
}

TEST(FontWriter, TablesThatOverlapTheDirectoryOrEachOtherAreRefused)
{
    // Writing one would overwrite the other: hmtx over the directory and OS/2, gasp (which
    // is kept as it is) over head (which is rewritten).
    const Bytes original = LoadFile(TemplatePath("Kalmio1F.bin"));
    const uint32_t head = Peek32(original, RecordOf(original, "head") + 8);
    for (const auto &[tag, offset] : {std::pair{"hmtx", 0u}, std::pair{"gasp", head}}) {
        SCOPED_TRACE(tag);
        Bytes bytes = original;
        Poke32(bytes, RecordOf(bytes, tag) + 8, offset);
        Doc d(bytes);
        ASSERT_TRUE(d.ok);
        // Both images open and still count as savable, so the overlap has to be noticed by the
        // writer itself.
        ASSERT_TRUE(d.doc->m_bSavable);
        d.Change('A', Shape(0));
        ExpectRefused(d, CKalmioDoc::kNotSavableMessage);
    }
}

TEST(FontWriter, UnknownTableNameWithoutRoomAndUnencodableOutlineAreRefused)
{
    Bytes bytes = LoadFile(TemplatePath("Kalmio1F.bin"));
    // Only the tag in the directory changes. The font opens with the unknown table, and the
    // refusal comes when it is saved.
    std::copy_n("zzzz", 4, bytes.begin() + int64_t(RecordOf(bytes, "gasp")));
    Doc unknown(bytes);
    ASSERT_TRUE(unknown.ok);
    unknown.Change('A', Shape(0));
    ExpectRefused(unknown, CKalmioDoc::kNotSavableMessage);

    // A step from one point to the next that 16 bits cannot hold: the message names the
    // character, as the font itself is the program's own.
    Doc far(LoadFile(TemplatePath("Kalmio1F.bin")));
    Points wide;
    // Both x values fit into 16 bits, but the step between them is 40000, more than the 32767 that
    // a signed 16-bit difference can hold.
    AddRect(wide, -20000, 0, 20000, 100);
    far.Change('A', wide);
    ExpectRefused(far, "SJIS=  41, Unicode=  41\n輪郭点が多すぎるか点の間隔が大きすぎるため、保存できません。");

    Doc longName(LoadFile(TemplatePath("Kalmio1F.bin")));
    longName.doc->m_strFamilyE = std::string(40, 'K');    // 80 bytes of UTF-16, room for 64
    longName.Change('A', Shape(0));
    ExpectRefused(longName, CKalmioDoc::kNotSavableMessage);
}

// The template with 16-bit loca entries: loca keeps its place, its first half holds the
// halved offsets and the rest is padding.
Bytes ShortLocaFont()
{
    Bytes bytes = LoadFile(TemplatePath("Kalmio2F.bin"));
    const size_t head = Peek32(bytes, RecordOf(bytes, "head") + 8);
    // The 16-bit field at byte 50 of head selects the loca format, and 0 means short entries.
    bytes[head + 50] = 0;
    bytes[head + 51] = 0;
    const size_t loca = Peek32(bytes, RecordOf(bytes, "loca") + 8);
    const size_t length = Peek32(bytes, RecordOf(bytes, "loca") + 12);
    std::vector<uint32_t> entries(length / 4);
    // All entries are read before the table is cleared, because the short ones are written over
    // the same bytes.
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i] = Peek32(bytes, loca + 4 * i);
    std::fill(bytes.begin() + int64_t(loca), bytes.begin() + int64_t(loca + length), 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        // A short entry stores half of the offset: 0x1234 becomes 0x091A and is written as 09 1A.
        // This needs even offsets below 0x20000.
        bytes[loca + 2 * i] = uint8_t(entries[i] / 2 >> 8);
        bytes[loca + 2 * i + 1] = uint8_t(entries[i] / 2);
    }
    Poke32(bytes, RecordOf(bytes, "loca") + 12, uint32_t(length / 2));
    return bytes;
}

TEST(FontWriter, ShortLocaIsWrittenUntilItWouldOverflow)
{
    Doc fits(ShortLocaFont());
    ASSERT_TRUE(fits.ok);
    // Makes sure that the altered template is really read as short, as otherwise the test would
    // exercise the long format.
    ASSERT_EQ(fits.doc->m_head_tbl.indexToLocFormat, 0);
    fits.Change(0x4E00, Shape(1));
    fits.Change(0x4E01, Shape(2));
    std::map<std::pair<uint16_t, bool>, Points> expected = {{{0x4E00, false}, Shape(1)},
                                                            {{0x4E01, false}, Shape(2)}};
    SaveAndCheck(fits, expected);

    // 400 combs of about 400 bytes each pass 0x20000 bytes of glyph data.
    Doc overflows(ShortLocaFont());
    int changed = 0;
    for (uint32_t c = 0x4E00; changed < 400; ++c)
        if (overflows.doc->GetGlyphIndex(uint16_t(c), CODE_UNICODE, false))
            overflows.Change(uint16_t(c), Shape(3, 4)), ++changed;
    ExpectRefused(overflows, CKalmioDoc::kNotSavableMessage);
}

// An image whose writes fail once some bytes went in, as a full disk would.
class FailingImage final : public CByteFile {
public:
    // Writable is the total number of bytes accepted over all calls. Reading, seeking and resizing
    // are not limited.
    FailingImage(const Bytes &bytes, size_t writable) : m_file(bytes), m_writable(writable) {}
    size_t Read(void *buffer, size_t count) override { return m_file.Read(buffer, count); }
    void Write(const void *buffer, size_t count) override
    {
        // The check comes before the block is passed on, so a failing call writes nothing, not
        // even the part that would still fit.
        if (count > m_writable)
            throw CFileException(FE_DISK_FULL, "image");
        m_writable -= count;
        m_file.Write(buffer, count);
    }
    uint64_t Seek(int64_t offset, SeekOrigin origin) override { return m_file.Seek(offset, origin); }
    uint64_t GetPosition() const override { return m_file.GetPosition(); }
    uint64_t GetLength() const override { return m_file.GetLength(); }
    void SetLength(uint64_t length) override { m_file.SetLength(length); }
    void Flush() override {}
    const std::string &GetFilePath() const override { return m_file.GetFilePath(); }

private:
    CMemFile m_file;
    size_t m_writable;
};

TEST(FontWriter, FileErrorWhileWritingLeavesTheDocumentAsItWas)
{
    // With 0 the very first write of any bytes fails. The larger values let the writer get further
    // before the error, when more of the document's state could already have changed.
    for (size_t writable : {size_t(0), size_t(600), size_t(20000)}) {
        Doc d(LoadFile(TemplatePath("Kalmio2F.bin")));
        d.Change(0x4E00, Shape(1));
        // A vertical form is changed as well, so that its record and metrics are also at stake
        // when the error comes.
        d.Change(0x3001, Shape(2), true);
        const Snapshot before(d);
        FailingImage image(d.image->GetBytes(), writable);
        // A file error reaches the caller as an exception instead of a false result. The document
        // must be restored and the progress display closed on the way out.
        EXPECT_THROW(d.doc->WriteFont(image), CFileException) << writable;
        EXPECT_TRUE(Snapshot(d) == before) << writable;
        EXPECT_EQ(d.host.events.back(), "progress end");
    }
}

// ---- Vertical substitutes ----------------------------------------------------------------

// The Japanese template with the vertical form of U+2010 given to U+4E00 instead, so that a
// character that is not a vertical-form character has a substitute.
Bytes FontWithSubstituteFor4E00(uint16_t &horizontal, uint16_t &vertical)
{
    Bytes bytes = LoadFile(TemplatePath("Kalmio2F.bin"));
    Doc d(bytes);
    horizontal = d.doc->GetGlyphIndex(0x4E00, CODE_UNICODE, false);
    vertical = d.doc->GetGlyphIndex(0x2010, CODE_UNICODE, true);
    // The substitution pairs start 76 bytes into mort. The first one belongs to U+2010, and its
    // first two bytes are the horizontal glyph. Replacing just those gives the unchanged vertical
    // glyph to U+4E00.
    const size_t pairs = Peek32(bytes, RecordOf(bytes, "mort") + 8) + 76;
    bytes[pairs] = uint8_t(horizontal >> 8);
    bytes[pairs + 1] = uint8_t(horizontal);
    return bytes;
}

TEST(FontWriter, VerticalSubstituteFollowsItsHorizontalForm)
{
    uint16_t h, v;
    Bytes bytes = FontWithSubstituteFor4E00(h, v);
    Doc d(bytes);
    // Confirms that the altered pair is read as intended before the save relies on it.
    ASSERT_EQ(d.doc->GetVerticalGlyph(h), v);
    const Points outline = Shape(1);
    d.Change(0x4E00, outline).m_charData.m_nVertCenter = 400;
    Bytes saved;
    ASSERT_TRUE(d.Save(saved));
    Doc back(saved);
    // Centred on the substitute's advance: moved by 1024 / 2 - 400.
    Points moved = Normalised(outline);
    // The substitute is centred at 512 and the outline at 400, so x moves by 112. The y values
    // stay, which is why the left bearing changes to 162 and the top bearing is still 100.
    for (auto &p : moved)
        p.x = int16_t(p.x + 112);
    EXPECT_EQ(back.Read(0x4E00, true), moved);
    EXPECT_EQ(back.doc->GetLeftSideBearing(v), 50 + 112);
    EXPECT_EQ(back.doc->GetTopSideBearing(v), 900 - 800);
    fontcheck::TempFont file(saved);
    EXPECT_EQ(fontcheck::AllValidators(file.Path()), "");

    // Not when substitutes are ignored.
    Doc ignored(bytes);
    // With this setting the horizontal outline is saved alone, and the vertical glyph stays empty
    // as in the template.
    ignored.doc->m_nVert = 1;
    ignored.Change(0x4E00, outline);
    ASSERT_TRUE(ignored.Save(saved));
    EXPECT_TRUE(Doc(saved).Read(0x4E00, true).empty());
}

TEST(FontWriter, ChangedVerticalRecordKeepsItsOwnOutline)
{
    uint16_t h, v;
    Doc d(FontWithSubstituteFor4E00(h, v));
    Points own;
    AddRect(own, 300, 100, 400, 900);
    // The vertical record comes first and the horizontal one after it. The later change must not
    // replace the vertical outline with a shifted copy of itself.
    d.Change(0x4E00, own, true);
    d.Change(0x4E00, Shape(1));
    Bytes saved;
    ASSERT_TRUE(d.Save(saved));
    Doc back(saved);
    EXPECT_EQ(back.Read(0x4E00, true), Normalised(own));
    EXPECT_EQ(back.Read(0x4E00), Normalised(Shape(1)));
}

TEST(FontWriter, VerticalFormCharacterDoesNotRewriteItsVerticalForm)
{
    Doc d(LoadFile(TemplatePath("Kalmio2F.bin")));
    // U+3001 has a vertical form that differs in design from the horizontal one. Its outline is
    // therefore not copied, and the vertical glyph remains empty.
    d.Change(0x3001, Shape(0));
    Bytes saved;
    ASSERT_TRUE(d.Save(saved));
    Doc back(saved);
    EXPECT_EQ(back.Read(0x3001), Normalised(Shape(0)));
    EXPECT_TRUE(back.Read(0x3001, true).empty());
}

// ---- Summaries and names -------------------------------------------------------------------

TEST(FontWriter, AverageWidthCountsTheLettersPresentOverTwentySix)
{
    Doc d(LoadFile(TemplatePath("Kalmio1F.bin")));
    // Only the letter a has a width, so the sum is 500. Divided by 26 it gives 19.2 and the result
    // is 19; an average over the letters with a width would be 500.
    for (uint16_t c = 'a'; c <= 'z'; ++c)
        d.doc->SetAdvanceWidth(d.doc->GetGlyphIndex(c, CODE_UNICODE, false), c == 'a' ? 500 : 0);
    EXPECT_EQ(d.doc->CalcAvgCharWidth(), 19);
}

TEST(FontWriter, NameStringsAndBoundsNotice)
{
    Doc d(LoadFile(TemplatePath("Kalmio2P.bin")));
    // The Japanese strings of the document are in code page 932, here two bytes for each of the
    // three characters.
    d.doc->m_strFamilyJ = "\x83\x65\x83\x58\x83\x67";        // テスト
    d.doc->m_strFamilyE = "Test Face";
    // Only the first line is expected back from the file, without the line break.
    d.doc->m_strCopyrightE = "(c) Someone\r\nsecond line";
    d.doc->m_strCopyrightJ.clear();
    d.doc->m_strVersion = "Version 2.5";
    Points far;
    // The left edge at -2000 is far enough out to raise a notice. Unlike the limits of gaiji
    // fonts, this does not stop the save.
    AddRect(far, -2000, 0, 100, 100);
    d.Change(0x4E00, far);
    d.Change(0x4E01, far);
    // The first notice's check turns the second off.
    d.host.noticeChecks.push_back(true);
    Bytes saved;
    ASSERT_TRUE(d.Save(saved));
    EXPECT_EQ(d.host.notices, std::vector<NoticeKind>{NoticeKind::DataRange});
    EXPECT_TRUE(d.doc->m_bNoBoundsWarning);
    EXPECT_NE(std::find(d.host.events.begin(), d.host.events.end(),
                        "notice 2 SJIS=88EA, Unicode=4E00, 横書き\n"
                        "X最小値=-2000, X最大値=100, Y最小値=0, Y最大値=100"),
              d.host.events.end());

    Doc back(saved);
    EXPECT_EQ(back.doc->m_strFamilyJ, "\x83\x65\x83\x58\x83\x67");
    EXPECT_EQ(back.doc->m_strFamilyE, "Test Face");
    EXPECT_EQ(back.doc->m_strCopyrightE, "(c) Someone");
    EXPECT_EQ(back.doc->m_strVersion, "Version 2.5");
    fontcheck::TempFont file(saved);
    EXPECT_EQ(fontcheck::AllValidators(file.Path()), "");
}

TEST(FontWriter, RevertPutsTheModelAndTheChangeFlagsBack)
{
    Doc d(LoadFile(TemplatePath("Kalmio1F.bin")));
    d.Change('A', Shape(1));
    const std::vector<uint32_t> loca = d.doc->m_aLoca;
    Bytes saved;
    ASSERT_TRUE(d.Save(saved));
    // Shows that the save did change the offsets; without this the comparison after the revert
    // would prove nothing.
    EXPECT_NE(d.doc->m_aLoca, loca);
    EXPECT_FALSE(d.doc->m_aEditRecord.back().m_charData.m_bChanged);
    // Undoes the effect of the save on the document: the offsets return and the record counts as
    // changed again, so its outline would be written by the next save.
    d.doc->RevertFontWrite();
    EXPECT_EQ(d.doc->m_aLoca, loca);
    EXPECT_TRUE(d.doc->m_aEditRecord.back().m_charData.m_bChanged);
}

}  // namespace
