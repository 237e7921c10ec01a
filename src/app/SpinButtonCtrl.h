#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// The up and down arrows beside a number field (its buddy, usually a CNumEdit). A press,
// or Up and Down in the buddy, steps the buddy's number by one inside the range; what the
// user types is not limited, so a value out of range stays in the field until the data
// exchange refuses it with the framework's range message, as a Windows up-down control
// leaves it. A text that is not a number steps from the last position set or stepped to.
//
//     auto *edit = new CNumEdit(page);
//     auto *spin = new CSpinButtonCtrl(page);
//     spin->SetBuddy(edit);            // before SetRange: the range clamps the position
//     spin->SetRange(1, 100);
//     layout->addWidget(MakeSpinField(edit, spin));  // or place both yourself
class CSpinButtonCtrl : public QWidget
{
    Q_OBJECT

public:
    explicit CSpinButtonCtrl(QWidget *parent = nullptr);

    void SetBuddy(QLineEdit *buddy);
    QLineEdit *GetBuddy() const { return m_pBuddy; }
    // Inclusive; a reversed pair is put in order.
    void SetRange(int lower, int upper);
    int Lower() const { return m_nLower; }
    int Upper() const { return m_nUpper; }
    // The buddy's number when it is one inside the range, else the last position.
    int GetPos() const;
    // Clamps pos into the range and writes it into the buddy.
    void SetPos(int pos);
    // What one press of an arrow does: steps from GetPos() and writes the result.
    void Step(int delta);

    QToolButton *UpButton() const { return m_pUp; }
    QToolButton *DownButton() const { return m_pDown; }

Q_SIGNALS:
    // The user stepped the number (the buddy's textEdited does not fire for it).
    void stepped(int pos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_pBuddy = nullptr;
    QToolButton *m_pUp;
    QToolButton *m_pDown;
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nPos = 0;
};

// The buddy and its arrows side by side in one widget, for a form row.
QWidget *MakeSpinField(QLineEdit *buddy, CSpinButtonCtrl *spin);
