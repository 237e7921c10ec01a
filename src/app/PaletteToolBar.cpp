#include "app/PaletteToolBar.h"

#include <QAction>
#include <QGridLayout>
#include <QMouseEvent>
#include <QToolButton>

CPaletteToolBar::CPaletteToolBar(QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), m_grid(new QGridLayout(this))
{
    setObjectName(QStringLiteral("kalmioPalette"));
    m_grid->setContentsMargins(2, 2, 2, 2);
    m_grid->setSpacing(1);
}

void CPaletteToolBar::SetActions(const QList<QAction *> &actions)
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (QAction *action : this->actions())
        removeAction(action);
    for (QAction *action : actions)
    {
        auto *button = new QToolButton(this);
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        // The press that chose the style closes the palette before the command runs.
        connect(button, &QToolButton::triggered, this, &QWidget::hide);
        m_buttons.append(button);
        addAction(action);
    }
    Layout();
}

void CPaletteToolBar::SetColumns(int n)
{
    m_nColumns = std::max(1, n);
    Layout();
}

int CPaletteToolBar::Rows() const
{
    return m_buttons.isEmpty() ? 0 : int((m_buttons.size() + m_nColumns - 1) / m_nColumns);
}

QToolButton *CPaletteToolBar::Button(int index) const
{
    return m_buttons.value(index);
}

void CPaletteToolBar::Layout()
{
    for (QToolButton *button : m_buttons)
        m_grid->removeWidget(button);
    for (int i = 0; i < m_buttons.size(); ++i)
        m_grid->addWidget(m_buttons[i], i / m_nColumns, i % m_nColumns);
    adjustSize();
}

void CPaletteToolBar::mousePressEvent(QMouseEvent *event)
{
    // On a disabled button the click is ignored; between the buttons no style is
    // chosen and the palette goes away.
    event->accept();
    if (!qobject_cast<QToolButton *>(childAt(event->position().toPoint())))
        hide();
}
