/*
 * Shows a script error in a read-only text box and can copy all of it to the clipboard. The caller
 * sets m_strText before exec, since the text is put in the box once, when the dialog initialises.
 */
#include "app/macro/ScriptErrorDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

CScriptErrorDlg::CScriptErrorDlg(QWidget *parent) : CKalmioDialog(285, parent), m_pText(new QPlainTextEdit(this))
{
    setWindowTitle(QString::fromUtf8("スクリプトエラー"));
    auto *icon = new QLabel(this);
    SetControlId(icon, 1101);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    SetControlId(m_pText, 1247);
    m_pText->setReadOnly(true);
    m_pText->setMinimumSize(360, 120);

    auto *copy = new QPushButton(QString::fromUtf8("コピー"), this);
    SetControlId(copy, 1248);
    copy->setAutoDefault(false);
    connect(copy, &QPushButton::clicked, this, &CScriptErrorDlg::OnCopy);
    auto *close = new QPushButton(QString::fromUtf8("閉じる"), this);
    SetControlId(close, 1);
    // Enter closes the dialog; the copy button gives up auto-default so that it does not take the
    // key when focused.
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(m_pText, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(copy);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
}

void CScriptErrorDlg::OnInitDialog()
{
    CKalmioDialog::OnInitDialog();
    // The texts use CR LF line breaks; the control breaks lines at LF alone.
    m_pText->setPlainText(QString(m_strText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// The control copies only what is selected, so everything is selected first. Moving the cursor to
// the end then drops the selection and leaves the view at the last line. The clipboard receives
// the box's text, not m_strText, which keeps its CR LF breaks.
void CScriptErrorDlg::OnCopy()
{
    m_pText->selectAll();
    m_pText->ensureCursorVisible();
    m_pText->copy();
    QTextCursor cursor = m_pText->textCursor();
    cursor.movePosition(QTextCursor::End);
    m_pText->setTextCursor(cursor);
    m_pText->ensureCursorVisible();
}
