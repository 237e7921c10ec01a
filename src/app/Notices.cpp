/*
 * Builds warning dialogs on one shared grid: icon and text on top, an optional detail line, the
 * check box, then the buttons. The base constructor creates the widgets, and the derived classes
 * supply a dialog number, a text and two switches. DoDataExchange links the check box with
 * m_bNoShowAgain.
 */
#include "app/Notices.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

CNoticeDlg::CNoticeDlg(int dialogId, const char *text, QWidget *parent, bool withDetail, bool withHelp)
    : CKalmioDialog(dialogId, parent),
      m_pCheck(new QCheckBox(QString::fromUtf8("次回から表示しない(&P)"), this))
{
    setWindowTitle(QStringLiteral("Kalmio"));
    auto *layout = new QGridLayout(this);
    auto *icon = new QLabel(this);
    SetControlId(icon, 1101);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    layout->addWidget(icon, 0, 0, Qt::AlignTop);
    auto *message = new QLabel(QString::fromUtf8(text), this);
    message->setWordWrap(true);
    layout->addWidget(message, 0, 1);
    // Row 0 is taken by icon and text. Without a detail the check box lands in row 1 and the
    // buttons in row 2; with one they move to rows 2 and 3.
    int row = 1;
    if (withDetail)
    {
        // Stays null unless withDetail is true, so a derived class may use it only after asking
        // for it.
        m_pDetail = new QLabel(this);
        SetControlId(m_pDetail, 1208);
        m_pDetail->setWordWrap(true);
        layout->addWidget(m_pDetail, row++, 1);
    }
    SetControlId(m_pCheck, 1026);
    layout->addWidget(m_pCheck, row++, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    if (withHelp)
        buttons->addButton(MakeHelpButton(), QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons, row, 0, 1, 2);
}

void CNoticeDlg::DoDataExchange(CDataExchange &dx)
{
    DDX_Check(dx, m_pCheck, m_bNoShowAgain);
}

CUnsupportedGlyphDlg::CUnsupportedGlyphDlg(QWidget *parent)
    : CNoticeDlg(196,
                 "この文字は、フォント内に描画命令を持っているため、正常に表示できません。\n"
                 "（このフォーマットには対応していません。）",
                 parent)
{
}

CCharListNoticeDlg::CCharListNoticeDlg(QWidget *parent)
    : CNoticeDlg(256,
                 "文字一覧は「ＭＳ Ｐゴシック」の外字で表示されます。\n"
                 "Windows標準の外字で表示したい場合、どれか一つのフォントに対して、"
                 "外字ファイルとのリンクを解除してください。",
                 parent)
{
}

CDataRangeNoticeDlg::CDataRangeNoticeDlg(QWidget *parent)
    : CNoticeDlg(259,
                 "[編集]メニューの[オプション]、[データ範囲]タグで設定した輪郭点の許容範囲を越えています。",
                 parent, true, true)
{
}

void CDataRangeNoticeDlg::DoDataExchange(CDataExchange &dx)
{
    // The base call carries the check box; without it m_bNoShowAgain would no longer follow the
    // user's choice.
    CNoticeDlg::DoDataExchange(dx);
    // The detail is display only, so it is written when the fields are loaded and never read back.
    // m_strDetail must be set before that load.
    if (!dx.m_bSaveAndValidate)
        m_pDetail->setText(m_strDetail);
}

CPointCountNoticeDlg::CPointCountNoticeDlg(QWidget *parent)
    : CNoticeDlg(155, "点の数が10,000を越えています。\nﾌｫﾝﾄとして正しく認識されない可能性があります。", parent)
{
}
