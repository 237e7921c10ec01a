#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "script/ErrObject.h"
#include "script/OwnedObject.h"
#include "script/ScriptHost.h"
#include "script/Variant.h"

namespace kalmio::script {

// What Eval, Execute, ExecuteGlobal and GetRef need of the interpreter.
class CodeRunner {
public:
    virtual Variant evaluate(const std::u16string& expression) = 0;
    virtual void execute(const std::u16string& code, bool local) = 0;
    virtual Variant procedureRef(const std::u16string& name) = 0;

protected:
    ~CodeRunner() = default;
};

struct BuiltinContext {
    ScriptHost& host;
    const std::shared_ptr<ErrObject>& err;
    uint32_t& randomSeed;  // Rnd's state, per engine; starts at kRandomSeed
    const std::shared_ptr<ObjectKeeper>& keeper;  // owns the objects CreateObject makes
    CodeRunner& runner;
};

inline constexpr uint32_t kRandomSeed = 0x50000;

// The built-in functions and vb constants. findBuiltin gives an index for callBuiltin, or
// -1; callBuiltin checks the argument count (450) and runs the function, or gives the
// constant's value.
int findBuiltin(std::string_view key);
Variant callBuiltin(int index, BuiltinContext& context, std::span<const Variant> args);

}  // namespace kalmio::script
