/*
 * Lets the user choose source, destination, characters and filter of a batch copy, and checks
 * them. The caller sets the member values, runs the dialog and reads the same members after OK;
 * DoDataExchange moves them between members and controls, except for the filter, which its own
 * handler and accept() read from the combo box. The click handlers derive which controls are
 * usable from the check boxes, and OnInitDialog runs some of them once for the opening state.
 * accept() closes the dialog only when every check has passed.
 */
#include "app/batch/BatchCopyDlg.h"

#include "app/DialogButtons.h"
#include "app/FilterCommands.h"
#include "app/InstalledFontDlg.h"
#include "app/MessageBox.h"
#include "app/NumEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Gives the chosen path, or nothing when the user cancels, which leaves the caller's field as it
// was.
std::optional<QString> ChooseWithFileDialog(QWidget *parent, CBatchCopyDlg::Browse what)
{
    using Browse = CBatchCopyDlg::Browse;
    QFileDialog dialog(parent);
    switch (what) {
    case Browse::Source:
        dialog.setWindowTitle(QString::fromUtf8("コピー元ファイル"));
        dialog.setNameFilter(QString::fromUtf8(
            "TrueTypeﾌｫﾝﾄﾌｧｲﾙ (*.ttf *.ttc);;外字ﾌｧｲﾙ (*.tte);;すべてのﾌｧｲﾙ (*)"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(QStringLiteral("ttf"));
        break;
    case Browse::Destination:
        dialog.setWindowTitle(QString::fromUtf8("コピー先ファイル"));
        dialog.setNameFilter(QString::fromUtf8("TrueTypeﾌｫﾝﾄﾌｧｲﾙ (*.ttf);;外字ﾌｧｲﾙ (*.tte);;すべてのﾌｧｲﾙ (*)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // An existing destination is a choice, not a mistake: its characters are replaced.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setDefaultSuffix(QStringLiteral("ttf"));
        break;
    case Browse::CodeList:
        dialog.setWindowTitle(QString::fromUtf8("コピーコードファイル"));
        dialog.setNameFilter(QString::fromUtf8("CSVﾌｫﾝﾄﾌｧｲﾙ (*.csv);;すべてのﾌｧｲﾙ (*)"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(QStringLiteral("csv"));
        break;
    }
    // The list is tested for being empty because constFirst() needs an element.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

// One chooser for the whole process, made on first use and empty until SetFileChooser fills it.
// The function returns a reference, so the setter can replace the object in place.
CBatchCopyDlg::FileChooser &Chooser()
{
    static CBatchCopyDlg::FileChooser chooser;
    return chooser;
}

// An installed chooser takes the place of the file dialog for source, destination and code list.
// The list of installed fonts does not go through here.
std::optional<QString> Choose(QWidget *parent, CBatchCopyDlg::Browse what)
{
    return Chooser() ? Chooser()(parent, what) : ChooseWithFileDialog(parent, what);
}

QPushButton *MakeButton(QWidget *parent, const char *text, int id)
{
    auto *button = new QPushButton(QString::fromUtf8(text), parent);
    // Push buttons in a QDialog are auto-default, so Enter could otherwise press a browse button
    // instead of OK.
    button->setAutoDefault(false);
    CKalmioDialog::SetControlId(button, id);
    return button;
}

QLineEdit *MakeCodeEdit(QWidget *parent, int id)
{
    auto *edit = new QLineEdit(parent);
    // Four characters hold the largest 16-bit code, FFFF, and are the most that ParseCode takes.
    edit->setMaxLength(4);
    edit->setMaximumWidth(60);
    CKalmioDialog::SetControlId(edit, id);
    return edit;
}

// Returns the widget in its own type, so a control can be made, numbered and stored in one
// expression.
template <class Widget> Widget *Numbered(Widget *widget, int id)
{
    CKalmioDialog::SetControlId(widget, id);
    return widget;
}

} // namespace

// Returns the chooser that was set before, so the caller can put it back; setting an empty one
// brings the file dialog back.
CBatchCopyDlg::FileChooser CBatchCopyDlg::SetFileChooser(FileChooser chooser)
{
    return std::exchange(Chooser(), std::move(chooser));
}

// Builds and connects the controls only. The values come later, since the caller sets the members
// between construction and exec().
CBatchCopyDlg::CBatchCopyDlg(const std::vector<CFilterInfo> &filters, CSettingsStore *settings, QWidget *parent)
    : CKalmioDialog(102, parent), m_filters(filters), m_pSettings(settings)
{
    setWindowTitle(QString::fromUtf8("一括コピー"));
    auto *layout = new QVBoxLayout(this);

    // The source.
    auto *source = Numbered(new QGroupBox(QString::fromUtf8("コピー元"), this), 1135);
    auto *sourceGrid = new QGridLayout(source);
    m_pSourcePath = Numbered(new QLineEdit(source), 2000);
    m_pBrowseSource = MakeButton(source, "(&R)...", 1003);
    m_pBrowseInstalled = MakeButton(source, "ｲﾝｽﾄｰﾙ済みを参照(&I)...", 1046);
    sourceGrid->addWidget(new QLabel(QString::fromUtf8("ﾌｧｲﾙ名："), source), 0, 0);
    sourceGrid->addWidget(m_pSourcePath, 0, 1);
    sourceGrid->addWidget(m_pBrowseSource, 0, 2);
    sourceGrid->addWidget(m_pBrowseInstalled, 1, 1, 1, 2, Qt::AlignRight);
    layout->addWidget(source);

    // The destination, and how a new one is made.
    auto *dest = Numbered(new QGroupBox(QString::fromUtf8("コピー先"), this), 1136);
    auto *destGrid = new QGridLayout(dest);
    m_pDestPath = Numbered(new QLineEdit(dest), 1002);
    m_pBrowseDest = MakeButton(dest, "(&D)...", 1004);
    m_pGaijiFile = Numbered(new QCheckBox(QString::fromUtf8("外字ﾌｧｲﾙ"), dest), 1198);
    destGrid->addWidget(new QLabel(QString::fromUtf8("ﾌｧｲﾙ名："), dest), 0, 0);
    destGrid->addWidget(m_pDestPath, 0, 1, 1, 2);
    destGrid->addWidget(m_pBrowseDest, 0, 3);
    destGrid->addWidget(m_pGaijiFile, 1, 1);

    auto *width = Numbered(new QGroupBox(QString::fromUtf8("文字幅"), dest), 1137);
    auto *widthLayout = new QVBoxLayout(width);
    // The order is the meaning: the position in m_widthModes is the value of m_nWidthMode, 0
    // proportional, 1 fixed, 2 as the source. A button put in between would shift the values
    // BatchCopySettingsOf and OnBatchCopy rely on. The group box as parent keeps these buttons
    // exclusive among themselves, apart from the code kinds.
    for (auto [text, id] : {std::pair{"ﾌﾟﾛﾎﾟｰｼｮﾅﾙ(&P)", 1082}, {"等幅(&F)", 1083}, {"ｺﾋﾟｰ元と同じ種別(&M)", 1085}}) {
        auto *radio = Numbered(new QRadioButton(QString::fromUtf8(text), width), id);
        widthLayout->addWidget(radio);
        m_widthModes.push_back(radio);
    }
    destGrid->addWidget(width, 2, 0, 1, 2);

    auto *metrics = Numbered(new QGroupBox(QString::fromUtf8("ﾒﾄﾘｯｸｽ"), dest), 1138);
    auto *metricsGrid = new QGridLayout(metrics);
    m_pAscent = Numbered(new CNumEdit(metrics), 1106);
    m_pDescent = Numbered(new CNumEdit(metrics), 1107);
    m_pSameMetrics = Numbered(new QCheckBox(QString::fromUtf8("ｺﾋﾟｰ元と同じ値(&E)"), metrics), 1131);
    metricsGrid->addWidget(new QLabel(QString::fromUtf8("ｱｾﾝﾄ："), metrics), 0, 0);
    metricsGrid->addWidget(m_pAscent, 0, 1);
    metricsGrid->addWidget(new QLabel(QString::fromUtf8("ﾃﾞｨｾﾝﾄ："), metrics), 1, 0);
    metricsGrid->addWidget(m_pDescent, 1, 1);
    metricsGrid->addWidget(m_pSameMetrics, 2, 0, 1, 2);
    destGrid->addWidget(metrics, 2, 2, 1, 2);
    layout->addWidget(dest);

    // The characters.
    auto *codes = Numbered(new QGroupBox(QString::fromUtf8("コピーする文字"), this), 1139);
    auto *codesGrid = new QGridLayout(codes);
    m_pUseList = Numbered(new QCheckBox(QString::fromUtf8("CSVﾌｧｲﾙで指定(&C)"), codes), 1100);
    m_pListPath = Numbered(new QLineEdit(codes), 2001);
    m_pBrowseList = MakeButton(codes, "(&I)...", 1011);
    m_pAllCodes = Numbered(new QCheckBox(QString::fromUtf8("すべての文字コード(&A)"), codes), 1012);
    m_pSourceFirst = MakeCodeEdit(codes, 1008);
    m_pSourceLast = MakeCodeEdit(codes, 1009);
    m_pSameCode = Numbered(new QCheckBox(QString::fromUtf8("ｺﾋﾟｰ元と同じｺｰﾄﾞにｺﾋﾟｰする(&M)"), codes), 1013);
    m_pDestFirst = MakeCodeEdit(codes, 1010);
    codesGrid->addWidget(m_pUseList, 0, 0);
    codesGrid->addWidget(m_pListPath, 0, 1, 1, 3);
    codesGrid->addWidget(m_pBrowseList, 0, 4);
    codesGrid->addWidget(m_pAllCodes, 1, 0);
    codesGrid->addWidget(new QLabel(QString::fromUtf8("ｺﾋﾟｰ元："), codes), 2, 0, Qt::AlignRight);
    codesGrid->addWidget(m_pSourceFirst, 2, 1);
    codesGrid->addWidget(new QLabel(QString::fromUtf8("～"), codes), 2, 2);
    codesGrid->addWidget(m_pSourceLast, 2, 3);
    codesGrid->addWidget(m_pSameCode, 3, 0);
    codesGrid->addWidget(new QLabel(QString::fromUtf8("ｺﾋﾟｰ先："), codes), 4, 0, Qt::AlignRight);
    codesGrid->addWidget(m_pDestFirst, 4, 1);

    auto *kind = Numbered(new QGroupBox(QString::fromUtf8("文字コード"), codes), 1140);
    auto *kindLayout = new QHBoxLayout(kind);
    // Here too the position is the value: 0 Shift-JIS, 1 JIS, 2 Unicode, as BatchCopySettingsOf
    // reads it.
    for (auto [text, id] : {std::pair{"シフトJISコード(&S)", 1005}, {"JISコード(&J)", 1006}, {"Unicode(&U)", 1007}}) {
        auto *radio = Numbered(new QRadioButton(QString::fromUtf8(text), kind), id);
        kindLayout->addWidget(radio);
        m_codeKinds.push_back(radio);
    }
    codesGrid->addWidget(kind, 5, 0, 1, 5);
    layout->addWidget(codes);

    // The filter.
    auto *filterRow = new QHBoxLayout;
    m_pFilter = Numbered(new QComboBox(this), 1200);
    m_pFilterSettings = MakeButton(this, "環境設定(&V)...", 1201);
    auto *filterLabel = new QLabel(QString::fromUtf8("ﾌｨﾙﾀ(&L)："), this);
    // The label's Alt+L goes to its buddy; a label cannot take the focus for the combo box by
    // itself.
    filterLabel->setBuddy(m_pFilter);
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(m_pFilter, 1);
    filterRow->addWidget(m_pFilterSettings);
    layout->addLayout(filterRow);

    AddDialogButtons(this, layout);

    connect(m_pBrowseSource, &QPushButton::clicked, this, &CBatchCopyDlg::OnBrowseSource);
    connect(m_pBrowseInstalled, &QPushButton::clicked, this, &CBatchCopyDlg::OnBrowseInstalled);
    connect(m_pBrowseDest, &QPushButton::clicked, this, &CBatchCopyDlg::OnBrowseDestination);
    connect(m_pBrowseList, &QPushButton::clicked, this, &CBatchCopyDlg::OnBrowseList);
    // clicked comes only from the user, not from setChecked(). Code that changes a box must
    // therefore call the handler itself, as OnInitDialog does.
    connect(m_pAllCodes, &QCheckBox::clicked, this, &CBatchCopyDlg::OnAllCodes);
    connect(m_pSameCode, &QCheckBox::clicked, this, &CBatchCopyDlg::OnSameCode);
    connect(m_pUseList, &QCheckBox::clicked, this, &CBatchCopyDlg::OnUseList);
    connect(m_pSameMetrics, &QCheckBox::clicked, this, &CBatchCopyDlg::OnSameMetrics);
    // Unlike clicked, this signal also comes when code changes the index, which is why
    // OnInitDialog blocks it while filling the list.
    connect(m_pFilter, &QComboBox::currentIndexChanged, this, &CBatchCopyDlg::OnFilterChange);
    connect(m_pFilterSettings, &QPushButton::clicked, this, &CBatchCopyDlg::OnFilterSettings);
}

std::span<const HelpIdPair> CBatchCopyDlg::GetHelpIDs() const
{
    return FindHelpTable("CBatchCopyDlg")->pairs;
}

// Serves both directions: accept() uses it through UpdateData(true) to read the controls into the
// members. A new control needs its line here, or its member keeps the value the caller gave it.
void CBatchCopyDlg::DoDataExchange(CDataExchange &dx)
{
    CKalmioDialog::DoDataExchange(dx);
    DDX_Text(dx, m_pSourcePath, m_strSourcePath);
    DDX_Text(dx, m_pDestPath, m_strDestPath);
    DDX_Text(dx, m_pSourceFirst, m_strSourceFirst);
    DDX_Text(dx, m_pSourceLast, m_strSourceLast);
    DDX_Text(dx, m_pDestFirst, m_strDestFirst);
    DDX_Check(dx, m_pAllCodes, m_bAllCodes);
    DDX_Check(dx, m_pSameCode, m_bSameCode);
    DDX_Radio(dx, m_codeKinds, m_nCodeKind);
    DDX_Radio(dx, m_widthModes, m_nWidthMode);
    DDX_Check(dx, m_pUseList, m_bUseList);
    DDX_Text(dx, m_pListPath, m_strListPath);
    DDX_Text(dx, m_pAscent, m_nNewAscent);
    DDX_Text(dx, m_pDescent, m_nNewDescent);
    DDX_Check(dx, m_pSameMetrics, m_bSameMetrics);
    DDX_Check(dx, m_pGaijiFile, m_bGaijiFile);
}

void CBatchCopyDlg::OnInitDialog()
{
    CKalmioDialog::OnInitDialog();
    {
        // clear(), the first addItem() and setCurrentIndex() can each change the index and would
        // run OnFilterChange on a half-filled list. The blocker ends with this block, and the
        // handler is then called once.
        const QSignalBlocker quiet(m_pFilter);
        m_pFilter->clear();
        // Takes entry 0, so filter n of the combo box is m_filters[n - 1] everywhere in this
        // class.
        m_pFilter->addItem(QString::fromUtf8("なし"));
        for (const CFilterInfo &filter : m_filters)
            m_pFilter->addItem(filter.m_strName);
        m_pFilter->setCurrentIndex(0);
    }
    OnFilterChange();
    // Also settles the "all codes" and "same code" states when no list is used, so those two
    // handlers need no call of their own here.
    OnUseList();
    OnSameMetrics();
}

void CBatchCopyDlg::OnBrowseSource()
{
    if (const std::optional<QString> path = Choose(this, Browse::Source))
        m_pSourcePath->setText(*path);
}

void CBatchCopyDlg::OnBrowseInstalled()
{
    if (const std::optional<QString> path = ChooseInstalledFont(this, m_pSettings))
        m_pSourcePath->setText(*path);
}

void CBatchCopyDlg::OnBrowseDestination()
{
    if (const std::optional<QString> path = Choose(this, Browse::Destination)) {
        // The field is set first, because OnDestinationChosen reads the path back from it.
        m_pDestPath->setText(*path);
        OnDestinationChosen();
    }
}

void CBatchCopyDlg::OnBrowseList()
{
    if (const std::optional<QString> path = Choose(this, Browse::CodeList))
        m_pListPath->setText(*path);
}

// Width, metrics and the gaiji box describe how a new file is made, so they are usable only while
// the destination does not exist. Choosing an existing a.ttf disables them all; choosing a new
// b.TTE enables them and ticks the gaiji box.
void CBatchCopyDlg::OnDestinationChosen()
{
    const QString path = m_pDestPath->text();
    const bool isNew = !QFileInfo::exists(path);
    for (QWidget *control : {static_cast<QWidget *>(m_pGaijiFile), static_cast<QWidget *>(m_pSameMetrics)})
        control->setEnabled(isNew);
    for (QAbstractButton *radio : m_widthModes)
        radio->setEnabled(isNew);
    // Two conditions meet here: the file must be new, and its metrics must not be taken from the
    // source.
    m_pAscent->setEnabled(isNew && !m_pSameMetrics->isChecked());
    m_pDescent->setEnabled(isNew && !m_pSameMetrics->isChecked());
    // The suffix only ever ticks the box. Another suffix leaves it as the user set it.
    if (isNew && path.endsWith(QStringLiteral(".tte"), Qt::CaseInsensitive))
        m_pGaijiFile->setChecked(true);
}

void CBatchCopyDlg::OnAllCodes()
{
    // 0 to FFFF covers every 16-bit code. Clearing the box leaves these texts in place as a start
    // for editing.
    if (m_pAllCodes->isChecked()) {
        m_pSourceFirst->setText(QStringLiteral("0"));
        m_pSourceLast->setText(QStringLiteral("FFFF"));
    }
    // Read-only, not disabled: the range stays readable and is still exchanged and checked on OK.
    m_pSourceFirst->setReadOnly(m_pAllCodes->isChecked());
    m_pSourceLast->setReadOnly(m_pAllCodes->isChecked());
}

void CBatchCopyDlg::OnSameCode()
{
    // While the destination follows the source codes, accept() does not look at this field.
    m_pDestFirst->setReadOnly(m_pSameCode->isChecked());
}

void CBatchCopyDlg::OnUseList()
{
    const bool list = m_pUseList->isChecked();
    m_pBrowseList->setEnabled(list);
    m_pAllCodes->setEnabled(!list);
    m_pSameCode->setEnabled(!list);
    if (list) {
        // A list replaces the range, so all three fields are locked whatever the boxes say. The
        // return is needed: OnAllCodes and OnSameCode would unlock them again wherever their box
        // is clear.
        for (QLineEdit *edit : {m_pSourceFirst, m_pSourceLast, m_pDestFirst})
            edit->setReadOnly(true);
        return;
    }
    // Leaving the list does not simply unlock the fields; each lock is worked out again from its
    // own box.
    OnAllCodes();
    OnSameCode();
}

void CBatchCopyDlg::OnSameMetrics()
{
    // The box alone decides here. With an existing destination chosen by browsing, the box is
    // disabled and cannot be clicked, so this does not reopen the fields.
    m_pAscent->setEnabled(!m_pSameMetrics->isChecked());
    m_pDescent->setEnabled(!m_pSameMetrics->isChecked());
}

void CBatchCopyDlg::OnFilterChange()
{
    // An empty combo box has index -1, which counts as 0, no filter.
    m_nFilter = std::max(m_pFilter->currentIndex(), 0);
    // The range is tested before the element is read, and only a filter that has settings of its
    // own enables the button.
    m_pFilterSettings->setEnabled(m_nFilter != 0 && size_t(m_nFilter) <= m_filters.size() &&
                                  m_filters[size_t(m_nFilter - 1)].m_bHasSetEnvironment);
}

void CBatchCopyDlg::OnFilterSettings()
{
    if (m_nFilter != 0 && size_t(m_nFilter) <= m_filters.size())
        ShowFilterSettingsDialog(m_filters[size_t(m_nFilter - 1)].m_strPath, *this);
}

// Reads one to four hexadecimal digits in either case. "8a4" goes 8, then 8 * 16 + 10 = 138, then
// 138 * 16 + 4 = 2212. An empty text, a sign, a space or a "0x" gives nothing, which differs from
// the valid code 0.
std::optional<uint16_t> CBatchCopyDlg::ParseCode(const QString &text)
{
    if (text.isEmpty() || text.size() > 4)
        return std::nullopt;
    uint16_t code = 0;
    for (QChar c : text) {
        // Only the ASCII characters count, so a full-width digit is refused.
        const int digit = c >= u'0' && c <= u'9'   ? c.unicode() - u'0'
                          : c >= u'A' && c <= u'F' ? c.unicode() - u'A' + 10
                          : c >= u'a' && c <= u'f' ? c.unicode() - u'a' + 10
                                                   : -1;
        if (digit < 0)
            return std::nullopt;
        // Cannot overflow: the length test above allows four digits, at most FFFF = 65535.
        code = uint16_t(code * 16 + digit);
    }
    return code;
}

// Shows the message, then leads the user to the control that needs a change. The result is false
// in every case; accept() discards it, having nothing to return.
bool CBatchCopyDlg::Refuse(const char *message, QWidget *focus)
{
    KalmioMessageBox(QString::fromUtf8(message), MB_OK, this);
    focus->setFocus(Qt::OtherFocusReason);
    // The cast gives null for a browse button, which has no text to select. In a line edit the
    // selected text is replaced by the next typing.
    if (auto *edit = qobject_cast<QLineEdit *>(focus))
        edit->selectAll();
    return false;
}

// Checks from top to bottom and stops at the first refusal. Each one returns before
// QDialog::accept(), so the dialog stays open with its entries.
void CBatchCopyDlg::accept()
{
    // Must come first, as the checks below read the members and not the controls.
    if (!UpdateData(true))
        return;
    if (m_strSourcePath.isEmpty())
        return void(Refuse("コピー元ファイルを指定してください", m_pBrowseSource));
    if (m_strDestPath.isEmpty())
        return void(Refuse("コピー先ファイルを指定してください", m_pBrowseDest));
    // A list run needs only the path of the list; the code fields are not checked then, and may
    // hold anything.
    if (m_bUseList) {
        if (m_strListPath.isEmpty())
            return void(Refuse("コピーする文字コードが記入されているCSVファイルを指定してください", m_pBrowseList));
    } else {
        const char kBadCode[] = "コードの指定が間違っています";
        if (!ParseCode(m_strSourceFirst))
            return void(Refuse(kBadCode, m_pSourceFirst));
        if (!ParseCode(m_strSourceLast))
            return void(Refuse(kBadCode, m_pSourceLast));
        if (!m_bSameCode && !ParseCode(m_strDestFirst))
            return void(Refuse(kBadCode, m_pDestFirst));
    }
    // A disabled field is not checked, so a value the user cannot reach never blocks OK. Both
    // limits are allowed: 512 and 1024 pass, 511 and 1025 do not.
    if (m_pAscent->isEnabled() && (m_nNewAscent < 512 || m_nNewAscent > 1024))
        return void(Refuse("アセントには512～1024の値を設定してください", m_pAscent));
    if (m_pDescent->isEnabled() && m_nNewDescent > 512)
        return void(Refuse("ディセントには0～512の値を設定してください", m_pDescent));
    // The filter is not part of the data exchange, so its index is taken from the combo box here.
    m_nFilter = std::max(m_pFilter->currentIndex(), 0);
    QDialog::accept();
}
