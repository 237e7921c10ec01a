#pragma once

#include <QFrame>

// A one-pixel frame along its rectangle that sets off an area of a dialog: raised (white
// left and top edges, grey right and bottom), sunken (the reverse), or nothing, when the
// dialog paints that area itself.
class CEtchedLine : public QFrame
{
    Q_OBJECT

public:
    enum Style { Raised = 0, Sunken = 1, None = 2 };

    explicit CEtchedLine(QWidget *parent = nullptr, Style style = Raised);
    void SetStyle(Style style);
    Style GetStyle() const { return m_nStyle; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Style m_nStyle;
};
