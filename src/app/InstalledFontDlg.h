#pragma once

#include "app/KalmioDialog.h"
#include "app/lists/SortListCtrl.h"
#include "platform/InstalledFonts.h"

#include <QString>

#include <optional>
#include <vector>

class CSettingsStore;
class QListView;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QTreeView;

// "ｲﾝｽﾄｰﾙ済み書体の選択": one of the installed TrueType fonts, picked by its face and given
// back as the path of its file. The fonts show as a plain list or as a report of face and
// file over one list; the view kind chosen is kept in the settings when the dialog ends
// with OK.
class CInstalledFontDlg : public CKalmioDialog
{
    Q_OBJECT

public:
    enum ViewKind : int { kReportView = 1, kListView = 3 };

    // settings: where the view kind lives; none keeps the default and stores nothing.
    CInstalledFontDlg(std::vector<CInstalledFontInfo> fonts, CSettingsStore *settings, QWidget *parent = nullptr);

    std::span<const HelpIdPair> GetHelpIDs() const override;
    void accept() override;

    // The buttons 1062 and 1063.
    void OnListView();
    void OnReportView();

    CSortListCtrl m_listFonts{{QString::fromUtf8("書体名"), QString::fromUtf8("ﾌｧｲﾙ名")}};
    QString m_strFilePath;  // the result of OK
    int m_nViewKind = kReportView;

protected:
    void OnInitDialog() override;

private:
    void ShowViewKind();
    int SelectedRow() const;

    std::vector<CInstalledFontInfo> m_fonts;
    CSettingsStore *m_pSettings;
    QStackedWidget *m_pViews;
    QTreeView *m_pReport;
    QListView *m_pList;
    QToolButton *m_pListButton;
    QToolButton *m_pReportButton;
    QPushButton *m_pOk;
};

// The installed fonts (a failure to list them said in a box), offered in the dialog; the
// chosen file's path, or nothing when cancelled. Tests put an answer of their own in place
// of the dialog; an empty function restores it. Returns the previous one.
using InstalledFontChooser = std::function<std::optional<QString>(QWidget *parent)>;
std::optional<QString> ChooseInstalledFont(QWidget *parent, CSettingsStore *settings);
InstalledFontChooser SetInstalledFontChooser(InstalledFontChooser chooser);
