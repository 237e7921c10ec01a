// Copy, paste and the character import of a character window, through the system clipboard.
#include "app/clipboard/FontImportDlg.h"
#include "platform/ClipboardFormats.h"
#include "platform/PrivateFontconfig.h"

#include "FontWindowTest.h"
#include "QtTestEnvironment.h"
#include "ScriptedBoxes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>

#include <gtest/gtest.h>

namespace {

constexpr int ID_COPY = 57634, ID_CUT = 57635, ID_PASTE = 57637, ID_SELECT_ALL = 57642, ID_IMPORT = 32934;

class ClipboardWindow : public FontWindowTest {
protected:
    QString FontPath() const override
    {
        return QtTestEnvironment::OwnCopyOf(QStringLiteral("/usr/share/fonts/truetype/konatu/Konatu.ttf"));
    }
    // The clipboard takes ownership of the QMimeData, so it is not deleted here. Events are
    // processed before returning, so the change of clipboard has been delivered by the time a test
    // asks whether a command is enabled.
    void OfferRichText(const char *text)
    {
        auto *data = new QMimeData;
        data->setData(QStringLiteral("text/rtf"), QByteArray(text));
        QGuiApplication::clipboard()->setMimeData(data);
        QApplication::processEvents();
    }
    CPrivateFontconfig fontconfig;
    ScriptedBoxes boxes;
};

} // namespace

TEST_F(ClipboardWindow, CopyThenPasteThroughTheSystemClipboard)
{
    const size_t count = Record().m_charData.m_aPoints.size();
    ASSERT_GT(count, 3u);
    // The clipboard belongs to the whole system and may still hold something from before. It is
    // emptied first so that Paste being disabled is a fact about this window.
    QGuiApplication::clipboard()->clear();
    QApplication::processEvents();
    EXPECT_FALSE(Enabled(ID_COPY));
    EXPECT_FALSE(Enabled(ID_CUT));
    EXPECT_FALSE(Enabled(ID_PASTE));
    ASSERT_TRUE(Send(ID_SELECT_ALL));
    EXPECT_TRUE(Enabled(ID_COPY));
    EXPECT_TRUE(Enabled(ID_CUT));
    ASSERT_TRUE(Send(ID_COPY));
    QApplication::processEvents();
    const QMimeData *offered = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(offered && clipboard_formats::OffersOutline(*offered));
    // The outline format takes 12 bytes whatever the count and 6 more per point, so 10 points
    // would make 72 bytes.
    EXPECT_EQ(offered->data(QLatin1String(clipboard_formats::kOutline)).size(), qsizetype(12 + 6 * count));
    ASSERT_TRUE(Enabled(ID_PASTE));
    ASSERT_TRUE(Send(ID_PASTE));
    const auto &points = Record().m_charData.m_aPoints;
    ASSERT_EQ(points.size(), 2 * count);
    // The copies lie on the originals (one em) and are the selection.
    EXPECT_EQ(points[count].x, points[0].x);
    // Paste appends, so points[count] is the copy of points[0]. The selection has to move from the
    // originals to the copies, because the Cut below removes what is selected and must leave
    // exactly the first count points.
    EXPECT_FALSE(points[0].IsSelected());
    EXPECT_TRUE(points[count].IsSelected());
    EXPECT_TRUE(Record().m_charData.m_bChanged);
    // Cut takes the copies away again, and the clipboard still holds them.
    ASSERT_TRUE(Send(ID_CUT));
    EXPECT_EQ(Record().m_charData.m_aPoints.size(), count);
    EXPECT_TRUE(boxes.asked.empty());
}

TEST_F(ClipboardWindow, RichTextFromAnotherProgramImportsItsCharacter)
{
    const size_t count = Record().m_charData.m_aPoints.size();
    // Font 0 is declared with charset 128, Shift-JIS, so the two escaped bytes 82 A0 are one
    // character, あ. The import adds its outline to the points already there, hence the comparison
    // with count + 8.
    OfferRichText("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 IPAGothic;}}\\f0\\'82\\'a0}");
    ASSERT_TRUE(Enabled(ID_PASTE));
    ASSERT_TRUE(Send(ID_PASTE));
    EXPECT_GT(Record().m_charData.m_aPoints.size(), count + 8);
    EXPECT_TRUE(boxes.asked.empty());

    OfferRichText("{\\rtf1 not a character}");
    ASSERT_TRUE(Send(ID_PASTE));
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], QString::fromUtf8(CClipboardCommands::kUnreadableMessage));

    // An open contour takes neither paste nor import.
    Record().m_charData.m_aPoints.back().flags &= ~PT_LAST;
    // Clearing PT_LAST on the final point leaves the last contour without its end mark. The
    // clipboard still offers rich text, so the refusal comes from the state of the outline.
    EXPECT_FALSE(Enabled(ID_PASTE));
    EXPECT_FALSE(Enabled(ID_IMPORT));
}

TEST_F(ClipboardWindow, ImportDialogTakesExactlyOneCharacter)
{
    EXPECT_EQ(CFontImportDlg::OneCharacter(QStringLiteral("あ")), U'あ');
    EXPECT_EQ(CFontImportDlg::OneCharacter(QStringLiteral("ｱ")), U'ｱ');
    // U+2000B is stored in a QString as the pair D840 DC0B, so its size is 2. The count must go by
    // code points, or this character would be refused just as "AB" is.
    EXPECT_EQ(CFontImportDlg::OneCharacter(QString::fromUcs4(U"𠀋", 1)), U'𠀋');   // one, in two units
    EXPECT_FALSE(CFontImportDlg::OneCharacter(QStringLiteral("AB")));
    EXPECT_FALSE(CFontImportDlg::OneCharacter(QString()));

    CFontImportDlg dlg(frame);
    dlg.m_strFace = QStringLiteral("IPAGothic");
    dlg.show();
    auto *field = dlg.findChild<QLineEdit *>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->font().family(), QStringLiteral("IPAGothic"));
    // Both texts are refused and the dialog stays open, but with different messages. The order of
    // the loop is the order in which the messages are expected below.
    for (const char *text : {"", "AB"}) {
        field->setText(QString::fromUtf8(text));
        dlg.accept();
        EXPECT_TRUE(dlg.isVisible()) << text;
    }
    EXPECT_EQ(boxes.Texts(), (std::vector<QString>{QString::fromUtf8(CFontImportDlg::kNoCharacterMessage),
                                                   QString::fromUtf8(CFontImportDlg::kOneCharacterMessage)}));
    field->setText(QStringLiteral("あ"));
    dlg.accept();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.m_strFace, QStringLiteral("IPAGothic"));
    EXPECT_EQ(dlg.m_strCharacter, QStringLiteral("あ"));
}
