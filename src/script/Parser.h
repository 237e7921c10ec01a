#pragma once

#include <memory>
#include <string>

#include "script/Ast.h"

namespace kalmio::script {

// Parses a piece of VBScript source into a program. Throws ScriptException with a
// compile error's number, VBScript's description and the line where it was found.
// Nesting is bounded (statements and expressions), so that neither the parser nor the
// evaluator can run out of stack on hostile input.
std::unique_ptr<Program> parseProgram(const std::u16string& source);
// One expression alone, as Eval takes it.
ExprPtr parseExpressionText(const std::u16string& source);

inline constexpr int kMaxBlockDepth = 100;
inline constexpr int kMaxExpressionDepth = 200;

}  // namespace kalmio::script
