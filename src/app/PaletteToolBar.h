#pragma once

#include <QWidget>

#include <functional>

class QGridLayout;
class QToolButton;

// A floating palette of tool buttons wrapped into columns (the shape styles of the
// rectangle and ellipse tools). A click on a button hides the palette and runs the
// button's command; a click between the buttons or outside hides it.
class CPaletteToolBar : public QWidget
{
    Q_OBJECT

public:
    explicit CPaletteToolBar(QWidget *parent = nullptr);

    // Buttons in order; each runs its action.
    void SetActions(const QList<QAction *> &actions);
    // Puts the buttons into rows of n; a new row starts after every n-th button.
    void SetColumns(int n);
    int Columns() const { return m_nColumns; }
    int Rows() const;
    QToolButton *Button(int index) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void Layout();

    QGridLayout *m_grid;
    QList<QToolButton *> m_buttons;
    int m_nColumns = 2;
};
