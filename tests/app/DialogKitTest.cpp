/*
 * Drives the shared dialog parts as a user would, with keys, clicks and field texts, and checks
 * what they store, show and refuse. A small dialog and a small property page bind their controls
 * to fields through DoDataExchange; showing them fills the controls, and accepting or applying
 * reads them back with range checks. ScriptedBoxes collects the messages of refused values, and
 * RecordingHelp the help topics and pages asked for. Handlers installed for the whole process are
 * taken out again within the test that set them.
 */
#include "app/AboutDlg.h"
#include "app/BitmapStatic.h"
#include "app/HelpService.h"
#include "app/KalmioDialog.h"
#include "app/MessageBox.h"
#include "app/Notices.h"
#include "app/NumEdit.h"
#include "app/PaletteToolBar.h"
#include "app/PropertySheet.h"
#include "app/SpinButtonCtrl.h"
#include "app/StaticLink.h"

#include "RecordingHelp.h"
#include "ScriptedBoxes.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFile>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWhatsThis>

#include <gtest/gtest.h>

namespace {

// The add-point dialog's controls, enough to exchange and to ask help for.
class PointDialog : public CKalmioDialog
{
public:
    // The number 193 names the dialog's help page and the control ids are the keys into its help
    // table. By the tests below, 1068 leads to topic 1003, 1069 to 1004 and 1135 is marked as
    // having no help.
    PointDialog() : CKalmioDialog(193)
    {
        auto *layout = new QVBoxLayout(this);
        group = new QGroupBox(this);
        x = new CNumEdit(group);
        count = new CNumEdit(this);
        name = new QLineEdit(this);
        help = MakeHelpButton();
        SetControlId(x, 1068);
        SetControlId(count, 1069);
        SetControlId(group, 1135);
        for (QWidget *w : std::initializer_list<QWidget *>{group, x, count, name, help})
            layout->addWidget(w);
    }
    std::span<const HelpIdPair> GetHelpIDs() const override { return FindHelpTable("CAddPointDlg")->pairs; }
    // Each check directly follows the exchange of the value it judges, so a refusal belongs to the
    // control just read. The order also decides which message appears when several values are
    // wrong, since one accept() shows a single message.
    void DoDataExchange(CDataExchange &dx) override
    {
        DDX_Text(dx, x, m_x);
        DDV_MinMaxInt(dx, m_x, -3000, 3000);
        DDX_Text(dx, count, m_count);
        DDX_Text(dx, name, m_name);
        // The limit counts bytes, with half-width kana as one and kanji as two. ｶﾅ字字 comes to 6
        // and is refused, while ｶﾅｶﾅ comes to 4 and passes.
        DDV_MaxChars(dx, m_name, 4);
    }

    int m_x = 0;
    unsigned m_count = 1;
    QString m_name;
    QGroupBox *group;
    CNumEdit *x, *count;
    QLineEdit *name;
    QPushButton *help;
};

} // namespace

TEST(DataExchange, AFailedValueKeepsTheDialogOpenWithTheStandardMessage)
{
    struct Case { const char *x, *count, *name; const char *message; int focus; }; // 0 x, 1 count, -1 none
    // Text that is no number and a number out of range get different messages. 4000 parses and
    // fails against the limits, while 99999999999 does not fit an int and counts as no integer at
    // all. The unsigned field has its own wording, used for -1 and for an empty text.
    const Case cases[] = {
        {"abc", "1", "", "整数を入力してください。", 0},
        {"12a", "1", "", "整数を入力してください。", 0},
        {"4000", "1", "", "-3000 から 3000 までの整数を入力してください。", 0},
        {"99999999999", "1", "", "整数を入力してください。", 0}, // never wraps
        {"5", "-1", "", "正の整数を入力してください。", 1},
        {"5", "", "", "正の整数を入力してください。", 1},
        {"5", "2", "ｶﾅ字字", "4 文字以内で入力してください。", -1}, // 2 + 2 x 2 bytes
    };
    for (const Case &c : cases)
    {
        // The recorder and the dialog are new for each case, so the single message expected below
        // can only come from this accept().
        ScriptedBoxes boxes;
        PointDialog dlg;
        dlg.show();
        dlg.x->setText(QString::fromUtf8(c.x));
        dlg.count->setText(QString::fromUtf8(c.count));
        dlg.name->setText(QString::fromUtf8(c.name));
        dlg.accept();
        EXPECT_TRUE(dlg.isVisible()) << c.x << " " << c.count;
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        ASSERT_EQ(boxes.Texts().size(), 1u) << c.x;
        EXPECT_EQ(boxes.Texts()[0], QString::fromUtf8(c.message));
        if (c.focus >= 0)
        {
            QWidget *expected = c.focus == 0 ? static_cast<QWidget *>(dlg.x) : dlg.count;
            EXPECT_EQ(dlg.focusWidget(), expected) << c.x;
        }
    }

    ScriptedBoxes boxes;
    PointDialog dlg;
    dlg.show();
    // Blanks around the number and a leading plus are accepted, and the lower limit itself is in
    // range. setText does not go through the key filter of the field, so the exchange has to cope
    // with the blanks itself.
    dlg.x->setText(QStringLiteral(" -3000 "));
    dlg.count->setText(QStringLiteral("+7"));
    dlg.name->setText(QString::fromUtf8("ｶﾅｶﾅ"));
    dlg.accept();
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_x, -3000);
    EXPECT_EQ(dlg.m_count, 7u);
}

TEST(ContextHelp, F1AndWhatsThisAskForTheTopicOfTheTable)
{
    RecordingHelp help;
    PointDialog dlg;
    dlg.show();
    // Keyboard focus needs an active window, and the F1 topic is looked up from the control that
    // has the key press.
    dlg.activateWindow();
    dlg.x->setFocus();
    QTest::keyClick(dlg.x, Qt::Key_F1);
    ASSERT_EQ(help.topics.size(), 1u);
    EXPECT_EQ(help.topics[0].first, 1003u);
    EXPECT_EQ(help.topics[0].second, dlg.x);

    // What's This over a control, and over the group box marked without help.
    QHelpEvent whatsThis(QEvent::WhatsThis, QPoint(1, 1), dlg.count->mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(dlg.count, &whatsThis);
    ASSERT_EQ(help.topics.size(), 2u);
    EXPECT_EQ(help.topics[1].first, 1004u);
    QHelpEvent onGroup(QEvent::WhatsThis, QPoint(1, 1), dlg.group->mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(dlg.group, &onGroup);
    EXPECT_EQ(help.topics.size(), 2u) << "topic 0xFFFFFFFF shows nothing";

    QTest::mouseClick(dlg.help, Qt::LeftButton);
    EXPECT_EQ(help.pages, std::vector<int>{193});
    EXPECT_TRUE(dlg.windowFlags() & Qt::WindowContextHelpButtonHint);
}

TEST(ContextHelp, EveryTableTopicHasItsTextInTheInstalledPages)
{
    for (const HelpTable &table : AllHelpTables())
    {
        // A table without pairs is skipped, so no help page is demanded for its dialog.
        if (table.pairs.empty())
            continue;
        EXPECT_TRUE(QFile::exists(CHelpService::PagePath(table.dialogId))) << table.className;
        for (const HelpIdPair &pair : table.pairs)
        {
            if (pair.topic != kNoHelp)
            {
                EXPECT_FALSE(CHelpService::TopicText(pair.topic).isEmpty()) << table.className << " " << pair.topic;
            }
        }
    }
    // An unknown topic gives an empty text. Without this the loop above would prove nothing, as a
    // lookup that always returned something would pass it.
    EXPECT_TRUE(CHelpService::TopicText(99999).isEmpty());
}

namespace {

// A page with a number 1..100 and its arrows; it counts what the sheet asked of it.
class NumberPage : public CPropertyPage
{
public:
    NumberPage() : CPropertyPage(194, QStringLiteral("number"))
    {
        auto *layout = new QVBoxLayout(this);
        edit = new CNumEdit(this);
        spin = new CSpinButtonCtrl(this);
        spin->SetBuddy(edit);
        spin->SetRange(1, 100);
        CKalmioDialog::SetControlId(edit, 1072);
        layout->addWidget(MakeSpinField(edit, spin));
        // textEdited is emitted for typing but not for setText, so filling the field when the page
        // is set up does not mark it as modified. The arrows need a connection of their own for
        // the same reason: they are not typing.
        connect(edit, &QLineEdit::textEdited, this, [this] { SetModified(); });
        connect(spin, &CSpinButtonCtrl::stepped, this, [this] { SetModified(); });
    }
    std::span<const HelpIdPair> GetHelpIDs() const override { return FindHelpTable("CGridPage")->pairs; }
    void DoDataExchange(CDataExchange &dx) override
    {
        DDX_Text(dx, edit, m_value);
        DDV_MinMaxUInt(dx, m_value, 1, 100);
    }
    // The overrides count the call first and then hand on to the base class, so a call is counted
    // even when the base refuses it.
    void OnInitDialog() override { ++inits; CPropertyPage::OnInitDialog(); }
    bool OnApply() override { ++applies; return CPropertyPage::OnApply(); }
    void OnCancel() override { ++cancels; }

    unsigned m_value = 4;
    CNumEdit *edit;
    CSpinButtonCtrl *spin;
    int inits = 0, applies = 0, cancels = 0;
};

struct TwoPageSheet
{
    // The start page is chosen before any page exists, so the sheet has to hold on to the number
    // until it is shown. The pointers are kept so that tests can look into both pages.
    TwoPageSheet(int start = 0) : sheet(QStringLiteral("sheet"), nullptr, start)
    {
        sheet.AddPage(first = new NumberPage);
        sheet.AddPage(second = new NumberPage);
    }
    CPropertySheet sheet;
    NumberPage *first, *second;
};

} // namespace

TEST(PropertySheet, ALeftPageMustAgreeAndOkAppliesEveryPageOnce)
{
    ScriptedBoxes boxes;
    TwoPageSheet s;
    s.sheet.show();
    EXPECT_EQ(s.first->inits, 1);
    EXPECT_EQ(s.second->inits, 0) << "a page is set up when it is first shown";
    EXPECT_EQ(s.first->edit->text(), QStringLiteral("4"));
    EXPECT_FALSE(s.sheet.ApplyButton()->isEnabled());

    // Every bad value is refused twice, once on leaving the tab and once on OK, which makes the
    // six messages listed below. 0 and 101 fail the range; abc fails earlier, as no positive
    // integer, and so has the other wording.
    for (const char *bad : {"0", "101", "abc"})
    {
        s.first->edit->setText(QString::fromUtf8(bad));
        s.sheet.Tabs()->setCurrentIndex(1);
        EXPECT_EQ(s.sheet.GetActiveIndex(), 0) << bad;
        s.sheet.accept();
        EXPECT_TRUE(s.sheet.isVisible()) << bad;
    }
    EXPECT_EQ(boxes.Texts(), (std::vector<QString>{
                                 QString::fromUtf8("1 から 100 までの整数を入力してください。"),
                                 QString::fromUtf8("1 から 100 までの整数を入力してください。"),
                                 QString::fromUtf8("1 から 100 までの整数を入力してください。"),
                                 QString::fromUtf8("1 から 100 までの整数を入力してください。"),
                                 QString::fromUtf8("正の整数を入力してください。"),
                                 QString::fromUtf8("正の整数を入力してください。")}));
    EXPECT_EQ(s.first->applies + s.second->applies, 0);
    {
        // The refusing page is the one shown while its message is up.
        int shownWhileAsked = -1;
        // The field still holds abc from the last round, so this switch is refused as well. The
        // handler looks at the tabs while the message is up, since checking afterwards would miss
        // a short jump to the second page. The previous handler is put back before the
        // expectations.
        const MessageBoxHandler previous = SetMessageBoxHandler([&](const QString &, unsigned) {
            shownWhileAsked = s.sheet.Tabs()->currentIndex();
            return IDOK;
        });
        s.sheet.Tabs()->setCurrentIndex(1);
        SetMessageBoxHandler(previous);
        EXPECT_EQ(shownWhileAsked, 0);
        EXPECT_EQ(s.second->inits, 0);
    }

    // A user's edit lights Apply; Apply applies both pages, the one never shown too.
    s.first->edit->clear();
    // The text is typed with key clicks because setText would not emit textEdited, and Apply would
    // stay disabled.
    QTest::keyClicks(s.first->edit, QStringLiteral("100"));
    EXPECT_TRUE(s.sheet.ApplyButton()->isEnabled());
    QTest::mouseClick(s.sheet.ApplyButton(), Qt::LeftButton);
    EXPECT_EQ(s.first->m_value, 100u);
    EXPECT_EQ(s.first->applies, 1);
    // The second page is applied without ever having been set up, as inits below is still 0.
    // OnApply must therefore work on a page whose controls were never filled by showing it.
    EXPECT_EQ(s.second->applies, 1);
    EXPECT_FALSE(s.sheet.ApplyButton()->isEnabled());
    EXPECT_EQ(s.second->inits, 0);

    // OK applies once more on top of the Apply click, so both counters go from 1 to 2, although
    // nothing was changed in between.
    s.sheet.accept();
    EXPECT_EQ(s.sheet.result(), QDialog::Accepted);
    EXPECT_EQ(s.first->applies, 2);
    EXPECT_EQ(s.second->applies, 2);

    // The next run starts afresh from the fields, on the start page chosen.
    s.first->m_value = 7;
    s.sheet.SetStartPage(1);
    s.sheet.show();
    EXPECT_EQ(s.sheet.GetActiveIndex(), 1);
    // The second page is set up only now, in the second run, because this is the first time it is
    // shown. The first page is filled again from its field, which is why it shows the 7 set while
    // the sheet was closed.
    EXPECT_EQ(s.second->inits, 1);
    EXPECT_FALSE(s.sheet.ApplyButton()->isEnabled());
    s.sheet.Tabs()->setCurrentIndex(0);
    EXPECT_EQ(s.first->edit->text(), QStringLiteral("7"));
    s.sheet.reject();
    // Cancel is passed to both pages.
    EXPECT_EQ(s.first->cancels, 1);
    EXPECT_EQ(s.second->cancels, 1);
}

TEST(PropertySheet, HelpAnswersWithThePageOfTheControl)
{
    RecordingHelp help;
    TwoPageSheet s(1);
    // Removing the first page leaves the second as the only one, at index 0, although the sheet
    // was made to start at 1. The topic for control 1072 and help page 194 both come from the
    // page, since the sheet itself was given no help number.
    s.sheet.RemovePage(0);
    EXPECT_EQ(s.sheet.GetPageCount(), 1);
    s.sheet.show();
    s.sheet.activateWindow();
    s.second->edit->setFocus();
    QTest::keyClick(s.second->edit, Qt::Key_F1);
    ASSERT_EQ(help.topics.size(), 1u);
    EXPECT_EQ(help.topics[0].first, 502u);
    auto *helpButton = qobject_cast<QPushButton *>(s.sheet.Control(int(kHelpButtonId)));
    ASSERT_TRUE(helpButton);
    QTest::mouseClick(helpButton, Qt::LeftButton);
    EXPECT_EQ(help.pages, std::vector<int>{194});
    EXPECT_TRUE(s.sheet.windowFlags() & Qt::WindowContextHelpButtonHint);
}

TEST(SpinButtonCtrl, StepsInsideTheRangeAndLeavesTypedValuesToTheExchange)
{
    CNumEdit edit;
    CSpinButtonCtrl spin;
    spin.SetBuddy(&edit);
    spin.SetRange(100, 1); // a reversed pair is put in order
    struct Case { const char *text; int delta; const char *after; };
    // A step reads the text, adds the delta and then clamps. 150 - 1 is 149 and becomes 100; -7 +
    // 1 is -6 and becomes 1. The order of the cases matters: abc starts from the position the case
    // before it left, 1, and so gives 2.
    const Case cases[] = {
        {"50", 1, "51"}, {"50", -1, "49"}, {"100", 1, "100"}, {"1", -1, "1"},
        {"150", -1, "100"}, {"-7", 1, "1"}, // typed beyond the range: back at its nearer end
        {"abc", 1, "2"},                     // not a number: from the last position (1)
    };
    for (const Case &c : cases)
    {
        edit.setText(QString::fromUtf8(c.text));
        spin.Step(c.delta);
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.after)) << c.text << " " << c.delta;
    }
    // Typing is not limited; Up and Down in the field step, and the arrows do.
    edit.clear();
    // The range limits steps, not typing, so 500 stays although the upper end is 100. Refusing it
    // is left to the exchange, as the property page does with its range check.
    QTest::keyClicks(&edit, QStringLiteral("500"));
    EXPECT_EQ(edit.text(), QStringLiteral("500"));
    edit.setText(QStringLiteral("10"));
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.text(), QStringLiteral("11"));
    QTest::keyClick(&edit, Qt::Key_Down);
    QTest::keyClick(&edit, Qt::Key_Down);
    EXPECT_EQ(edit.text(), QStringLiteral("9"));
    QTest::mouseClick(spin.UpButton(), Qt::LeftButton);
    EXPECT_EQ(edit.text(), QStringLiteral("10"));
    EXPECT_EQ(spin.GetPos(), 10);
}

TEST(NumEdit, OnlyDigitsAndSignsAreTyped)
{
    CNumEdit edit;
    edit.show();
    // Letters, the blank and the full stop are dropped one key at a time. Signs pass wherever they
    // are typed, so the field can hold text that is not a number and the exchange still has to
    // judge it.
    QTest::keyClicks(&edit, QStringLiteral("1a-2b+ 3."));
    EXPECT_EQ(edit.text(), QStringLiteral("1-2+3"));
    // Backspace is not a character to be filtered and must keep working.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("1-2+"));
}

// The URL handler calls its receiver by slot name, so Open has to be a real slot. Q_OBJECT in a
// source file is also why the generated moc file is included at the end.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void Open(const QUrl &url) { opened.append(url); }
};

TEST(StaticLink, OpensItsOwnTextAndTurnsPurple)
{
    UrlCatcher catcher;
    // A scheme of the test's own brings the URL here instead of starting a browser.
    QDesktopServices::setUrlHandler(QStringLiteral("kalmiotest"), &catcher, "Open");
    CStaticLink link(QStringLiteral("kalmiotest:page"));
    link.show();
    EXPECT_EQ(link.TextColour(), QColor(0, 0, 255));
    QTest::mouseClick(&link, Qt::LeftButton);
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened[0], QUrl(QStringLiteral("kalmiotest:page")));
    EXPECT_EQ(link.TextColour(), QColor(128, 0, 128));

    CStaticLink broken(QStringLiteral("http://["));
    broken.Open();
    EXPECT_FALSE(broken.Visited()) << "a failed open keeps the colour";
    // The registration is process-wide while the catcher lives only as long as this test, so it is
    // removed before the end.
    QDesktopServices::unsetUrlHandler(QStringLiteral("kalmiotest"));
}

TEST(PaletteToolBar, WrapsIntoColumnsAndClosesOnAClick)
{
    QWidget owner;
    // The palette is a child of owner but lives on the stack. Declared after it, it is destroyed
    // first and leaves its parent's list of children; the other way round, owner would try to
    // delete it.
    CPaletteToolBar palette(&owner);
    QList<QAction *> actions;
    int triggered = 0;
    for (int i = 0; i < 8; ++i)
    {
        auto *action = new QAction(QString::number(i), &owner);
        QObject::connect(action, &QAction::triggered, [&] { ++triggered; });
        actions.append(action);
    }
    palette.SetActions(actions);
    palette.SetColumns(4);
    EXPECT_EQ(palette.Rows(), 2);
    palette.show();
    // Eight actions in four columns make two rows, so button 4 is the first of the second row and
    // must lie below button 3.
    EXPECT_GT(palette.Button(4)->y(), palette.Button(3)->y());

    QTest::mouseClick(palette.Button(5), Qt::LeftButton);
    EXPECT_EQ(triggered, 1);
    EXPECT_FALSE(palette.isVisible());

    palette.show();
    QTest::mouseClick(&palette, Qt::LeftButton, {}, QPoint(0, 0)); // the margin between buttons
    EXPECT_FALSE(palette.isVisible());
    EXPECT_EQ(triggered, 1);
}

TEST(BitmapStatic, PaintsThePictureInASunkenFrame)
{
    CBitmapStatic picture;
    picture.resize(20, 20);
    // The image is filled with yellow so that untouched pixels can be told apart. Rendering
    // without the window background leaves just what the widget paints itself, which must be
    // nothing before a picture is loaded.
    QImage unloaded(20, 20, QImage::Format_RGB32);
    unloaded.fill(Qt::yellow);
    picture.render(&unloaded, {}, {}, QWidget::DrawChildren);
    EXPECT_EQ(unloaded.pixelColor(10, 10), QColor(Qt::yellow)) << "nothing painted without a picture";

    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(picture.LoadPicture(red));
    QImage shot(20, 20, QImage::Format_RGB32);
    picture.render(&shot);
    // A 4 x 4 picture centred in 20 x 20 covers pixels 8 to 11 each way, so (9, 9) is red and (4,
    // 4) is background. The frame is darker on the left, grey outside and black inside, and white
    // on the right, which makes it look sunken.
    EXPECT_EQ(shot.pixelColor(9, 9), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(4, 4), CBitmapStatic::BackgroundColour());
    EXPECT_EQ(shot.pixelColor(0, 5), QColor(128, 128, 128));
    EXPECT_EQ(shot.pixelColor(19, 5), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(1, 5), QColor(Qt::black));
    EXPECT_FALSE(picture.LoadPicture(QImage()));
}

TEST(Notices, OnlyOkHandsTheCheckBack)
{
    for (bool ok : {true, false})
    {
        CPointCountNoticeDlg notice;
        notice.show();
        notice.findChild<QCheckBox *>()->setChecked(true);
        if (ok)
            notice.accept();
        else
            QTest::keyClick(&notice, Qt::Key_Escape);
        // The box is ticked in both rounds, so the field equals ok only if accept() copies the
        // tick and Escape does not.
        EXPECT_EQ(notice.m_bNoShowAgain, ok);
    }

    CDataRangeNoticeDlg range;
    range.m_strDetail = QStringLiteral("U+3042: x 5000");
    // The detail is set before show(), which is when it reaches the label.
    range.show();
    EXPECT_EQ(qobject_cast<QLabel *>(range.Control(1208))->text(), range.m_strDetail);
    EXPECT_NE(range.Control(int(kHelpButtonId)), nullptr);
}

TEST(AboutDlg, TheLinkOpensWhatItShows)
{
    CAboutDlg about;
    about.show();
    // The link of its own is empty here, so Target() gives the help page of number 0 instead.
    EXPECT_TRUE(about.Link()->m_link.isEmpty());
    EXPECT_EQ(about.Link()->Target(), CHelpService::PagePath(0));
    EXPECT_EQ(about.Control(1211), about.Link());
}

TEST(MessageBox, AFileNameThatLooksLikeMarkupShowsAsItIs)
{
    const QString text = QString::fromUtf8("ファイルa&b<i>x</i>.ttfのオープンに失敗しました。\n原因：ファイルが見つからない");
    QString shown;
    // It starts as AutoText, under which Qt would show the <i> in the name as italics. PlainText
    // can then only have been read from the box.
    Qt::TextFormat format = Qt::AutoText;
    // KalmioMessageBox blocks until the box is closed, so the look at it is queued first and runs
    // inside the modal loop. Closing the box there is what lets the call return.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->text();
        format = box->textFormat();
        box->close();
    });
    KalmioMessageBox(text, MB_OK | MB_ICONSTOP);
    EXPECT_EQ(shown, text);
    EXPECT_EQ(format, Qt::PlainText);
}

#include "DialogKitTest.moc"
