/*
 * Shows a modal Qt box for a Win32-style type word and returns the ID of the button that answered
 * it. The type is read as three four-bit fields: the button set in bits 0-3, the icon in bits 4-7
 * and the default button in bits 8-11. An installed handler takes the place of the box and gets
 * the type word undivided, so no window is made. ShowErrorBox goes the same way and drops the
 * answer.
 */
#include "app/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace {

MessageBoxHandler &Handler()
{
    // Built on first use, so a call from another file's static initialiser finds it ready.
    static MessageBoxHandler handler;
    return handler;
}

QMessageBox::Icon IconOf(unsigned type)
{
    switch (type & 0xF0)
    {
    case MB_ICONSTOP: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

} // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    // The old handler goes back to the caller, who can install it again afterwards.
    return std::exchange(Handler(), std::move(handler));
}

int KalmioMessageBox(const QString &text, unsigned type, QWidget *parent, const QString &title)
{
    if (Handler())
        return Handler()(text, type);
    QMessageBox box(IconOf(type), title.isEmpty() ? QStringLiteral("Kalmio") : title, text, QMessageBox::NoButton,
                    parent ? parent : QApplication::activeWindow());
    // The texts carry file names and font names, which must show as they are, never as markup.
    box.setTextFormat(Qt::PlainText);
    struct Choice
    {
        const char *label;
        int answer;
        QMessageBox::ButtonRole role;
    };
    std::vector<Choice> choices;
    switch (type & 0xF)
    {
    case MB_OKCANCEL:
        choices = {{"OK", IDOK, QMessageBox::AcceptRole}, {"ｷｬﾝｾﾙ", IDCANCEL, QMessageBox::RejectRole}};
        break;
    case MB_ABORTRETRYIGNORE:
        choices = {{"中止(&A)", IDABORT, QMessageBox::RejectRole}, {"再試行(&R)", IDRETRY, QMessageBox::AcceptRole},
                   {"無視(&I)", IDIGNORE, QMessageBox::AcceptRole}};
        break;
    case MB_RETRYCANCEL:
        choices = {{"再試行(&R)", IDRETRY, QMessageBox::AcceptRole}, {"ｷｬﾝｾﾙ", IDCANCEL, QMessageBox::RejectRole}};
        break;
    case MB_YESNOCANCEL:
        choices = {{"はい(&Y)", IDYES, QMessageBox::YesRole}, {"いいえ(&N)", IDNO, QMessageBox::NoRole},
                   {"ｷｬﾝｾﾙ", IDCANCEL, QMessageBox::RejectRole}};
        break;
    case MB_YESNO:
        choices = {{"はい(&Y)", IDYES, QMessageBox::YesRole}, {"いいえ(&N)", IDNO, QMessageBox::NoRole}};
        break;
    default:
        choices = {{"OK", IDOK, QMessageBox::AcceptRole}};
        break;
    }
    // Kept in the order of choices, since Qt places the buttons on screen by role and platform.
    // The default button index below counts in this order.
    std::vector<std::pair<QAbstractButton *, int>> buttons;
    for (const Choice &choice : choices)
        buttons.emplace_back(box.addButton(QString::fromUtf8(choice.label), choice.role), choice.answer);
    // The index is zero-based: MB_DEFBUTTON2 (0x100) gives 1. An index beyond the last button is
    // cut, so MB_OK | MB_DEFBUTTON3 gives min(2, 0) = 0. Each case above fills choices, so size()
    // - 1 cannot wrap.
    const size_t defaultButton = std::min<size_t>((type >> 8) & 0xF, buttons.size() - 1);
    box.setDefaultButton(static_cast<QPushButton *>(buttons[defaultButton].first));
    // For buttons added by label the result of exec() is opaque, so the answer is found by
    // comparing clickedButton().
    box.exec();
    for (const auto &[button, answer] : buttons)
        if (box.clickedButton() == button)
            return answer;
    // Closed by Escape or the close box: the answer of the cancelling button.
    switch (type & 0xF)
    {
    case MB_YESNO: return IDNO;
    case MB_OK: return IDOK;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDCANCEL;
    }
}

void ShowErrorBox(const QString &text)
{
    KalmioMessageBox(text, MB_OK | MB_ICONSTOP);
}
