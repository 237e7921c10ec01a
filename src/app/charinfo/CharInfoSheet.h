#pragma once

#include "app/PropertySheet.h"
#include "document/charinfo/CharInfo.h"

#include <functional>
#include <utility>
#include <vector>
#include <optional>

class CNumEdit;
class CSpinButtonCtrl;
class QAbstractButton;
class QBoxLayout;
class QFormLayout;
class QLineEdit;
class QPushButton;

// A page of the character information sheet over the document's page fields. Its edits
// keep the fields consistent while the user types: a change (typed or stepped) reads the
// page without a message, applies the edit's rule and writes back only the edits whose
// value differs. Each later activation in a run shows the fields again, which the other
// page may have moved.
class CCharInfoPage : public CPropertyPage
{
    Q_OBJECT
public:
    CCharInfoPage(int dialogId, const char *caption, const char *helpTable, CCharInfoValues &fields);
    std::span<const HelpIdPair> GetHelpIDs() const override;
    void OnInitDialog() override;
    void OnSetActive() override;

    // "ｻｲﾄﾞﾍﾞｱﾘﾝｸﾞで設定する" and "参照": with the switch on, the side-bearing edits and
    // the presets are the ones to use, else the value edits.
    QAbstractButton *m_pBySideBearings;
    QPushButton *m_pBrowse;

    using NumberField = std::pair<QLineEdit *, CSpinButtonCtrl *>;

protected:
    // A labelled number field with its arrows; rule runs after a change of it.
    NumberField AddNumber(QFormLayout *form, int editId, int spinId, const char *label,
                          void (CCharInfoValues::*rule)());
    // A check box that marks the sheet modified when clicked.
    QAbstractButton *AddCheck(int id, const char *text);
    // The switch and the presets button in a row; values and bearings are the edits the
    // switch turns off and on, file and the captions the presets it opens, take what
    // a chosen pair does to the fields.
    QBoxLayout *AddSideBearingRow(std::vector<NumberField> values, std::vector<NumberField> bearings,
                                  const char *file, const char *first, const char *second,
                                  void (CCharInfoValues::*take)(const SideBearingPair &));
    // At the start of a run: a locked page shows its numbers read-only with the switch and
    // the presets off, else the edits follow the switch.
    void ShowLock(bool locked);
    // The edit's number in and out; loading leaves an edit alone that shows the value.
    static void ExchangeNumber(CDataExchange &dx, QLineEdit *edit, int &value);
    // Saves the page without showing a failure; false when a value is not a number.
    bool ReadSilently();
    // Reads the page (its message on failure) and checks the fields with check.
    bool LeavePage(const char *(CCharInfoValues::*check)() const);
    static void SetEditable(NumberField field, bool editable);

    CCharInfoValues &m_fields;

private:
    void OnNumberChanged(QLineEdit *edit, void (CCharInfoValues::*rule)());
    // Back to its old state when the page does not read, else the edits follow it.
    void OnSideBearingSwitch();
    void ShowSideBearingMode();
    void OnBrowse();

    const char *m_pHelpTable;
    bool m_bShownInRun = false;
    std::vector<NumberField> m_values, m_bearings;
    const char *m_pPresetFile = nullptr;
    const char *m_pFirstCaption = nullptr;
    const char *m_pSecondCaption = nullptr;
    void (CCharInfoValues::*m_takePreset)(const SideBearingPair &) = nullptr;
};

// "横書き": advance width and left and right side bearings.
class CSetHmtxPage : public CCharInfoPage
{
    Q_OBJECT
public:
    CSetHmtxPage(CCharInfoValues &fields, std::function<void()> onApply);
    void DoDataExchange(CDataExchange &dx) override;
    void OnInitDialog() override;
    bool OnKillActive() override;
    // Hands the fields to the document, once per press of OK or Apply.
    bool OnApply() override;

    NumberField m_width, m_left, m_right;
    QAbstractButton *m_pMoveCentre;

private:
    std::function<void()> m_onApply;
};

// "縦書き": top and bottom lines, their side bearings, and the vertical centre line.
class CSetVmtxPage : public CCharInfoPage
{
    Q_OBJECT
public:
    explicit CSetVmtxPage(CCharInfoValues &fields);
    void DoDataExchange(CDataExchange &dx) override;
    void OnInitDialog() override;
    void OnSetActive() override;
    bool OnKillActive() override;

    NumberField m_top, m_bottom, m_topSideBearing, m_bottomSideBearing, m_centre;
    QLineEdit *m_pHeight;
};

// "文字情報の設定" over the document's page fields. It writes nothing itself: OK and Apply
// call onApply once per press (the owner posts the character-information message).
class CSetCharInfoSheet : public CPropertySheet
{
    Q_OBJECT
public:
    CSetCharInfoSheet(CCharInfoValues &fields, std::function<void()> onApply, QWidget *parent = nullptr);

    static constexpr int kVerticalPage = 1;
    // Takes the vertical page off (a font that is not Japanese); it stays off.
    void RemoveVerticalPage();

    CSetHmtxPage *m_pHmtxPage;
    CSetVmtxPage *m_pVmtxPage;
};
