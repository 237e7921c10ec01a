/*
 * Edits the owner's font strings and metrics in place through a sheet of two pages. Both pages
 * hold references to the same CFontInfoValues and to the sheet, whose kind and flags they read
 * when they are initialised, so the owner must set these first. The names page tests its values
 * when the user leaves it, and the metrics page calls the owner's callback from OnApply.
 */
#include "app/fontinfo/FontInfoSheet.h"

#include "app/MessageBox.h"
#include "app/NumEdit.h"
#include "app/SpinButtonCtrl.h"
#include "document/CharData.h"
#include "platform/TextHelpers.h"

#include <QLineEdit>
#include <QVBoxLayout>

// ---- Names -------------------------------------------------------------------------------

CFontNamePage::CFontNamePage(CFontInfoValues &fields, const CFontInfoSheet &sheet)
    : CPropertyPage(241, QString::fromUtf8("書体名")),
      m_pBody(new CExplainedFields(240, 0, this)),
      m_edits(*m_pBody),
      m_fields(fields),
      m_sheet(sheet)
{
    (new QVBoxLayout(this))->addWidget(m_pBody);
    // Qt emits textEdited for typing and not for setText, so filling the fields does not mark the
    // page as modified.
    for (QLineEdit *edit : {m_edits.familyJ, m_edits.familyE, m_edits.copyrightJ, m_edits.copyrightE, m_edits.version})
        connect(edit, &QLineEdit::textEdited, this, [this] { SetModified(); });
}

std::span<const HelpIdPair> CFontNamePage::GetHelpIDs() const { return FindHelpTable("CFontNamePage")->pairs; }

void CFontNamePage::DoDataExchange(CDataExchange &dx)
{
    // A name the user cannot edit stays the font's own, even one too long for its field
    // or one CP932 cannot hold.
    m_edits.Exchange(dx, m_fields.familyJ, m_fields.familyE, m_fields.copyrightJ, m_fields.copyrightE,
                     m_fields.version, true);
}

void CFontNamePage::OnInitDialog()
{
    const bool japanese = m_sheet.m_nFontKind == FONT_JAPANESE;
    m_edits.familyJ->setEnabled(japanese);
    m_edits.copyrightJ->setEnabled(japanese);
    const bool facesLocked = !m_sheet.m_bSavable || m_sheet.m_bInstalledFont;
    SetReadOnly(m_edits.familyJ, facesLocked);
    SetReadOnly(m_edits.familyE, facesLocked);
    for (QLineEdit *edit : {m_edits.copyrightJ, m_edits.copyrightE, m_edits.version})
        SetReadOnly(edit, !m_sheet.m_bSavable);
    CPropertyPage::OnInitDialog();
}

bool CFontNamePage::OnKillActive()
{
    // The base goes first and can already refuse to leave the page. The trimming and the tests
    // below work on m_fields, not on the edits.
    if (!CPropertyPage::OnKillActive())
        return false;
    // Trimming has to come before the table, which works out its conditions as it is built: "Abc"
    // plus one space has size 4 and would pass, but trimmed to 3 it fails.
    TrimRightSpaces(m_fields.familyJ);
    TrimRightSpaces(m_fields.familyE);
    using namespace fontnames;
    const CFontInfoValues &v = m_fields;
    // The order of the rows is the order of the reports. A familyE that is both short and not
    // ASCII shows kAsciiFaceE first.
    const struct {
        QLineEdit *edit;
        bool fails;
        const char *message;
    } tests[] = {
        {m_edits.familyJ, v.familyJ.size() < 4, kShortFaceJ},
        {m_edits.familyE, !IsAsciiString(v.familyE), kAsciiFaceE},
        {m_edits.familyE, v.familyE.size() < 4, kShortFaceE},
        {m_edits.copyrightJ, v.copyrightJ.empty(), kNoCopyright},
        {m_edits.copyrightE, v.copyrightE.empty(), kNoCopyright},
        {m_edits.copyrightE, !IsAsciiString(v.copyrightE), kAsciiCopyrightE},
        {m_edits.version, v.version.empty(), kNoVersion},
        {m_edits.version, !IsAsciiString(v.version), kAsciiVersion},
    };
    // A fault in an edit the user cannot change is passed over, otherwise he could not leave the
    // page.
    for (const auto &test : tests)
        if (test.fails && IsEditable(test.edit)) {
            KalmioMessageBox(QString::fromUtf8(test.message), MB_OK, this);
            test.edit->setFocus(Qt::OtherFocusReason);
            return false;
        }
    return true;
}

// ---- Metrics -----------------------------------------------------------------------------

CFontAscentDescentPage::CFontAscentDescentPage(CFontInfoValues &fields, const CFontInfoSheet &sheet,
                                               std::function<void()> onApply)
    : CPropertyPage(240, QString::fromUtf8("メトリクス")),
      m_pBody(new CExplainedFields(239, 10039, this)),
      m_edits(*m_pBody),
      m_fields(fields),
      m_sheet(sheet),
      m_onApply(std::move(onApply))
{
    (new QVBoxLayout(this))->addWidget(m_pBody);
    for (QLineEdit *edit : {static_cast<QLineEdit *>(m_edits.ascent), static_cast<QLineEdit *>(m_edits.descent)})
        connect(edit, &QLineEdit::textEdited, this, [this] { SetModified(); });
    // A step of a spin button is not typing in the edit, so it needs its own connection to mark
    // the page as modified.
    for (CSpinButtonCtrl *spin : {m_edits.ascentSpin, m_edits.descentSpin})
        connect(spin, &CSpinButtonCtrl::stepped, this, [this] { SetModified(); });
}

std::span<const HelpIdPair> CFontAscentDescentPage::GetHelpIDs() const
{
    return FindHelpTable("CFontAscentDescentPage")->pairs;
}

void CFontAscentDescentPage::DoDataExchange(CDataExchange &dx)
{
    m_edits.Exchange(dx, m_fields.ascent, m_fields.descent, m_sheet.m_bSavable);
}

void CFontAscentDescentPage::OnInitDialog()
{
    m_pBody->ShowExplanation(10039);
    for (QLineEdit *edit : {static_cast<QLineEdit *>(m_edits.ascent), static_cast<QLineEdit *>(m_edits.descent)})
        SetReadOnly(edit, !m_sheet.m_bSavable);
    // Making the edits read-only does not stop the spin buttons, so they are disabled as well.
    m_edits.ascentSpin->setEnabled(m_sheet.m_bSavable);
    m_edits.descentSpin->setEnabled(m_sheet.m_bSavable);
    CPropertyPage::OnInitDialog();
}

bool CFontAscentDescentPage::OnApply()
{
    // Calling an empty std::function would throw, so a sheet without a callback skips it. The
    // callback returns nothing and cannot stop the apply; the base decides the result.
    if (m_onApply)
        m_onApply();
    return CPropertyPage::OnApply();
}

// ---- Sheet -------------------------------------------------------------------------------

CFontInfoSheet::CFontInfoSheet(const QString &caption, CFontInfoValues &fields, std::function<void()> onApply,
                               QWidget *parent, int startPage)
    : CPropertySheet(caption, parent, startPage),
      m_pNamePage(new CFontNamePage(fields, *this)),
      m_pAscentDescentPage(new CFontAscentDescentPage(fields, *this, std::move(onApply)))
{
    // The pages received *this while the sheet was still being built. That works because their
    // constructors only store the reference and leave the font state unread until later.
    AddPage(m_pNamePage);
    AddPage(m_pAscentDescentPage);
}

std::span<const HelpIdPair> CFontInfoSheet::GetHelpIDs() const { return FindHelpTable("CFontInfoSheet")->pairs; }
