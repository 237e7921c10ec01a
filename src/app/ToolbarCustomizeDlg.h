#pragma once

#include <QDialog>

#include <optional>

class CMainFrame;
class QListWidget;

// What the customise dialog knows of button index of its fixed table.
struct CustomizeButtonInfo
{
    int imageIndex;
    int commandId;
    QString text; // the tooltip, cut to the caller's capacity
};

// The standard toolbar's customise dialog: the buttons of the fixed table that the
// toolbar does not show, and the toolbar's own buttons in order. Changes apply at once;
// Reset goes back to the buttons the toolbar had when the dialog opened.
class CToolbarCustomizeDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CToolbarCustomizeDlg(CMainFrame *frame);

    // The table entry i; none past the end of the table or for a command this program
    // run does not have (a filter or user tool that was not found).
    static std::optional<CustomizeButtonInfo> GetButtonInfo(int index, int capacity = 256);

    QListWidget *Available() const { return m_pAvailable; }
    QListWidget *Current() const { return m_pCurrent; }
    void AddSelected();
    void RemoveSelected();
    void MoveSelected(int step);
    void Reset();

private:
    void Fill();
    void Apply();

    CMainFrame *m_pFrame;
    QListWidget *m_pAvailable;
    QListWidget *m_pCurrent;
};
