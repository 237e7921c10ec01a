#pragma once

#include "app/KalmioDialog.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class CPropertySheet;
class QPushButton;
class QTabWidget;

// One page of a property sheet: numbered controls (CKalmioDialog::SetControlId), data
// exchange, and its own help table, answered by the sheet on F1, What's This and a right
// click over the page's controls.
//
// Life of a page in one run of its sheet:
//   OnInitDialog   the first time the page becomes active in the run; loads the fields
//                  into the controls (UpdateData(false)). A page never shown keeps its
//                  fields as the owner set them and is never validated.
//   OnSetActive    every time it becomes active.
//   OnKillActive   when the user leaves it for another page and on OK and Apply (then
//                  only for the active page, the others were checked when left): saves
//                  and validates (UpdateData(true)); false keeps the page.
//   OnApply        on OK and Apply, once per press for every page of the sheet, shown or
//                  not, after the active page's OnKillActive passed.
//   OnCancel       on Cancel, for every page.
// A control change calls SetModified(), which lights the sheet's Apply button.
class CPropertyPage : public QWidget
{
    Q_OBJECT

public:
    CPropertyPage(int dialogId, const QString &caption, QWidget *parent = nullptr);

    int DialogId() const { return m_nDialogId; }
    CPropertySheet *GetSheet() const { return m_pSheet; }
    // The control of the page with that id; null when none.
    QWidget *Control(int id) const;

    virtual std::span<const HelpIdPair> GetHelpIDs() const { return {}; }
    virtual void DoDataExchange(CDataExchange &dx);
    // As CKalmioDialog::UpdateData.
    bool UpdateData(bool saveAndValidate = true);

    void SetModified(bool changed = true);
    bool IsModified() const { return m_bModified; }
    // The page was initialised in the current run of its sheet.
    bool IsInitialised() const { return m_bInitialised; }

    virtual void OnInitDialog();
    virtual void OnSetActive() {}
    virtual bool OnKillActive();
    virtual bool OnApply();
    virtual void OnCancel() {}

private:
    friend class CPropertySheet;
    int m_nDialogId;
    CPropertySheet *m_pSheet = nullptr;
    bool m_bModified = false;
    bool m_bInitialised = false;
};

// A modal property sheet: pages on tabs, OK, Cancel, Apply and Help. The sheet object
// outlives its runs (the owner fills the pages' fields before each DoModal and reads
// them when applied); each run starts on the start page with every page uninitialised
// and Apply dark. Leaving a page, OK and Apply first run the active page's OnKillActive
// and go no further when it refuses. Help opens the active page's help page.
class CPropertySheet : public CKalmioDialog
{
    Q_OBJECT

public:
    explicit CPropertySheet(const QString &caption, QWidget *parent = nullptr, int startPage = 0);

    // The sheet keeps the page (a removed page too) for its own life.
    void AddPage(CPropertyPage *page);
    // Takes the page off the tabs; later runs show the sheet without it.
    void RemovePage(int index);
    int GetPageCount() const;
    CPropertyPage *GetPage(int index) const;
    int GetPageIndex(const CPropertyPage *page) const;
    CPropertyPage *GetActivePage() const;
    int GetActiveIndex() const;
    // Leaves the active page (its OnKillActive may refuse: false) and activates index.
    bool SetActivePage(int index);
    // The page the next run starts on.
    void SetStartPage(int index) { m_nStartPage = index; }
    int StartPage() const { return m_nStartPage; }
    void SetTitle(const QString &title) { setWindowTitle(title); }

    // Runs the sheet modally; QDialog::Accepted after OK.
    int DoModal() { return exec(); }
    // What the buttons do; false when the active page refused to be left.
    bool PressApply();
    void accept() override;
    void reject() override;

    QTabWidget *Tabs() const { return m_pTabs; }
    QPushButton *ApplyButton() const { return m_pApply; }

    std::span<const HelpIdPair> HelpIDsFor(const QWidget *control) const override;
    bool HasContextHelp() const override { return true; }
    int HelpPageId() const override;
    void setVisible(bool visible) override;

    // Called by CPropertyPage::SetModified.
    void PageModified();

protected:
    // Each run: after the start page was activated.
    virtual void OnInitRun() {}

private:
    bool ApplyPages();
    void ActivateWithoutLeaving(int index);
    void OnTabChanged(int index);
    void YieldAccessKeysTo(const CPropertyPage &page);

    QTabWidget *m_pTabs;
    QPushButton *m_pApply;
    QPushButton *m_pHelp;
    std::vector<CPropertyPage *> m_pages;   // every page ever added, removed ones too
    int m_nStartPage;
    int m_nShownIndex = -1;                 // the page last activated
    bool m_bSwitching = false;
};

// A sheet that a document's command keeps for the document's life: the sheet is a child of
// the main window, for its caption and placement, and goes with the holder (the command's
// handler, with the document), or with the main window when that goes first.
template <class Sheet>
struct CSheetHolder {
    QPointer<Sheet> sheet;
    ~CSheetHolder() { delete sheet.data(); }
};
