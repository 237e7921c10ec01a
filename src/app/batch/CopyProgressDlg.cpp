/*
 * Shows how far a batch copy has come and turns each way of closing the window into a stop
 * request. OnInitDialog resets the display and starts the timer that moves the flying character,
 * and the running copy then reports through SetProgress. The button, reject and closeEvent all end
 * in OnCancel, which posts a message to the owner and leaves the window open. The timer fires only
 * while events are processed, so the character stands still when the copy does not let the event
 * loop run.
 */
#include "app/batch/CopyProgressDlg.h"

#include "app/MainFrame.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A character flying from one page to another, over and over.
class CCopyAnimation : public QWidget
{
public:
    static constexpr int kFrames = 16;

    explicit CCopyAnimation(QWidget *parent) : QWidget(parent) { setFixedSize(272, 60); }

    void NextFrame()
    {
        // Wraps from 15 back to 0, so the flight starts again at the source page.
        m_nFrame = (m_nFrame + 1) % kFrames;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRect source(8, 6, 40, 48);
        const QRect dest(width() - 48, 6, 40, 48);
        for (const QRect &page : {source, dest}) {
            painter.fillRect(page, Qt::white);
            painter.setPen(Qt::darkGray);
            painter.drawRect(page.adjusted(0, 0, -1, -1));
        }
        QFont font = painter.font();
        font.setPixelSize(24);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const QString glyph = QString::fromUtf8("字");
        painter.drawText(source, Qt::AlignCenter, glyph);
        // The copy lands on the far page in the second half of the flight.
        const int travel = dest.left() - source.left();
        // Dividing by kFrames - 1 makes the last frame land exactly on the far page: travel is 224
        // - 8 = 216, so frame 0 shifts by 0, frame 7 by 100 and frame 15 by 216. The sine lifts
        // the character in an arc, 11 pixels up at frame 7 and back to 0 at both ends; it is
        // negated because y grows downwards.
        const QRect flying = source.translated(travel * m_nFrame / (kFrames - 1), -int(12 * std::sin(3.14159 * m_nFrame / (kFrames - 1))));
        painter.setPen(QColor(0, 0, 160));
        painter.drawText(flying, Qt::AlignCenter, glyph);
    }

private:
    int m_nFrame = 0;
};

} // namespace

CCopyProgressDlg::CCopyProgressDlg(CMainFrame *owner)
    : CKalmioDialog(154, owner), m_pOwner(owner), m_pAnimation(new CCopyAnimation(this)),
      m_pProgress(new QProgressBar(this)), m_pPercent(new QLabel(this)), m_pCode(new QLabel(this)),
      m_pFrameTimer(new QTimer(this))
{
    setWindowTitle(QString::fromUtf8("ｺﾋﾟｰしています . . ."));
    // No system menu: Cancel is the only way to ask for the end.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(false);
    SetControlId(m_pAnimation, 1102);
    SetControlId(m_pProgress, 1022);
    SetControlId(m_pPercent, 1023);
    SetControlId(m_pCode, 1047);
    m_pProgress->setTextVisible(false);
    m_pPercent->setMinimumWidth(40);
    m_pPercent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pAnimation, 0, Qt::AlignHCenter);
    auto *bar = new QHBoxLayout;
    bar->addWidget(m_pProgress, 1);
    bar->addWidget(m_pPercent);
    layout->addLayout(bar);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QString::fromUtf8("コード："), this));
    bottom->addWidget(m_pCode);
    bottom->addStretch();
    auto *cancel = new QPushButton(QString::fromUtf8("ｷｬﾝｾﾙ"), this);
    SetControlId(cancel, 2);
    connect(cancel, &QPushButton::clicked, this, &CCopyProgressDlg::OnCancel);
    bottom->addWidget(cancel);
    layout->addLayout(bottom);

    // The cast holds because the constructor puts a CCopyAnimation there; the header knows it just
    // as a QWidget, since the class is local to this source.
    connect(m_pFrameTimer, &QTimer::timeout, this, [this] { static_cast<CCopyAnimation *>(m_pAnimation)->NextFrame(); });
}

void CCopyProgressDlg::OnInitDialog()
{
    CKalmioDialog::OnInitDialog();
    m_pProgress->setRange(0, 100);
    m_pProgress->setValue(0);
    // Must match the 0 shown in the bar and the label, as SetProgress skips both when the
    // percentage equals this value.
    m_nLastPercent = 0;
    m_pPercent->setText(QStringLiteral("0%"));
    m_pCode->setText(QStringLiteral("0000"));
    // One flight of 16 frames at 80 ms takes about 1.3 seconds.
    m_pFrameTimer->start(80);
}

void CCopyProgressDlg::SetProgress(uint16_t code, int percent)
{
    // Pads to four hexadecimal digits in capitals: 0x82a0 shows as 82A0 and 0x41 as 0041.
    m_pCode->setText(QStringLiteral("%1").arg(code, 4, 16, QLatin1Char('0')).toUpper());
    if (percent == m_nLastPercent)
        return;
    m_pProgress->setValue(percent);
    m_pPercent->setText(QStringLiteral("%1%").arg(percent, 3));
    m_nLastPercent = percent;
}

void CCopyProgressDlg::OnCancel()
{
    if (m_pOwner)
        m_pOwner->PostMessage(WM_CANCEL_BATCH_COPY, 2);
}

void CCopyProgressDlg::reject()
{
    // The base class is not called, because QDialog's own reject would hide the window while the
    // copy still runs.
    OnCancel();
}

void CCopyProgressDlg::closeEvent(QCloseEvent *event)
{
    // The window manager's close is a cancel too; the window goes only with the copy.
    event->ignore();
    OnCancel();
}
