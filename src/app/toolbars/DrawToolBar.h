#pragma once

#include <QToolBar>

#include <functional>

// The drawing toolbar: the editing tools. A press in the lower-right corner of an enabled
// button opens that tool's style palette at the press (the rectangle and ellipse tools
// have one) and chooses the tool, instead of a plain click; every other press is a click.
class CDrawToolBar : public QToolBar
{
    Q_OBJECT

public:
    // openPalette(command id, global position): CMainFrame::OpenShapePalette.
    CDrawToolBar(const QString &title, std::function<void(int, QPoint)> openPalette, QWidget *parent = nullptr);

    // The command of the button whose corner (the lower-right two fifths of each side)
    // holds pos, in the bar's coordinates; 0 when none.
    int HitButtonCorner(QPoint pos) const;

protected:
    void actionEvent(QActionEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void(int, QPoint)> m_openPalette;
};
