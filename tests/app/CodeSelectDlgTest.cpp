// The gaiji code picker: where it opens, picking with the mouse, switching the code kind,
// the copied rich text and the reading refused past U+E757, the characters drawn from the
// gaiji file itself.
#include "app/codeselect/CodeSelectDlg.h"
#include "document/KalmioDoc.h"

#include "support/RecordingHost.h"
#include "support/SyntheticFont.h"
#include "support/TempFolder.h"

#include "ScriptedBoxes.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

// A gaiji file whose U+E000 is a filled square and whose other codes up to U+E757 have
// empty glyphs.
struct GaijiFile {
    // Builds the font, writes it to the temporary folder and opens it as a document. The host's
    // flags are set before OnOpenDocument, so they are in force while the file is read. Whether
    // that worked is kept in opened for the test to assert.
    GaijiFile()
    {
        FontOptions options;
        options.glyphs.push_back(CBytes());
        std::map<uint16_t, uint16_t> map;
        for (uint16_t code = 0xE000; code <= 0xE757; ++code) {
            // The index is taken before the glyph is appended, so it is that glyph's own position.
            // Glyph 0 was pushed before the loop, which gives U+E000 glyph 1 and U+E757 glyph
            // 1880.
            map[code] = uint16_t(options.glyphs.size());
            options.glyphs.push_back(code == 0xE000 ? SimpleGlyph({{{0, -100}, {0, 800}, {900, 800}, {900, -100}}})
                                                    : CBytes());
        }
        options.cmap = {{3, 1, CmapFormat4(map)}};
        const std::vector<uint8_t> bytes = MakeFont(options).Build();
        WriteBytes(folder.File("gaiji.tte"), std::string(bytes.begin(), bytes.end()));
        host.automationCall = true;
        host.gaijiMode = true;
        doc = std::make_unique<CKalmioDoc>(host);
        opened = doc->OnOpenDocument(folder.File("gaiji.tte"));
    }
    // Members are destroyed in reverse order, so the document goes before the host it was made
    // with and before the folder holding its file.
    CTempFolder folder;
    CRecordingHost host;
    std::unique_ptr<CKalmioDoc> doc;
    bool opened = false;
};

// The fields are filled before show(), as the dialog opens on what they hold. The default of 1880
// glyphs covers U+E000 to U+E757, which is also the ten lead bytes F0 to F9 with 188 codes each;
// 6400 covers U+E000 to U+F8FF.
void Show(CCodeSelectDlg &dlg, uint16_t code, int kind, int glyphs = 1880)
{
    dlg.m_strDrawFace = QStringLiteral("IPAGothic");
    dlg.m_strLinkFace = QStringLiteral("IPAGothic");
    dlg.m_strFileName = QStringLiteral("gaiji.tte");
    dlg.m_nCode = code;
    dlg.m_nCodeKind = kind;
    dlg.m_nGlyphCount = glyphs;
    dlg.show();
}

QString CodeShown(const CCodeSelectDlg &dlg)
{
    return qobject_cast<QLabel *>(dlg.Control(1047))->text();
}

void MouseOn(QWidget *target, QEvent::Type type, const QPoint &at, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, button, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

TEST(CodeSelectDlg, OpensOnTheRowOfTheCode)
{
    struct Case {
        uint16_t code;
        int kind;
        int glyphs;
        uint16_t shown;
        int firstRow;
    };
    // The expected first rows fit a view of six rows that stops at the end of the grid. F9FC is in
    // the last of 120 rows, so the view starts at 120 - 6 = 114. U+E757 is in row 117 of 118,
    // which gives 112, and U+F8FF in row 399 of 400, which gives 394.
    const Case cases[] = {
        {0xF9FC, 0, 1880, 0xF9FC, 114},
        {0x8140, 0, 1880, 0xF9FC, 114},     // below the gaiji area: its last code
        {0xF040, 0, 1880, 0xF040, 0},
        {0xE757, 1, 1880, 0xE757, 112},
        {0xF8FF, 1, 6400, 0xF8FF, 394},
    };
    for (const Case &c : cases) {
        CCodeSelectDlg dlg(nullptr);
        Show(dlg, c.code, c.kind, c.glyphs);
        EXPECT_EQ(dlg.m_nCode, c.shown);
        EXPECT_EQ(dlg.FirstRow(), c.firstRow) << std::hex << c.code;
        EXPECT_EQ(CodeShown(dlg), QString::number(c.shown, 16).toUpper());
    }
}

TEST(CodeSelectDlg, AClickPicksADoubleClickChoosesEmptyCellsAreNotPicked)
{
    CCodeSelectDlg dlg(nullptr);
    Show(dlg, 0xF040, 0);
    QWidget *grid = dlg.GridArea();
    // Cells run 16 to a row from F040, so row 3, column 15 is F040 + 3F = F07F. 7F is not a
    // Shift-JIS trail byte, so that cell is empty and the press must leave the code alone.
    const QPoint f07f = dlg.CellRect(3, 15).center();
    MouseOn(grid, QEvent::MouseButtonPress, f07f);
    EXPECT_EQ(dlg.m_nCode, 0xF040);
    const QPoint f052 = dlg.CellRect(1, 2).center();
    ASSERT_EQ(dlg.HitTest(f052), 0xF052);
    MouseOn(grid, QEvent::MouseButtonPress, f052);
    EXPECT_EQ(dlg.m_nCode, 0xF052);
    EXPECT_EQ(CodeShown(dlg), QStringLiteral("F052"));
    EXPECT_TRUE(dlg.isVisible());
    MouseOn(grid, QEvent::MouseButtonDblClick, dlg.CellRect(2, 0).center());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_nCode, 0xF060);
}

TEST(CodeSelectDlg, SwitchingTheCodeKindKeepsTheCharacter)
{
    CCodeSelectDlg dlg(nullptr);
    Show(dlg, 0xF040, 0);
    auto *kind = qobject_cast<QComboBox *>(dlg.Control(1219));
    ASSERT_TRUE(kind);
    // F040 and U+E000 are both the first gaiji code, so the switch maps one to the other. The row
    // counts differ because 1880 Unicode codes fill 117.5 rows, rounded up to 118, while Shift-JIS
    // takes 12 rows for each of ten lead bytes, gaps included.
    dlg.SetCodeKind(1);
    EXPECT_EQ(dlg.m_nCode, 0xE000);
    EXPECT_EQ(kind->currentIndex(), 1);
    EXPECT_EQ(dlg.Grid().Rows(), 118);
    dlg.SetCodeKind(0);
    EXPECT_EQ(dlg.m_nCode, 0xF040);
    EXPECT_EQ(dlg.Grid().Rows(), 120);
}

TEST(CodeSelectDlg, CopyAndReading)
{
    CCodeSelectDlg dlg(nullptr);
    Show(dlg, 0xE000, 1, 6400);
    EXPECT_EQ(dlg.RichText(0xE000), R"({\rtf1\ansi{\fonttbl{\f0\fcharset128 IPAGothic;}}\f0\u57344?})");
    ScriptedBoxes boxes;
    // U+E758 is the first code past the range that can have a reading, so a message must appear.
    dlg.RegisterReading(0xE758);
    EXPECT_EQ(boxes.Texts(), std::vector<QString>{QString::fromUtf8(CCodeSelectDlg::kNoReadingMessage)});
    dlg.SetCodeKind(0);
    EXPECT_TRUE(dlg.RichText(0xF040).ends_with(R"(\f0\'f0\'40})"));
}

TEST(CodeSelectDlg, CharactersComeFromTheGaijiFile)
{
    GaijiFile gaiji;
    ASSERT_TRUE(gaiji.opened);
    CCodeSelectDlg dlg(gaiji.doc.get());
    Show(dlg, 0xE000, 1);
    QImage image(dlg.GridArea()->size(), QImage::Format_RGB32);
    dlg.GridArea()->render(&image);
    // Counts the dark pixels inside a cell, leaving out a margin at its edges so that grid lines
    // are not taken for part of a character. The image has the size of the grid area, so cell
    // rectangles serve as pixel coordinates unchanged.
    auto dark = [&image](const QRect &cell) {
        int count = 0;
        for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y)
            for (int x = cell.left() + 2; x < cell.right() - 1; ++x)
                count += qGray(image.pixel(x, y)) < 96;
        return count;
    };
    EXPECT_GT(dark(dlg.CellRect(0, 0)), 50);   // the square of U+E000
    EXPECT_EQ(dark(dlg.CellRect(0, 1)), 0);    // an empty glyph stays empty
}

} // namespace
