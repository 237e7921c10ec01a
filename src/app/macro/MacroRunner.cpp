#include "app/macro/MacroRunner.h"

#include "app/MessageBox.h"

#include <QInputDialog>

using namespace kalmio::script;

namespace {

// Often enough for the windows to follow and a stop to be seen at once, seldom enough
// that a busy macro does not spend its time in the event loop.
constexpr qint64 kPumpIntervalMs = 30;

// The flags of a run, cleared on every way out of it.
class RunBracket
{
public:
    explicit RunBracket(CMacroRunner::Flags flags) : m_flags(flags) { m_flags.running = true; }
    ~RunBracket()
    {
        m_flags.running = false;
        m_flags.stop = false;
    }
    RunBracket(const RunBracket &) = delete;
    RunBracket &operator=(const RunBracket &) = delete;

private:
    CMacroRunner::Flags m_flags;
};

} // namespace

CMacroRunner::CMacroRunner(Flags flags, QWidget *owner, std::function<bool()> pump)
    : m_flags(flags), m_pOwner(owner), m_pump(std::move(pump))
{
}

QString CMacroRunner::Run(const MacroProgram &program, std::shared_ptr<DispatchObject> application)
{
    if (m_flags.running)
        return {};
    // Top-level statements run while the code is added, so the run begins before it.
    RunBracket bracket(m_flags);
    m_sincePump.start();
    ScriptEngine engine(*this);
    if (application && !program.objectName.isEmpty())
        engine.addObject(program.objectName.toStdU16String(), std::move(application));
    ScriptError error = engine.addCode(program.text.toStdU16String());
    if (!error)
        error = engine.run(program.startup.toStdU16String());
    return ErrorText(error);
}

QString CMacroRunner::ErrorText(const ScriptError &error)
{
    switch (error.kind)
    {
    case ScriptErrorKind::None:
        return {};
    case ScriptErrorKind::UnknownProcedure:
        return QString::fromUtf8("マクロの内容が無効です");
    case ScriptErrorKind::Compile:
    case ScriptErrorKind::Runtime:
        break;
    }
    if (error.line == 0)
        return QString::fromUtf8("マクロの内容が間違っています。");
    return QString::fromUtf8("行番号=%1\r\n%2").arg(error.line).arg(QString::fromStdU16String(error.description));
}

int CMacroRunner::msgBox(const std::u16string &prompt, int buttons, const std::u16string &title)
{
    // The button set, the icon and the default button; the modality bits mean nothing here.
    const unsigned type = static_cast<unsigned>(buttons) & 0x3FF;
    return KalmioMessageBox(QString::fromStdU16String(prompt), type, m_pOwner, QString::fromStdU16String(title));
}

std::u16string CMacroRunner::inputBox(const std::u16string &prompt, const std::u16string &title,
                                      const std::u16string &defaultText)
{
    bool ok = false;
    const QString text = QInputDialog::getText(m_pOwner, title.empty() ? QStringLiteral("Kalmio") : QString::fromStdU16String(title),
                                               QString::fromStdU16String(prompt), QLineEdit::Normal,
                                               QString::fromStdU16String(defaultText), &ok);
    return ok ? text.toStdU16String() : std::u16string();
}

void CMacroRunner::keepAlive()
{
    if (m_sincePump.elapsed() < kPumpIntervalMs)
        return;
    if (m_pump && !m_pump())
        m_flags.stop = true;
    m_sincePump.restart();
}
