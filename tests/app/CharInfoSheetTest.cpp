// The character information sheet: the pages' updates while typing and their checks, and
// the command that runs it over the open font and applies what changed.
#include "app/CommandIds.h"
#include "app/NumEdit.h"
#include "app/SpinButtonCtrl.h"
#include "app/charinfo/CharInfoSheet.h"
#include "views/GridView.h"

#include "FontWindowTest.h"
#include "ScriptedBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The sheet over fields of an outline 500 wide, 50 from either side of a 600 advance,
// from y -100 to 700 between the lines 880 and -144.
struct Sheet {
    // The sheet works on this object and writes its results back here. Tests change it after the
    // sheet is built but before show(), which is when the pages take their values. It stands
    // before sheet because members are initialised in order.
    CCharInfoValues fields;
    // Counts the runs of the apply callback; a refused OK must leave it at 0.
    int applies = 0;
    CSetCharInfoSheet sheet{fields, [this] { ++applies; }};
    Sheet()
    {
        fields.boxWidth = 500;
        fields.leftSideBearing = fields.referenceLsb = fields.rightSideBearing = 50;
        fields.advanceWidth = 600;
        fields.boxTop = 700;
        fields.boxBottom = -100;
        fields.topLine = 880;
        fields.bottomLine = -144;
        // These come last, once the box edges and both lines are set.
        fields.FollowTop();
        fields.FollowBottom();
    }
    CSetHmtxPage &Horizontal() { return *sheet.m_pHmtxPage; }
    CSetVmtxPage &Vertical() { return *sheet.m_pVmtxPage; }
};

// Types text into edit as the user would: select all, then key by key.
void Retype(QLineEdit *edit, const QString &text)
{
    // With everything selected, the first key replaces the old text. Typing key by key also takes
    // the page through each half-typed value, such as a lone minus sign before -200.
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

} // namespace

TEST(CharInfoSheet, TypingAWidthMovesTheRightSideBearing)
{
    ScriptedBoxes boxes;
    Sheet s;
    s.sheet.show();
    CSetHmtxPage &page = s.Horizontal();
    EXPECT_FALSE(page.m_width.first->isReadOnly());
    EXPECT_TRUE(page.m_left.first->isReadOnly()) << "the side bearings follow the width";
    EXPECT_FALSE(page.m_pBrowse->isEnabled());
    Retype(page.m_width.first, QStringLiteral("700"));
    // The left bearing and the box stay put, so the right bearing takes the rest: 700 - 50 - 500 =
    // 150.
    EXPECT_EQ(page.m_right.first->text(), QStringLiteral("150"));
    EXPECT_EQ(page.m_width.first->text(), QStringLiteral("700"));
    EXPECT_TRUE(s.sheet.ApplyButton()->isEnabled());

    // With the switch on, a sign alone changes nothing until a digit follows.
    page.m_pBySideBearings->click();
    // The switch swaps the roles: the bearings can now be typed and the width follows them.
    EXPECT_TRUE(page.m_width.first->isReadOnly());
    EXPECT_TRUE(page.m_pBrowse->isEnabled());
    Retype(page.m_left.first, QStringLiteral("-"));
    EXPECT_EQ(page.m_width.first->text(), QStringLiteral("700"));
    QTest::keyClicks(page.m_left.first, QStringLiteral("20"));
    // The width is now the sum of the parts: -20 + 500 + 150 = 630.
    EXPECT_EQ(page.m_width.first->text(), QStringLiteral("630"));
    // A stepped arrow is a change too.
    page.m_right.second->Step(1);
    // The arrow takes the right bearing from 150 to 151, and the width goes along by one.
    EXPECT_EQ(page.m_width.first->text(), QStringLiteral("631"));
    EXPECT_TRUE(boxes.Texts().empty()) << "updates while typing say nothing";

    // A half-typed number is read silently; leaving the page says what is wrong.
    QTest::keyClicks(page.m_left.first, QStringLiteral("-"));
    // The field now reads "-20-", which is no number, so the width keeps its last good value.
    EXPECT_EQ(page.m_width.first->text(), QStringLiteral("631"));
    EXPECT_TRUE(boxes.Texts().empty());
    s.sheet.Tabs()->setCurrentIndex(1);
    // The failed check cancels the change of tab, so the first page is still the active one.
    EXPECT_EQ(s.sheet.GetActiveIndex(), 0);
    EXPECT_EQ(boxes.Texts(), std::vector<QString>{QString::fromUtf8("整数を入力してください。")});
}

TEST(CharInfoSheet, LeavingAPageChecksItsRanges)
{
    struct Case { int page; std::function<void(Sheet &)> edit; const char *message; };
    // Each case breaks one rule. 30001 is the first width past the upper limit. A top line of -200
    // lies below the bottom line of -144, which makes the height -56.
    const Case cases[] = {
        {0, [](Sheet &s) { Retype(s.Horizontal().m_width.first, QStringLiteral("-5")); }, "文字幅がマイナス値です。"},
        {0, [](Sheet &s) { Retype(s.Horizontal().m_width.first, QStringLiteral("30001")); },
         "文字幅は0～30,000の範囲で設定してください。"},
        {1, [](Sheet &s) { Retype(s.Vertical().m_top.first, QStringLiteral("-200")); }, "文字高さがマイナス値です。"},
        {1, [](Sheet &s) { Retype(s.Vertical().m_centre.first, QStringLiteral("40000")); },
         "横方向センターラインは-30,000～30,000の範囲で設定してください。"},
    };
    for (const Case &c : cases) {
        // Boxes and sheet are made anew for each case, so a message from one cannot satisfy the
        // next.
        ScriptedBoxes boxes;
        Sheet s;
        s.sheet.SetStartPage(c.page);
        s.sheet.show();
        c.edit(s);
        s.sheet.accept();
        // A failed check keeps the sheet open and applies nothing.
        EXPECT_TRUE(s.sheet.isVisible()) << c.message;
        EXPECT_EQ(s.applies, 0) << c.message;
        EXPECT_EQ(boxes.Texts(), std::vector<QString>{QString::fromUtf8(c.message)});
    }
}

TEST(CharInfoSheet, TheVerticalPageFollowsTheHorizontalOnesCentreLine)
{
    ScriptedBoxes boxes;
    Sheet s;
    // Side-bearing mode makes the left bearing editable, and the other flag ties the centre line
    // to it.
    s.fields.moveVertCenterWithLsb = true;
    s.fields.setWidthBySideBearing = true;
    s.fields.vertCenter = 300;
    s.sheet.show();
    s.sheet.SetActivePage(1);
    EXPECT_TRUE(s.Vertical().m_centre.first->isReadOnly()) << "the centre line follows the left side bearing";
    s.sheet.SetActivePage(0);
    Retype(s.Horizontal().m_left.first, QStringLiteral("70"));
    s.sheet.SetActivePage(1);
    // The left bearing went from 50 to 70, so the centre goes from 300 to 320. The shift is
    // counted from the starting value: passing through a bearing of 7 while typing leaves no
    // trace.
    EXPECT_EQ(s.Vertical().m_centre.first->text(), QStringLiteral("320"));
    // Another change of page before OK, to show that the shift of 20 is not added a second time.
    s.sheet.SetActivePage(0);
    s.sheet.accept();
    EXPECT_EQ(s.fields.vertCenter, 320) << "moved by 20 in all";
    EXPECT_EQ(s.applies, 1);

    // Under the half-width rule the centre line is half the width, and locked.
    Sheet half;
    half.fields.vertCenterIsHalfWidth = half.fields.centreLocked = true;
    half.sheet.show();
    Retype(half.Horizontal().m_width.first, QStringLiteral("1001"));
    EXPECT_FALSE(half.Horizontal().m_pMoveCentre->isEnabled());
    half.sheet.SetActivePage(1);
    // 1001 / 2 is rounded down to 500.
    EXPECT_EQ(half.Vertical().m_centre.first->text(), QStringLiteral("500"));
    EXPECT_TRUE(half.Vertical().m_centre.first->isReadOnly());
}

TEST(CharInfoSheet, ALockedPageIsReadOnly)
{
    Sheet s;
    s.fields.widthLocked = s.fields.topBottomLocked = true;
    s.sheet.show();
    CSetHmtxPage &page = s.Horizontal();
    // Each field is a pair of the edit and its spin button. The edit becomes read-only, while the
    // button is disabled outright.
    for (const auto &field : {page.m_width, page.m_left, page.m_right}) {
        EXPECT_TRUE(field.first->isReadOnly());
        EXPECT_FALSE(field.second->isEnabled());
    }
    EXPECT_FALSE(page.m_pBySideBearings->isEnabled());
    EXPECT_FALSE(page.m_pMoveCentre->isEnabled());
    s.sheet.SetActivePage(1);
    EXPECT_TRUE(s.Vertical().m_top.first->isReadOnly());
    EXPECT_TRUE(s.Vertical().m_topSideBearing.first->isReadOnly());
    EXPECT_FALSE(s.Vertical().m_pBrowse->isEnabled());
    s.sheet.reject();

    // The next run of the same sheet over an unlocked character can be edited again.
    s.fields.widthLocked = false;
    // The same sheet object is shown again, so the pages must take the fields afresh and also lift
    // the read-only state left by the first run.
    s.sheet.show();
    EXPECT_FALSE(page.m_width.first->isReadOnly());
    EXPECT_TRUE(page.m_pBySideBearings->isEnabled());
}

namespace {

class CharInfoCommand : public FontWindowTest {
protected:
    QString FontPath() const override { return QStringLiteral("/usr/share/fonts/truetype/konatu/Konatu.ttf"); }
    void TearDown() override
    {
        // The command stores options in the settings file, and a leftover file would carry them
        // into the next test. It is removed after the base teardown, so nothing written during
        // that survives either.
        FontWindowTest::TearDown();
        std::filesystem::remove(app.Settings().GetFile());
    }
    // Runs the command; act works on the sheet while it runs, which then closes with
    // Cancel unless act closed it. The posted apply has been handled on return.
    bool RunSheet(const std::function<void(CSetCharInfoSheet &)> &act)
    {
        bool ran = false;
        // Queued before the command is sent, because Send does not return while the modal sheet is
        // open. If no sheet appears, the assertion leaves only this lambda and ran stays false,
        // which is why callers assert the result of RunSheet.
        QTimer::singleShot(0, [&] {
            auto *sheet = qobject_cast<CSetCharInfoSheet *>(QApplication::activeModalWidget());
            ASSERT_NE(sheet, nullptr);
            ran = true;
            act(*sheet);
            // Also catches a sheet that refused OK; left open, it would keep Send from returning.
            if (sheet->isVisible())
                sheet->reject();
        });
        Send(cmd::ID_CHAR_INFO);
        QApplication::processEvents();
        return ran;
    }
    CKalmioDoc &Doc() { return *app.FontDocument(); }

    ScriptedBoxes unexpected;
};

} // namespace

TEST_F(CharInfoCommand, OkMovesThePointsAndThePointTableShowsThemAtOnce)
{
    if (!frame->m_bPointTableShown)
        frame->OnViewPointTable();
    // A locked width would make the page read-only, and the typing below would have no effect.
    Record().m_charData.m_bLockWidth = false;
    // A copy, since the command changes the record's own points.
    std::vector<COutlinePoint> before = Record().m_charData.m_aPoints;
    ASSERT_FALSE(before.empty());
    // A value typed into the table and not yet committed goes in first.
    frame->PointTable()->BeginCellEdit(0, true);
    frame->PointTable()->CellEdit()->setText(QString::number(before[0].x + 5));
    // Brings the expected points in line with the pending cell edit, so the checks below include
    // it.
    before[0].x = int16_t(before[0].x + 5);
    QImage shown(frame->PointTable()->size(), QImage::Format_RGB32);
    const int undoBefore = int(Record().m_aUndo.size());

    ASSERT_TRUE(RunSheet([&](CSetCharInfoSheet &sheet) {
        EXPECT_EQ(sheet.windowTitle(), QString::fromUtf8("文字情報の設定"));
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        CSetHmtxPage &page = *sheet.m_pHmtxPage;
        // The bearing matches the box of the adjusted points, which shows that the cell edit was
        // committed before the sheet read its values.
        EXPECT_EQ(Doc().m_charInfo.m_pages.leftSideBearing, CKalmioDoc::GetOutlineBox(before).xMin);
        page.m_pBySideBearings->click();
        Retype(page.m_left.first, QString::number(Doc().m_charInfo.m_pages.leftSideBearing + 20));
        // Painted after typing but before OK, so the picture holds the table with the points not
        // yet moved.
        frame->PointTable()->PaintTable(shown);
        sheet.accept();
    }));
    const std::vector<COutlinePoint> &after = Record().m_charData.m_aPoints;
    ASSERT_EQ(after.size(), before.size());
    // Raising the left bearing by 20 shifts the whole outline by 20, not just its leftmost points.
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i].x, before[i].x + 20) << i;
    EXPECT_FALSE(frame->PointTable()->IsEditing());
    QImage now(frame->PointTable()->size(), QImage::Format_RGB32);
    frame->PointTable()->PaintTable(now);
    EXPECT_NE(now, shown) << "the table shows the moved values";
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_TRUE(Doc().m_bSetWidthBySideBearing);
    EXPECT_EQ(int(Record().m_aUndo.size()), undoBefore + 2) << "the table's edit, then the sheet's one step";
    uint32_t stored = 0;
    // The switch is kept in the settings as well as in the document.
    EXPECT_TRUE(app.Settings().GetRegDword(REG_SECTION_SETTINGS, "bSetWidthBySideBearing", stored));
    EXPECT_EQ(stored, 1u);
}

TEST_F(CharInfoCommand, AVerticalEditIsAppliedThoughTheHorizontalPageWasNeverShown)
{
    Doc().OpenChar(false, 0x3001, CODE_UNICODE, true); // 、 in its vertical form
    QApplication::processEvents();
    // Makes sure the vertical form really opened; the upright form would start on the other page.
    ASSERT_TRUE(Record().m_charData.m_bVertical);
    Record().m_charData.m_bLockTopBottom = false;
    const int16_t topBefore = Record().m_charData.m_nTopLine;
    ASSERT_TRUE(RunSheet([&](CSetCharInfoSheet &sheet) {
        EXPECT_EQ(sheet.GetActiveIndex(), CSetCharInfoSheet::kVerticalPage) << "a vertical form opens there";
        // The horizontal page has no controls yet at this point, so OK has to work without reading
        // them.
        EXPECT_FALSE(sheet.m_pHmtxPage->IsInitialised());
        Retype(sheet.m_pVmtxPage->m_top.first, QString::number(topBefore + 40));
        sheet.accept();
    }));
    EXPECT_EQ(Record().m_charData.m_nTopLine, topBefore + 40);
    EXPECT_TRUE(Record().m_charData.m_bChanged);
    const uint16_t glyph = Doc().GetGlyphIndex(0x3001, CODE_UNICODE, true);
    // The top side bearing is the distance from the top line down to the box, so it grows by the
    // same 40.
    EXPECT_EQ(Doc().GetTopSideBearing(glyph), topBefore + 40 - Doc().m_charInfo.m_pages.boxTop);
}

TEST_F(CharInfoCommand, ApplyThenOkAppliesOnlyWhatChangedBetween)
{
    Record().m_charData.m_bLockWidth = false;
    // Turns the half-width rule off, so the new width does not move the centre line too.
    Doc().m_bVertCenterIsHalfWidth = false;
    const std::vector<COutlinePoint> before = Record().m_charData.m_aPoints;
    const uint16_t width = Doc().GetAdvanceWidth(Record().m_charData.m_wGlyphIndex);
    const int undoBefore = int(Record().m_aUndo.size());
    ASSERT_TRUE(RunSheet([&](CSetCharInfoSheet &sheet) {
        Retype(sheet.m_pHmtxPage->m_width.first, QString::number(width + 100));
        sheet.PressApply();
        QApplication::processEvents(); // the posted apply
        // Apply takes effect while the sheet is still open, as a single undo step.
        EXPECT_EQ(Record().m_charData.m_nAdvanceWidth, width + 100);
        EXPECT_EQ(int(Record().m_aUndo.size()), undoBefore + 1);
        // OK with nothing changed since Apply changes nothing more.
        sheet.accept();
    }));
    EXPECT_EQ(int(Record().m_aUndo.size()), undoBefore + 1);
    EXPECT_EQ(Record().m_charData.m_aPoints, before) << "the width moves no point";
    // The width has reached the font's own metrics, not just the edit record.
    EXPECT_EQ(Doc().GetAdvanceWidth(Record().m_charData.m_wGlyphIndex), width + 100);
}

TEST_F(CharInfoCommand, GaijiModeDisablesTheCommandAndAWesternFontHasOnePage)
{
    EXPECT_TRUE(Enabled(cmd::ID_CHAR_INFO));
    app.MainFrame()->m_bGaijiMode = true;
    EXPECT_FALSE(Enabled(cmd::ID_CHAR_INFO));
    app.MainFrame()->m_bGaijiMode = false;

    Doc().m_nFontKind = FONT_ONEBYTE;
    int pages = 0;
    // The action only counts the pages and leaves the sheet open, so RunSheet closes it with
    // Cancel.
    ASSERT_TRUE(RunSheet([&](CSetCharInfoSheet &sheet) { pages = sheet.GetPageCount(); }));
    EXPECT_EQ(pages, 1);
}
