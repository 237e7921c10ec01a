#pragma once

#include "app/ContextHelp.h"
#include "app/DataExchange.h"
#include "app/HelpTables.h"

#include <QDialog>

#include <functional>
#include <span>

class QPushButton;

// The base of the program's dialogs: numbered controls, data exchange that keeps the
// dialog open on a failed value, and context help from the dialog's table (F1 and What's
// This over a control, the right-click "What's This", the Help button). A dialog with a
// help table gets the caption's help button.
class CKalmioDialog : public QDialog
{
    Q_OBJECT

public:
    CKalmioDialog(int dialogId, QWidget *parent = nullptr);

    int DialogId() const { return m_nDialogId; }

    // The dialog's help table; empty for a dialog without help.
    virtual std::span<const HelpIdPair> GetHelpIDs() const { return {}; }
    // The table that answers for a control (a property sheet asks the control's page).
    virtual std::span<const HelpIdPair> HelpIDsFor(const QWidget *) const { return GetHelpIDs(); }
    // Whether the caption shows the help button (a dialog with a help table, every sheet).
    virtual bool HasContextHelp() const { return !GetHelpIDs().empty(); }
    virtual void DoDataExchange(CDataExchange &dx);
    // Loads (false) or saves and validates (true); a failed save shows the message,
    // focuses the control and returns false.
    bool UpdateData(bool saveAndValidate = true);
    // Runs one exchange; a failed save shows the message over parent, focuses the control
    // (its text selected) and returns false. Shared by dialogs and property pages.
    static bool RunDataExchange(const std::function<void(CDataExchange &)> &exchange, bool saveAndValidate,
                                QWidget *parent);

    // Gives a control its resource id (used by help and by Control).
    static void SetControlId(QWidget *control, int id);
    // The id of the control or of its nearest numbered parent; 0 when none.
    static int ControlId(const QWidget *control);
    QWidget *Control(int id) const { return FindControl(this, id); }
    // The widget under root that carries id itself; null when none.
    static QWidget *FindControl(const QWidget *root, int id);
    // The standard Help button (id 57670), opening the help page of HelpPageId().
    QPushButton *MakeHelpButton();
    // The dialog resource whose help page the Help button opens (a sheet: the active page's).
    virtual int HelpPageId() const { return m_nDialogId; }

    // The topic asked for a control: the table entry of its id, 0 when not listed.
    uint32_t TopicOf(const QWidget *control) const;

    void accept() override;
    void setVisible(bool visible) override;

protected:
    // First show: loads the fields into the controls.
    virtual void OnInitDialog();
    void showEvent(QShowEvent *event) override;

private:
    int m_nDialogId;
    // A member, so that it stops asking the dialog before the dialog's base goes.
    CContextHelp m_help;
    bool m_bInitialised = false;
};
