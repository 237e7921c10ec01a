/*
 * Edits the macro editor, the startup procedure and the object name. The caller fills the three
 * string members before exec and reads them back after acceptance; nothing is stored here.
 * DoDataExchange links each member to its field.
 */
#include "app/macro/MacroSettingsDlg.h"

#include "app/DialogButtons.h"
#include "app/WindowHelpers.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CMacroSettingsDlg::CMacroSettingsDlg(QWidget *parent)
    : CKalmioDialog(283, parent), m_pEditor(new QLineEdit(this)), m_pStartup(new QLineEdit(this)),
      m_pObjName(new QLineEdit(this))
{
    setWindowTitle(QString::fromUtf8("マクロの環境設定"));
    SetControlId(m_pEditor, 1241);
    m_pEditor->setMaxLength(260);
    // Shown while the field is empty, which is the state that selects the desktop's handler.
    m_pEditor->setPlaceholderText(QString::fromUtf8("(デスクトップの既定のアプリケーション)"));
    m_pEditor->setMinimumWidth(300);
    auto *choose = new QPushButton(QStringLiteral("..."), this);
    SetControlId(choose, 1242);
    // Keeps Enter in a field from opening the file chooser.
    choose->setAutoDefault(false);
    connect(choose, &QPushButton::clicked, this, &CMacroSettingsDlg::OnChooseEditor);
    SetControlId(m_pStartup, 1245);
    SetControlId(m_pObjName, 1244);

    auto *editorRow = new QHBoxLayout;
    editorRow->addWidget(m_pEditor, 1);
    editorRow->addWidget(choose);
    auto *form = new QFormLayout;
    auto *editorLabel = new QLabel(QString::fromUtf8("エディタ(&E):"), this);
    // QFormLayout pairs a label with a field only when the field is a widget; this row holds a
    // layout, so the shortcut needs its buddy set by hand.
    editorLabel->setBuddy(m_pEditor);
    form->addRow(editorLabel, editorRow);
    form->addRow(QString::fromUtf8("スタートアップ関数(S):"), m_pStartup);
    form->addRow(QString::fromUtf8("Kalmioアプリケーションオブジェクト名(&O):"), m_pObjName);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    AddDialogButtons(this, layout);
}

std::span<const HelpIdPair> CMacroSettingsDlg::GetHelpIDs() const
{
    return FindHelpTable("CMacroSettingsDlg")->pairs;
}

void CMacroSettingsDlg::DoDataExchange(CDataExchange &dx)
{
    DDX_Text(dx, m_pEditor, m_strEditor);
    DDX_Text(dx, m_pStartup, m_strStartup);
    DDX_Text(dx, m_pObjName, m_strObjName);
}

void CMacroSettingsDlg::OnChooseEditor()
{
    const QString path = QFileDialog::getOpenFileName(this, QString::fromUtf8("エディタの選択"),
                                                      DialogFolder(QStringLiteral("/usr/bin")),
                                                      QString::fromUtf8("すべてのﾌｧｲﾙ (*)"));
    // A cancelled chooser returns an empty path, and the editor already entered is kept.
    if (path.isEmpty())
        return;
    // Setting the field as well keeps the next exchange from reading the old editor back into the
    // member.
    m_strEditor = path;
    m_pEditor->setText(path);
}
