/*
 * Builds the version dialog in code: icon, program name, version, Qt version, a help line and an
 * OK button. The constructor puts the help contents path into the link as its text, and
 * OnInitDialog then clears the link's separate target after the base class has done its own
 * set-up.
 */
#include "app/AboutDlg.h"

#include "app/CommandIcons.h"
#include "app/HelpService.h"
#include "app/StaticLink.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

CAboutDlg::CAboutDlg(QWidget *parent) : CKalmioDialog(100, parent), m_pLink(new CStaticLink(QString(), this))
{
    setWindowTitle(QString::fromUtf8("ﾊﾞｰｼﾞｮﾝ情報"));
    auto *layout = new QGridLayout(this);
    auto *icon = new QLabel(this);
    icon->setPixmap(ProgramIcon().pixmap(32, 32));
    layout->addWidget(icon, 0, 0, 3, 1, Qt::AlignTop);
    layout->addWidget(new QLabel(QString::fromUtf8("外字・TrueTypeフォント エディタ Kalmio"), this), 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("V2.90"), this), 1, 1);
    // qVersion() reports the Qt library loaded at run time, which can differ from the one compiled
    // against.
    layout->addWidget(new QLabel(QString::fromUtf8("Linux 版 - Qt %1").arg(QLatin1String(qVersion())), this), 2, 1);
    SetControlId(m_pLink, 1211);
    m_pLink->setText(CHelpService::PagePath(0));
    layout->addWidget(m_pLink, 3, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons, 4, 0, 1, 2);
}

void CAboutDlg::OnInitDialog()
{
    CKalmioDialog::OnInitDialog();
    // No link of its own: a click opens what the line shows.
    m_pLink->m_link.clear();
}
