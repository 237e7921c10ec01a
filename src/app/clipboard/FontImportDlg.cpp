/*
 * Lets the user pick a face, a style and one character, and previews the choice. The caller sets
 * the three string members before the dialog runs; showEvent loads them into the controls, and
 * accept writes them back only when the character is valid. A new face refills the style and
 * writing system lists, and each change ends in OnFontChanged, which redraws the samples. The
 * writing system only chooses the sample text and is not part of the result.
 */
#include "app/clipboard/FontImportDlg.h"

#include "app/DialogButtons.h"
#include "app/MessageBox.h"
#include "platform/InstalledFonts.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The character field shows its character this tall, in pixels.
constexpr int kCharacterPixels = 24;

} // namespace

CFontImportDlg::CFontImportDlg(QWidget *parent)
    : CKalmioDialog(242, parent), m_pFace(new QComboBox(this)), m_pStyle(new QComboBox(this)),
      m_pScript(new QComboBox(this)), m_pSample(new QLabel(QStringLiteral("AaBbYyZz"), this)),
      m_pCharacter(new QLineEdit(this))
{
    setWindowTitle(QString::fromUtf8("ﾌｫﾝﾄの指定"));
    SetControlId(m_pFace, 1136);
    SetControlId(m_pStyle, 1137);
    SetControlId(m_pScript, 1140);
    SetControlId(m_pCharacter, 1143);
    for (const std::string &family : EnumTrueTypeFamilies())
        m_pFace->addItem(QString::fromStdString(family));

    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->addRow(QString::fromUtf8("ﾌｫﾝﾄ名(&F)"), m_pFace);
    form->addRow(QString::fromUtf8("ｽﾀｲﾙ(&Y)"), m_pStyle);
    form->addRow(QString::fromUtf8("書体の種類(&R)"), m_pScript);
    layout->addLayout(form);
    auto *sample = new QGroupBox(QString::fromUtf8("ｻﾝﾌﾟﾙ"), this);
    auto *sampleLayout = new QVBoxLayout(sample);
    m_pSample->setAlignment(Qt::AlignCenter);
    m_pSample->setMinimumHeight(40);
    sampleLayout->addWidget(m_pSample);
    layout->addWidget(sample);
    auto *characterRow = new QFormLayout;
    m_pCharacter->setMinimumHeight(kCharacterPixels + 12);
    characterRow->addRow(QString::fromUtf8("文字(&C)："), m_pCharacter);
    layout->addLayout(characterRow);
    AddDialogButtons(this, layout, false);

    // Connected after the faces are added, because the first item put into an empty combo box
    // changes its current index and would already run these handlers.
    connect(m_pFace, &QComboBox::currentIndexChanged, this, [this] {
        FillStyles();
        OnFontChanged();
    });
    connect(m_pStyle, &QComboBox::currentIndexChanged, this, &CFontImportDlg::OnFontChanged);
    connect(m_pScript, &QComboBox::currentIndexChanged, this, &CFontImportDlg::OnFontChanged);
}

void CFontImportDlg::showEvent(QShowEvent *event)
{
    // The face is set silently, since FillStyles and OnFontChanged are called below in any case.
    const QSignalBlocker blockFace(m_pFace);
    const int face = m_pFace->findText(m_strFace);
    m_pFace->setCurrentIndex(face >= 0 ? face : 0);
    FillStyles();
    // Can only be looked up after FillStyles, which clears and rebuilds the list. A style the face
    // lacks leaves the list as FillStyles left it.
    if (const int style = m_pStyle->findText(m_strStyle); style >= 0)
        m_pStyle->setCurrentIndex(style);
    m_pCharacter->setText(m_strCharacter);
    OnFontChanged();
    CKalmioDialog::showEvent(event);
}

void CFontImportDlg::FillStyles()
{
    // Clearing and filling would otherwise fire OnFontChanged at half-built lists; callers run it
    // once afterwards.
    const QSignalBlocker blockStyle(m_pStyle), blockScript(m_pScript);
    const std::string family = m_pFace->currentText().toStdString();
    m_pStyle->clear();
    for (const std::string &style : GetFamilyStyles(family))
        m_pStyle->addItem(QString::fromStdString(style));
    m_pScript->clear();
    // Each entry carries its enum value as item data, which OnFontChanged reads back to find the
    // sample text. Any is left out, as it names no particular writing system.
    for (QFontDatabase::WritingSystem system : QFontDatabase::writingSystems(m_pFace->currentText()))
        if (system != QFontDatabase::Any)
            m_pScript->addItem(QFontDatabase::writingSystemName(system), int(system));
    // A Japanese face starts on its Japanese sample, as the characters imported mostly are.
    if (const int japanese = m_pScript->findData(int(QFontDatabase::Japanese)); japanese >= 0)
        m_pScript->setCurrentIndex(japanese);
}

// An empty style leaves the font at its default style, and with no writing system listed the old
// sample text stays.
void CFontImportDlg::OnFontChanged()
{
    QFont font(m_pFace->currentText());
    if (!m_pStyle->currentText().isEmpty())
        font.setStyleName(m_pStyle->currentText());
    font.setPixelSize(kCharacterPixels);
    m_pCharacter->setFont(font);
    m_pSample->setFont(font);
    if (m_pScript->currentIndex() >= 0)
        m_pSample->setText(QFontDatabase::writingSystemSample(
            QFontDatabase::WritingSystem(m_pScript->currentData().toInt())));
}

// Counts code points, not UTF-16 units: "A" gives 0x41 and "AB" gives nothing. A letter followed
// by a separate combining mark is two code points, so it gives nothing either.
std::optional<char32_t> CFontImportDlg::OneCharacter(const QString &text)
{
    const QList<uint> units = text.toUcs4();
    if (units.size() != 1)
        return std::nullopt;
    return char32_t(units.front());
}

// A refusal returns without calling the base class, so the dialog stays open and the members keep
// their old values. The text is not trimmed: a single space is a valid character, and "A" with a
// space after it is refused.
void CFontImportDlg::accept()
{
    const QString text = m_pCharacter->text();
    if (!OneCharacter(text)) {
        KalmioMessageBox(QString::fromUtf8(text.isEmpty() ? kNoCharacterMessage : kOneCharacterMessage), MB_OK, this);
        m_pCharacter->setFocus();
        return;
    }
    m_strFace = m_pFace->currentText();
    m_strStyle = m_pStyle->currentText();
    m_strCharacter = text;
    CKalmioDialog::accept();
}
