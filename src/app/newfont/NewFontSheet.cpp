#include "app/newfont/NewFontSheet.h"

#include "app/BitmapStatic.h"
#include "app/DataExchange.h"
#include "app/DialogPictures.h"
#include "app/KalmioDialog.h"
#include "app/MessageBox.h"
#include "app/NumEdit.h"
#include "app/SpinButtonCtrl.h"
#include "platform/TextHelpers.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <map>

namespace {

constexpr int kPictureFrameId = 1132;
constexpr int kExplanationId = 1129;

const std::map<int, const char *> &Explanations()
{
    static const std::map<int, const char *> texts = {
        {10029, "日本語用のフォントです。半角及びJIS第1水準、JIS第2水準などのMicrosoft標準キャラクタセットに準拠しています。\n"
                "Windowsに標準でインストールされているフォントでは、MS明朝やMSゴシックに該当します。"},
        {10030, "1バイトコードの通常フォントを作成します。\n"
                "Windowsに標準でインストールされているフォントでは、ArialやCourier Newに該当します。"},
        {10031, "1バイトコードのシンボルフォントを作成します。\n"
                "Windowsに標準でインストールされているフォントでは、SymbolやWingDingsに該当します。"},
        {10032, "文字毎に異なる文字幅を持つフォントです。"},
        {10033, "全ての全角文字で同じ文字幅になります。半角文字の文字幅は全角文字の半分になります。\n"
                "文字幅を変更することはできません。"},
        {10034, "日本語用の書体名を設定してください。和文フォントのみ必要です。"},
        {10035, "英語用の書体名を設定してください。"},
        {10036, "日本語用のフォント著作権者名を設定してください。和文フォントのみ必要です。"},
        {10037, "英語用のフォント著作権者名を設定してください。"},
        {10038, "フォントのバージョン番号を設定してください。"},
        {10039, "アセントを設定してください。\n512～1024の値を設定してください。\n"
                "アセントとディセントの合計が1024になることを推奨します。"},
        {10040, "ディセントを設定してください。\n0～512の値を設定してください。\n"
                "アセントとディセントの合計が1024になることを推奨します。"},
    };
    return texts;
}

constexpr const char *kAsciiFaceE = "書体名[英語用]にはASCII文字列を入力してください。\nｶﾀｶﾅや漢字は使用できません。";
constexpr const char *kAsciiCopyrightE = "著作権者名[英語用]にはASCII文字列を入力してください。\nｶﾀｶﾅや漢字は使用できません。";
constexpr const char *kAsciiVersion = "バージョンにはASCII文字列を入力してください。\nｶﾀｶﾅや漢字は使用できません。";
constexpr const char *kShortFaceJ = "書体名は4文字(漢字で2文字)以上入力してください。";
constexpr const char *kShortFaceE = "書体名は4文字以上入力してください。";
constexpr const char *kNoCopyright = "著作権者を入力してください。";
constexpr const char *kNoVersion = "バージョンを入力してください。";

enum NameControl : int {
    kFamilyJId = 1051,
    kCopyrightJId = 1052,
    kFamilyEId = 1053,
    kCopyrightEId = 1054,
    kVersionId = 1055,
};

QRadioButton *Radio(QWidget *parent, int id, const char *text)
{
    auto *radio = new QRadioButton(QString::fromUtf8(text), parent);
    CKalmioDialog::SetControlId(radio, id);
    return radio;
}

QLineEdit *Edit(QWidget *parent, int id)
{
    auto *edit = new QLineEdit(parent);
    CKalmioDialog::SetControlId(edit, id);
    return edit;
}

} // namespace

std::optional<NewFontNameFault> CheckNewFontNames(NewFontSettings &values)
{
    TrimRightSpaces(values.familyJ);
    TrimRightSpaces(values.familyE);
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

CNewFontPage::CNewFontPage(int dialogId, const QString &title, int pictureId, int explanationId)
{
    setTitle(title);
    CKalmioDialog::SetControlId(this, dialogId);
    m_pPicture = new CBitmapStatic(this);
    CKalmioDialog::SetControlId(m_pPicture, kPictureFrameId);
    m_pPicture->setFixedSize(96, 96);
    m_pPicture->LoadPicture(pictureId);
    m_pFields = new QWidget(this);
    auto *group = new QGroupBox(QString::fromUtf8("説明"), this);
    m_pExplanation = new QLabel(group);
    CKalmioDialog::SetControlId(m_pExplanation, kExplanationId);
    m_pExplanation->setWordWrap(true);
    m_pExplanation->setMinimumHeight(64);
    (new QVBoxLayout(group))->addWidget(m_pExplanation);
    auto *right = new QVBoxLayout;
    right->addWidget(m_pFields);
    right->addStretch();
    right->addWidget(group);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_pPicture, 0, Qt::AlignTop);
    layout->addLayout(right, 1);
    if (explanationId)
        ShowExplanation(explanationId);
}

QWidget *CNewFontPage::Control(int id) const { return CKalmioDialog::FindControl(this, id); }

QString CNewFontPage::Explanation() const { return m_pExplanation->text(); }

void CNewFontPage::ShowExplanation(int textId)
{
    const auto text = Explanations().find(textId);
    m_pExplanation->setText(text == Explanations().end() ? QString() : QString::fromUtf8(text->second));
}

bool CNewFontPage::UpdateData(bool saveAndValidate)
{
    return CKalmioDialog::RunDataExchange([this](CDataExchange &dx) { DoDataExchange(dx); }, saveAndValidate, this);
}

void CNewFontPage::initializePage()
{
    // Independent pages: this runs once, so what the user typed survives Back and Next.
    if (!m_bInitialised)
        UpdateData(false);
    m_bInitialised = true;
}

bool CNewFontPage::validatePage() { return UpdateData(true); }

std::vector<QAbstractButton *> CNewFontPage::AddRadioGroup(std::initializer_list<RadioChoice> choices)
{
    auto *layout = new QVBoxLayout(m_pFields);
    std::vector<QAbstractButton *> group;
    for (const RadioChoice &choice : choices) {
        QRadioButton *radio = Radio(m_pFields, choice.id, choice.text);
        connect(radio, &QRadioButton::clicked, this, [this, id = choice.explanationId] { ShowExplanation(id); });
        layout->addWidget(radio);
        group.push_back(radio);
    }
    return group;
}

void CNewFontPage::ExplainOnFocus(QWidget *edit, int textId)
{
    edit->setProperty("kalmioExplanation", textId);
    edit->installEventFilter(this);
}

bool CNewFontPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        if (const int textId = watched->property("kalmioExplanation").toInt())
            ShowExplanation(textId);
    return QWizardPage::eventFilter(watched, event);
}

CNewFontKindPage::CNewFontKindPage()
    : CNewFontPage(236, QString::fromUtf8("フォント種類の選択"), 237, 10029)
{
    m_radios = AddRadioGroup({{1124, "和文フォント(&J)", 10029},
                              {1125, "欧文フォント(&E)", 10030},
                              {1126, "欧文シンボルフォント(&S)", 10031}});
}

void CNewFontKindPage::DoDataExchange(CDataExchange &dx) { DDX_Radio(dx, m_radios, m_nFontKind); }

CNewFontWidthPage::CNewFontWidthPage()
    : CNewFontPage(237, QString::fromUtf8("文字幅の選択"), 238, 10032)
{
    m_radios = AddRadioGroup({{1126, "プロポーショナル(&P)", 10032}, {1083, "等幅(&F)", 10033}});
}

void CNewFontWidthPage::DoDataExchange(CDataExchange &dx) { DDX_Radio(dx, m_radios, m_nWidthKind); }

CNewFontBaseLinePage::CNewFontBaseLinePage()
    : CNewFontPage(238, QString::fromUtf8("フォントメトリクスの設定"), 239, 10039)
{
    auto *form = new QFormLayout(m_pFields);
    const auto field = [&](int editId, int spinId, int lower, int upper, int explanation) {
        auto *edit = new CNumEdit(m_pFields);
        CKalmioDialog::SetControlId(edit, editId);
        auto *spin = new CSpinButtonCtrl(m_pFields);
        CKalmioDialog::SetControlId(spin, spinId);
        spin->SetBuddy(edit);
        spin->SetRange(lower, upper);
        ExplainOnFocus(edit, explanation);
        return std::pair{edit, spin};
    };
    auto [ascent, ascentSpin] = field(1106, 1108, 512, 1024, 10039);
    auto [descent, descentSpin] = field(1107, 1109, 0, 512, 10040);
    m_pAscent = ascent;
    m_pDescent = descent;
    form->addRow(QString::fromUtf8("アセント(&A):"), MakeSpinField(ascent, ascentSpin));
    form->addRow(QString::fromUtf8("ディセント(&D):"), MakeSpinField(descent, descentSpin));
}

void CNewFontBaseLinePage::DoDataExchange(CDataExchange &dx)
{
    DDX_Text(dx, m_pAscent, m_nAscent);
    DDV_MinMaxUInt(dx, m_nAscent, 512, 1024);
    DDX_Text(dx, m_pDescent, m_nDescent);
    DDV_MinMaxUInt(dx, m_nDescent, 0, 512);
}

CNewFontNamePage::CNewFontNamePage(const CNewFontKindPage &kindPage)
    : CNewFontPage(239, QString::fromUtf8("書体名の設定"), 240, 0), m_kindPage(kindPage)
{
    auto *form = new QFormLayout(m_pFields);
    const auto row = [&](const char *label, int id, int explanation) {
        QLineEdit *edit = Edit(m_pFields, id);
        ExplainOnFocus(edit, explanation);
        form->addRow(QString::fromUtf8(label), edit);
        return edit;
    };
    m_pFamilyJ = row("書体名[日本語用](&J):", kFamilyJId, 10034);
    m_pFamilyE = row("書体名[英語用](&E):", kFamilyEId, 10035);
    m_pCopyrightJ = row("著作権者名[日本語用](&C):", kCopyrightJId, 10036);
    m_pCopyrightE = row("著作権者名[英語用](&O):", kCopyrightEId, 10037);
    m_pVersion = row("バージョン(&V):", kVersionId, 10038);
}

void CNewFontNamePage::DoDataExchange(CDataExchange &dx)
{
    DDX_Cp932Text(dx, m_pFamilyJ, m_strFamilyJ, 31);
    DDX_Cp932Text(dx, m_pFamilyE, m_strFamilyE, 31);
    DDX_Cp932Text(dx, m_pCopyrightJ, m_strCopyrightJ, 256);
    DDX_Cp932Text(dx, m_pCopyrightE, m_strCopyrightE, 256);
    DDX_Cp932Text(dx, m_pVersion, m_strVersion, 256);
}

void CNewFontNamePage::OnSetActive()
{
    // The kind page's choice as the user left it: its fields were read when it was left.
    const bool japanese = m_kindPage.m_nFontKind == 0;
    m_pFamilyJ->setEnabled(japanese);
    m_pCopyrightJ->setEnabled(japanese);
}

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
    m_strFamilyE = names.familyE;
    if (!fault)
        return true;
    KalmioMessageBox(QString::fromUtf8(fault->message), MB_OK, this);
    if (QWidget *edit = Control(fault->controlId))
        edit->setFocus(Qt::OtherFocusReason);
    return false;
}

CNewFontSheet::CNewFontSheet(const QString &caption, QWidget *parent, int startPage)
    : QWizard(parent)
{
    setWindowTitle(caption);
    setOption(QWizard::IndependentPages);
    setOption(QWizard::NoBackButtonOnStartPage);
    setWizardStyle(QWizard::ClassicStyle);
    m_pKindPage = new CNewFontKindPage;
    m_pWidthPage = new CNewFontWidthPage;
    m_pBaseLinePage = new CNewFontBaseLinePage;
    m_pNamePage = new CNewFontNamePage(*m_pKindPage);
    for (CNewFontPage *page : std::initializer_list<CNewFontPage *>{m_pKindPage, m_pWidthPage, m_pBaseLinePage, m_pNamePage})
        addPage(page);
    setStartId(startPage);
    connect(this, &QWizard::currentIdChanged, this, [this](int id) {
        if (auto *page = qobject_cast<CNewFontPage *>(this->page(id)))
            page->OnSetActive();
    });
}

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

int CNewFontSheet::DoModal() { return exec() == QDialog::Accepted ? ID_WIZFINISH : IDCANCEL; }
