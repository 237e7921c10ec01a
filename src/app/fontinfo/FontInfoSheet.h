#pragma once

#include "app/PropertySheet.h"
#include "app/fontinfo/FontFields.h"
#include "document/fontinfo/FontInfo.h"

#include <functional>

class CFontInfoSheet;

// The names page: the five font strings. What may be edited follows the sheet's font:
// the Japanese names only in a Japanese font, the face names not in an installed font,
// nothing in a font the program may not save.
class CFontNamePage : public CPropertyPage
{
    Q_OBJECT
public:
    CFontNamePage(CFontInfoValues &fields, const CFontInfoSheet &sheet);
    std::span<const HelpIdPair> GetHelpIDs() const override;
    void DoDataExchange(CDataExchange &dx) override;
    void OnInitDialog() override;
    // Trims the face names, then checks each editable name in turn; the first fault is
    // shown, its edit gets the focus and the page stays.
    bool OnKillActive() override;

    CExplainedFields *m_pBody;
    CFontNameEdits m_edits;

private:
    CFontInfoValues &m_fields;
    const CFontInfoSheet &m_sheet;
};

// The metrics page: ascent 512..1024 and descent 0..512 while the font may be saved,
// shown read-only otherwise.
class CFontAscentDescentPage : public CPropertyPage
{
    Q_OBJECT
public:
    CFontAscentDescentPage(CFontInfoValues &fields, const CFontInfoSheet &sheet, std::function<void()> onApply);
    std::span<const HelpIdPair> GetHelpIDs() const override;
    void DoDataExchange(CDataExchange &dx) override;
    void OnInitDialog() override;
    // The sheet's one page in every mode: it hands the fields over once per press.
    bool OnApply() override;

    CExplainedFields *m_pBody;
    CFontMetricEdits m_edits;

private:
    CFontInfoValues &m_fields;
    const CFontInfoSheet &m_sheet;
    std::function<void()> m_onApply;
};

// The modal sheet of a font's names and metrics over the owner's fields. The owner fills
// them and the font's state before DoModal; OK and Apply call onApply once per press with
// the fields as the pages left them. It writes nothing itself.
class CFontInfoSheet : public CPropertySheet
{
    Q_OBJECT
public:
    CFontInfoSheet(const QString &caption, CFontInfoValues &fields, std::function<void()> onApply,
                   QWidget *parent = nullptr, int startPage = 0);
    std::span<const HelpIdPair> GetHelpIDs() const override;

    int m_nFontKind = 0;            // FontKind
    bool m_bSavable = false;
    bool m_bInstalledFont = false;

    CFontNamePage *m_pNamePage;
    CFontAscentDescentPage *m_pAscentDescentPage;
};
