#pragma once

#include "app/PropertySheet.h"
#include "document/options/EditOptions.h"

#include <functional>

class CNumEdit;
class CSpinButtonCtrl;
class QAbstractButton;
class QBoxLayout;
class QFormLayout;

// The pages of the edit options sheet. Each edits its part of the document's page fields
// (CEditOptionValues) and marks the sheet modified when the user changes a control.
class COptionPage : public CPropertyPage
{
    Q_OBJECT
public:
    COptionPage(int dialogId, const char *caption, const char *helpTable, CEditOptionValues &fields);
    std::span<const HelpIdPair> GetHelpIDs() const override;

protected:
    // A check box that marks the sheet modified when clicked.
    QAbstractButton *AddCheck(QBoxLayout *layout, int id, const char *text);
    // A labelled number field with its arrows, -30000..30000, in form.
    CNumEdit *AddNumber(QFormLayout *form, int editId, int spinId, const char *label);
    void ExchangeNumber(CDataExchange &dx, CNumEdit *edit, int32_t &value);

    CEditOptionValues &m_fields;

private:
    const char *m_pHelpTable;
};

class CGridPage : public COptionPage
{
    Q_OBJECT
public:
    CGridPage(CEditOptionValues &fields, std::function<void()> onApply);
    void DoDataExchange(CDataExchange &dx) override;
    // Remembers the active page and hands the fields to the document once per press.
    bool OnApply() override;

    QAbstractButton *m_pSnap;
    CNumEdit *m_pSize;
    CSpinButtonCtrl *m_pSizeSpin;

private:
    std::function<void()> m_onApply;
};

class COptionVertPage : public COptionPage
{
    Q_OBJECT
public:
    explicit COptionVertPage(CEditOptionValues &fields);
    void DoDataExchange(CDataExchange &dx) override;

    QAbstractButton *m_pHalfWidth;
};

class COptionLimtDataPage : public COptionPage
{
    Q_OBJECT
public:
    explicit COptionLimtDataPage(CEditOptionValues &fields);
    void DoDataExchange(CDataExchange &dx) override;
    // Besides the numbers, neither minimum may lie above its maximum.
    bool OnKillActive() override;

    CNumEdit *m_pXMin, *m_pXMax, *m_pYMax, *m_pYMin;
};

class COptionBoundingBoxPage : public COptionPage
{
    Q_OBJECT
public:
    explicit COptionBoundingBoxPage(CEditOptionValues &fields);
    void DoDataExchange(CDataExchange &dx) override;

    CNumEdit *m_pTop, *m_pBottom, *m_pRight, *m_pLeft;
    QAbstractButton *m_pSaveToSettings;
};

class COptionSelectPage : public COptionPage
{
    Q_OBJECT
public:
    explicit COptionSelectPage(CEditOptionValues &fields);
    void DoDataExchange(CDataExchange &dx) override;

    QAbstractButton *m_pPartSelect;
};

// The modal sheet "編集ｵﾌﾟｼｮﾝ" over the document's page fields. It writes nothing itself:
// OK and Apply call onApply once per press (the owner posts the options-applied message),
// and the next run opens on the page that was active when options were last applied.
class COptionSheet : public CPropertySheet
{
    Q_OBJECT
public:
    COptionSheet(CEditOptionValues &fields, std::function<void()> onApply, QWidget *parent = nullptr);

    static constexpr int kVerticalPage = 1;
    // Takes the vertical-writing page off for a font that is not Japanese or in gaiji
    // mode; it stays off for the sheet's life.
    void RemoveVerticalPage();

    CGridPage *m_pGridPage;
    COptionVertPage *m_pVertPage;
    COptionLimtDataPage *m_pLimitPage;
    COptionBoundingBoxPage *m_pBoundingBoxPage;
    COptionSelectPage *m_pSelectPage;
};
