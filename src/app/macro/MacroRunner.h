#pragma once

#include "script/Dispatch.h"
#include "script/ScriptEngine.h"
#include "script/ScriptHost.h"

#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

// What a macro is run with: its whole text, the procedure that starts it and the name
// under which it reaches the application object.
struct MacroProgram
{
    QString text;
    QString startup;
    QString objectName;
};

// Runs macros on the program's VBScript engine, on the user-interface thread. The run
// flags are the main frame's: `running` is set for the whole run (so the program refuses
// to close and the run command is disabled) and, with `stop`, cleared at its end whatever
// the end. The user's stop request (`stop` set) ends the run between two statements,
// even inside a loop that calls nothing, with error 3000; the script cannot catch it.
// While the macro runs the waiting events are worked off now and then, so the windows
// stay painted and the stop command can be chosen.
class CMacroRunner final : public kalmio::script::ScriptHost
{
public:
    struct Flags
    {
        bool &running;
        bool &stop;
    };
    // pump works off the waiting events; false once the program is ending, which stops
    // the macro as the user's request would.
    CMacroRunner(Flags flags, QWidget *owner, std::function<bool()> pump);

    // Runs program with application added under its object name (none when null).
    // Returns the text that the script error dialog shows, empty when the macro ended
    // normally. A run while another runs does nothing and returns an empty text.
    QString Run(const MacroProgram &program, std::shared_ptr<kalmio::script::DispatchObject> application);

    // The error dialog's text for how a run ended: the line and the description when the
    // error has a line, otherwise the general texts.
    static QString ErrorText(const kalmio::script::ScriptError &error);

    int msgBox(const std::u16string &prompt, int buttons, const std::u16string &title) override;
    std::u16string inputBox(const std::u16string &prompt, const std::u16string &title,
                            const std::u16string &defaultText) override;
    bool stopRequested() override { return m_flags.stop; }
    const bool *stopFlag() const override { return &m_flags.stop; }
    void keepAlive() override;

private:
    Flags m_flags;
    QWidget *m_pOwner;
    std::function<bool()> m_pump;
    QElapsedTimer m_sincePump;
};
