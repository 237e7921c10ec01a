/*
 * Runs a picture's import through CFontBitmapDoc without a window: open a one-bit file, trace it,
 * fit the contours, then scale the outline to the font's units and hand it over. RecordingSite
 * plays the window, answering the document's questions from fields a test sets beforehand and
 * logging calls it receives. The host collects messages, and the settings live in a temporary
 * folder. Order matters: accepting the import needs a finished trace, and a test stores its
 * options before it builds the document that uses them.
 */
#include "bitmap/FontBitmapDoc.h"

#include "platform/Settings.h"
#include "support/BmpFile.h"
#include "support/RecordingHost.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The window side of the import, recording what the document asks.
struct RecordingSite : IBitmapImportSite {
    // An empty optional plays a missing answer: no font document to import to, a cancelled option
    // dialog, no file chosen.
    std::optional<CImportTarget> target;
    bool bypass = false;
    std::optional<CTraceOptions> dialogResult;
    std::optional<std::string> bitmapPath;
    int cancelAtStep = -1;
    // Must point at the document under test, or a cancel would reach another one. Tests that build
    // their own document set it again.
    CFontBitmapDoc *doc = nullptr;

    std::vector<bool> tracing;
    int repaints = 0;
    int steps = 0;
    int closes = 0;
    struct HandOffCall {
        std::vector<COutlinePoint> points;
        int width;
        std::string backPaper;
        int fitKind;
    };
    std::vector<HandOffCall> handOffs;

    void DrawTraceStep(int, int, int, int) override
    {
        // Cancels from inside the trace's own callback, while the trace is running. A cancelAtStep
        // of -1 never matches, because the count starts at 1.
        if (++steps == cancelAtStep)
            doc->OnCancelImport();
    }
    bool PumpWaitingMessages() override { return true; }
    void SetTracing(bool on) override { tracing.push_back(on); }
    void RepaintView() override { ++repaints; }
    bool BypassKeysHeld() const override { return bypass; }
    bool RunTraceOptionDialog(CTraceOptions &options) override
    {
        if (!dialogResult)
            return false;
        // The caller's options are touched only when the dialog is accepted.
        options = *dialogResult;
        return true;
    }
    std::optional<std::string> AskBitmapPath() override { return bitmapPath; }
    std::optional<CImportTarget> FindImportTarget() override { return target; }
    void HandOff(std::vector<COutlinePoint> points, int width, const std::string &backPaper, int fitKind) override
    {
        handOffs.push_back({std::move(points), width, backPaper, fitKind});
    }
    void CloseWindow() override { ++closes; }
};


// Member order matters: the settings need the folder's path, and the document needs the host, the
// site and the settings, so it comes last and is destroyed first. The constructor stores the
// document's address, so a Fixture must stay where it was made.
struct Fixture {
    CTempFolder folder;
    CSettingsStore settings{folder.File("settings.ini")};
    CRecordingHost host;
    std::shared_ptr<RecordingSite> sitePtr = std::make_shared<RecordingSite>();
    RecordingSite &site = *sitePtr;
    CFontBitmapDoc doc{host, sitePtr, &settings};

    Fixture() { site.doc = &doc; }
    std::string Write(const std::string &name, const std::vector<uint8_t> &bytes)
    {
        // Built from iterators, so zero bytes in the picture do not end the string.
        WriteBytes(folder.File(name), std::string(bytes.begin(), bytes.end()));
        return folder.File(name);
    }
    bool Open(const std::vector<uint8_t> &bytes) { return doc.OnOpenDocument(Write("picture.bmp", bytes)); }
};

std::pair<int, int> MinMaxY(const std::vector<COutlinePoint> &points)
{
    // The points must not be empty: minmax_element would then return the end, which is
    // dereferenced below.
    auto [lo, hi] = std::minmax_element(points.begin(), points.end(),
                                        [](const COutlinePoint &a, const COutlinePoint &b) { return a.y < b.y; });
    return {lo->y, hi->y};
}

TEST(FontBitmapDocTest, HeightFitScalesTheEmOntoThePicture)
{
    Fixture f;
    ASSERT_TRUE(f.Open(MonochromeBlock(64, 256, 20, 101)));
    f.doc.OnTraceOutline();
    ASSERT_TRUE(f.doc.IsTraced());
    EXPECT_EQ(f.site.tracing, (std::vector<bool>{true, false}));
    // A rectangle fits to its four corners: rows 0 and 100, columns 0 and 19.
    ASSERT_EQ(f.doc.FittedOutline().size(), 4u);
    // The em of 880 + 144 = 1024 units is spread over 256 rows, 4 units a pixel, with row 0 at
    // -144. Row 100 lands at 100 x 4 - 144 = 256 and column 19 at 76, and the picture's 64 columns
    // make the new advance 64 x 4 = 256 instead of 1000.
    f.site.target = CImportTarget{880, 144, 1000};
    f.doc.OnEndImport();
    ASSERT_EQ(f.site.handOffs.size(), 1u);
    const auto &handOff = f.site.handOffs[0];
    EXPECT_EQ(MinMaxY(handOff.points), std::make_pair(-144, 256));
    for (const COutlinePoint &p : handOff.points)
        EXPECT_TRUE(p.x == 0 || p.x == 76) << p.x;
    EXPECT_EQ(handOff.points.front().flags, PT_FIRST | PT_ONCURVE);
    EXPECT_TRUE(handOff.points.back().IsLast());
    EXPECT_EQ(handOff.width, 256);
    EXPECT_TRUE(handOff.backPaper.empty());
}

TEST(FontBitmapDocTest, WidthAndPixelFitsKeepTheAdvance)
{
    struct Case {
        int fitKind;
        std::optional<int> advance;
        int right;   // where column 19 lands
    };
    const Case cases[] = {
        {CTraceOptions::FIT_WIDTH, 128, 38},          // 128 / 64: twice
        {CTraceOptions::FIT_WIDTH, std::nullopt, 19},  // no character window: as pixels
        {CTraceOptions::FIT_PIXEL, 128, 19},
    };
    for (const Case &c : cases) {
        Fixture f;
        CTraceOptions options;
        options.fitKind = c.fitKind;
        // Stored first, so the values are there whenever the new document reads them; the
        // fixture's own document was built before.
        options.Write(&f.settings);
        CFontBitmapDoc doc(f.host, f.sitePtr, &f.settings);
        f.site.doc = &doc;
        ASSERT_TRUE(doc.OnOpenDocument(f.Write("p.bmp", MonochromeBlock(64, 32, 20, 10))));
        doc.OnTraceOutline();
        f.site.target = CImportTarget{880, 144, c.advance};
        doc.OnEndImport();
        ASSERT_EQ(f.site.handOffs.size(), 1u);
        const auto &points = f.site.handOffs[0].points;
        // Here -1 stands for an advance left as it is. The picture's bottom row sits at -144 in
        // these fits too.
        EXPECT_EQ(f.site.handOffs[0].width, -1) << c.fitKind;
        EXPECT_EQ(MinMaxY(points).first, -144) << c.fitKind;
        EXPECT_EQ(std::max_element(points.begin(), points.end(), [](auto &a, auto &b) { return a.x < b.x; })->x,
                  c.right) << c.fitKind;
    }
}

TEST(FontBitmapDocTest, WithoutAFontDocumentAnEmptyOutlineIsHandedOver)
{
    Fixture f;
    ASSERT_TRUE(f.Open(MonochromeBlock(8, 8, 4, 4)));
    f.doc.OnTraceOutline();
    // No target is set, yet the hand-over takes place, once and with no points.
    f.doc.OnEndImport();
    ASSERT_EQ(f.site.handOffs.size(), 1u);
    EXPECT_TRUE(f.site.handOffs[0].points.empty());
}

TEST(FontBitmapDocTest, BackPaperHandsThePicturesFileOver)
{
    Fixture f;
    CTraceOptions options;
    options.backPaper = true;
    options.Write(&f.settings);
    CFontBitmapDoc doc(f.host, f.sitePtr, &f.settings);
    f.site.doc = &doc;
    const std::string first = f.Write("first.bmp", MonochromeBlock(8, 8, 4, 4));
    ASSERT_TRUE(doc.OnOpenDocument(first));
    // The second picture replaces the first, so its path is the one that has to be handed over.
    f.site.bitmapPath = f.Write("second.bmp", MonochromeBlock(8, 8, 2, 2));
    doc.OnOpenBitmap();
    doc.OnTraceOutline();
    f.site.target = CImportTarget{880, 144, 500};
    doc.OnEndImport();
    ASSERT_EQ(f.site.handOffs.size(), 1u);
    EXPECT_EQ(f.site.handOffs[0].backPaper, *f.site.bitmapPath);
}

TEST(FontBitmapDocTest, AFailedTraceStaysLoadedAndSaysWhy)
{
    Fixture f;
    ASSERT_TRUE(f.Open(MonochromeBlock(8, 8, 4, 4)));
    // 8 x 8 is 64 pixels, well over this limit, so the trace fails, and the document must drop
    // back out of the tracing state.
    f.doc.Tracer().SetMapLimit(10);
    f.doc.OnTraceOutline();
    EXPECT_FALSE(f.doc.IsTraced());
    EXPECT_FALSE(f.doc.IsTracing());
    ASSERT_EQ(f.host.messages.size(), 1u);
    EXPECT_EQ(f.host.messages[0].text, "メモリが足りません。");
    // Nothing to accept, and the trace can be run again.
    f.doc.OnEndImport();
    EXPECT_TRUE(f.site.handOffs.empty());
    CCmdUI ui;
    ui.m_nID = CFontBitmapDoc::ID_TRACE_OUTLINE;
    ASSERT_TRUE(f.doc.UpdateCommand(ui));
    EXPECT_TRUE(ui.m_bEnabled);
    // The picture's ink is greyed only after a finished trace.
    EXPECT_EQ(f.doc.Picture().ColorTable()[0], 0x000000u);
}

TEST(FontBitmapDocTest, ACancelledTraceLeavesNothing)
{
    Fixture f;
    ASSERT_TRUE(f.Open(MonochromeBlock(64, 64, 40, 40)));
    // The 40 x 40 block has 4 x 39 = 156 boundary steps, so step 50 falls inside the walk. A stop
    // that was asked for brings no message.
    f.site.cancelAtStep = 50;
    f.doc.OnTraceOutline();
    EXPECT_FALSE(f.doc.IsTraced());
    EXPECT_TRUE(f.doc.Tracer().RawContours().empty());
    EXPECT_TRUE(f.host.messages.empty());
    // A second trace runs afresh.
    f.site.cancelAtStep = -1;
    f.doc.OnTraceOutline();
    EXPECT_TRUE(f.doc.IsTraced());
    EXPECT_EQ(f.doc.Picture().ColorTable()[0], 0xC0C0C0u);
}

TEST(FontBitmapDocTest, TheImmediateImportHandsOverOnlyAnOutlineThatWasTraced)
{
    struct Case {
        const char *what;
        std::vector<uint8_t> picture;
        int cancelAtStep;
        size_t mapLimit;
        BitmapImportEnd end;
    };
    // Far above the 64 x 64 = 4096 pixels of the largest case, so the limit bites only where a
    // case lowers it.
    const size_t anyMap = size_t(1) << 28;
    // A single pixel gives no contour, so the speck ends like the blank picture although it has
    // ink.
    const Case cases[] = {
        {"a block", MonochromeBlock(64, 64, 20, 30), -1, anyMap, BitmapImportEnd::Imported},
        {"stopped", MonochromeBlock(64, 64, 40, 40), 50, anyMap, BitmapImportEnd::Stopped},
        {"too large", MonochromeBlock(8, 8, 4, 4), -1, 10, BitmapImportEnd::NoMemory},
        {"blank", MonochromeBlock(64, 64, 0, 0), -1, anyMap, BitmapImportEnd::NothingTraced},
        {"a speck", MonochromeBlock(64, 64, 1, 1), -1, anyMap, BitmapImportEnd::NothingTraced},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        ASSERT_TRUE(f.Open(c.picture));
        f.site.cancelAtStep = c.cancelAtStep;
        f.doc.Tracer().SetMapLimit(c.mapLimit);
        // The height fit would give even an empty outline a new advance.
        f.site.target = CImportTarget{880, 144, 500};
        EXPECT_EQ(f.doc.TraceAndEndImport(), c.end);
        const bool imported = c.end == BitmapImportEnd::Imported;
        EXPECT_EQ(f.site.handOffs.size(), imported ? 1u : 0u);
        // A failed import leaves no picture window behind.
        EXPECT_EQ(f.site.closes, imported ? 0 : 1);
    }
}

TEST(FontBitmapDocTest, OptionsRefitWithoutTracingAgain)
{
    Fixture f;
    // A disc: curves everywhere.
    std::vector<std::string> lines;
    for (int y = 0; y < 60; ++y) {
        std::string line;
        // Ink where the squared distance from (30, 30) is under 26 x 26 = 676, so the middle row
        // runs from column 5 to 55.
        for (int x = 0; x < 60; ++x)
            line += (x - 30) * (x - 30) + (y - 30) * (y - 30) < 26 * 26 ? 'X' : '.';
        lines.push_back(line);
    }
    std::vector<const char *> art;
    for (const std::string &line : lines)
        art.push_back(line.c_str());
    ASSERT_TRUE(f.Open(MonochromeBmp(art)));
    f.doc.OnTraceOutline();
    // Remembered to show that new options fit the stored contours again: another trace would raise
    // the count.
    const size_t steps = size_t(f.site.steps);
    // Looks at the current outline on each call, so the same lambda serves before and after a
    // refit.
    auto offCurve = [&] {
        return std::count_if(f.doc.FittedOutline().begin(), f.doc.FittedOutline().end(),
                             [](const CTracePoint &p) { return !p.IsOnCurve(); });
    };
    const long before = offCurve();
    EXPECT_GT(before, 0);
    CTraceOptions four;
    // More points per curve than the default of 2 must give more off-curve points.
    four.pointsPerCurve = 4;
    f.site.dialogResult = four;
    f.doc.OnTraceOptions();
    EXPECT_EQ(size_t(f.site.steps), steps);
    EXPECT_GT(offCurve(), before);
    uint32_t stored = 0;
    EXPECT_TRUE(f.settings.GetRegDword(REG_SECTION_SETTINGS, "nBSplineNumPoint", stored));
    EXPECT_EQ(stored, 4u);

    // The bypass keys give the smoothed pixel path, every point on the curve.
    f.site.bypass = true;
    f.doc.FitContours();
    EXPECT_EQ(offCurve(), 0);
    EXPECT_GT(f.doc.FittedOutline().size(), 40u);
}

TEST(FontBitmapDocTest, SettingsOutOfRangeReadAsMissing)
{
    CTempFolder folder;
    CSettingsStore store(folder.File("s.ini"));
    store.SetRegDword(REG_SECTION_SETTINGS, "nBSplineNumPoint", 9);
    store.SetRegDword(REG_SECTION_SETTINGS, "nBSplineLineLimit", 100);
    store.SetRegDword(REG_SECTION_SETTINGS, "nBmpOptionFitKind", 3);
    store.SetRegDword(REG_SECTION_SETTINGS, "bBmpOptionSetBackPaper", 1);
    CTraceOptions options;
    // Values are judged one by one: 9 and 3 fall back to 2 and 0, while the line limit of 100
    // beside them is kept.
    options.Read(&store);
    EXPECT_EQ(options.pointsPerCurve, 2);
    EXPECT_EQ(options.lineLimit, 100);
    EXPECT_EQ(options.fitKind, 0);
    EXPECT_TRUE(options.backPaper);
}

TEST(FontBitmapDocTest, PicturesThatCannotBeTracedAreRefused)
{
    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;
        std::string message;
    };
    // The two refusals reach the user as different messages. A 64 x 64 one-bit picture needs 8 x
    // 64 = 512 bytes of rows, and the second case has 4.
    const Case cases[] = {
        {"eight bits", MakeBmp(40, 1, 1, 8, {0, 0xFFFFFF}, {0, 0, 0, 0}, 2),
         "白黒2色(1Bit)のﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙでありません。\n「ペイント」等のﾌﾟﾛｸﾞﾗﾑで白黒ﾋﾞｯﾄﾏｯﾌﾟに変換してから再実行してください"},
        {"cut short", MakeBmp(40, 64, 64, 1, {0, 0xFFFFFF}, {0, 0, 0, 0}), "ﾌｧｲﾙの読み込みに失敗しました。"},
    };
    for (const Case &c : cases) {
        Fixture f;
        EXPECT_FALSE(f.Open(c.bytes)) << c.name;
        ASSERT_EQ(f.host.messages.size(), 1u) << c.name;
        EXPECT_EQ(f.host.messages[0].text, c.message) << c.name;
    }
    // Another picture that fails keeps the one shown.
    Fixture f;
    ASSERT_TRUE(f.Open(MonochromeBlock(5, 3, 2, 2)));
    // This file is one pixel wide, so a width that is still 5 shows that the picture was not
    // replaced.
    f.site.bitmapPath = f.Write("bad.bmp", cases[0].bytes);
    f.doc.OnOpenBitmap();
    EXPECT_EQ(f.doc.Picture().Width(), 5);
    EXPECT_EQ(f.doc.GetTitle(), "picture.bmp");
}

} // namespace
