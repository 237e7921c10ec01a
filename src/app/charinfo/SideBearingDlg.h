#pragma once

#include "app/KalmioDialog.h"
#include "document/charinfo/SideBearingPresets.h"

class CNumEdit;
class QLabel;
class QListWidget;
class QPushButton;

// "ｻｲﾄﾞﾍﾞｱﾘﾝｸﾞの追加": a new pair of side bearings, any two integers.
class CAddSideBearingDlg : public CKalmioDialog
{
    Q_OBJECT

public:
    explicit CAddSideBearingDlg(QWidget *parent = nullptr);

    std::span<const HelpIdPair> GetHelpIDs() const override;
    void DoDataExchange(CDataExchange &dx) override;

    CNumEdit *m_pFirst;
    CNumEdit *m_pSecond;
    int m_nFirst = 0;
    int m_nSecond = 0;
    QString m_strFirstCaption;
    QString m_strSecondCaption;

protected:
    void OnInitDialog() override;

private:
    QLabel *m_pFirstLabel;
    QLabel *m_pSecondLabel;
};

// "ｻｲﾄﾞﾍﾞｱﾘﾝｸﾞ": the pairs of one preset file (m_strFileName, relative to the program's
// folder, read from the user's copy when there is one). The user adds and deletes pairs
// and picks one; OK saves a changed list (atomically, in the user's data folder when the
// program's folder cannot be written; a failed save is reported) and ends Accepted with
// the chosen pair in m_nFirst and m_nSecond, or Rejected when no pair is selected. Cancel
// leaves the file as it was.
class CSideBearingDlg : public CKalmioDialog
{
    Q_OBJECT

public:
    explicit CSideBearingDlg(QWidget *parent = nullptr);

    std::span<const HelpIdPair> GetHelpIDs() const override;

    // What the caller sets before the run.
    QString m_strFileName;
    QString m_strFirstCaption;
    QString m_strSecondCaption;
    // The chosen pair after OK.
    int m_nFirst = 0;
    int m_nSecond = 0;

    bool m_bModified = false;
    QListWidget *m_pList;
    QPushButton *m_pAdd;
    QPushButton *m_pDelete;

    // The file of m_strFileName in the program's and the user's data folders.
    CSideBearingFile PresetFile() const;
    // What Add does once the user gave the pair: an equal pair already listed is only
    // selected, a new one is listed, selected and makes the list modified.
    void AddPair(const SideBearingPair &pair);
    // Deletes the selected line and selects the one now at its place, or the new last.
    void DeleteSelected();
    const CSideBearingList &List() const { return m_list; }

    void accept() override;

protected:
    void OnInitDialog() override;

private:
    void OnAdd();
    void FillList(std::optional<size_t> selection);

    CSideBearingList m_list;
    QLabel *m_pFirstHeader;
    QLabel *m_pSecondHeader;
};
