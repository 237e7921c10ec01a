#include <cstddef>
#include <cstdint>

#include "script/Parser.h"
#include "script/ScriptEngine.h"

// Macro files come from anywhere: decoding and parsing must end with a program or a
// compile error, never a crash or a stack overflow, however deep the nesting.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace kalmio::script;
    const std::u16string text =
        decodeMacroText(std::string_view(reinterpret_cast<const char *>(data), size));
    try {
        parseProgram(text);
    } catch (const ScriptException &e) {
        if (e.line < 1)
            __builtin_trap();
    }
    return 0;
}
