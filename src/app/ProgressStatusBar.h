#pragma once

#include <QStatusBar>

class QLabel;
class QProgressBar;

// The main window's status bar: the message pane, the two cursor-position panes "X" and
// "Y", and a progress bar that long operations show over the bar's right part.
class CProgressStatusBar : public QStatusBar
{
    Q_OBJECT

public:
    explicit CProgressStatusBar(QWidget *parent = nullptr);

    // The progress protocol: mode 0 starts (the panes make room for a 150-pixel text part
    // and the bar), 1 sets the position (capped at 100), -1 ends and brings the panes
    // back with their texts. text, when given, goes into the first pane. The bar is
    // repainted at once, since the caller keeps the event loop busy.
    void ShowStatusProgress(int mode, int position = 0, const QString *text = nullptr);

    bool IsProgressShown() const { return m_bProgressShown; }
    QProgressBar *Progress() const { return m_progress; }
    QLabel *PaneX() const { return m_paneX; }
    QLabel *PaneY() const { return m_paneY; }
    QString FirstPaneText() const;

private:
    void ShowProgress(bool show);

    QLabel *m_paneX;
    QLabel *m_paneY;
    QLabel *m_progressText;
    QProgressBar *m_progress;
    bool m_bProgressShown = false;
    QString m_savedX, m_savedY, m_savedMessage;
};
