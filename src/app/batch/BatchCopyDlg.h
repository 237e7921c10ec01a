#pragma once

#include "app/FilterInfo.h"
#include "app/KalmioDialog.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class CNumEdit;
class CSettingsStore;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "一括コピー": the source and destination files, the characters to copy (a range of codes
// or a code list file), the code kind, how a new destination is made (width kind, ascent
// and descent, gaiji template) and an optional glyph filter. The caller puts the values
// it wants into the fields first and reads them after OK; OK checks that they make a run.
class CBatchCopyDlg : public CKalmioDialog
{
    Q_OBJECT

public:
    // filters: the program's filter list, offered after "なし"; settings: where the
    // installed-font dialog keeps its view kind (none: nothing kept).
    CBatchCopyDlg(const std::vector<CFilterInfo> &filters, CSettingsStore *settings, QWidget *parent = nullptr);

    std::span<const HelpIdPair> GetHelpIDs() const override;
    void DoDataExchange(CDataExchange &dx) override;
    void accept() override;

    // The file dialogs: the source font, the destination font and the code list.
    enum class Browse { Source, Destination, CodeList };
    // A path, or nothing when cancelled. Tests put a chooser of their own; an empty
    // function restores the file dialogs. Returns the previous one.
    using FileChooser = std::function<std::optional<QString>(QWidget *parent, Browse what)>;
    static FileChooser SetFileChooser(FileChooser chooser);

    // Control handlers, in the order of the dialog's controls.
    void OnBrowseSource();
    void OnBrowseInstalled();
    void OnBrowseDestination();
    void OnBrowseList();
    void OnAllCodes();
    void OnSameCode();
    void OnUseList();
    void OnSameMetrics();
    void OnFilterChange();
    void OnFilterSettings();

    QString m_strSourcePath;
    QString m_strDestPath;
    QString m_strSourceFirst;
    QString m_strSourceLast;
    QString m_strDestFirst;
    bool m_bAllCodes = false;
    bool m_bSameCode = false;
    int m_nCodeKind = -1;   // 0 Shift-JIS, 1 JIS, 2 Unicode
    int m_nWidthMode = -1;  // 0 proportional, 1 fixed, 2 as the source
    bool m_bUseList = false;
    QString m_strListPath;
    unsigned m_nNewAscent = 0;
    unsigned m_nNewDescent = 0;
    bool m_bSameMetrics = false;
    bool m_bGaijiFile = false;
    int m_nFilter = 0;      // 0 no filter, else the position in the filter list + 1

    // A code field's text as its 16-bit code: 1 to 4 hexadecimal digits.
    static std::optional<uint16_t> ParseCode(const QString &text);

protected:
    void OnInitDialog() override;

private:
    // Enables the controls that shape only a new destination, after one was browsed.
    void OnDestinationChosen();
    // Shows the first failed check's message and focuses its control; false then.
    bool Refuse(const char *message, QWidget *focus);

    const std::vector<CFilterInfo> &m_filters;
    CSettingsStore *m_pSettings;

    QLineEdit *m_pSourcePath;
    QLineEdit *m_pDestPath;
    QLineEdit *m_pSourceFirst;
    QLineEdit *m_pSourceLast;
    QLineEdit *m_pDestFirst;
    QLineEdit *m_pListPath;
    CNumEdit *m_pAscent;
    CNumEdit *m_pDescent;
    QCheckBox *m_pAllCodes;
    QCheckBox *m_pSameCode;
    QCheckBox *m_pUseList;
    QCheckBox *m_pSameMetrics;
    QCheckBox *m_pGaijiFile;
    std::vector<QAbstractButton *> m_codeKinds;
    std::vector<QAbstractButton *> m_widthModes;
    QComboBox *m_pFilter;
    QPushButton *m_pBrowseSource;
    QPushButton *m_pBrowseInstalled;
    QPushButton *m_pBrowseDest;
    QPushButton *m_pBrowseList;
    QPushButton *m_pFilterSettings;
};
