#pragma once

#include <QString>

#include <functional>

class QWidget;

// Buttons and icons of a message box, and the answers, as the program's callers name
// them. Every box of the program goes through KalmioMessageBox.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_RETRYCANCEL = 0x5;
constexpr unsigned MB_ICONSTOP = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONEXCLAMATION = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_DEFBUTTON2 = 0x100;
constexpr unsigned MB_DEFBUTTON3 = 0x200;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows a modal box titled "Kalmio" (or title) over parent (the active window when null)
// and returns the answer.
int KalmioMessageBox(const QString &text, unsigned type = MB_OK, QWidget *parent = nullptr,
                     const QString &title = {});

// The stop-icon box of the program's own failures.
void ShowErrorBox(const QString &text);

// Replaces the boxes by a function (tests answer and record them); returns the previous
// one. An empty function restores the real boxes.
using MessageBoxHandler = std::function<int(const QString &text, unsigned type)>;
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);
