/*
 * Puts a thin front over the Interpreter, which does the work of adding objects, compiling code
 * and running procedures, and turns the raw bytes of a macro file into the UTF-16 text that
 * addCode takes. Results and errors pass back unchanged.
 */
#include "script/ScriptEngine.h"

#include "platform/Cp932.h"
#include "script/Interpreter.h"
#include "script/Utf16.h"

namespace kalmio::script {

ScriptEngine::ScriptEngine(ScriptHost& host, ScriptLimits limits)
    : interpreter_(std::make_unique<Interpreter>(host, limits))
{
}

// Defined here because unique_ptr needs the complete Interpreter type to delete it, and the header
// only declares it.
ScriptEngine::~ScriptEngine() = default;

void ScriptEngine::addObject(std::u16string_view name, std::shared_ptr<DispatchObject> object)
{
    interpreter_->addObject(name, std::move(object));
}

ScriptError ScriptEngine::addCode(const std::u16string& code)
{
    return interpreter_->addCode(code);
}

ScriptError ScriptEngine::run(std::u16string_view procedure, std::span<const Variant> args, Variant* result)
{
    return interpreter_->run(procedure, args, result);
}

std::u16string decodeMacroText(std::string_view bytes)
{
    const auto startsWith = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
    if (startsWith("\xEF\xBB\xBF"))
        return utf8ToUtf16(bytes.substr(3));
    if (startsWith("\xFF\xFE") || startsWith("\xFE\xFF")) {
        const bool little = bytes[0] == '\xFF';
        std::u16string text;
        // A last odd byte has no partner and is dropped.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const auto lo = static_cast<unsigned char>(bytes[little ? i : i + 1]);
            const auto hi = static_cast<unsigned char>(bytes[little ? i + 1 : i]);
            text.push_back(static_cast<char16_t>(lo | (hi << 8)));
        }
        return text;
    }
    // Tested before code page 932, whose lossy decoding reports no failure to fall back on.
    if (isValidUtf8(bytes))
        return utf8ToUtf16(bytes);
    return cp932::ToUtf16Lossy(bytes);
}

}  // namespace kalmio::script
