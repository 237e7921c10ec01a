/*
 * Lets the user pick a macro by typing or from a list, and works on its file. The handlers first
 * copy the typed name into m_strMacroName, then match it against the list without regard to case,
 * and only then build a path. Running reads and decodes the whole file before the dialog closes,
 * so the caller needs no file access. Changes to the folder and the macro settings are stored at
 * once and survive closing the dialog without a run.
 */
#include "app/macro/MacroDlg.h"

#include "app/MessageBox.h"
#include "app/WindowHelpers.h"
#include "app/macro/MacroFolder.h"
#include "app/macro/MacroSettingsDlg.h"
#include "platform/Settings.h"
#include "script/ScriptEngine.h"

#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

void Tell(QWidget *parent, const QString &text)
{
    KalmioMessageBox(text, MB_OK | MB_ICONEXCLAMATION, parent);
}

// Push buttons in a QDialog are auto-default unless told otherwise, and a focused one would then
// take Enter away from the run button.
QPushButton *MakeButton(CKalmioDialog *dialog, int id, const char *text)
{
    auto *button = new QPushButton(QString::fromUtf8(text), dialog);
    CKalmioDialog::SetControlId(button, id);
    button->setAutoDefault(false);
    return button;
}

} // namespace

CMacroDlg::CMacroDlg(CSettingsStore *settings, QWidget *parent)
    : CKalmioDialog(282, parent), m_pSettings(settings), m_pName(new QLineEdit(this)), m_pList(new QListWidget(this)),
      m_pFolder(new QLineEdit(this))
{
    setWindowTitle(QString::fromUtf8("マクロ"));
    SetControlId(m_pName, 1236);
    m_pName->setMaxLength(260);
    // The list belongs to the name field as a simple combo box's list does.
    SetControlId(m_pList, 1236);
    m_pList->setMinimumSize(260, 180);
    SetControlId(m_pFolder, 1239);
    m_pFolder->setReadOnly(true);
    m_pFolder->setMaxLength(260);

    auto *run = MakeButton(this, 1, "実行(&R)");
    run->setDefault(true);
    auto *close = MakeButton(this, 2, "閉じる(&C)");
    auto *edit = MakeButton(this, 1237, "編集(&E)");
    auto *remove = MakeButton(this, 1238, "削除(&D)");
    auto *options = MakeButton(this, 1243, "設定(&S)...");
    auto *folder = MakeButton(this, 1240, "...");
    connect(run, &QPushButton::clicked, this, &CMacroDlg::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(edit, &QPushButton::clicked, this, &CMacroDlg::OnEditMacro);
    connect(remove, &QPushButton::clicked, this, &CMacroDlg::OnDeleteMacro);
    connect(options, &QPushButton::clicked, this, &CMacroDlg::OnMacroSettings);
    connect(folder, &QPushButton::clicked, this, &CMacroDlg::OnChooseFolder);

    // A click on the row that is already current changes no current item, so clicks need their own
    // handler to bring the name back.
    connect(m_pList, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { m_pName->setText(item->text()); });
    // The focus test limits this to moves made in the list itself; a row set from code while the
    // user types must not replace the typed text.
    connect(m_pList, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        if (item && m_pList->hasFocus())
            m_pName->setText(item->text());
    });
    connect(m_pList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        m_pName->setText(item->text());
        accept();
    });
    // Typing shows where the name stands in the list, as the combo box's list follows it.
    connect(m_pName, &QLineEdit::textEdited, this, [this](const QString &text) {
        // With "Alpha", "Main" and "Map" listed, typing "ma" moves to "Main" while the field still
        // reads "ma". Empty text would match the first row, so it is excluded and clears the
        // selection instead.
        for (int i = 0; i < m_pList->count(); ++i)
            if (!text.isEmpty() && m_pList->item(i)->text().startsWith(text, Qt::CaseInsensitive))
            {
                QSignalBlocker quiet(m_pList);
                m_pList->setCurrentRow(i);
                return;
            }
        m_pList->clearSelection();
    });

    auto *nameLabel = new QLabel(QString::fromUtf8("マクロ名(&M):"), this);
    nameLabel->setBuddy(m_pName);
    auto *buttons = new QVBoxLayout;
    // The folder button is left out here because it sits in the row beside the folder field.
    for (QPushButton *button : {run, close, edit, remove, options})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(MakeHelpButton());
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(new QLabel(QString::fromUtf8("フォルダ:"), this));
    folderRow->addWidget(m_pFolder, 1);
    folderRow->addWidget(folder);

    auto *grid = new QGridLayout(this);
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(m_pName, 1, 0);
    grid->addWidget(m_pList, 2, 0);
    grid->addLayout(buttons, 1, 1, 2, 1);
    grid->addLayout(folderRow, 3, 0, 1, 2);
    grid->setRowStretch(2, 1);
}

std::span<const HelpIdPair> CMacroDlg::GetHelpIDs() const
{
    return FindHelpTable("CMacroDlg")->pairs;
}

void CMacroDlg::DoDataExchange(CDataExchange &dx)
{
    DDX_Text(dx, m_pName, m_strMacroName);
    DDX_Text(dx, m_pFolder, m_strFolder);
}

// With a settings store, the stored editor replaces whatever the caller put in m_strEditor, and a
// missing entry makes it empty. The list has to be filled before SelectMacro can search it.
void CMacroDlg::OnInitDialog()
{
    if (m_pSettings)
    {
        std::string editor;
        m_strEditor = m_pSettings->GetRegString(REG_SECTION_SETTINGS, "strMacroEditer", editor)
                          ? QString::fromStdString(editor)
                          : QString();
    }
    CKalmioDialog::OnInitDialog();
    FillMacroList();
    SelectMacro(m_strMacroName);
    m_pName->setFocus();
    m_pName->selectAll();
}

void CMacroDlg::FillMacroList()
{
    m_pList->clear();
    m_pList->addItems(ListMacroNames(m_strFolder));
}

QStringList CMacroDlg::MacroNames() const
{
    QStringList names;
    for (int i = 0; i < m_pList->count(); ++i)
        names.append(m_pList->item(i)->text());
    return names;
}

int CMacroDlg::FindMacro(const QString &name) const
{
    for (int i = 0; i < m_pList->count(); ++i)
        if (m_pList->item(i)->text().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// An empty prefix matches the first entry, so a dialog opened without a previous macro starts on
// the first one. Without a match, the list and the name field stay as they are.
void CMacroDlg::SelectMacro(const QString &prefix)
{
    for (int i = 0; i < m_pList->count(); ++i)
        if (m_pList->item(i)->text().startsWith(prefix, Qt::CaseInsensitive))
        {
            m_pList->setCurrentRow(i);
            m_pName->setText(m_pList->item(i)->text());
            return;
        }
}

// Reads m_strMacroName, not the field, so TakeName has to run first. With "Main" listed, a typed
// "main" gives the path ending in "Main.vbs", which matters where file names are case-sensitive.
void CMacroDlg::GetMacroPath(QString &path) const
{
    const int listed = FindMacro(m_strMacroName);
    path = MacroPath(m_strFolder, listed >= 0 ? m_pList->item(listed)->text() : m_strMacroName);
}

bool CMacroDlg::TakeName()
{
    if (!UpdateData(true))
        return false;
    if (m_strMacroName.isEmpty())
    {
        Tell(this, QString::fromUtf8("マクロ名を指定してください"));
        return false;
    }
    return true;
}

// Each failed check returns before QDialog::accept, which keeps the dialog open for another try.
void CMacroDlg::accept()
{
    if (!TakeName())
        return;
    const int listed = FindMacro(m_strMacroName);
    if (listed < 0)
    {
        Tell(this, QString::fromUtf8("マクロ「%1」は存在しません").arg(m_strMacroName));
        return;
    }
    // Taking the listed spelling also gives the caller the name in the form it will offer next
    // time.
    m_strMacroName = m_pList->item(listed)->text();
    QString path;
    GetMacroPath(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
    {
        Tell(this, QString::fromUtf8("%1のオープンに失敗しました").arg(path));
        return;
    }
    // A failed read also yields no bytes and ends in the same message as an empty file.
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
    {
        Tell(this, QString::fromUtf8("マクロは空です"));
        return;
    }
    m_strMacroText = QString::fromStdU16String(kalmio::script::decodeMacroText(std::string_view(bytes.data(), size_t(bytes.size()))));
    QDialog::accept();
}

void CMacroDlg::OnEditMacro()
{
    if (!TakeName())
        return;
    const int listed = FindMacro(m_strMacroName);
    // Listed names come from files found in the folder, so only a new name is checked before it
    // becomes part of a path.
    if (listed < 0 && !IsSafeMacroName(m_strMacroName))
    {
        Tell(this, QString::fromUtf8("マクロ名に「/」「\\」「..」は使えません"));
        return;
    }
    QString path;
    GetMacroPath(path);
    if (!QFile::exists(path))
    {
        // NewOnly makes the open fail if the file has appeared since the check above, where
        // WriteOnly alone would empty it. The file is closed at the end of this block, before the
        // editor starts.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        {
            Tell(this, QString::fromUtf8("%1の作成に失敗しました").arg(path));
            return;
        }
    }
    // This also picks up a file that existed but was added after the list was filled. The new name
    // sorts ahead of longer names that begin with it, so the prefix search lands on it: "Test"
    // comes before "Test2".
    if (listed < 0)
    {
        FillMacroList();
        SelectMacro(m_strMacroName);
    }
    if (!StartMacroEditor(m_strEditor, path))
        Tell(this, QString::fromUtf8("実行に失敗しました。"));
}

// The path is built while the entry is still listed, because GetMacroPath takes the spelling from
// the list. A file that has already gone counts as deleted.
void CMacroDlg::OnDeleteMacro()
{
    if (!TakeName())
        return;
    const int listed = FindMacro(m_strMacroName);
    if (listed < 0)
    {
        Tell(this, QString::fromUtf8("存在しないマクロです"));
        return;
    }
    const QString name = m_pList->item(listed)->text();
    if (KalmioMessageBox(QString::fromUtf8("%1を削除してよろしいですか？").arg(name), MB_YESNO | MB_ICONQUESTION, this) == IDNO)
        return;
    QString path;
    GetMacroPath(path);
    // A file that stays is no deleted macro: the list keeps it and the user hears why.
    if (!QFile::remove(path) && QFile::exists(path))
    {
        Tell(this, QString::fromUtf8("%1の削除に失敗しました").arg(path));
        return;
    }
    // takeItem hands the item over to the caller, hence the delete. The name is cleared afterwards
    // because removing the current row can make a neighbour current and, with the list focused,
    // write its name into the field.
    delete m_pList->takeItem(listed);
    m_pName->clear();
}

// The settings dialog works on copies, so cancelling it changes nothing here. The startup
// procedure and object name have no controls in this dialog; they are only carried through to the
// caller.
void CMacroDlg::OnMacroSettings()
{
    CMacroSettingsDlg dlg(this);
    dlg.m_strEditor = m_strEditor;
    dlg.m_strStartup = m_strStartup;
    dlg.m_strObjName = m_strObjName;
    if (dlg.exec() != QDialog::Accepted)
        return;
    m_strEditor = dlg.m_strEditor;
    m_strStartup = dlg.m_strStartup;
    m_strObjName = dlg.m_strObjName;
    StoreSetting("strMacroEditer", m_strEditor);
    StoreSetting("strMacroStartup", m_strStartup);
    StoreSetting("strMacroObjName", m_strObjName);
}

void CMacroDlg::OnChooseFolder()
{
    QString folder;
    if (ChooseFolder(this, m_strFolder, folder) != 1 || folder.isEmpty())
        return;
    // Member and field are set together, because the next UpdateData reads the folder back from
    // the field.
    m_strFolder = folder;
    m_pFolder->setText(folder);
    FillMacroList();
    StoreSetting("strMacroFolder", m_strFolder);
}

// Without a settings store the change lasts only as long as this dialog's members.
void CMacroDlg::StoreSetting(const char *name, const QString &value)
{
    if (m_pSettings)
        m_pSettings->SetRegString(REG_SECTION_SETTINGS, name, value.toStdString());
}
