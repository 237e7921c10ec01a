#pragma once

#include <QLabel>

// A text that opens its link with the desktop when clicked: blue and underlined, purple
// once a link was opened. An empty link opens the control's own text; a failed open
// beeps and leaves the colour.
class CStaticLink : public QLabel
{
    Q_OBJECT

public:
    explicit CStaticLink(const QString &text = {}, QWidget *parent = nullptr);

    QString m_link;
    QColor TextColour() const { return m_colour; }
    bool Visited() const { return m_bVisited; }
    // What a click opens: the link, else the text; empty opens nothing.
    QString Target() const;
    void Open();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void ApplyColour();

    QColor m_colour;
    bool m_bVisited = false;
};
