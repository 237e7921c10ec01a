#pragma once

#include "app/ContextHelp.h"
#include "app/HelpTables.h"
#include "app/fontinfo/FontFields.h"
#include "document/DocumentHost.h"

#include <QWizard>

#include <span>

#include <initializer_list>
#include <optional>
#include <vector>

class CDataExchange;
class QAbstractButton;

// What a new font's names fail on first: the message and the field it is about.
struct NewFontNameFault {
    const char *message;   // UTF-8
    int controlId;         // the edit the focus goes to
};

// Trims the trailing blanks off both face names, then checks the five names (code page
// 932 bytes) in the order the user is told about them; nullopt when they all pass.
// The Japanese face and copyright are checked only for a Japanese font.
std::optional<NewFontNameFault> CheckNewFontNames(NewFontSettings &values);

// A page of the new-font wizard: the picture frame, the explanation, and the data
// exchange of its fields, which keeps the page on a bad value.
class CNewFontPage : public QWizardPage
{
    Q_OBJECT

public:
    CNewFontPage(int dialogId, const char *helpTable, const QString &title, int pictureId, int explanationId);

    QWidget *Control(int id) const;
    int DialogId() const { return m_nDialogId; }
    std::span<const HelpIdPair> GetHelpIDs() const;
    // The explanation shown now (the text of the static 1129).
    QString Explanation() const;
    void ShowExplanation(int textId);

    virtual void DoDataExchange(CDataExchange &) {}
    bool UpdateData(bool saveAndValidate);
    // Every time the page becomes current.
    virtual void OnSetActive() {}

    void initializePage() override;
    bool validatePage() override;

protected:
    struct RadioChoice { int id; const char *text; int explanationId; };
    // The page's radio group, in group order; a click shows the choice's explanation.
    std::vector<QAbstractButton *> AddRadioGroup(std::initializer_list<RadioChoice> choices);

    CExplainedFields *m_pBody;
    QWidget *m_pFields;   // the page's own controls go here

private:
    int m_nDialogId;
    const char *m_pHelpTable;
    bool m_bInitialised = false;
};

class CNewFontKindPage : public CNewFontPage
{
    Q_OBJECT
public:
    CNewFontKindPage();
    void DoDataExchange(CDataExchange &dx) override;
    int m_nFontKind = -1;
private:
    std::vector<QAbstractButton *> m_radios;
};

class CNewFontWidthPage : public CNewFontPage
{
    Q_OBJECT
public:
    CNewFontWidthPage();
    void DoDataExchange(CDataExchange &dx) override;
    int m_nWidthKind = -1;
private:
    std::vector<QAbstractButton *> m_radios;
};

class CNewFontBaseLinePage : public CNewFontPage
{
    Q_OBJECT
public:
    CNewFontBaseLinePage();
    void DoDataExchange(CDataExchange &dx) override;
    unsigned m_nAscent = 0;
    unsigned m_nDescent = 0;
private:
    CFontMetricEdits m_edits;
};

class CNewFontNamePage : public CNewFontPage
{
    Q_OBJECT
public:
    explicit CNewFontNamePage(const CNewFontKindPage &kindPage);
    void DoDataExchange(CDataExchange &dx) override;
    void OnSetActive() override;
    bool validatePage() override;
    // The five names, code page 932 bytes.
    std::string m_strFamilyJ, m_strFamilyE, m_strCopyrightJ, m_strCopyrightE, m_strVersion;
private:
    const CNewFontKindPage &m_kindPage;
    CFontNameEdits m_edits;
};

// The wizard a new font starts from: font kind, width kind, ascent and descent, names.
// It only collects and checks; the document builds the font from what it gives back.
// F1, What's This and the caption's help button answer with the page's topics, the Help
// button with the page's help.
class CNewFontSheet : public QWizard
{
    Q_OBJECT

public:
    static constexpr int ID_WIZFINISH = 12325;

    explicit CNewFontSheet(const QString &caption = {}, QWidget *parent = nullptr, int startPage = 0);

    // Writes the values into the pages before a run; after a finish, reads them back.
    void SetValues(const NewFontSettings &values);
    NewFontSettings Values() const;

    // ID_WIZFINISH when the user finished, else IDCANCEL.
    int DoModal();

    // The table that answers for a control: its page's.
    std::span<const HelpIdPair> HelpIDsFor(const QWidget *control) const;

    // Owned by the wizard.
    CNewFontKindPage *m_pKindPage;
    CNewFontWidthPage *m_pWidthPage;
    CNewFontBaseLinePage *m_pBaseLinePage;
    CNewFontNamePage *m_pNamePage;

private:
    CContextHelp m_help;
};
