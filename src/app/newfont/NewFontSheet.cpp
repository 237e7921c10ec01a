/*
 * Collects the settings of a new font in a four-page wizard. Values travel through the pages'
 * public fields: SetValues fills them before the run, a page's first showing copies them into its
 * controls, leaving it forward copies the controls back, and Values gathers them at the end. The
 * name page also reads the kind page's field, because the font kind decides which names are
 * needed. A page that fails its exchange or the name check stays current.
 */
#include "app/newfont/NewFontSheet.h"

#include "app/DataExchange.h"
#include "app/HelpService.h"
#include "app/KalmioDialog.h"
#include "app/MessageBox.h"
#include "app/fontinfo/FontFields.h"
#include "platform/TextHelpers.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using namespace fontnames;

// The id set here is what lets CNewFontPage::Control find the button again.
QRadioButton *Radio(QWidget *parent, int id, const char *text)
{
    auto *radio = new QRadioButton(QString::fromUtf8(text), parent);
    CKalmioDialog::SetControlId(radio, id);
    return radio;
}

} // namespace

std::optional<NewFontNameFault> CheckNewFontNames(NewFontSettings &values)
{
    // Trimming must come before the length tests: "AB" followed by two blanks is four bytes long
    // but has to count as two. Lengths are in bytes, so two double-byte characters already reach
    // the minimum of 4.
    TrimRightSpaces(values.familyJ);
    TrimRightSpaces(values.familyE);
    // Kind 0 is the first button of the kind page, the Japanese font.
    const bool japanese = values.fontKind == 0;
    const struct {
        bool fails;
        const char *message;
        int controlId;
    } tests[] = {
        {!IsAsciiString(values.familyE), kAsciiFaceE, kFamilyEId},
        {!IsAsciiString(values.copyrightE), kAsciiCopyrightE, kCopyrightEId},
        {!IsAsciiString(values.version), kAsciiVersion, kVersionId},
        {japanese && values.familyJ.size() < 4, kShortFaceJ, kFamilyJId},
        {values.familyE.size() < 4, kShortFaceE, kFamilyEId},
        {japanese && values.copyrightJ.empty(), kNoCopyright, kCopyrightJId},
        {values.copyrightE.empty(), kNoCopyright, kCopyrightEId},
        {values.version.empty(), kNoVersion, kVersionId},
    };
    for (const auto &test : tests)
        if (test.fails)
            return NewFontNameFault{test.message, test.controlId};
    return std::nullopt;
}

CNewFontPage::CNewFontPage(int dialogId, const char *helpTable, const QString &title, int pictureId,
                           int explanationId)
    : m_nDialogId(dialogId), m_pHelpTable(helpTable)
{
    setTitle(title);
    CKalmioDialog::SetControlId(this, dialogId);
    m_pBody = new CExplainedFields(pictureId, explanationId, this);
    m_pFields = m_pBody->Fields();
    (new QVBoxLayout(this))->addWidget(m_pBody);
}

QWidget *CNewFontPage::Control(int id) const { return CKalmioDialog::FindControl(this, id); }

std::span<const HelpIdPair> CNewFontPage::GetHelpIDs() const { return FindHelpTable(m_pHelpTable)->pairs; }

QString CNewFontPage::Explanation() const { return m_pBody->Explanation(); }

void CNewFontPage::ShowExplanation(int textId) { m_pBody->ShowExplanation(textId); }

// One DoDataExchange serves both directions: false writes the fields to the controls, true reads
// and checks them. The result is false when a value is refused.
bool CNewFontPage::UpdateData(bool saveAndValidate)
{
    return CKalmioDialog::RunDataExchange([this](CDataExchange &dx) { DoDataExchange(dx); }, saveAndValidate, this);
}

void CNewFontPage::initializePage()
{
    // Independent pages: this runs once, so what the user typed survives Back and Next.
    if (!m_bInitialised)
        UpdateData(false);
    // The flag is not cleared again, so fields set after a page was first shown do not reach its
    // controls through this method.
    m_bInitialised = true;
}

// QWizard calls this on Next and Finish but not on Back, so a page left by Back keeps the field
// values of its last forward step.
bool CNewFontPage::validatePage() { return UpdateData(true); }

// The buttons share m_pFields as parent, which makes them exclude one another. The order of the
// choices is also the order of the returned group, and so fixes the number that DDX_Radio
// exchanges.
std::vector<QAbstractButton *> CNewFontPage::AddRadioGroup(std::initializer_list<RadioChoice> choices)
{
    auto *layout = new QVBoxLayout(m_pFields);
    std::vector<QAbstractButton *> group;
    for (const RadioChoice &choice : choices) {
        QRadioButton *radio = Radio(m_pFields, choice.id, choice.text);
        // The id is copied into the handler because the choices list is gone by the time of a
        // click. Filling the page from its fields does not emit clicked, so the first explanation
        // is the one given to the constructor.
        connect(radio, &QRadioButton::clicked, this, [this, id = choice.explanationId] { ShowExplanation(id); });
        layout->addWidget(radio);
        group.push_back(radio);
    }
    return group;
}

CNewFontKindPage::CNewFontKindPage()
    : CNewFontPage(236, "CNewFontKindPage", QString::fromUtf8("フォント種類の選択"), 237, 10029)
{
    // The position in this list is the value of m_nFontKind: 0 Japanese, 1 Latin, 2 Latin symbol.
    // Reordering the buttons would break the tests for 0 in CheckNewFontNames and on the name
    // page.
    m_radios = AddRadioGroup({{1124, "和文フォント(&J)", 10029},
                              {1125, "欧文フォント(&E)", 10030},
                              {1126, "欧文シンボルフォント(&S)", 10031}});
}

void CNewFontKindPage::DoDataExchange(CDataExchange &dx) { DDX_Radio(dx, m_radios, m_nFontKind); }

CNewFontWidthPage::CNewFontWidthPage()
    : CNewFontPage(237, "CNewFontWidthPage", QString::fromUtf8("文字幅の選択"), 238, 10032)
{
    // Proportional is 0 and fixed width 1. Id 1126 is also used on the kind page; Control searches
    // from its own page, so the two do not meet.
    m_radios = AddRadioGroup({{1126, "プロポーショナル(&P)", 10032}, {1083, "等幅(&F)", 10033}});
}

void CNewFontWidthPage::DoDataExchange(CDataExchange &dx) { DDX_Radio(dx, m_radios, m_nWidthKind); }

CNewFontBaseLinePage::CNewFontBaseLinePage()
    : CNewFontPage(238, "CNewFontBaseLinePage", QString::fromUtf8("フォントメトリクスの設定"), 239, 10039), m_edits(*m_pBody)
{
}

void CNewFontBaseLinePage::DoDataExchange(CDataExchange &dx) { m_edits.Exchange(dx, m_nAscent, m_nDescent, true); }

CNewFontNamePage::CNewFontNamePage(const CNewFontKindPage &kindPage)
    : CNewFontPage(239, "CNewFontNamePage", QString::fromUtf8("書体名の設定"), 240, 0), m_kindPage(kindPage), m_edits(*m_pBody)
{
}

void CNewFontNamePage::DoDataExchange(CDataExchange &dx)
{
    m_edits.Exchange(dx, m_strFamilyJ, m_strFamilyE, m_strCopyrightJ, m_strCopyrightE, m_strVersion);
}

// Runs at each arrival, not just the first, because the user can go back and choose another kind.
// Only the enabled state changes, so Japanese names already typed survive a detour through a Latin
// font.
void CNewFontNamePage::OnSetActive()
{
    // The kind page's choice as the user left it: its fields were read when it was left.
    const bool japanese = m_kindPage.m_nFontKind == 0;
    m_edits.familyJ->setEnabled(japanese);
    m_edits.copyrightJ->setEnabled(japanese);
}

// Two stages: the exchange first brings the edits into the fields, then the names are checked
// together on a copy. Either one failing keeps the wizard on this page.
bool CNewFontNamePage::validatePage()
{
    if (!UpdateData(true))
        return false;
    NewFontSettings names;
    names.fontKind = m_kindPage.m_nFontKind;
    names.familyJ = m_strFamilyJ;
    names.familyE = m_strFamilyE;
    names.copyrightJ = m_strCopyrightJ;
    names.copyrightE = m_strCopyrightE;
    names.version = m_strVersion;
    const std::optional<NewFontNameFault> fault = CheckNewFontNames(names);
    // The trimmed face names stay, so the caller reads them trimmed.
    m_strFamilyJ = names.familyJ;
    // Only the fields are trimmed; the edits are not rewritten and may still show the trailing
    // blanks.
    m_strFamilyE = names.familyE;
    if (!fault)
        return true;
    KalmioMessageBox(QString::fromUtf8(fault->message), MB_OK, this);
    // The focus is set once the message box has closed, so the user lands in the field the message
    // was about.
    if (QWidget *edit = Control(fault->controlId))
        edit->setFocus(Qt::OtherFocusReason);
    return false;
}

CNewFontSheet::CNewFontSheet(const QString &caption, QWidget *parent, int startPage)
    : QWizard(parent), m_help(this, [this](const QWidget *control) { return HelpIDsFor(control); })
{
    setWindowTitle(caption);
    // Keeps a page's contents when the user goes back; without it QWizard would clean up the page
    // on Back and initialize it again on Next.
    setOption(QWizard::IndependentPages);
    setOption(QWizard::NoBackButtonOnStartPage);
    setWizardStyle(QWizard::ClassicStyle);
    m_pKindPage = new CNewFontKindPage;
    m_pWidthPage = new CNewFontWidthPage;
    m_pBaseLinePage = new CNewFontBaseLinePage;
    // The name page holds a reference to the kind page, so that page has to be created first.
    m_pNamePage = new CNewFontNamePage(*m_pKindPage);
    // addPage numbers the pages from 0 in this order, which makes startPage an index: 2 starts at
    // the ascent and descent page. The start id is set afterwards because it must name a page
    // already added.
    for (CNewFontPage *page : std::initializer_list<CNewFontPage *>{m_pKindPage, m_pWidthPage, m_pBaseLinePage, m_pNamePage})
        addPage(page);
    setStartId(startPage);
    setOption(QWizard::HaveHelpButton);
    setButtonText(QWizard::HelpButton, QString::fromUtf8("ﾍﾙﾌﾟ(&H)"));
    setWindowFlag(Qt::WindowContextHelpButtonHint);
    connect(this, &QWizard::helpRequested, this, [this] {
        if (auto *page = qobject_cast<CNewFontPage *>(currentPage()))
            CHelpService::Instance().ShowPage(page->DialogId(), this);
    });
    m_help.Watch();
    // Also fires for the start page. With no current page the id is -1, page() gives null and the
    // cast passes the null on.
    connect(this, &QWizard::currentIdChanged, this, [this](int id) {
        if (auto *page = qobject_cast<CNewFontPage *>(this->page(id)))
            page->OnSetActive();
    });
}

// Sets fields only, so it has to run before the pages are first shown. A page skipped by a later
// start page hands these values back unchanged through Values.
void CNewFontSheet::SetValues(const NewFontSettings &values)
{
    m_pKindPage->m_nFontKind = values.fontKind;
    m_pWidthPage->m_nWidthKind = values.widthMode;
    m_pBaseLinePage->m_nAscent = values.ascent;
    m_pBaseLinePage->m_nDescent = values.descent;
    m_pNamePage->m_strFamilyJ = values.familyJ;
    m_pNamePage->m_strFamilyE = values.familyE;
    m_pNamePage->m_strCopyrightJ = values.copyrightJ;
    m_pNamePage->m_strCopyrightE = values.copyrightE;
    m_pNamePage->m_strVersion = values.version;
}

// Meaningful after a finish. After a cancel the fields can mix new entries from pages already
// passed with the old values of the others.
NewFontSettings CNewFontSheet::Values() const
{
    NewFontSettings values;
    values.fontKind = m_pKindPage->m_nFontKind;
    values.widthMode = m_pWidthPage->m_nWidthKind;
    values.ascent = m_pBaseLinePage->m_nAscent;
    values.descent = m_pBaseLinePage->m_nDescent;
    values.familyJ = m_pNamePage->m_strFamilyJ;
    values.familyE = m_pNamePage->m_strFamilyE;
    values.copyrightJ = m_pNamePage->m_strCopyrightJ;
    values.copyrightE = m_pNamePage->m_strCopyrightE;
    values.version = m_pNamePage->m_strVersion;
    return values;
}

// Climbs from the control to the page that contains it. The wizard's own buttons lie outside the
// pages, so the climb ends at the wizard and the span is empty.
std::span<const HelpIdPair> CNewFontSheet::HelpIDsFor(const QWidget *control) const
{
    for (const QWidget *w = control; w && w != this; w = w->parentWidget())
        if (auto *page = qobject_cast<const CNewFontPage *>(w))
            return page->GetHelpIDs();
    return {};
}

int CNewFontSheet::DoModal() { return exec() == QDialog::Accepted ? ID_WIZFINISH : IDCANCEL; }
