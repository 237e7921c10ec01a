#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "script/Dispatch.h"
#include "script/ScriptHost.h"
#include "script/Variant.h"

namespace kalmio::script {

class Interpreter;

enum class ScriptErrorKind {
    None,
    Compile,           // the code does not parse
    Runtime,           // raised while running, by the script, the engine or a host object
    UnknownProcedure,  // run() named a procedure that the code does not define
};

// How a call ended. `line` is the 1-based line of the statement that failed (the line
// where a continued statement starts), 0 when no line applies.
struct ScriptError {
    ScriptErrorKind kind = ScriptErrorKind::None;
    int number = 0;
    int line = 0;
    std::u16string description;
    std::u16string source;
    explicit operator bool() const { return kind != ScriptErrorKind::None; }
};

// A VBScript engine: add host objects, add code, run procedures.
class ScriptEngine {
public:
    explicit ScriptEngine(ScriptHost& host, ScriptLimits limits = {});
    ~ScriptEngine();
    ScriptEngine(const ScriptEngine&) = delete;
    ScriptEngine& operator=(const ScriptEngine&) = delete;

    // Makes `object` reachable under `name` (Application.OpenFile); its members are not
    // added to the global name space.
    void addObject(std::u16string_view name, std::shared_ptr<DispatchObject> object);
    // Compiles `code` and runs its top-level statements; its procedures stay defined.
    ScriptError addCode(const std::u16string& code);
    // Runs a Sub or Function defined by added code with the given arguments (by value);
    // a Function's value goes to `result` when it is given.
    ScriptError run(std::u16string_view procedure, std::span<const Variant> args = {},
                    Variant* result = nullptr);

private:
    std::unique_ptr<Interpreter> interpreter_;
};

// The text of a macro file: decoded by its byte-order mark (UTF-8, UTF-16 LE/BE), else
// as UTF-8 when it is valid UTF-8, else as code page 932.
std::u16string decodeMacroText(std::string_view bytes);

}  // namespace kalmio::script
