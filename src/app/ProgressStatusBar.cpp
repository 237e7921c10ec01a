/*
 * Switches a status bar between its normal panes and a progress display. A run is mode 0, then
 * mode 1 as often as needed, then mode -1; the start saves the message and the pane texts, and the
 * end puts them back. There is one set of saved texts, so runs must not nest: a second start would
 * save the already cleared message over the first.
 */
#include "app/ProgressStatusBar.h"

#include "app/CommandIds.h"

#include <QLabel>
#include <QProgressBar>

#include <algorithm>

CProgressStatusBar::CProgressStatusBar(QWidget *parent)
    : QStatusBar(parent),
      m_paneX(new QLabel(QStringLiteral("X"), this)),
      m_paneY(new QLabel(QStringLiteral("Y"), this)),
      m_progressText(new QLabel(this)),
      m_progress(new QProgressBar(this))
{
    for (QLabel *pane : {m_paneX, m_paneY})
    {
        pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // 50 pixels, or what the widest coordinate takes in this face: a cut-off "X=100"
        // reads as the wrong place.
        const int widest = pane->fontMetrics().horizontalAdvance(QStringLiteral("X=-32768"));
        // If the text takes 60 pixels with a frame of 1 and no margin, the pane gets 60 + 2 + 4 =
        // 66; a text of 30 would give 36, so 50 is used.
        pane->setFixedWidth(std::max(50, widest + 2 * (pane->frameWidth() + pane->margin()) + 4));
        addPermanentWidget(pane);
    }
    m_paneX->setObjectName(QStringLiteral("pane%1").arg(cmd::ID_INDICATOR_X));
    m_paneY->setObjectName(QStringLiteral("pane%1").arg(cmd::ID_INDICATOR_Y));
    m_progressText->setFixedWidth(150);
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    addWidget(m_progressText);
    addWidget(m_progress, 1);
    m_progressText->hide();
    m_progress->hide();
}

QString CProgressStatusBar::FirstPaneText() const
{
    return m_bProgressShown ? m_progressText->text() : currentMessage();
}

void CProgressStatusBar::ShowProgress(bool show)
{
    if (!show)
    {
        // Only the bar is handled here; the text label and the panes belong to ShowStatusProgress.
        m_progress->hide();
        m_bProgressShown = false;
        return;
    }
    if (m_bProgressShown)
        return;
    m_bProgressShown = true;
    m_progress->show();
}

void CProgressStatusBar::ShowStatusProgress(int mode, int position, const QString *text)
{
    if (mode == 0)
    {
        m_savedMessage = currentMessage();
        m_savedX = m_paneX->text();
        m_savedY = m_paneY->text();
        // A temporary message hides the widgets added with addWidget, so it must go before the
        // label and bar can be seen, and only after it has been saved.
        clearMessage();
        m_paneX->hide();
        m_paneY->hide();
        m_progressText->clear();
        m_progressText->show();
        m_progress->setValue(0);
        ShowProgress(true);
    }
    else if (mode == 1)
    {
        // QProgressBar ignores values outside its range, so an unclamped 130 would leave the bar
        // where it was instead of full.
        m_progress->setValue(std::clamp(position, 0, 100));
    }
    else if (mode == -1)
    {
        ShowProgress(false);
        m_progressText->hide();
        // Pane texts set during the run are overwritten by the saved ones.
        m_paneX->setText(m_savedX);
        m_paneY->setText(m_savedY);
        m_paneX->show();
        m_paneY->show();
        if (!m_savedMessage.isEmpty())
            showMessage(m_savedMessage);
    }
    // Placed after the mode's own work, so a text given with mode 0 goes into the fresh label, and
    // one given with mode -1 replaces the restored message.
    if (text)
    {
        if (m_bProgressShown)
            m_progressText->setText(*text);
        else
            showMessage(*text);
    }
    repaint();
}
