// The batch copy dialog (its controls' states and the checks of OK), the progress dialog
// (texts, Cancel only asking) and the installed-font dialog (sorting, both views over one
// list, the view kind kept only on OK).
#include "app/InstalledFontDlg.h"
#include "app/KalmioApp.h"
#include "app/MainFrame.h"
#include "app/batch/BatchCopyDlg.h"
#include "app/batch/CopyProgressDlg.h"
#include "platform/Settings.h"
#include "support/TempFolder.h"

#include "ScriptedBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <deque>
#include <fstream>

namespace {

using BrowseKind = CBatchCopyDlg::Browse;

// Drives a real batch copy dialog by control id. File choices come from a queue instead of a file
// dialog, and message boxes are recorded by ScriptedBoxes, so a test can press buttons without
// anything waiting for a user.
class BatchCopyDlgTest : public ::testing::Test
{
public:
    // The chooser is set on the class, not on one dialog, so it must be in place before a browse
    // button is clicked. The one it replaces is kept for TearDown.
    void SetUp() override
    {
        previous = CBatchCopyDlg::SetFileChooser([this](QWidget *, BrowseKind what) -> std::optional<QString> {
            asked.push_back(what);
            // An empty queue plays a user who cancels the file dialog. The request is already
            // noted in asked by then.
            if (chosen.empty())
                return std::nullopt;
            QString path = chosen.front();
            chosen.pop_front();
            return path;
        });
        // The two filters differ in the flag that says whether they have settings: false for EDGE,
        // true for SLIM. Neither path needs to lead to a library.
        filters = {{QStringLiteral("EDGE"), 32951, QStringLiteral("/no/EDGE.so"), false, "EDGE"},
                   {QStringLiteral("SLIM"), 32952, QStringLiteral("/no/SLIM.so"), true, "SLIM"}};
    }
    // The installed lambda holds this fixture's address, so it has to go before the fixture does.
    void TearDown() override { CBatchCopyDlg::SetFileChooser(previous); }

    // The dialog as the batch copy command fills it.
    CBatchCopyDlg &Open(bool allCodes = true, bool sameCode = true)
    {
        // A new dialog replaces the one from an earlier call, so references and control pointers
        // from before are dead. The values are set before show(), so that the controls come up
        // with them.
        dialog = std::make_unique<CBatchCopyDlg>(filters, nullptr);
        dialog->m_bAllCodes = allCodes;
        dialog->m_bSameCode = sameCode;
        dialog->m_nCodeKind = 0;
        dialog->m_nWidthMode = 2;
        dialog->m_nNewAscent = 880;
        dialog->m_nNewDescent = 144;
        dialog->m_bSameMetrics = true;
        dialog->show();
        return *dialog;
    }
    // Gives null when the control is of another class, and the helpers below use the result
    // unchecked: a wrong id crashes the test instead of failing an expectation.
    template <class T> T *Ctrl(int id) { return qobject_cast<T *>(dialog->Control(id)); }
    QLineEdit *Edit(int id) { return Ctrl<QLineEdit>(id); }
    // Works for push buttons and check boxes alike. Qt ignores click() on a disabled button, so a
    // test must first bring the dialog into a state where the button is enabled.
    void Click(int id) { Ctrl<QAbstractButton>(id)->click(); }
    // setText() also changes a read-only or disabled field, so typing here proves nothing about
    // what a user could do; ReadOnly and Enabled check that.
    void Type(int id, const QString &text) { Edit(id)->setText(text); }
    void GivePaths()
    {
        Type(2000, "/s.ttf");
        Type(1002, "/d.ttf");
    }
    // The code fields, in order (a null one left as it is).
    void TypeCodes(const char *first, const char *last, const char *dest = nullptr)
    {
        Type(1008, first);
        Type(1009, last);
        if (dest)
            Type(1010, dest);
    }
    // A locked code field is read-only, while the metrics fields are disabled; the two states have
    // to be asked for separately.
    bool ReadOnly(int id) { return Edit(id)->isReadOnly(); }
    bool Enabled(int id) { return dialog->Control(id)->isEnabled(); }
    // The path is queued first because the chooser runs inside the click. If the button were
    // disabled, the path would stay in the queue and answer the next browse instead.
    void BrowseTo(int button, const QString &path)
    {
        chosen.push_back(path);
        Click(button);
    }
    // OK pressed: the message shown (empty when none) and the control that has the focus.
    std::pair<QString, int> PressOk()
    {
        // The boxes pile up over a whole test, so the count before the press tells a new message
        // from an old one. Without it, a dialog that closes silently would seem to repeat the
        // previous complaint.
        const size_t before = boxes.asked.size();
        dialog->accept();
        const QString message = boxes.asked.size() > before ? boxes.asked.back().first : QString();
        // focusWidget() gives the child that last had setFocus() called on it, so this works even
        // when the test window is not the active one.
        return {message, CKalmioDialog::ControlId(dialog->focusWidget())};
    }

    std::vector<CFilterInfo> filters;
    // Answers for the coming browses, taken from the front, one for each call of the chooser.
    std::deque<QString> chosen;
    // The kind of file each browse asked for, in order, cancelled ones included.
    std::vector<CBatchCopyDlg::Browse> asked;
    CBatchCopyDlg::FileChooser previous;
    std::unique_ptr<CBatchCopyDlg> dialog;
    ScriptedBoxes boxes;
    CTempFolder folder;
};

TEST_F(BatchCopyDlgTest, TheCheckBoxesSetWhichCodeFieldsCanBeTyped)
{
    Open(/*allCodes*/ true, /*sameCode*/ false);
    EXPECT_EQ(Edit(1008)->text(), QStringLiteral("0"));  // the ticked box gives the whole range
    EXPECT_EQ(Edit(1009)->text(), QStringLiteral("FFFF"));
    EXPECT_TRUE(ReadOnly(1008));
    EXPECT_TRUE(ReadOnly(1009));
    EXPECT_FALSE(ReadOnly(1010));
    EXPECT_FALSE(Enabled(1011));

    Click(1012);  // unticked: the texts stay, typing is allowed
    EXPECT_FALSE(ReadOnly(1008));
    Type(1008, QStringLiteral("8140"));
    EXPECT_EQ(Edit(1008)->text(), QStringLiteral("8140"));
    Click(1012);  // ticked again: the whole range
    EXPECT_EQ(Edit(1008)->text(), QStringLiteral("0"));
    EXPECT_EQ(Edit(1009)->text(), QStringLiteral("FFFF"));
    EXPECT_TRUE(ReadOnly(1009));

    // 1013 is the same-code box: ticked, it locks the destination code.
    Click(1013);
    EXPECT_TRUE(ReadOnly(1010));

    // A code list takes over the range; leaving it brings back what the boxes say.
    Click(1012);
    // Both boxes are now off, so the locks seen next can come from the code list alone, and all
    // three fields must open again once it is left.
    Click(1013);
    Click(1100);
    EXPECT_TRUE(Enabled(1011));
    EXPECT_FALSE(Enabled(1012));
    EXPECT_FALSE(Enabled(1013));
    for (int id : {1008, 1009, 1010})
        EXPECT_TRUE(ReadOnly(id)) << id;
    Click(1100);
    EXPECT_FALSE(Enabled(1011));
    EXPECT_TRUE(Enabled(1012));
    EXPECT_FALSE(ReadOnly(1008));
    EXPECT_FALSE(ReadOnly(1009));
    EXPECT_FALSE(ReadOnly(1010));

    // The metrics are typed only when not taken from the source.
    EXPECT_FALSE(Enabled(1106));
    // Open() ticked the same-metrics box 1131, so this click clears it.
    Click(1131);
    EXPECT_TRUE(Enabled(1106));
    EXPECT_TRUE(Enabled(1107));
}

TEST_F(BatchCopyDlgTest, ABrowsedDestinationSaysWhetherItIsMadeNew)
{
    Open();
    // The file has to exist on disk, since existence is what separates the two browses. One byte
    // will do: the controls change without the content being a font.
    const QString existing = QString::fromStdString(folder.File("old.tte"));
    std::ofstream(existing.toStdString()) << "x";

    BrowseTo(1004, QString::fromStdString(folder.File("NEW.TTE")));
    EXPECT_EQ(Edit(1002)->text(), QString::fromStdString(folder.File("NEW.TTE")));
    EXPECT_TRUE(Ctrl<QCheckBox>(1198)->isChecked());
    for (int id : {1198, 1082, 1083, 1085, 1131})
        EXPECT_TRUE(Enabled(id)) << id;
    // A new file opens the group, but the ascent field still follows box 1131 inside it.
    EXPECT_FALSE(Enabled(1106));  // the same-values box is ticked

    // An existing file keeps its own make-up: those controls go, the tick stays.
    Ctrl<QCheckBox>(1198)->setChecked(false);
    // This name ends in .tte too, yet the tick just cleared must not come back.
    BrowseTo(1004, existing);
    for (int id : {1198, 1082, 1083, 1085, 1131, 1106, 1107})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_FALSE(Ctrl<QCheckBox>(1198)->isChecked());

    // A cancelled browse changes nothing.
    Click(1004);
    EXPECT_EQ(Edit(1002)->text(), existing);
    // The third entry is the cancelled browse: the chooser was asked, and its empty answer left
    // the path alone.
    EXPECT_EQ(asked, (std::vector<BrowseKind>{BrowseKind::Destination, BrowseKind::Destination, BrowseKind::Destination}));

    BrowseTo(1003, QStringLiteral("/fonts/a.ttf"));
    Click(1100);  // the list's browse button works only for a list run
    BrowseTo(1011, QStringLiteral("/lists/b.csv"));
    EXPECT_EQ(Edit(2000)->text(), QStringLiteral("/fonts/a.ttf"));
    EXPECT_EQ(Edit(2001)->text(), QStringLiteral("/lists/b.csv"));
    EXPECT_EQ(asked.back(), BrowseKind::CodeList);
}

// Each case fills the dialog one step further than a check needs to pass, so the message shows
// which check stopped it. A missing path puts the focus on its browse button, a wrong code or
// metric on the field itself.
TEST_F(BatchCopyDlgTest, OkNamesTheFirstMissingOrWrongValue)
{
    const QString kBadCode = QString::fromUtf8("コードの指定が間違っています");
    struct Case
    {
        const char *name;
        std::function<void(BatchCopyDlgTest &)> setUp;
        QString message;  // empty: the dialog ends with OK
        // Control id expected to have the focus; not looked at when message is empty.
        int focus;
    };
    const Case cases[] = {
        {"no source", [](BatchCopyDlgTest &) {}, QString::fromUtf8("コピー元ファイルを指定してください"), 1003},
        {"no destination", [](BatchCopyDlgTest &t) { t.Type(2000, "/s.ttf"); },
         QString::fromUtf8("コピー先ファイルを指定してください"), 1004},
        {"no code list",
         [](BatchCopyDlgTest &t) {
             t.GivePaths();
             t.Click(1100);
         },
         QString::fromUtf8("コピーする文字コードが記入されているCSVファイルを指定してください"), 1011},
        {"empty first code",
         [](BatchCopyDlgTest &t) {
             // With both boxes off, the range is not filled in, and an empty text is no code.
             t.GivePaths();
         },
         kBadCode, 1008},
        {"letter beyond F",
         [](BatchCopyDlgTest &t) {
             t.GivePaths();
             // The first code is valid, so the focus must move on to the second field.
             t.TypeCodes("0", "FFG");
         },
         kBadCode, 1009},
        {"destination code needed without the same-code box",
         [](BatchCopyDlgTest &t) {
             t.GivePaths();
             t.TypeCodes("0", "ffff");
         },
         kBadCode, 1010},
        {"typed destination: the ascent is checked",
         [](BatchCopyDlgTest &t) {
             t.GivePaths();
             t.TypeCodes("8141", "8140", "F040");  // the first code need not be the lower one
             // Clearing the box makes the metrics count; 511 is then one below the lowest ascent
             // allowed.
             t.Click(1131);
             t.Type(1106, "511");
         },
         QString::fromUtf8("アセントには512～1024の値を設定してください"), 1106},
        {"descent above 512",
         [](BatchCopyDlgTest &t) {
             t.GivePaths();
             t.TypeCodes("0", "0", "0");
             t.Click(1131);
             // 1024 is the highest ascent allowed and passes, so the refusal must come from the
             // descent, one above its limit of 512.
             t.Type(1106, "1024");
             t.Type(1107, "513");
         },
         QString::fromUtf8("ディセントには0～512の値を設定してください"), 1107},
        {"a list row run",
         [](BatchCopyDlgTest &t) {
             t.GivePaths();
             // The code fields stay empty here: a list run does not check them.
             t.Click(1100);
             t.Type(2001, "/l.csv");
         },
         {}, 0},
        {"same code, out-of-range metrics not asked for",
         [](BatchCopyDlgTest &t) {
             t.GivePaths();
             t.TypeCodes("0", "FFFF");
             // The ticked same-code box makes the empty destination code acceptable. Box 1131 is
             // still ticked, so the 5 typed next is not checked either.
             t.Click(1013);
             t.Type(1106, "5");
         },
         {}, 0},
    };
    for (const Case &c : cases) {
        // A fresh dialog for each case, with both code boxes off, so nothing typed for one case
        // helps the next.
        Open(false, false);
        c.setUp(*this);
        const auto [message, focus] = PressOk();
        EXPECT_EQ(message, c.message) << c.name;
        if (c.message.isEmpty()) {
            EXPECT_EQ(dialog->result(), QDialog::Accepted) << c.name;
        } else {
            EXPECT_EQ(focus, c.focus) << c.name;
            EXPECT_TRUE(dialog->isVisible()) << c.name;
        }
    }
    // The dialog is still that of the last case: OK has carried its controls' values into the
    // members.
    EXPECT_EQ(dialog->m_bSameCode, true);
    EXPECT_EQ(dialog->m_strSourceLast, QStringLiteral("FFFF"));

    // A number field that holds no number is refused by the exchange itself.
    Open(false, true);
    Click(1131);
    Type(1106, "88O");
    // The last character is the letter O. No path was given either, yet the focus goes to 1106 and
    // not to the source's browse button, so the number exchange runs before the checks of the
    // table above.
    EXPECT_FALSE(PressOk().first.isEmpty());
    EXPECT_EQ(CKalmioDialog::ControlId(dialog->focusWidget()), 1106);
}

TEST(BatchCopyCodes, OneToFourHexadecimalDigits)
{
    struct Case { const char *text; std::optional<uint16_t> code; };
    // 0 is a valid code, so failure needs the empty optional. Length counts, not value: 00041 is
    // refused although 0x41 would fit. The leading space and the 0x prefix, which strtoul would
    // accept, are refused too.
    for (const Case c : {Case{"0", 0}, {"ffff", 0xFFFF}, {"F040", 0xF040}, {"00041", std::nullopt},
                         {"", std::nullopt}, {"G", std::nullopt}, {" 41", std::nullopt}, {"0x4", std::nullopt}})
        EXPECT_EQ(CBatchCopyDlg::ParseCode(QString::fromLatin1(c.text)), c.code) << c.text;
}

TEST_F(BatchCopyDlgTest, TheFilterListStartsWithNoneAndOffersSettingsWhereAFilterHasThem)
{
    Open();
    auto *combo = Ctrl<QComboBox>(1200);
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), QString::fromUtf8("なし"));
    EXPECT_EQ(combo->itemText(2), QStringLiteral("SLIM"));
    EXPECT_FALSE(Enabled(1201));
    combo->setCurrentIndex(1);
    EXPECT_FALSE(Enabled(1201));  // EDGE has no settings
    combo->setCurrentIndex(2);
    EXPECT_TRUE(Enabled(1201));
    Click(1201);  // a library that does not load: nothing happens
    GivePaths();
    TypeCodes("0", "1");
    EXPECT_EQ(PressOk().first, QString());
    // The member holds the list position, where 0 is none: 2 stands for filters[1], SLIM.
    EXPECT_EQ(dialog->m_nFilter, 2);
}

TEST_F(BatchCopyDlgTest, AnInstalledFontBecomesTheSource)
{
    // This chooser is shared by the whole process, so the earlier one is put back at the end for
    // the tests that follow.
    const InstalledFontChooser before = SetInstalledFontChooser([](QWidget *) -> std::optional<QString> {
        return QStringLiteral("/usr/share/fonts/x.ttf");
    });
    Open();
    Click(1046);
    EXPECT_EQ(Edit(2000)->text(), QStringLiteral("/usr/share/fonts/x.ttf"));
    // An empty answer plays a cancelled font dialog; the source chosen before has to survive it.
    SetInstalledFontChooser([](QWidget *) -> std::optional<QString> { return std::nullopt; });
    Click(1046);
    EXPECT_EQ(Edit(2000)->text(), QStringLiteral("/usr/share/fonts/x.ttf"));
    SetInstalledFontChooser(before);
}

TEST(CopyProgressDlg, ShowsTheCodeAlwaysAndThePercentWhenItMovesAndOnlyAsksToStop)
{
    CKalmioApp app;
    CMainFrame frame(&app);
    ASSERT_TRUE(frame.Create());
    auto progress = std::make_unique<CCopyProgressDlg>(&frame);
    progress->show();
    auto *code = qobject_cast<QLabel *>(progress->Control(1047));
    auto *percent = qobject_cast<QLabel *>(progress->Control(1023));
    auto *bar = qobject_cast<QProgressBar *>(progress->Control(1022));
    EXPECT_EQ(code->text(), QStringLiteral("0000"));
    EXPECT_EQ(percent->text(), QStringLiteral("0%"));
    // The code is shown as four hexadecimal digits filled with zeros, the percentage in a width of
    // three filled with spaces: 0xF gives 000F, 7 gives two spaces and 7%.
    progress->SetProgress(0x8141, 7);
    EXPECT_EQ(code->text(), QStringLiteral("8141"));
    EXPECT_EQ(percent->text(), QStringLiteral("  7%"));
    EXPECT_EQ(bar->value(), 7);
    progress->SetProgress(0xF, 100);
    EXPECT_EQ(code->text(), QStringLiteral("000F"));
    EXPECT_EQ(percent->text(), QStringLiteral("100%"));

    // Cancel twice, Esc and the window's close: each asks, none closes the window.
    auto *cancel = qobject_cast<QPushButton *>(progress->Control(2));
    cancel->click();
    // The event loop gets a turn before the request is read, so that one that was posted counts as
    // well.
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.m_nCopyStopRequest, 1);
    // Reset so that the next three requests show their own effect. Together they must leave 1, not
    // 3: the member holds a kind of request, not a count.
    frame.m_nCopyStopRequest = 0;
    cancel->click();
    QTest::keyClick(progress.get(), Qt::Key_Escape);
    progress->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.m_nCopyStopRequest, 1);
    EXPECT_TRUE(progress->isVisible());

    // A cancel does not take back a request to quit after the copy.
    frame.m_nCopyStopRequest = 2;
    // 2 is the stronger request, and a later cancel must not lower it to 1.
    cancel->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.m_nCopyStopRequest, 2);
}

// The settings live in a file in the test's own folder: a view kind kept by one dialog reaches the
// next one opened in the same test, but no other test.
class InstalledFontDlgTest : public ::testing::Test
{
protected:
    InstalledFontDlgTest() : settings(folder.File("settings.ini")) {}

    CInstalledFontDlg &Open()
    {
        std::vector<CInstalledFontInfo> fonts;
        // Given out of alphabetical order, so that a sorted list can only be the dialog's work.
        for (auto [face, path] : {std::pair{"IPAGothic", "/f/ipag.ttf"},
                                  {"Konatu", "/f/Konatu.ttf"},
                                  {"DejaVu Sans", "/f/DejaVuSans.ttf"},
                                  {"WenQuanYi Zen Hei & WenQuanYi Zen Hei Mono & WenQuanYi Zen Hei Sharp",
                                   "/f/wqy-zenhei.ttc"}}) {
            CInstalledFontInfo info;
            info.m_strFace = face;
            info.m_strPath = path;
            fonts.push_back(info);
        }
        dialog = std::make_unique<CInstalledFontDlg>(std::move(fonts), &settings);
        dialog->show();
        return *dialog;
    }
    QTreeView *Report() { return dialog->findChild<QTreeView *>(); }
    QListView *List()
    {
        for (QListView *view : dialog->findChildren<QListView *>())
            if (!qobject_cast<QTreeView *>(view))
                return view;
        return nullptr;
    }
    // Reads the rows in the list's present order, so a change of sorting shows here.
    std::vector<QString> Faces() const
    {
        std::vector<QString> faces;
        for (int row = 0; row < dialog->m_listFonts.GetItemCount(); ++row)
            faces.push_back(dialog->m_listFonts.GetItem(row).first);
        return faces;
    }
    QPushButton *Ok() { return qobject_cast<QPushButton *>(dialog->Control(1)); }
    uint32_t StoredViewKind()
    {
        // 0 stands for nothing stored. The tests see 1 kept for the report view and 3 for the list
        // view.
        uint32_t kind = 0;
        settings.GetRegDword(REG_SECTION_SETTINGS, "SELINDLG_nViewKind", kind);
        return kind;
    }

    // Must stay declared before settings, whose constructor argument is a path from this folder;
    // members are built in order of declaration.
    CTempFolder folder;
    CSettingsStore settings;
    std::unique_ptr<CInstalledFontDlg> dialog;
};

TEST_F(InstalledFontDlgTest, ListsTheFontsByFaceAndGivesTheChosenFile)
{
    Open();
    using Texts = std::vector<QString>;
    EXPECT_EQ(Faces(), (Texts{"DejaVu Sans", "IPAGothic", "Konatu",
                              "WenQuanYi Zen Hei & WenQuanYi Zen Hei Mono & WenQuanYi Zen Hei Sharp"}));
    EXPECT_FALSE(Ok()->isEnabled());
    EXPECT_TRUE(Report()->isVisible());
    EXPECT_TRUE(qobject_cast<QToolButton *>(dialog->Control(1063))->isChecked());
    EXPECT_FALSE(qobject_cast<QToolButton *>(dialog->Control(1062))->isChecked());

    // The report's face header sorts downward on its first click.
    QHeaderView *header = Report()->header();
    // Ten pixels in from the section's left edge, because a press close to an edge would start
    // resizing the column instead of sorting.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
    EXPECT_EQ(Faces().front(), QStringLiteral("WenQuanYi Zen Hei & WenQuanYi Zen Hei Mono & WenQuanYi Zen Hei Sharp"));

    // OK without a choice does nothing; a choice enables it and gives the file.
    dialog->accept();
    EXPECT_TRUE(dialog->isVisible());
    // Sorted downward, row 1 is Konatu; sorted upward it would be IPAGothic. The path checked
    // below therefore shows that the choice follows the rows as they are displayed.
    ASSERT_EQ(Faces()[1], QStringLiteral("Konatu"));
    Report()->setCurrentIndex(dialog->m_listFonts.index(1, 0));
    EXPECT_TRUE(Ok()->isEnabled());
    Ok()->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->m_strFilePath, QStringLiteral("/f/Konatu.ttf"));
    // The view kind is stored on OK even though it was not changed.
    EXPECT_EQ(StoredViewKind(), 1u);
}

TEST_F(InstalledFontDlgTest, TheViewKindIsKeptOnlyWhenTheDialogEndsWithOk)
{
    Open();
    Report()->setCurrentIndex(dialog->m_listFonts.index(1, 0));
    qobject_cast<QToolButton *>(dialog->Control(1062))->click();
    // The member changes at once, while the stored value waits for OK, as the check after reject()
    // shows.
    EXPECT_EQ(dialog->m_nViewKind, CInstalledFontDlg::kListView);
    EXPECT_TRUE(List()->isVisible());
    EXPECT_FALSE(Report()->isVisible());
    EXPECT_TRUE(qobject_cast<QToolButton *>(dialog->Control(1062))->isChecked());
    // The list view shows the same selection: one list under both.
    EXPECT_EQ(List()->selectionModel(), Report()->selectionModel());
    EXPECT_EQ(List()->currentIndex().row(), 1);
    dialog->reject();
    EXPECT_EQ(StoredViewKind(), 0u);

    Open();
    EXPECT_TRUE(Report()->isVisible());  // nothing was kept
    qobject_cast<QToolButton *>(dialog->Control(1062))->click();
    qobject_cast<QToolButton *>(dialog->Control(1062))->click();  // no change in the list view
    EXPECT_TRUE(qobject_cast<QToolButton *>(dialog->Control(1062))->isChecked());
    // A double click chooses as OK does.
    QCoreApplication::processEvents();  // the list lays its items out
    // Row 0 is DejaVu Sans, as a new dialog sorts upward again. The rectangle is right only after
    // the layout has been done.
    const QRect item = List()->visualRect(dialog->m_listFonts.index(0, 0));
    // A user's double click begins with a press that selects the item.
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, item.center());
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, item.center());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->m_strFilePath, QStringLiteral("/f/DejaVuSans.ttf"));
    EXPECT_EQ(StoredViewKind(), 3u);

    // A third dialog on the same settings: the kind stored by the double click decides its first
    // view.
    Open();
    EXPECT_TRUE(List()->isVisible());
    EXPECT_EQ(dialog->m_nViewKind, CInstalledFontDlg::kListView);
}

TEST_F(InstalledFontDlgTest, WithoutFontsTheListIsEmptyAndOkStaysOff)
{
    // Built by hand because Open() fills in four fonts.
    dialog = std::make_unique<CInstalledFontDlg>(std::vector<CInstalledFontInfo>{}, &settings);
    dialog->show();
    EXPECT_EQ(dialog->m_listFonts.GetItemCount(), 0);
    EXPECT_FALSE(Ok()->isEnabled());
}

} // namespace
