/*
 * Checks the route of a glyph outline through a filter plug-in: encoding points as FLT_POINT,
 * checking and decoding what comes back, ApplyFilter around both, and the search of a folder for
 * plug-ins. The conversion functions are tested on literal points, while ApplyFilter and
 * FindFilters load libraries, mostly a scripted one whose text makes it return given points, fail
 * or report a name. The scripted library logs its calls in a file beside itself, which is how the
 * tests see what was passed and in which order. Tests of the delivered filters take them from the
 * Filter folder of the program directory, so that folder must be filled first.
 */
#include "document/KalmioDoc.h"
#include "document/filter/FilterDiscovery.h"
#include "document/filter/GlyphFilter.h"
#include "support/OneCharacterDoc.h"
#include "support/ScriptedPlugin.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// The log's name is the whole library path plus ".log", so scripted.so gives scripted.so.log. If
// the file does not exist the loop reads nothing, so an empty result stands for a plug-in that
// logged no call.
std::vector<std::string> LogOf(const std::filesystem::path &library)
{
    std::vector<std::string> lines;
    std::ifstream in(library.string() + ".log");
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The whole line must be equal: "convert 4" is not found in a longer line. Position and repetition
// are not checked; tests that depend on them compare LogOf itself.
bool Logged(const std::filesystem::path &library, const std::string &line)
{
    const std::vector<std::string> log = LogOf(library);
    return std::find(log.begin(), log.end(), line) != log.end();
}

// GoogleTest builds a new fixture for each test, so neither the outline, the host's messages nor
// the plug-in logs carry over from one test to another. The folder is a member and is therefore
// destroyed before the base that holds the document.
struct FilterFixture : ::testing::Test, COneCharacterDoc {
    CTempFolder folder;
};

} // namespace

TEST(FilterOutputTest, OnlyWellFormedContoursAreTaken)
{
    // S is 3 and O is 1 as plain numbers, the form in which the plug-in scripts below write their
    // flags.
    constexpr uint16_t S = FLT_CONTOUR_START | FLT_ON_CURVE, O = FLT_ON_CURVE;
    struct Case {
        const char *what;
        std::vector<FLT_POINT> points;
        int count;              // -1: the number of points
        bool nullPointer;
        bool valid;
    };
    const std::vector<FLT_POINT> tri = {{0, 0, S}, {0, 10, O}, {10, 0, O}};
    // A contour runs from one start flag to the point before the next, or to the end. The tail
    // case has its second start at index 3 of 4 points, which leaves a contour of one. The
    // two-point first contour is followed by a good triangle, so checking only the last contour
    // would not be enough.
    const Case cases[] = {
        {"one triangle", tri, -1, false, true},
        {"two triangles", {tri[0], tri[1], tri[2], tri[0], tri[1], tri[2]}, -1, false, true},
        {"two points", {{0, 0, S}, {0, 10, O}}, -1, false, false},
        {"no points", {}, -1, false, false},
        {"a one-point tail contour", {tri[0], tri[1], tri[2], {5, 5, S}}, -1, false, false},
        {"a two-point first contour", {{0, 0, S}, {0, 10, O}, tri[0], tri[1], tri[2]}, -1, false, false},
        {"no start flag on the first point", {{0, 0, O}, {0, 10, O}, {10, 0, O}}, -1, false, false},
        {"a null pointer with a count", tri, 3, true, false},
        {"a negative count", tri, -5, false, false},
        {"a count above 65535", tri, 65536, false, false},
    };
    for (const Case &c : cases) {
        // As -1 means the vector's own size, the negative count under test has to be another
        // value, -5. The count of 65536 comes with just three points behind the pointer, so it
        // must be refused before the points are walked.
        const int count = c.count == -1 ? int(c.points.size()) : c.count;
        EXPECT_EQ(IsValidFilterOutput(c.nullPointer ? nullptr : c.points.data(), count), c.valid) << c.what;
    }
}

TEST(FilterOutputTest, EncodingPassesClosedContoursOfThreeAndDecodingClosesContours)
{
    std::vector<COutlinePoint> outline = SquareOutline();
    // These two changes make the flags differ from point to point: the second point must arrive as
    // selected, the third with no flag at all.
    outline[1].flags |= PT_SELECTED;
    outline[2].flags &= uint16_t(~PT_ONCURVE);
    const std::vector<COutlinePoint> pair = {Pt(5, 5, PT_FIRST | PT_ONCURVE), Pt(9, 9, PT_ONCURVE | PT_LAST)};
    // The short contour stands both before and after the square, so leaving it out must neither
    // shift the points that are passed nor stop the encoding early. Of 2 + 4 + 2 points, four go
    // to the plug-in.
    outline = Joined(Joined(pair, outline), pair);

    const std::vector<FLT_POINT> input = EncodeFilterInput(outline);
    const std::vector<FLT_POINT> expected = {
        {100, 100, 3}, {100, 700, FLT_ON_CURVE | FLT_SELECTED}, {700, 700, 0}, {700, 100, FLT_ON_CURVE}};
    ASSERT_EQ(input.size(), expected.size());
    for (size_t i = 0; i < input.size(); ++i)
        EXPECT_TRUE(input[i].x == expected[i].x && input[i].y == expected[i].y && input[i].flags == expected[i].flags)
            << i;
    // What encoding leaves out is exactly what is kept here, in its old order; the two functions
    // have to agree on the limit of three points, or a contour would be lost or doubled.
    EXPECT_EQ(ContoursKeptFromFilter(outline), Joined(pair, pair));

    // Undefined bits are ignored; a contour start is always on the curve.
    const FLT_POINT output[] = {{0, 0, 0x02 | 0x80}, {0, 9, 0x01 | 0x04}, {9, 0, 0}, {1, 1, 0x02}, {1, 5, 1}, {5, 1, 1}};
    // The plug-in format has no end flag, so PT_LAST is derived: the third point gets it because
    // the fourth starts a contour, the sixth because the output ends. Bit 0x04 returns as
    // PT_SELECTED, while 0x80 leaves no trace.
    EXPECT_EQ(DecodeFilterOutput(output),
              (std::vector<COutlinePoint>{Pt(0, 0, PT_FIRST | PT_ONCURVE), Pt(0, 9, PT_ONCURVE | PT_SELECTED),
                                          Pt(9, 0, PT_LAST), Pt(1, 1, PT_FIRST | PT_ONCURVE), Pt(1, 5, PT_ONCURVE),
                                          Pt(5, 1, PT_ONCURVE | PT_LAST)}));
}

TEST_F(FilterFixture, AnAcceptedOutputReplacesTheOutlineWithOneUndoEntry)
{
    const std::filesystem::path plugin =
        InstallPlugin(folder.Path(), "scripted.so", "output 0,0,3 0,500,1 500,500,0 500,0,1\n");
    SetOutline(Joined(SquareOutline(), {Pt(1, 1, PT_FIRST | PT_ONCURVE), Pt(2, 2, PT_ONCURVE | PT_LAST)}));
    Record().m_charData.m_nTool = TOOL_ONCURVE_PEN;
    const std::vector<COutlinePoint> before = Points();

    ASSERT_TRUE(doc.ApplyFilter(plugin));
    // The two-point contour was not passed and stays after the output.
    EXPECT_EQ(Points(), (std::vector<COutlinePoint>{Pt(0, 0, PT_FIRST | PT_ONCURVE), Pt(0, 500, PT_ONCURVE),
                                                    Pt(500, 500, 0), Pt(500, 0, PT_ONCURVE | PT_LAST),
                                                    Pt(1, 1, PT_FIRST | PT_ONCURVE), Pt(2, 2, PT_ONCURVE | PT_LAST)}));
    // The full log is compared, so an additional call or another order fails too. "convert 4"
    // shows that the two points of the short contour were held back from the six.
    EXPECT_EQ(LogOf(plugin), (std::vector<std::string>{"init 2 900", "convert 4", "metrics 1024 880 144 1000",
                                                       "in 100,100,3", "in 100,700,1", "in 700,700,1",
                                                       "in 700,100,1", "shutdown"}));
    ExpectChangeRecorded();

    // A single Undo has to restore all six points, the replaced square and the contour that was
    // never passed.
    ASSERT_TRUE(Record().Undo());
    EXPECT_EQ(Record().m_charData.m_aPoints, before);
}

TEST_F(FilterFixture, RefusedOutputsAndFailuresChangeNothingAndSayWhy)
{
    // The plug-in hands over its text in code page 932, whereas the expected messages below are
    // written as ordinary source literals, so these cases also cover the conversion of the text.
    const std::string outOfMemory = "\x83\x81\x83\x82\x83\x8a\x95\x73\x91\xab\x82\xc5\x82\xb7\x81\x42";  // メモリ不足です。
    struct Case {
        const char *what;
        std::string script;
        std::string message;
        bool shutdown;          // FLT_Shutdown was called
    };
    const std::string refused = CKalmioDoc::kFilterOutputRefusedMessage;
    const Case cases[] = {
        {"two points", "output 0,0,3 0,10,1\n", refused, true},
        {"a one-point tail contour", "output 0,0,3 0,9,1 9,9,1 5,5,3\n", refused, true},
        {"a null pointer with a count", "output null 4\n", refused, true},
        {"a negative count", "output count -3\n", refused, true},
        {"a failed convert with a text", "convert fail " + outOfMemory + "\n", "メモリ不足です。", true},
        {"a failed convert without a text", "convert fail\n", CKalmioDoc::kFilterFailedMessage, true},
        {"a failed initialisation without a text", "init fail\n", CKalmioDoc::kFilterFailedMessage, false},
        {"a failed initialisation with a text", "init fail " + outOfMemory + "\n", "メモリ不足です。", false},
    };
    int n = 0;
    for (const Case &c : cases) {
        // Each case gets a file name of its own, f0.so, f1.so and so on, so its log holds no lines
        // of an earlier case and the shutdown check stays meaningful.
        const std::filesystem::path plugin = InstallPlugin(folder.Path(), "f" + std::to_string(n++) + ".so", c.script);
        host.messages.clear();
        EXPECT_FALSE(doc.ApplyFilter(plugin)) << c.what;
        // The document is shared by all cases and the outline is not set again, so these three
        // checks also guarantee the starting state of the next case.
        EXPECT_EQ(Points(), SquareOutline()) << c.what;
        EXPECT_FALSE(Record().CanUndo()) << c.what;
        EXPECT_FALSE(doc.IsModified()) << c.what;
        ASSERT_EQ(host.messages.size(), 1u) << c.what;
        EXPECT_EQ(host.messages[0].text, c.message) << c.what;
        // Shutdown is paired with a successful initialisation: it follows a failed convert or a
        // refused output, but not a failed init.
        EXPECT_EQ(Logged(plugin, "shutdown"), c.shutdown) << c.what;
    }
}

TEST_F(FilterFixture, NothingIsPassedWhileAContourIsOpenOrWithoutAConversion)
{
    const std::filesystem::path plugin = InstallPlugin(folder.Path(), "scripted.so");
    // The second contour has no PT_LAST and so counts as open. The square before it is closed, yet
    // it must not be passed on its own.
    SetOutline(Joined(SquareOutline(), {Pt(1, 1, PT_FIRST | PT_ONCURVE), Pt(2, 2, PT_ONCURVE)}));
    const std::vector<COutlinePoint> open = Points();
    EXPECT_FALSE(doc.ApplyFilter(plugin));
    EXPECT_EQ(Points(), open);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, CKalmioDoc::kFilterOpenContourMessage);
    // The empty log shows that the open contour is found before the plug-in is even initialised.
    EXPECT_TRUE(LogOf(plugin).empty());

    // A library without FLT_Convert, or none at all, changes nothing and says nothing.
    SetOutline(SquareOutline());
    // The open-contour message from above has to go, or the check for silence below would fail.
    host.messages.clear();
    EXPECT_FALSE(doc.ApplyFilter(InstallPlugin(folder.Path(), "noconvert.so", {}, KALMIO_SCRIPTED_FILTER_NOCONVERT)));
    EXPECT_FALSE(doc.ApplyFilter(folder.Path() / "missing.so"));
    EXPECT_EQ(Points(), SquareOutline());
    EXPECT_TRUE(host.messages.empty());

    // An empty character: the plug-in sees no points and gives none back; nothing to say.
    SetOutline({});
    EXPECT_FALSE(doc.ApplyFilter(plugin));
    EXPECT_TRUE(Points().empty());
    // IsValidFilterOutput refuses zero points, but here that must not turn into the refusal
    // message: empty in and empty out is no error, even though ApplyFilter returns false.
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(Logged(plugin, "convert 0"));

    // Without a character window nothing runs.
    host.activeRecord.reset();
    EXPECT_FALSE(doc.ApplyFilter(plugin));
}

TEST_F(FilterFixture, TheDeliveredFiltersChangeTheSquare)
{
    // Default settings: DistanceRate 2 (8 units at em 1024), horizontal moves only.
    struct Case {
        const char *name;
        int left, right;
    };
    // SLIM moves both sides in by 8, from 0 to 8 and from 1000 to 992. BOLD moves the left side
    // out by 7 and the right by 8, so one edge cannot be computed from the other.
    for (const Case c : {Case{"SLIM", 8, 992}, Case{"BOLD", -7, 1008}}) {
        const std::filesystem::path plugin = folder.Path() / (std::string(c.name) + ".so");
        std::filesystem::copy_file(std::filesystem::path(KALMIO_PROGRAM_DIR) / "Filter" / plugin.filename(), plugin);
        // The outline is set again for each filter, since the result of the previous one is still
        // in the document.
        SetOutline(SquareOutline(0, 1000));
        ASSERT_TRUE(doc.ApplyFilter(plugin)) << c.name;
        std::vector<int> xs, ys;
        for (const COutlinePoint &p : Points()) {
            xs.push_back(p.x);
            ys.push_back(p.y);
        }
        EXPECT_EQ(*std::min_element(xs.begin(), xs.end()), c.left) << c.name;
        EXPECT_EQ(*std::max_element(xs.begin(), xs.end()), c.right) << c.name;
        EXPECT_EQ(*std::min_element(ys.begin(), ys.end()), 0) << c.name;
        EXPECT_EQ(*std::max_element(ys.begin(), ys.end()), 1000) << c.name;
        EXPECT_TRUE(Points().back().IsLast()) << c.name;
    }

    // EDGE raises every corner (with nothing selected it takes every contour), the
    // points coming back selected.
    const std::filesystem::path edge = folder.Path() / "EDGE.so";
    std::filesystem::copy_file(std::filesystem::path(KALMIO_PROGRAM_DIR) / "Filter" / "EDGE.so", edge);
    SetOutline(SquareOutline(0, 1000));
    ASSERT_TRUE(doc.ApplyFilter(edge));
    // Each of the four corners becomes five points. The square runs upwards first, so the corner
    // at (0, 0) is pushed out to (-5, -5), is followed by a control point 40 units up the left
    // side and is preceded, at index 19, by one 40 units along the bottom.
    ASSERT_EQ(Points().size(), 20u);
    EXPECT_EQ(Points()[0], Pt(-5, -5, PT_FIRST | PT_ONCURVE | PT_SELECTED));
    EXPECT_EQ(Points()[1], Pt(0, 40, PT_SELECTED));
    EXPECT_EQ(Points()[19], Pt(40, 0, PT_SELECTED | PT_LAST));
}

TEST(FilterDiscoveryTest, QualifyingPluginsAreListedInCodePage932OrderOfTheirNames)
{
    CTempFolder folder;
    // 角 (8A 70) comes before 太 (91 BE) in code page 932, after it in UTF-16.
    InstallPlugin(folder.Path(), "a.so", "name \x91\xbe\n");
    InstallPlugin(folder.Path(), "b.so", "name \x8a\x70\n");
    InstallPlugin(folder.Path(), "c.so", "name Version2\nversion 2\n");
    InstallPlugin(folder.Path(), "d.so", "noname\n");
    InstallPlugin(folder.Path(), "e.so", "name NoConvert\n", KALMIO_SCRIPTED_FILTER_NOCONVERT);
    InstallPlugin(folder.Path(), "f.so.txt", "name NotALibrary\n");
    WriteBytes(folder.Path() / "g.so", "not an ELF file");
    // A directory with the right extension shows that matching the name is not enough.
    std::filesystem::create_directory(folder.Path() / "h.so");

    const std::vector<CFilterEntry> list = FindFilters(folder.Path());
    // Only a.so and b.so remain. The others fall out for their version, a missing name, a missing
    // FLT_Convert, the extension, or not being a loadable library.
    ASSERT_EQ(list.size(), 2u);
    // The names stay raw code page 932 bytes in the entry. The list order is the reverse of the
    // file order, so it cannot come from the directory walk.
    EXPECT_EQ(list[0].name, "\x8a\x70");
    EXPECT_EQ(list[0].path, folder.Path() / "b.so");
    EXPECT_TRUE(list[0].hasSetEnvironment);
    EXPECT_EQ(list[1].name, "\x91\xbe");
    EXPECT_TRUE(FindFilters(folder.Path() / "absent").empty());
}

TEST(FilterDiscoveryTest, TheFirstFiftyProbedAreKept)
{
    CTempFolder folder;
    // Probed in file-name order; the 51st would sort first by its name but is not taken.
    for (int i = 0; i <= 50; ++i) {
        std::ostringstream file, name;
        // The leading zero makes file-name order equal to numeric order; without it p10.so would
        // come before p2.so.
        file << "p" << (i < 10 ? "0" : "") << i << ".so";
        // The names fall from "z" for the first file to "H" for the 51st, the opposite of the
        // probing order.
        name << "name " << char('z' - i) << "\n";
        InstallPlugin(folder.Path(), file.str(), name.str());
    }
    const std::vector<CFilterEntry> list = FindFilters(folder.Path());
    ASSERT_EQ(list.size(), kMaxFilters);
    // The cut comes before the sort. Sorting all 51 first would put "H" at the front; with the
    // limit applied while probing, the front is "I", the name of the 50th file.
    EXPECT_EQ(list.front().name, std::string(1, char('z' - 49)));
    EXPECT_EQ(list.back().name, "z");
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(),
                               [](const CFilterEntry &a, const CFilterEntry &b) { return a.name < b.name; }));
}

TEST(FilterDiscoveryTest, TheDeliveredFiltersGetTheirMenuOrder)
{
    const std::vector<CFilterEntry> list = FindFilters(std::filesystem::path(KALMIO_PROGRAM_DIR) / "Filter");
    // The count is exact, so another filter added to the program's folder has to be entered here
    // as well.
    ASSERT_EQ(list.size(), 3u);
    // The first bytes 8A, 8D and 91 already decide the order.
    EXPECT_EQ(list[0].name, "\x8a\x70\x97\xa7\x82\xc4");  // 角立て
    EXPECT_EQ(list[1].name, "\x8d\xd7\x8e\x9a");          // 細字
    EXPECT_EQ(list[2].name, "\x91\xbe\x8e\x9a");          // 太字
}
