/*
 * These helpers are independent of each other and share no state, except that both input method
 * functions rely on ImeWordTool to find the dictionary tool.
 */
#include "app/WindowHelpers.h"

#include "views/ChildFrame.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QProcessEnvironment>
#include <QWidget>

namespace {

// The first executable path wins; an empty result means that the tool is not installed.
QString ImeWordTool()
{
    for (const char *path : {"/usr/lib/mozc/mozc_tool", "/usr/libexec/mozc/mozc_tool", "/usr/lib64/mozc/mozc_tool"})
        if (QFileInfo(QLatin1String(path)).isExecutable())
            return QLatin1String(path);
    return {};
}

} // namespace

// Falls back to the home folder when the preferred path is empty or is not an existing directory.
QString DialogFolder(const QString &preferred)
{
    return !preferred.isEmpty() && QFileInfo(preferred).isDir() ? preferred : QDir::homePath();
}

// Returns 2 when the user cancels and 1 when a folder was chosen.
int ChooseFolder(QWidget *owner, const QString &startFolder, QString &folder, int bufferSize)
{
    const QString chosen = QFileDialog::getExistingDirectory(owner, QString::fromUtf8("フォルダを選択してください"),
                                                             DialogFolder(startFolder));
    if (chosen.isEmpty())
        return 2;
    // The size is counted in UTF-8 bytes with one left for a terminator: a bufferSize of 260
    // admits 259 bytes. A longer path leaves folder unchanged, with the result still 1.
    if (chosen.toUtf8().size() < bufferSize)
        folder = chosen;
    return 1;
}

// Comparing first avoids needless repaints and, in a line edit, keeps the cursor and undo history
// that setText resets. A null window fails every cast and the last test, so nothing happens.
void SetWindowTextIfChanged(QWidget *window, const QString &text)
{
    if (auto *label = qobject_cast<QLabel *>(window))
    {
        if (label->text() != text)
            label->setText(text);
    }
    else if (auto *button = qobject_cast<QAbstractButton *>(window))
    {
        if (button->text() != text)
            button->setText(text);
    }
    else if (auto *edit = qobject_cast<QLineEdit *>(window))
    {
        if (edit->text() != text)
            edit->setText(text);
    }
    else if (window && window->windowTitle() != text)
        window->setWindowTitle(text);
}

void ShowWindowFrame(QWidget *window, bool withFrame)
{
    if (!window)
        return;
    Qt::WindowFlags flags = window->windowFlags();
    const Qt::WindowFlags caption = Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                    Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
    // CustomizeWindowHint switches off the default title bar hints; clearing the caption bits
    // without it would let the defaults return.
    if (withFrame)
        flags = (flags & ~Qt::CustomizeWindowHint) | caption;
    else
        flags = (flags | Qt::CustomizeWindowHint) & ~caption;
    window->setWindowFlags(flags);
    // setWindowFlags hides the window, so it has to be shown again.
    window->show();
}

bool IsImeWordToolInstalled()
{
    return !ImeWordTool().isEmpty();
}

bool RegisterImeWord(QWidget *, const QString &character)
{
    const QString tool = ImeWordTool();
    if (tool.isEmpty() || character.isEmpty())
        return false;
    QProcess process;
    process.setProgram(tool);
    process.setArguments({QStringLiteral("--mode=word_register_dialog")});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The tool takes the word to preset from its environment, so the variable is added to a copy
    // of this process's own.
    environment.insert(QStringLiteral("default_entry_of_word_register"), character);
    process.setProcessEnvironment(environment);
    // True means that the tool was started, not that the user registered the word.
    return process.startDetached();
}

CChildFrame *ActiveCharacterWindow(const QMdiArea *area)
{
    QMdiSubWindow *child = area ? area->activeSubWindow() : nullptr;
    // The active subwindow may hold another kind of view; the cast then gives null, as it does for
    // no widget.
    return child ? dynamic_cast<CChildFrame *>(child->widget()) : nullptr;
}
