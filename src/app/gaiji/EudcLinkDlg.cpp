/*
 * Runs the link dialog on a working copy: OnInitDialog turns the stored links into list rows and
 * the all-faces field, with "なし" standing for no link. OnChooseFile and OnUnlink change just those
 * rows and that field, and UpdateButtons keeps OK in step with them. accept checks the choice
 * again and turns the rows back into m_aLinks, with empty paths for "なし". m_strPendingFace and
 * m_strPendingFile, set and cleared together, remember the row whose file does not exist yet.
 */
#include "app/gaiji/EudcLinkDlg.h"

#include "app/DialogButtons.h"
#include "app/MessageBox.h"
#include "platform/FilePaths.h"
#include "platform/InstalledFonts.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char kInvalidFile[] = "無効なファイルです。";
const char kDefaultMissing[] = "Windows標準の外字ファイルが存在しないため、このファイル名は設定できません。";
const char kPendingDropped[] = "すでに指定されている フォント：%1\nリンクファイル：%2はリンクが解除されます。";

std::optional<QString> ChooseWithSaveDialog(QWidget *parent, const QString &startFolder)
{
    QFileDialog dialog(parent, QString::fromUtf8("外字ﾌｧｲﾙ名の変更"), startFolder,
                       QString::fromUtf8("外字ﾌｫﾝﾄ (*.tte);;すべてのﾌｧｲﾙ (*)"));
    // Save mode lets the user name a file that does not exist yet. The suffix turns a typed "abc"
    // into "abc.tte".
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("tte"));
    // The chosen file is linked, not overwritten, so the question about replacing it would
    // mislead.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(QStringLiteral("*.tte"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

CEudcLinkDlg::FileChooser &Chooser()
{
    // One chooser is shared by all dialogs. It starts empty, which makes OnChooseFile use the save
    // dialog.
    static CEudcLinkDlg::FileChooser chooser;
    return chooser;
}

} // namespace

CEudcLinkDlg::FileChooser CEudcLinkDlg::SetFileChooser(FileChooser chooser)
{
    return std::exchange(Chooser(), std::move(chooser));
}

CEudcLinkDlg::CEudcLinkDlg(const CEudcLinks &links, std::vector<std::string> faces, QWidget *parent)
    : CKalmioDialog(253, parent), m_links(links), m_faces(std::move(faces)),
      m_pAllFonts(new QRadioButton(QString::fromUtf8("すべてのフォントにリンクする(&L)"), this)),
      m_pOneFace(new QRadioButton(QString::fromUtf8("指定したフォントにリンクする(&S)"), this)),
      m_pAllFontsFile(new QLineEdit(this)), m_pList(new QTreeView(this)),
      m_pChoose(new QPushButton(QString::fromUtf8("ﾘﾝｸﾌｧｲﾙの指定(&F)..."), this)),
      m_pUnlink(new QPushButton(QString::fromUtf8("ﾘﾝｸの解除(&R)"), this))
{
    setWindowTitle(QString::fromUtf8("外字のリンク"));
    SetControlId(m_pAllFonts, 1177);
    SetControlId(m_pOneFace, 1178);
    SetControlId(m_pAllFontsFile, 1180);
    SetControlId(m_pList, 1044);
    SetControlId(m_pChoose, 3);
    SetControlId(m_pUnlink, 4);

    auto *label = new QLabel(QString::fromUtf8("リンクファイル："), this);
    SetControlId(label, 1197);
    label->setBuddy(m_pAllFontsFile);
    // The model is set before the selectionChanged connection below, because setModel gives the
    // view a new selection model and a connection to an earlier one would be lost.
    m_pList->setModel(&m_listFaces);
    m_pList->setRootIsDecorated(false);
    m_pList->setItemsExpandable(false);
    m_pList->setUniformRowHeights(true);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->setStyleSheet(QStringLiteral("QTreeView { background: white; }"));
    m_pList->setMinimumSize(460, 220);
    m_listFaces.AttachHeader(m_pList->header());

    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    grid->addWidget(m_pAllFonts, 0, 0, 1, 2);
    grid->addWidget(label, 1, 0);
    grid->addWidget(m_pAllFontsFile, 1, 1);
    grid->addWidget(m_pOneFace, 2, 0, 1, 2);
    grid->addWidget(m_pList, 3, 0, 1, 2);
    layout->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_pChoose);
    buttons->addWidget(m_pUnlink);
    buttons->addStretch();
    layout->addLayout(buttons);
    AddDialogButtons(this, layout);
    // The button box is looked up among the children, so AddDialogButtons must have run by now.
    m_pOk = findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    SetControlId(m_pOk, 1);
    setTabOrder(m_pAllFonts, m_pAllFontsFile);
    setTabOrder(m_pAllFontsFile, m_pOneFace);
    setTabOrder(m_pOneFace, m_pList);
    setTabOrder(m_pList, m_pChoose);
    setTabOrder(m_pChoose, m_pUnlink);

    // clicked comes from the user's action and not from setChecked, so EnterMode can set the
    // buttons without calling itself.
    connect(m_pAllFonts, &QRadioButton::clicked, this, [this] { EnterMode(0); });
    connect(m_pOneFace, &QRadioButton::clicked, this, [this] { EnterMode(1); });
    connect(m_pChoose, &QPushButton::clicked, this, &CEudcLinkDlg::OnChooseFile);
    connect(m_pUnlink, &QPushButton::clicked, this, &CEudcLinkDlg::OnUnlink);
    connect(m_pList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateButtons(); });
    connect(m_pList, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            OnChooseFile();
    });
    // A typed file is a choice too: OK follows what the field holds.
    connect(m_pAllFontsFile, &QLineEdit::textEdited, this, [this] { UpdateButtons(); });
}

std::span<const HelpIdPair> CEudcLinkDlg::GetHelpIDs() const
{
    return FindHelpTable("CEudcLinkDlg")->pairs;
}

void CEudcLinkDlg::DoDataExchange(CDataExchange &dx)
{
    CKalmioDialog::DoDataExchange(dx);
    DDX_Text(dx, m_pAllFontsFile, m_strAllFontsFile);
    DDX_Radio(dx, {m_pAllFonts, m_pOneFace}, m_nMode);
}

void CEudcLinkDlg::OnInitDialog()
{
    m_nMode = 0;
    m_strDefaultEudcFile = QString::fromStdString(m_links.GetFolders().GetDefaultEudcFile().string());

    std::vector<CEudcLink> links;
    m_links.ReadEudcLinks(links);
    m_strAllFontsFile.clear();
    // The first all-faces link wins; later ones are ignored.
    for (const CEudcLink &link : links)
        if (link.m_strFace == EUDC_ALL_FACES) {
            m_strAllFontsFile = QString::fromStdString(link.m_strPath);
            break;
        }

    m_listFaces.DeleteAllItems();
    m_storedFace.clear();
    for (const std::string &face : m_faces) {
        // In Windows font lists a leading '@' marks the vertical-writing variant of a face, which
        // gets no row here.
        if (face.empty() || face.front() == '@')
            continue;
        // A link made under any family name of the face is the face's link.
        const std::vector<std::string> names = GetFamilyNames(face);
        // If a face listed as A also has the family name B and its link is stored under B, the row
        // shows A, m_storedFace maps A to B, and accept writes the link under B again.
        auto link = std::find_if(links.begin(), links.end(), [&](const CEudcLink &l) {
            return l.m_strFace != EUDC_ALL_FACES &&
                   std::find(names.begin(), names.end(), l.m_strFace) != names.end();
        });
        const QString name = QString::fromStdString(face);
        QString file = m_strNone;
        if (link != links.end()) {
            file = QString::fromStdString(link->m_strPath);
            m_storedFace[name] = link->m_strFace;
        }
        m_listFaces.InsertItem({name, file});
    }
    // A missing all-faces link and one with an empty path look the same from here on.
    if (m_strAllFontsFile.isEmpty())
        m_strAllFontsFile = m_strNone;
    m_listFaces.SortItems(0);
    // Half of the minimum width set in the constructor: 460 / 2 = 230 pixels for the face column.
    m_pList->header()->resizeSection(0, m_pList->minimumWidth() / 2);

    // The members above are filled before the base runs, and EnterMode comes after it because
    // UpdateButtons reads the text of the field itself.
    CKalmioDialog::OnInitDialog();
    EnterMode(0);
}

void CEudcLinkDlg::EnterMode(int mode)
{
    // Must be set before UpdateButtons, which chooses its rules by it.
    m_nMode = mode;
    m_pAllFonts->setChecked(mode == 0);
    m_pOneFace->setChecked(mode == 1);
    m_pList->setEnabled(mode == 1);
    m_pAllFontsFile->setEnabled(mode == 0);
    UpdateButtons();
    if (mode == 1 && SelectedRow() >= 0)
        m_pList->setFocus();
}

void CEudcLinkDlg::UpdateButtons()
{
    if (m_nMode == 0) {
        const QString shown = m_pAllFontsFile->text();
        // Just the presence of a name is tested here; a typed path is judged in accept.
        const bool linked = shown != m_strNone && !shown.isEmpty();
        m_pOk->setEnabled(linked);
        m_pUnlink->setEnabled(linked);
        m_pChoose->setEnabled(true);
        return;
    }
    const int row = SelectedRow();
    // The row is tested first because GetItem does not check its range. For a selected row showing
    // "なし" the choose button is on while OK and unlink are off.
    const bool linked = row >= 0 && m_listFaces.GetItem(row).second != m_strNone;
    m_pOk->setEnabled(linked);
    m_pUnlink->setEnabled(linked);
    m_pChoose->setEnabled(row >= 0);
}

int CEudcLinkDlg::SelectedRow() const
{
    const QModelIndexList rows = m_pList->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.constFirst().row();
}

void CEudcLinkDlg::SetItemFile(int row, const QString &file)
{
    m_listFaces.SetItem(row, {m_listFaces.GetItem(row).first, file});
}

bool CEudcLinkDlg::Exists(const QString &path) const
{
    // A file that is not a TrueType font still counts as existing.
    return CheckGaijiFile(path.toStdString()) != GaijiFileKind::Missing;
}

bool CEudcLinkDlg::IsDefaultFile(const QString &path) const
{
    return SamePath(path.toStdString(), m_strDefaultEudcFile.toStdString());
}

QString CEudcLinkDlg::RefusalOf(const QString &path) const
{
    // Needing a leading '/' turns away relative paths. The test for "なし" covers the text shown for
    // no link.
    if (path.isEmpty() || path == m_strNone || !path.startsWith(QLatin1Char('/')))
        return QString::fromUtf8(kInvalidFile);
    const GaijiFileKind kind = CheckGaijiFile(path.toStdString());
    // Any other missing file passes, since it can be created after OK; the default file is never
    // created, so it must exist already.
    if (kind == GaijiFileKind::Missing && IsDefaultFile(path))
        return QString::fromUtf8(kDefaultMissing);
    if (kind == GaijiFileKind::NotTrueType)
        return QString::fromUtf8(kInvalidFile);
    return {};
}

void CEudcLinkDlg::DropPendingFile()
{
    // The message needs both names, so they are cleared last.
    KalmioMessageBox(QString::fromUtf8(kPendingDropped).arg(m_strPendingFace, m_strPendingFile), MB_OK, this);
    // The row is found by its face because sorting may have moved it since the file was chosen.
    for (int row = 0; row < m_listFaces.GetItemCount(); ++row)
        if (m_listFaces.GetItem(row).first == m_strPendingFace)
            SetItemFile(row, m_strNone);
    m_strPendingFace.clear();
    m_strPendingFile.clear();
}

void CEudcLinkDlg::OnChooseFile()
{
    const int row = SelectedRow();
    if (m_nMode == 1 && row < 0)
        return;
    const QString current = m_nMode == 1 ? m_listFaces.GetItem(row).second : m_pAllFontsFile->text();
    // "なし" is not an absolute path, so a face without a link starts in the folder of the default
    // gaiji file, or in the home folder if that one does not exist.
    QString start = QFileInfo(current).isAbsolute() ? QFileInfo(current).absolutePath()
                                                     : QFileInfo(m_strDefaultEudcFile).absolutePath();
    if (!QDir(start).exists())
        start = QDir::homePath();
    const std::optional<QString> chosen = Chooser() ? Chooser()(this, start) : ChooseWithSaveDialog(this, start);
    if (!chosen)
        return;
    const QString path = *chosen;
    // A refused path changes nothing: the row or field and the pending file stay as they were.
    if (const QString refusal = RefusalOf(path); !refusal.isEmpty()) {
        KalmioMessageBox(refusal, MB_OK, this);
        return;
    }
    if (m_nMode == 1) {
        const QString face = m_listFaces.GetItem(row).first;
        // If A is waiting for a new file and B is now given one, A goes back to "なし" and B becomes
        // the pending face. A second new file for A itself replaces the first without a message.
        if (!Exists(path)) {
            if (!m_strPendingFace.isEmpty() && m_strPendingFace != face)
                DropPendingFile();
            m_strPendingFace = face;
            m_strPendingFile = path;
        } else if (m_strPendingFace == face) {
            // The face's new file gave way to one that exists.
            m_strPendingFace.clear();
            m_strPendingFile.clear();
        }
        SetItemFile(row, path);
    } else {
        m_strAllFontsFile = path;
        m_pAllFontsFile->setText(path);
    }
    // RefusalOf has let the path through, so it is neither empty nor "なし" and both buttons may be
    // enabled directly.
    m_pOk->setEnabled(true);
    m_pUnlink->setEnabled(true);
    // With the file chosen, Enter confirms it.
    m_pOk->setDefault(true);
    m_pOk->setFocus();
}

void CEudcLinkDlg::OnUnlink()
{
    if (m_nMode == 1) {
        const int row = SelectedRow();
        if (row < 0)
            return;
        // The user is removing this link himself, so the pending file is forgotten without a
        // message. Left in place, it would later be reported as dropped although it is gone
        // already.
        if (m_listFaces.GetItem(row).first == m_strPendingFace) {
            m_strPendingFace.clear();
            m_strPendingFile.clear();
        }
        SetItemFile(row, m_strNone);
        m_pOk->setEnabled(false);
        m_pUnlink->setEnabled(false);
        return;
    }
    // Unlinking the all-faces file goes back to the default file when that exists, after a
    // question, and to "なし" otherwise.
    if (Exists(m_strDefaultEudcFile)) {
        const QString question = QString::fromUtf8(
            "[すべてのフォントにリンクする]の設定をWindows標準の外字ファイルに戻します。\nよろしいですか？");
        if (KalmioMessageBox(question, MB_YESNO | MB_ICONQUESTION, this) != IDYES)
            return;
        m_strAllFontsFile = m_strDefaultEudcFile;
    } else {
        m_strAllFontsFile = m_strNone;
    }
    // The field is set first because UpdateButtons reads it: OK stays enabled with the default
    // file and is disabled with "なし".
    m_pAllFontsFile->setText(m_strAllFontsFile);
    UpdateButtons();
}

void CEudcLinkDlg::accept()
{
    // Brings the field and the radio buttons into the members. Each early return in this method
    // leaves the dialog open, as QDialog::accept is reached only at the end.
    if (!UpdateData(true))
        return;
    // Trimmed before the checks, since a blank before the '/' would make RefusalOf reject the
    // path.
    m_strAllFontsFile = m_strAllFontsFile.trimmed();
    if (m_nMode == 1) {
        const int row = SelectedRow();
        if (row < 0)
            return;
        m_strSelFace = m_listFaces.GetItem(row).first;
        m_strSelFile = m_listFaces.GetItem(row).second;
        // The chosen file is checked again: it may have changed since it was chosen.
        if (const QString refusal = RefusalOf(m_strSelFile); !refusal.isEmpty()) {
            KalmioMessageBox(refusal, MB_OK, this);
            return;
        }
        // With a new file pending for A and B selected at OK, A's row is back at "なし" before
        // m_aLinks is built.
        if (!m_strPendingFile.isEmpty() && m_strPendingFace != m_strSelFace)
            DropPendingFile();  // only the chosen face's new file is created
        // In this mode the all-faces file is not the one to be created, so a missing one is
        // replaced by the default file, provided that exists.
        if (m_strAllFontsFile != m_strNone && !Exists(m_strAllFontsFile) && !IsDefaultFile(m_strAllFontsFile) &&
            Exists(m_strDefaultEudcFile)) {
            KalmioMessageBox(QString::fromUtf8("ファイル：%1\nは存在しないため、[すべてのフォントにリンクする]の設定をWindows標準の外字ファイルに戻します。")
                                 .arg(m_strAllFontsFile),
                             MB_OK, this);
            m_strAllFontsFile = m_strDefaultEudcFile;
        }
    } else {
        // A typed file passes the checks a chosen one does.
        if (const QString refusal = RefusalOf(m_strAllFontsFile); !refusal.isEmpty()) {
            KalmioMessageBox(refusal, MB_OK, this);
            m_pAllFontsFile->setFocus();
            m_pAllFontsFile->selectAll();
            return;
        }
        if (!m_strPendingFile.isEmpty())
            DropPendingFile();  // only the all-faces file is created
    }
    // Only mode 1 can bring "なし" this far; in mode 0 RefusalOf has turned it away.
    if (m_strAllFontsFile == m_strNone)
        m_strAllFontsFile.clear();

    // Built last, so that the rows changed by DropPendingFile above are included.
    m_aLinks.clear();
    for (int row = 0; row < m_listFaces.GetItemCount(); ++row) {
        const auto &[face, file] = m_listFaces.GetItem(row);
        // The name the link was stored under takes precedence over the listed one.
        auto stored = m_storedFace.find(face);
        m_aLinks.push_back({stored != m_storedFace.end() ? stored->second : face.toStdString(),
                            file == m_strNone ? std::string() : file.toStdString()});
    }
    QDialog::accept();
}
