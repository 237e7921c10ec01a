/*
 * Checks glyph outlines and advance widths going to and from CSV text, first in the reader alone
 * and then through the document. The reader and row tests parse strings held in memory, so they
 * compare points, widths and line numbers with no document involved. The fixture tests go through
 * a real file in a temporary folder and look at the edit record, the undo state and the messages
 * the host received. One square serves throughout, as the expected export and as the text to
 * import. Refused imports and failed exports must leave the glyph or the old file untouched.
 */
#include "document/ErrorBoxes.h"
#include "document/csv/CsvFile.h"
#include "document/csv/GlyphCsvFile.h"
#include "platform/ReadOnlyFolder.h"
#include "support/FaultyFileLayer.h"
#include "support/OneCharacterDoc.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// 文字幅= and the header words "種別","X","Y" in code page 932, and the same in UTF-8.
const std::string kWidth = "\x95\xb6\x8e\x9a\x95\x9d=";
const std::string kHeader = "\"\x8e\xed\x95\xca\",\"X\",\"Y\"";
const std::string kWidthUtf8 = "文字幅=";
const std::string kHeaderUtf8 = "\"種別\",\"X\",\"Y\"";

// Each data line is kind, x, y: 1 starts a contour, 2 is a further on-curve point and 3 an
// off-curve one. Export ends its lines with CR LF.
const std::string kSquareFile =
    kWidth + "1000\r\n" + kHeader + "\r\n1,100,100\r\n2,100,700\r\n2,700,700\r\n2,700,100\r\n";

// A width of -1 means the reader set none, which tells a file without a usable width line from one
// that gives a width.
struct ReadOutcome {
    CGlyphCSVFile::ReadResult result;
    std::vector<COutlinePoint> points;
    int width = -1;
    int badLine = 0;
};

ReadOutcome Read(const std::string &text)
{
    CMemFile file(std::vector<uint8_t>(text.begin(), text.end()));
    CGlyphCSVFile csv(file);
    ReadOutcome outcome;
    outcome.result = csv.ReadOutline(outcome.points, outcome.width);
    // The line number belongs to the read just made, so it is fetched after ReadOutline.
    outcome.badLine = csv.BadLine();
    return outcome;
}

// folder must stay above path: members are initialized in the order of their declaration, and path
// is built from folder.
struct GlyphCsv : ::testing::Test, COneCharacterDoc {
    CTempFolder folder;
    std::string path = folder.File("glyph.csv");
};

} // namespace

TEST(GlyphCsvFileTest, LinesReadAsTheFormatSays)
{
    using R = CGlyphCSVFile::ReadResult;
    const std::vector<COutlinePoint> square = SquareOutline();
    // The middle point has no flags because its line has kind 3, an off-curve point.
    const std::vector<COutlinePoint> triangle = {Pt(0, 0, PT_FIRST | PT_ONCURVE), Pt(0, 10, 0),
                                                 Pt(10, 10, PT_ONCURVE | PT_LAST)};
    struct Case {
        const char *what;
        std::string text;
        R result;
        std::vector<COutlinePoint> points;
        int width;
    };
    const Case cases[] = {
        {"the exported square", kSquareFile, R::Read, square, 1000},
        {"LF line ends", kHeader + "\n1,100,100\n2,100,700\n2,700,700\n2,700,100", R::Read, square, -1},
        {"no width line and no header", "1,100,100\r\n2,100,700\r\n2,700,700\r\n2,700,100\r\n", R::Read, square, -1},
        {"blanks inside lines", kWidth + " 1000\r\n" + kHeader + "\r\n1, 100, 100\r\n2 ,100,700\r\n2,700,700\r\n2,7 00,100\r\n",
         R::Read, square, 1000},
        {"UTF-8 header words after a byte order mark",
         "\xef\xbb\xbf" + kWidthUtf8 + "1000\n" + kHeaderUtf8 + "\n1,100,100\n2,100,700\n2,700,700\n2,700,100\n", R::Read,
         square, 1000},
        {"a blank line repeats the previous point", "1,0,0\n3,0,10\n\n2,10,10\n", R::Read,
         {Pt(0, 0, PT_FIRST | PT_ONCURVE), Pt(0, 10, 0), Pt(0, 10, 0), Pt(10, 10, PT_ONCURVE | PT_LAST)}, -1},
        {"a short line keeps the values it lacks", "1,0,0\n3,0,10\n2,10\n", R::Read, triangle, -1},
        {"a two-point last contour is dropped", "1,0,0\n3,0,10\n2,10,10\n1,50,50\n2,60,60\n", R::Read, triangle, -1},
        {"a one-point first contour is dropped", "1,5,5\n1,0,0\n3,0,10\n2,10,10\n", R::Read, triangle, -1},
        {"the first point starts a contour whatever its kind", "3,0,0\n3,0,10\n2,10,10\n", R::Read, triangle, -1},
        {"a negative width is left out", kWidth + "-5\n1,0,0\n3,0,10\n2,10,10\n", R::Read, triangle, -1},
        {"only a width line", kWidth + "600\r\n", R::Read, {}, 600},
        {"only a header", kHeader + "\r\n", R::NoPoints, {}, -1},
        {"an empty file", "", R::NoPoints, {}, -1},
    };
    for (const Case &c : cases) {
        const ReadOutcome outcome = Read(c.text);
        EXPECT_EQ(outcome.result, c.result) << c.what;
        EXPECT_EQ(outcome.points, c.points) << c.what;
        EXPECT_EQ(outcome.width, c.width) << c.what;
    }
}

TEST(GlyphCsvFileTest, ValuesBeyondTheirRangeAreRefusedWithTheirLine)
{
    struct Case {
        std::string text;
        int line;
    };
    const Case cases[] = {
        {kHeader + "\n1,0,0\n2,32768,0\n2,5,5\n", 3},
        {"1,0,-32769\n", 1},
        {"1,0,0\n2,0,99999999999999999999999\n", 2},
        {kWidth + "65536\n1,0,0\n", 1},
    };
    for (const Case &c : cases) {
        const ReadOutcome outcome = Read(c.text);
        EXPECT_EQ(outcome.result, CGlyphCSVFile::ReadResult::OutOfRange) << c.text;
        EXPECT_EQ(outcome.badLine, c.line) << c.text;
    }
    // Both ends of the coordinate range are still accepted.
    EXPECT_EQ(Read("1,-32768,32767\n2,0,0\n2,1,1\n").result, CGlyphCSVFile::ReadResult::Read);
}

TEST(CsvRowTest, FieldsAreThePiecesBetweenCommas)
{
    struct Case {
        std::string line;
        CCSVRow fields;
    };
    // An empty line has no fields, but a lone comma has two empty ones. Quotes and blanks are
    // ordinary characters here, so a comma between quotes still splits the field.
    const Case cases[] = {
        {"", {}},
        {",", {"", ""}},
        {"a,b", {"a", "b"}},
        {"a,b,", {"a", "b", ""}},
        {" a , \"b,c\"", {" a ", " \"b", "c\""}},
    };
    for (const Case &c : cases) {
        // The row starts out filled to show that splitting replaces its contents and doesn't
        // append to them.
        CCSVRow fields = {"left over"};
        SplitCSVLine(c.line, fields);
        EXPECT_EQ(fields, c.fields) << c.line;
    }
    const std::string text = "Viewer,/usr/bin/viewer\r\n\nEditor,editor --new,H\nlast";
    CMemFile file(std::vector<uint8_t>(text.begin(), text.end()));
    std::vector<CCSVRow> rows = {{"old"}};
    CCSVFile(file).ReadAll(rows);
    // The empty line stays as a row without fields, and the last line counts although no line end
    // follows it.
    EXPECT_EQ(rows, (std::vector<CCSVRow>{{"Viewer", "/usr/bin/viewer"}, {}, {"Editor", "editor --new", "H"}, {"last"}}));
}

TEST_F(GlyphCsv, TheSquareMakesTheRoundTripWithItsWidth)
{
    ASSERT_TRUE(doc.WriteGlyphCsv(path, true));
    EXPECT_EQ(ReadBytes(path), kSquareFile);
    ASSERT_TRUE(doc.WriteGlyphCsv(path, false));
    // The 6 skipped bytes are "1000" and its CR LF, so without the width the export starts at the
    // header.
    EXPECT_EQ(ReadBytes(path), kSquareFile.substr(kWidth.size() + 6));

    WriteBytes(path, kSquareFile);
    SetOutline({});
    // The width starts at 500 in both the metrics table and the record, so the 1000 checked below
    // can only come from the file.
    doc.m_aLongHorMetric = {LONG_METRIC{500, 0}};
    Record().m_charData.m_nAdvanceWidth = 500;
    Record().m_charData.m_bLockWidth = false;   // a character of a proportional font
    Record().m_charData.m_nTool = TOOL_ONCURVE_PEN;
    ASSERT_TRUE(doc.ReadGlyphCsv(path, true));
    EXPECT_EQ(Points(), SquareOutline());
    EXPECT_EQ(Record().m_charData.m_nAdvanceWidth, 1000);
    EXPECT_EQ(doc.GetAdvanceWidth(0), 1000);
    // The vertical center follows the new width: half of 1000.
    EXPECT_EQ(Record().m_charData.m_nVertCenter, 500);
    ExpectChangeRecorded();
    // One undo takes back the whole import, down to the empty outline set above.
    ASSERT_TRUE(Record().Undo());
    EXPECT_TRUE(Points().empty());
}

TEST_F(GlyphCsv, AnImportAppendsAfterClosedContoursAndALockedWidthStays)
{
    WriteBytes(path, kSquareFile);
    Record().m_charData.m_bLockWidth = true;
    Record().m_charData.m_nAdvanceWidth = 777;
    ASSERT_TRUE(doc.ReadGlyphCsv(path, true));
    // The fixture's glyph already holds the square, so the import gives it twice.
    EXPECT_EQ(Points(), Joined(SquareOutline(), SquareOutline()));
    EXPECT_EQ(Record().m_charData.m_nAdvanceWidth, 777);

    // Without a width line the width stays too.
    Record().m_charData.m_bLockWidth = false;
    WriteBytes(path, "1,0,0\n2,0,9\n2,9,9\n");
    ASSERT_TRUE(doc.ReadGlyphCsv(path, true));
    // Two squares of four points and the new triangle's three make 11.
    EXPECT_EQ(Points().size(), 11u);
    EXPECT_EQ(Record().m_charData.m_nAdvanceWidth, 777);
}

TEST_F(GlyphCsv, RefusedImportsChangeNothing)
{
    // A contour still being drawn.
    WriteBytes(path, kSquareFile);
    // No point carries PT_LAST, which is what leaves this contour open.
    SetOutline({Pt(1, 1, PT_FIRST | PT_ONCURVE), Pt(2, 2, PT_ONCURVE)});
    const std::vector<COutlinePoint> open = Points();
    EXPECT_FALSE(doc.ReadGlyphCsv(path, true));
    EXPECT_EQ(Points(), open);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, CKalmioDoc::kCsvOpenContourMessage);

    // A file with a value out of range in its last line.
    SetOutline(SquareOutline());
    host.messages.clear();
    // The first two lines are valid, so this also shows that points read before the bad value
    // never reach the glyph.
    WriteBytes(path, "1,0,0\n2,0,9\n2,9,40000\n");
    EXPECT_FALSE(doc.ReadGlyphCsv(path, true));
    EXPECT_EQ(Points(), SquareOutline());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, path + "の3" + CKalmioDoc::kCsvOutOfRangeMessage);

    // No data lines, and a missing file (reported only when asked to).
    host.messages.clear();
    WriteBytes(path, kHeader + "\r\n");
    // A file without points is refused silently, even with the second argument true.
    EXPECT_FALSE(doc.ReadGlyphCsv(path, true));
    EXPECT_FALSE(doc.ReadGlyphCsv(folder.File("missing.csv"), false));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_FALSE(doc.ReadGlyphCsv(folder.File("missing.csv"), true));
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(Points(), SquareOutline());
    // A refused import leaves no undo step behind and doesn't mark the document as modified.
    EXPECT_FALSE(Record().CanUndo());
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(GlyphCsv, AFailedExportLeavesTheOldFileAsItWas)
{
    const std::string old = "the old file\r\n";
    for (SaveFault fault : {SaveFault::CannotCreateTemporary, SaveFault::ShortWrite, SaveFault::NoRoomAtFlush,
                            SaveFault::RenameFails}) {
        // The old contents are written afresh for every fault, so one round can't affect the next.
        WriteBytes(path, old);
        doc.SetFileLayer(std::make_unique<CFaultyFileLayer>(fault));
        host.messages.clear();
        EXPECT_FALSE(doc.WriteGlyphCsv(path, true)) << int(fault);
        EXPECT_EQ(ReadBytes(path), old) << int(fault);
        // glyph.csv must be the only entry left, which means that no temporary file stays behind
        // after a failure.
        EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"glyph.csv"}) << int(fault);
        ASSERT_FALSE(host.messages.empty()) << int(fault);
        // When the temporary file can't be created, some message is required but its wording isn't
        // checked.
        if (fault != SaveFault::CannotCreateTemporary) {
            EXPECT_EQ(host.messages.back().text, path + CKalmioDoc::kCsvWriteFailedMessage) << int(fault);
        }
    }
    // A folder that does not exist, and one the user may not write to.
    doc.SetFileLayer(std::make_unique<CFileLayer>());
    host.messages.clear();
    EXPECT_FALSE(doc.WriteGlyphCsv(folder.File("absent/glyph.csv"), true));
    EXPECT_EQ(host.messages.size(), 1u);
    WriteBytes(path, old);
    {
        // The block ends the life of readOnly before the file and the folder's entries are
        // checked.
        CReadOnlyFolder readOnly(QString::fromStdString(folder.Path().string()));
        host.messages.clear();
        EXPECT_FALSE(doc.WriteGlyphCsv(path, true));
        EXPECT_EQ(host.messages.size(), 1u);
    }
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"glyph.csv"});
}
