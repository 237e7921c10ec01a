/*
 * Builds the shared body of the font pages and moves values between its edits and the caller's
 * variables. CExplainedFields lays out a picture, an empty field panel and an explanation label;
 * CFontNameEdits or CFontMetricEdits then fills that panel and registers its edits for
 * explanations. From there a focus change passes through the panel's event filter, which reads the
 * text id kept on the control and shows that text. The Exchange methods work in both directions,
 * as the CDataExchange passed in decides.
 */
#include "app/fontinfo/FontFields.h"

#include "app/BitmapStatic.h"
#include "app/DataExchange.h"
#include "app/KalmioDialog.h"
#include "app/NumEdit.h"
#include "app/SpinButtonCtrl.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QVBoxLayout>

#include <map>

namespace {

constexpr int kPictureFrameId = 1132;
constexpr int kExplanationId = 1129;
const char *const kExplanationProperty = "kalmioExplanation";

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

} // namespace

CExplainedFields::CExplainedFields(int pictureId, int explanationId, QWidget *parent) : QWidget(parent)
{
    m_pPicture = new CBitmapStatic(this);
    CKalmioDialog::SetControlId(m_pPicture, kPictureFrameId);
    m_pPicture->setFixedSize(96, 96);
    m_pPicture->LoadPicture(pictureId);
    // Left without a layout, because the edit structs install their own form on it. A widget holds
    // one layout, so a panel takes one such struct.
    m_pFields = new QWidget(this);
    auto *group = new QGroupBox(QString::fromUtf8("説明"), this);
    m_pExplanation = new QLabel(group);
    CKalmioDialog::SetControlId(m_pExplanation, kExplanationId);
    m_pExplanation->setWordWrap(true);
    m_pExplanation->setMinimumHeight(64);
    (new QVBoxLayout(group))->addWidget(m_pExplanation);
    auto *right = new QVBoxLayout;
    right->addWidget(m_pFields);
    // The stretch takes up the spare height, which keeps the fields at the top and the explanation
    // at the bottom.
    right->addStretch();
    right->addWidget(group);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pPicture, 0, Qt::AlignTop);
    layout->addLayout(right, 1);
    if (explanationId)
        ShowExplanation(explanationId);
}

QString CExplainedFields::Explanation() const { return m_pExplanation->text(); }

void CExplainedFields::ShowExplanation(int textId)
{
    const auto text = Explanations().find(textId);
    m_pExplanation->setText(text == Explanations().end() ? QString() : QString::fromUtf8(text->second));
}

// The text id travels with the control as a dynamic property, so one filter serves every field
// without a lookup table. A second call for the same control replaces its id.
void CExplainedFields::ExplainOnFocus(QWidget *control, int textId)
{
    control->setProperty(kExplanationProperty, textId);
    control->installEventFilter(this);
}

bool CExplainedFields::eventFilter(QObject *watched, QEvent *event)
{
    // Only gaining the focus is handled, so an explanation stays after the focus leaves until
    // something else replaces it. A control without the property yields 0 and changes nothing.
    if (event->type() == QEvent::FocusIn)
        if (const int textId = watched->property(kExplanationProperty).toInt())
            ShowExplanation(textId);
    return QWidget::eventFilter(watched, event);
}

// A disabled parent also makes the edit count as disabled here.
bool IsEditable(const QLineEdit *edit) { return edit->isEnabled() && !edit->isReadOnly(); }

void SetReadOnly(QLineEdit *edit, bool readOnly)
{
    edit->setReadOnly(readOnly);
    // Starts from the parent's palette and not the edit's own, which may still carry the grey base
    // of an earlier call; otherwise a field made writable again would keep looking locked.
    QPalette palette = edit->parentWidget() ? edit->parentWidget()->palette() : edit->palette();
    if (readOnly)
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    edit->setPalette(palette);
}

CFontNameEdits::CFontNameEdits(CExplainedFields &panel)
{
    auto *form = new QFormLayout(panel.Fields());
    const auto row = [&](const char *label, int id, int explanation) {
        auto *edit = new QLineEdit(panel.Fields());
        CKalmioDialog::SetControlId(edit, id);
        // Room for a face name whole and a good part of a copyright.
        edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 36);
        panel.ExplainOnFocus(edit, explanation);
        form->addRow(QString::fromUtf8(label), edit);
        return edit;
    };
    using namespace fontnames;
    familyJ = row("書体名[日本語用](&J):", kFamilyJId, 10034);
    familyE = row("書体名[英語用](&E):", kFamilyEId, 10035);
    copyrightJ = row("著作権者名[日本語用](&C):", kCopyrightJId, 10036);
    copyrightE = row("著作権者名[英語用](&O):", kCopyrightEId, 10037);
    version = row("バージョン(&V):", kVersionId, 10038);
}

void CFontNameEdits::Exchange(CDataExchange &dx, std::string &familyJValue, std::string &familyEValue,
                              std::string &copyrightJValue, std::string &copyrightEValue, std::string &versionValue,
                              bool keepLocked)
{
    // Limits count code page 932 bytes, not characters: 31 bytes hold 15 kanji of two bytes each.
    const auto exchange = [&](QLineEdit *edit, std::string &value, int maxBytes) {
        // Filling the edits is done for locked ones too; keepLocked matters only when reading
        // back, where skipping the edit leaves the caller's string untouched.
        if (!dx.m_bSaveAndValidate || !keepLocked || IsEditable(edit))
            DDX_Cp932Text(dx, edit, value, maxBytes);
        // A long copyright shows its beginning.
        if (!dx.m_bSaveAndValidate)
            edit->setCursorPosition(0);
    };
    exchange(familyJ, familyJValue, 31);
    exchange(familyE, familyEValue, 31);
    exchange(copyrightJ, copyrightJValue, 256);
    exchange(copyrightE, copyrightEValue, 256);
    exchange(version, versionValue, 256);
}

CFontMetricEdits::CFontMetricEdits(CExplainedFields &panel)
{
    auto *form = new QFormLayout(panel.Fields());
    const auto field = [&](const char *label, int editId, int spinId, int lower, int upper, int explanation) {
        auto *edit = new CNumEdit(panel.Fields());
        CKalmioDialog::SetControlId(edit, editId);
        auto *spin = new CSpinButtonCtrl(panel.Fields());
        CKalmioDialog::SetControlId(spin, spinId);
        spin->SetBuddy(edit);
        spin->SetRange(lower, upper);
        panel.ExplainOnFocus(edit, explanation);
        auto *caption = new QLabel(QString::fromUtf8(label), panel.Fields());
        // The form gets the edit and its arrows as one combined field, so the caption is tied to
        // the edit by hand to make Alt+A and Alt+D put the focus in the number.
        caption->setBuddy(edit);
        form->addRow(caption, MakeSpinField(edit, spin));
        return std::pair{edit, spin};
    };
    std::tie(ascent, ascentSpin) = field("アセント(&A)：", 1106, 1108, 512, 1024, 10039);
    std::tie(descent, descentSpin) = field("ディセント(&D)：", 1107, 1109, 0, 512, 10040);
}

// Each range check follows the transfer of its own value, so it tests what was just exchanged. The
// limits repeat those given to the arrows in the constructor, and the two places must change
// together.
void CFontMetricEdits::Exchange(CDataExchange &dx, unsigned &ascentValue, unsigned &descentValue, bool checkRanges)
{
    DDX_Text(dx, ascent, ascentValue);
    if (checkRanges)
        DDV_MinMaxUInt(dx, ascentValue, 512, 1024);
    DDX_Text(dx, descent, descentValue);
    if (checkRanges)
        DDV_MinMaxUInt(dx, descentValue, 0, 512);
}
