#pragma once

#include "app/KalmioDialog.h"
#include "app/lists/SortListCtrl.h"
#include "platform/EudcLinks.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeView;

// "外字のリンク": which gaiji file create gaiji opens and links, either one file for all
// typefaces or a file for one Japanese face. Edits a copy of the links; the caller writes
// the result and creates or opens the file. At most one face is given a file that does not
// exist yet (the pending new file), since only the chosen face's file is created.
class CEudcLinkDlg : public CKalmioDialog
{
    Q_OBJECT

public:
    // faces: the Japanese TrueType faces to list (EnumJapaneseFaces).
    CEudcLinkDlg(const CEudcLinks &links, std::vector<std::string> faces, QWidget *parent = nullptr);

    std::span<const HelpIdPair> GetHelpIDs() const override;
    void DoDataExchange(CDataExchange &dx) override;
    void accept() override;

    // The file chooser of "ﾘﾝｸﾌｧｲﾙの指定": a path, or nothing when cancelled. Tests put one
    // of their own; an empty function restores the save dialog. Returns the previous one.
    using FileChooser = std::function<std::optional<QString>(QWidget *parent, const QString &startFolder)>;
    static FileChooser SetFileChooser(FileChooser chooser);

    void OnChooseFile();
    void OnUnlink();

    CSortListCtrl m_listFaces{{QString::fromUtf8("フォント"), QString::fromUtf8("リンクファイル")}};
    const QString m_strNone = QString::fromUtf8("なし");
    const QString m_strSystemDefault = QString::fromUtf8(EUDC_ALL_FACES);
    QString m_strPendingFace;
    QString m_strPendingFile;
    // Results of OK
    QString m_strSelFile;
    QString m_strSelFace;
    std::vector<CEudcLink> m_aLinks;  // one per listed face, the file empty when none
    QString m_strDefaultEudcFile;
    QString m_strAllFontsFile;        // after OK empty when none, before "なし"
    int m_nMode = 0;                  // 0 one file for all faces, 1 the chosen face's file

protected:
    void OnInitDialog() override;

private:
    void EnterMode(int mode);
    void UpdateButtons();
    int SelectedRow() const;
    void SetItemFile(int row, const QString &file);
    // The refusal text for a file to link, empty when it may be linked.
    QString RefusalOf(const QString &path) const;
    bool Exists(const QString &path) const;
    bool IsDefaultFile(const QString &path) const;
    // Tells the user that face loses its pending new file, and takes it.
    void DropPendingFile();

    const CEudcLinks &m_links;
    std::vector<std::string> m_faces;
    // A listed face whose link is stored under another of its family names keeps that
    // name, so that OK changes that link rather than adding a second one.
    std::map<QString, std::string> m_storedFace;

    QRadioButton *m_pAllFonts;
    QRadioButton *m_pOneFace;
    QLineEdit *m_pAllFontsFile;
    QTreeView *m_pList;
    QPushButton *m_pChoose;
    QPushButton *m_pUnlink;
    QPushButton *m_pOk;
};
