// The character list window: cells drawn from the font's own file, opening a character
// once per click or double click, the copied rich text and the stored settings.
#include "app/chartable/ChrTblWnd.h"
#include "document/KalmioDoc.h"
#include "platform/Settings.h"

#include "support/RecordingHost.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const std::string kKonatu = "/usr/share/fonts/truetype/konatu/Konatu.ttf";

struct ListOnFont {
    explicit ListOnFont(const std::string &path, CSettingsStore *store = nullptr)
    {
        host.automationCall = true;     // quiet: no notices
        doc = std::make_unique<CKalmioDoc>(host);
        opened = doc->OnOpenDocument(path);
        CChrTblWnd::Services services;
        services.settings = store;
        services.askOkCancel = [this](const QString &) { ++questions; return answer; };
        if (opened)
            list.reset(CChrTblWnd::Create(*doc, services));
        if (list) {
            list->resize(900, 700);
            list->show();
        }
    }
    QImage Paint() const
    {
        QImage image(list->viewport()->size(), QImage::Format_RGB32);
        QPainter p(&image);
        list->PaintClient(p, image.rect());
        return image;
    }
    // The cell's inside, without its frame lines.
    QRect CellInside(int column, int row) const
    {
        const CChrTblLayout &l = list->Layout();
        return QRect(kChrTblLeft + (column - l.firstColumn) * l.cellWidth + 2,
                     kChrTblTop + (row - l.firstRow) * l.rowHeight + 2, l.cellWidth - 4, l.rowHeight - 4);
    }
    QPoint CellCentre(int column, int row) const { return CellInside(column, row).center(); }

    CRecordingHost host;
    std::unique_ptr<CKalmioDoc> doc;
    bool opened = false;
    int questions = 0;
    bool answer = true;
    std::unique_ptr<CChrTblWnd> list;
};

int DarkPixels(const QImage &image, const QRect &area)
{
    int dark = 0;
    EXPECT_TRUE(image.rect().contains(area));
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 96;
    return dark;
}

TEST(CharListWindow, CellsShowTheFontsOwnGlyphs)
{
    ListOnFont font(kKonatu);
    ASSERT_TRUE(font.list);
    EXPECT_EQ(font.list->Rows().Count(), 602);
    const QImage image = font.Paint();
    // 'A' (0x41: row 2, column 1) is drawn; 0x80 (row 6) has no glyph.
    EXPECT_GT(DarkPixels(image, font.CellInside(1, 2)), 20);
    EXPECT_EQ(DarkPixels(image, font.CellInside(0, 6)), 0);
    // Raised frames: white top-left corner, black bottom-right.
    const QRect cell = font.CellInside(1, 2).adjusted(-2, -2, 2, 2);
    EXPECT_EQ(image.pixel(cell.topLeft()), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(cell.bottomRight()), qRgb(0, 0, 0));

    // A character open in an edit window is framed sunken: grey top-left, white bottom-right.
    font.doc->OpenChar(false, 0x41, CODE_SJIS, false);
    font.host.viewRecords = {font.doc->m_nCurRecord};
    const QImage open = font.Paint();
    EXPECT_EQ(open.pixel(cell.topLeft()), qRgb(128, 128, 128));
    EXPECT_EQ(open.pixel(cell.bottomRight()), qRgb(255, 255, 255));
}

// The gaiji template's glyphs are empty: a list drawn through fontconfig would fill them
// with another font's private-use characters or with boxes; from the file they stay blank.
TEST(CharListWindow, EmptyGlyphsStayBlankInTheUnicodeGrid)
{
    CTempFolder folder;
    CSettingsStore store(folder.Path() / "settings.ini");
    store.SetRegDword(REG_SECTION_SETTINGS, "CHRTBLWND_bUnicode", 1);
    ListOnFont font(std::string(KALMIO_PROGRAM_DIR) + "/System/GAIJI1.bin", &store);
    ASSERT_TRUE(font.list);
    ASSERT_EQ(font.list->Rows().Count(), 4096);
    ASSERT_TRUE(font.list->CellCode(0, 0xE00));
    font.list->verticalScrollBar()->setValue(0xE00);
    ASSERT_EQ(font.list->Layout().firstRow, 0xE00);
    const QImage image = font.Paint();
    for (int column = 0; column < 16; ++column)
        EXPECT_EQ(DarkPixels(image, font.CellInside(column, 0xE00)), 0) << column;
}

void Click(QWidget *target, QEvent::Type type, const QPoint &at)
{
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void DoubleClick(QWidget *target, const QPoint &at)
{
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease})
        Click(target, type, at);
}

TEST(CharListWindow, ACharacterOpensOncePerClickOrDoubleClick)
{
    ListOnFont font(kKonatu);
    ASSERT_TRUE(font.list);
    QWidget *viewport = font.list->viewport();
    auto opens = [&font] { return std::count(font.host.glyphOpened.begin(), font.host.glyphOpened.end(), true); };
    const auto before = opens();

    // Double-click opening: a single click does nothing, a double click opens once.
    Click(viewport, QEvent::MouseButtonPress, font.CellCentre(1, 2));
    Click(viewport, QEvent::MouseButtonRelease, font.CellCentre(1, 2));
    EXPECT_EQ(opens(), before);
    DoubleClick(viewport, font.CellCentre(1, 2));
    EXPECT_EQ(opens(), before + 1);
    EXPECT_EQ(font.doc->m_aEditRecord[size_t(font.doc->m_nCurRecord)].m_charData.m_wCode, 0x41);

    // Single-click opening: the double click's first press opens, the rest does not.
    CChrTblWnd::Settings settings = font.list->CurrentSettings();
    settings.singleClick = true;
    font.list->ApplySettings(settings);
    DoubleClick(viewport, font.CellCentre(2, 2));
    EXPECT_EQ(opens(), before + 2);
    EXPECT_EQ(font.doc->m_aEditRecord[size_t(font.doc->m_nCurRecord)].m_charData.m_wCode, 0x42);

    // Outside the grid and on a cell without a glyph: nothing.
    Click(viewport, QEvent::MouseButtonPress, QPoint(20, 100));
    Click(viewport, QEvent::MouseButtonPress, font.CellCentre(0, 6));
    EXPECT_EQ(opens(), before + 2);

    // "別ｳｨﾝﾄﾞｳ" ticked: a new window.
    font.list->SetOpenInOtherWindow(true);
    const int windows = font.host.newWindows;
    Click(viewport, QEvent::MouseButtonPress, font.CellCentre(3, 2));
    EXPECT_EQ(font.host.newWindows, windows + 1);
}

TEST(CharListWindow, TheKeyboardMovesACellCursorAndOpensItsCharacter)
{
    ListOnFont font(kKonatu);
    ASSERT_TRUE(font.list);
    auto opened = [&font] { return font.doc->m_aEditRecord[size_t(font.doc->m_nCurRecord)].m_charData.m_wCode; };
    auto press = [&font](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(font.list.get(), &event);
    };
    font.list->SetCursorCell(0, 2);
    press(Qt::Key_Right);
    press(Qt::Key_Return);
    EXPECT_EQ(opened(), 0x41);
    press(Qt::Key_Down);
    press(Qt::Key_Space);
    EXPECT_EQ(opened(), 0x51);

    // Left from the first column goes to the end of the row above.
    font.list->SetCursorCell(0, 3);
    press(Qt::Key_Left);
    EXPECT_EQ(font.list->CursorCell(), std::pair(15, 2));

    // Ctrl+End reaches the last cell and scrolls it into view; Ctrl+Home the first.
    press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(font.list->CursorCell(), std::pair(15, 601));
    EXPECT_EQ(font.list->Layout().firstRow, font.list->Layout().LastFirstRow());
    EXPECT_EQ(font.list->verticalScrollBar()->value(), font.list->Layout().firstRow);
    press(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(font.list->CursorCell(), std::pair(0, 0));
    EXPECT_EQ(font.list->Layout().firstRow, 0);

    // A cell without a glyph (0x80) opens nothing; a click moves the cursor.
    const uint16_t before = opened();
    font.list->SetCursorCell(0, 6);
    press(Qt::Key_Return);
    EXPECT_EQ(opened(), before);
    Click(font.list->viewport(), QEvent::MouseButtonPress, font.CellCentre(3, 2));
    EXPECT_EQ(font.list->CursorCell(), std::pair(3, 2));
}

TEST(CharListWindow, TheCopiedRichTextNamesTheFontAndTheCode)
{
    ListOnFont font(kKonatu);
    ASSERT_TRUE(font.list);
    const std::string text = font.list->CellRichText(1, 2);
    EXPECT_EQ(text.rfind("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 ", 0), 0u) << text;
    EXPECT_TRUE(text.ends_with(";}}\\f0\\'41}")) << text;
    // Row 14 is 8140: a two-byte code, lead byte first.
    EXPECT_TRUE(font.list->CellRichText(0, 14).ends_with("\\f0\\'81\\'40}"));
}

TEST(CharListWindow, SettingsAreReadInRangeAndThePlaceIsKept)
{
    CTempFolder folder;
    CSettingsStore store(folder.Path() / "settings.ini");
    store.SetRegDword(REG_SECTION_SETTINGS, "CHRTBLWND_nFontSize", 600);   // beyond 512: the default
    store.SetRegDword(REG_SECTION_SETTINGS, "CHRTBLWND_nWidthType", 1);
    store.SetRegDword(REG_SECTION_SETTINGS, "CHRTBLWND_nYScrollPosJAPAN", 40);
    {
        ListOnFont font(kKonatu, &store);
        ASSERT_TRUE(font.list);
        EXPECT_EQ(font.list->CurrentSettings().fontSize, 24);
        const CChrTblLayout &layout = font.list->Layout();
        EXPECT_EQ(layout.cellWidth, layout.rowHeight * 3 / 2);
        EXPECT_EQ(layout.firstRow, 40);
        font.list->verticalScrollBar()->setValue(100);
        font.list.release()->close();  // deleted on close
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    uint32_t row = 0;
    ASSERT_TRUE(store.GetRegDword(REG_SECTION_SETTINGS, "CHRTBLWND_nYScrollPosJAPAN", row));
    EXPECT_EQ(row, 100u);
}

TEST(CharListWindow, AFontThatCannotBeDrawnIsAskedAboutOnce)
{
    CTempFolder folder;
    const std::string copy = folder.File("Konatu.ttf");
    std::filesystem::copy_file(kKonatu, copy);
    ListOnFont font(copy);
    ASSERT_TRUE(font.list);
    EXPECT_EQ(font.questions, 0);
    font.list.reset();
    std::filesystem::remove(copy);
    font.answer = false;
    CChrTblWnd::Services services;
    services.askOkCancel = [&font](const QString &) { ++font.questions; return font.answer; };
    EXPECT_EQ(CChrTblWnd::Create(*font.doc, services), nullptr);
    EXPECT_EQ(font.questions, 1);
    // Asked once per document: the next time the list opens without a question.
    std::unique_ptr<CChrTblWnd> again(CChrTblWnd::Create(*font.doc, services));
    EXPECT_TRUE(again);
    EXPECT_EQ(font.questions, 1);
}

} // namespace
