#pragma once

#include <QLineEdit>

// An edit field for numbers: typed characters other than the digits, "+" and "-" are
// swallowed. Editing keys and pasting are left alone; the data exchange checks the value.
class CNumEdit : public QLineEdit
{
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

    static bool IsAcceptedCharacter(QChar c);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
