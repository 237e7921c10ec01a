#pragma once

#include <QString>

class CChildFrame;
class QMdiArea;
class QWidget;

// The character window that is active in area (null area or none active: null).
CChildFrame *ActiveCharacterWindow(const QMdiArea *area);

// Where a file dialog opens: preferred when it is an existing folder, else the user's
// home, never the folder the program happened to be started in.
QString DialogFolder(const QString &preferred = {});

// Shows the folder chooser titled "フォルダを選択してください" starting at startFolder.
// 1 when a folder was chosen (folder receives it only when it is shorter than
// bufferSize bytes in UTF-8), 2 when the user cancelled.
int ChooseFolder(QWidget *owner, const QString &startFolder, QString &folder, int bufferSize = 260);

// Sets the window's text (title, or the text of a label, button or edit field) only
// when it differs, so that an unchanged text does not flicker.
void SetWindowTextIfChanged(QWidget *window, const QString &text);

// Gives a floating window its caption and system menu back (true) or takes them away
// (false; the border stays), then shows it.
void ShowWindowFrame(QWidget *window, bool withFrame);

// The input method's word registration, with the one character as the word: Mozc's
// word register dialog when it is installed. True when the tool was started.
bool IsImeWordToolInstalled();
bool RegisterImeWord(QWidget *window, const QString &character);
