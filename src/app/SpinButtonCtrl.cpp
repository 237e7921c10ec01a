/*
 * Steps the number in a buddy line edit from two arrow buttons or the Up and Down keys. The edit's
 * text is the current value while it parses and lies in the range; otherwise m_nPos, the last
 * position set, stands in. Buttons and eventFilter both lead to Step, which writes the text
 * through SetPos and then emits stepped.
 */
#include "app/SpinButtonCtrl.h"

#include "app/DataExchange.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

CSpinButtonCtrl::CSpinButtonCtrl(QWidget *parent)
    : QWidget(parent), m_pUp(new QToolButton(this)), m_pDown(new QToolButton(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (auto [button, arrow, delta] : {std::tuple{m_pUp, Qt::UpArrow, 1}, std::tuple{m_pDown, Qt::DownArrow, -1}})
    {
        button->setArrowType(arrow);
        // Holding a button repeats clicked, and with it Step. Refusing focus leaves the caret in
        // the edit.
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(16, 11);
        layout->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, delta = delta] { Step(delta); });
    }
}

void CSpinButtonCtrl::SetBuddy(QLineEdit *buddy)
{
    if (m_pBuddy)
        m_pBuddy->removeEventFilter(this);
    m_pBuddy = buddy;
    if (m_pBuddy)
        m_pBuddy->installEventFilter(this);
}

void CSpinButtonCtrl::SetRange(int lower, int upper)
{
    m_nLower = std::min(lower, upper);
    m_nUpper = std::max(lower, upper);
    // Only the stored position is clamped; the buddy's text stays as it is until the next SetPos.
    m_nPos = std::clamp(m_nPos, m_nLower, m_nUpper);
}

int CSpinButtonCtrl::GetPos() const
{
    long long value = 0;
    // With the range 1 to 10 and m_nPos 4, the text "7" gives 7, while "99" or unreadable text
    // gives 4.
    if (m_pBuddy && ParseDecimal(m_pBuddy->text(), value) && value >= m_nLower && value <= m_nUpper)
        return int(value);
    return m_nPos;
}

void CSpinButtonCtrl::SetPos(int pos)
{
    m_nPos = std::clamp(pos, m_nLower, m_nUpper);
    if (m_pBuddy)
        m_pBuddy->setText(QString::number(m_nPos));
}

void CSpinButtonCtrl::Step(int delta)
{
    // A typed value beyond the range comes back to the range's nearer end.
    long long typed = 0;
    // In the range 1 to 10 a typed 99 becomes 10 for either arrow, with no delta added. Otherwise
    // the sum is formed in long long, so that it cannot overflow at the ends of int.
    if (m_pBuddy && ParseDecimal(m_pBuddy->text(), typed) && (typed < m_nLower || typed > m_nUpper))
        SetPos(typed < m_nLower ? m_nLower : m_nUpper);
    else
        SetPos(int(std::clamp<long long>((long long)GetPos() + delta, m_nLower, m_nUpper)));
    if (m_pBuddy)
        m_pBuddy->selectAll();
    Q_EMIT stepped(m_nPos);
}

bool CSpinButtonCtrl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pBuddy && event->type() == QEvent::KeyPress && isEnabled())
    {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool plain = !(key->modifiers() & (Qt::AltModifier | Qt::ControlModifier));
        if (plain && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down))
        {
            Step(key->key() == Qt::Key_Up ? 1 : -1);
            // The key is consumed here, so the edit does not handle it too.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QWidget *MakeSpinField(QLineEdit *buddy, CSpinButtonCtrl *spin)
{
    auto *field = new QWidget(buddy->parentWidget());
    auto *row = new QHBoxLayout(field);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Adding the widgets to the row makes both of them children of field.
    row->addWidget(buddy);
    row->addWidget(spin);
    return field;
}
